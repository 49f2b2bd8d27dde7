// The file read once into the store, and the one check that needs the period:
// the hour that holds the last second of the last record must reach the
// period's last hour.
#include "met/store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/stop.hpp"
#include "met/aermet.hpp"
#include "met/metseries.hpp"
#include "met/reader.hpp"
#include "test_util.hpp"

namespace quelmar::met {
namespace {

using test::ListedRun;
using test::write_records;

const std::string kHeader = "   40.0000N  80.0000W          UA_ID:    99999  SF_ID:    99999  OS_ID: ON-SITE";

// An AERMET hour: year, day of the year (month and day are not read), hour 1-24 by its end.
std::string aermet(int yr, int jday, int hr) {
  return std::to_string(yr) + " 1 1 " + std::to_string(jday) + " " + std::to_string(hr) +
         " -2.7 0.062 -9 -9 -999 37 100 0.1 1.5 1.0 3.0 270 10 280 10";
}

// A time series of version 1.0 with the given data lines (dates in columns 2-38,
// then direction, speed and temperature in 10 columns each).
std::vector<std::string> series(const std::vector<std::string>& dates) {
  std::vector<std::string> l = {"TIMESERIES.TSF  1.0             period test", "0", "3",
                                "WDIR        DEG                0.000      10.000",
                                "WSPEED      M/S                0.000      10.000",
                                "TEMP        K                  0.000       2.000", "2", "title 1", "title 2"};
  for (const std::string& d : dates) l.push_back(d + "     270.0       3.0     280.0");
  return l;
}

std::string stop_text(run::Run& run, int idatee) {
  try {
    require_period(run, idatee);
  } catch (const io::Stop& s) {
    return s.text;
  }
  return "";
}

TEST(StorePeriod, TheLastRecordMustReachThePeriodsLastHour) {
  // AERMET: the last record, hour 6 of 1 January 2023 by its end, covers 05:00
  // to 06:00; the period may end in that hour, not after it.
  ListedRun h;
  const std::string f = write_records(h.dir.file("p.sfc"), {kHeader, aermet(23, 1, 5), aermet(23, 1, 6)});
  read_aermet_file(*h.run, 22, f);
  EXPECT_EQ(stop_text(*h.run, 202300105), "");
  EXPECT_EQ(stop_text(*h.run, 202300104), "");
  EXPECT_EQ(stop_text(*h.run, 202300106), "***FATAL ERROR*** the meteorological file " + f +
                                               " ends before the period: its last hour is 2023-01-01 05, "
                                               "the period's last hour is 2023-01-01 06");
  // Months, leap days and year ends as the calendar has them: 29 February
  // 2024 23:00 is day 60, hour 24 by its end; 31 December 2024 is day 366.
  const std::string g = write_records(h.dir.file("leap.sfc"), {kHeader, aermet(24, 60, 24)});
  read_aermet_file(*h.run, 22, g);
  EXPECT_EQ(stop_text(*h.run, 202436623), "***FATAL ERROR*** the meteorological file " + g +
                                               " ends before the period: its last hour is 2024-02-29 23, "
                                               "the period's last hour is 2024-12-31 23");
}

TEST(StorePeriod, TimeSeriesRecordsEndWhereTheirLastSecondLies) {
  struct Case {
    std::string last;  // the dates of the last data line
    int idatee;
    std::string period;  // the period's last hour in the message
    std::string hour;    // the file's last hour in the message, "" for no stop
  };
  // 1 March 2008 is day 61. A record ending at 06:00:00 has its last second in
  // the hour from 05:00; one ending at 06:00:30 in the hour from 06:00.
  const Case cases[] = {
      {" 2008 03 01 05 0000 2008 03 01 06 0000", 200806105, "2008-03-01 05", ""},
      {" 2008 03 01 05 0000 2008 03 01 06 0000", 200806106, "2008-03-01 06", "2008-03-01 05"},
      {" 2008 03 01 05 0000 2008 03 01 06 0030", 200806106, "2008-03-01 06", ""},
      {" 2008 03 01 05 0000 2008 03 01 06 0030", 200806107, "2008-03-01 07", "2008-03-01 06"},
      {" 2008 03 01 23 0000 2008 03 02 00 0000", 200806200, "2008-03-02 00", "2008-03-01 23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last + " " + std::to_string(c.idatee));
    ListedRun h;
    const std::string f =
        write_records(h.dir.file("p.tsf"), series({" 2008 03 01 04 0000 2008 03 01 05 0000", c.last}));
    read_series_file(*h.run, 22, 20, f);
    ASSERT_EQ(h.run->metstore.hours.size(), 2u);
    const std::string want = "***FATAL ERROR*** the meteorological file " + f +
                             " ends before the period: its last hour is " + c.hour + ", the period's last hour is " +
                             c.period;
    EXPECT_EQ(stop_text(*h.run, c.idatee), c.hour.empty() ? "" : want);
  }
}

// A file without records, or one that could not be opened, is no matter of the
// period: the header call reports it in its own words.
TEST(StorePeriod, NothingToCheckWithoutRecords) {
  ListedRun h;
  read_aermet_file(*h.run, 22, h.dir.file("none.sfc"));
  EXPECT_FALSE(h.run->metstore.opened);
  EXPECT_EQ(stop_text(*h.run, 202300106), "");
  const std::string f = write_records(h.dir.file("empty.sfc"), {kHeader, "", " "});
  read_aermet_file(*h.run, 22, f);
  EXPECT_TRUE(h.run->metstore.hours.empty());
  EXPECT_EQ(stop_text(*h.run, 202300106), "");
}

// What a read of the file into the store stops with, "" when it does not.
template <class Read>
std::string read_stop(Read read) {
  try {
    read();
  } catch (const io::Stop& s) {
    return s.text;
  }
  return "";
}

// An AERMET record whose date and hour are readable integers but name no hour
// stops the reading at its line, before any pass could compute with it (hour
// -2147483648 less one would overflow); the limits themselves are read.
TEST(StoreRecords, AermetDatesThatNameNoHourStop) {
  // year, month, day, day of the year, hour; 1988 is a leap year, 1987 is not.
  const std::string ok[] = {"88 1 1 1 1", "88 1 1 1 24", "88 12 31 366 24", "87 12 31 365 5", "0 2 29 60 3",
                            "9999 1 1 1 1", "1999 1 1 1 1"};
  const std::string bad[] = {"88 1 1 61 25",   "88 1 1 61 0",    "88 1 1 61 -2147483648", "88 1 1 400 2",
                             "87 1 1 366 2",   "88 1 1 0 2",     "88 13 1 61 2",          "88 0 1 61 2",
                             "88 1 32 61 2",   "87 2 29 61 2",   "88 4 31 61 2",          "88 1 0 61 2",
                             "-1 1 1 61 2",    "10000 1 1 61 2"};
  const std::string rest = " -2.7 0.062 -9 -9 -999 37 100 0.1 1.5 1.0 3.0 270 10 280 10";
  for (const std::string& d : ok) {
    SCOPED_TRACE(d);
    ListedRun h;
    const std::string f = write_records(h.dir.file("ok.sfc"), {kHeader, d + rest});
    EXPECT_EQ(read_stop([&] { read_aermet_file(*h.run, 22, f); }), "");
    EXPECT_EQ(h.run->metstore.hours.size(), 1u);
  }
  for (const std::string& d : bad) {
    SCOPED_TRACE(d);
    ListedRun h;
    const std::string f = write_records(h.dir.file("bad.sfc"), {kHeader, aermet(88, 61, 1), d + rest, aermet(88, 61, 3)});
    EXPECT_EQ(read_stop([&] { read_aermet_file(*h.run, 22, f); }),
              "***FATAL ERROR*** cannot read line 3 of the meteorological file " + f + ": " + d + rest);
  }
  // A record spread over two lines: the stop names the line that holds the
  // date, not the record's last line.
  ListedRun h;
  const std::string date_line = "88 1 1 61 25 -2.7 0.062 -9 -9 -999";
  const std::string f = write_records(
      h.dir.file("two.sfc"), {kHeader, aermet(88, 61, 1), date_line, " 37 100 0.1 1.5 1.0 3.0 270 10 280 10",
                              aermet(88, 61, 3)});
  EXPECT_EQ(read_stop([&] { read_aermet_file(*h.run, 22, f); }),
            "***FATAL ERROR*** cannot read line 3 of the meteorological file " + f + ": " + date_line);
}

// An AERMET surface file whose header line was cut off: its first line reads
// as a data record (its first five words the integers of a date and an hour)
// and the file is refused when it is read, before any pass; a header that
// merely begins with numbers is read as a header.
TEST(StoreRecords, AermetFileWithoutItsHeaderStops) {
  const std::string rest = " -2.7 0.062 -9 -9 -999 37 100 0.1 1.5 1.0 3.0 270 10 280 10";
  struct Case {
    std::string first;
    bool refused;
  };
  const Case cases[] = {
      {"88 3 1 61 1" + rest, true},
      {"1988  3  1  61 24" + rest, true},
      {"88,3,1,61,1," + rest, true},
      {"\t88\t3\t1\t61\t1" + rest, true},
      {kHeader, false},
      {"   41.300N   74.000W          UA_ID: 00014735  SF_ID: 14735     OS_ID: 99999        VERSION: 24142", false},
      {"88 3 1 61 25" + rest, false},      // no hour 25
      {"88 13 1 61 1" + rest, false},      // no month 13
      {"88 3 1 61 1.0" + rest, false},     // an hour that is no integer
      {"88 3 1 61 station 1", false},      // four integers only
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    ListedRun h;
    const std::string f = write_records(h.dir.file("cut.sfc"), {c.first, aermet(88, 61, 2), aermet(88, 61, 3)});
    const std::string stop = read_stop([&] { read_aermet_file(*h.run, 22, f); });
    EXPECT_FALSE(h.run->units.is_open(22));
    if (c.refused) {
      EXPECT_EQ(stop, "***FATAL ERROR*** the first line of the meteorological file " + f +
                          " is a data record: an AERMET surface file begins with its header line");
      EXPECT_TRUE(h.run->metstore.hours.empty());
    } else {
      EXPECT_EQ(stop, "");
      EXPECT_EQ(h.run->metstore.hours.size(), 2u);
    }
  }
}

// A time-series data line whose times no record can hold stops the reading at
// its line: begin hours 0 to 23, end hours 0 to 24, seconds 0 to 3599, years
// of at most four digits. The fields are taken from their own columns: a
// record that begins at second 1800 of its hour is stored so.
TEST(StoreRecords, TimeSeriesTimesAsWritten) {
  {
    ListedRun h;
    const std::string f = write_records(h.dir.file("t.tsf"), series({" 2008 03 01 05 1800 2008 03 01 24 3599"}));
    EXPECT_EQ(read_stop([&] { read_series_file(*h.run, 22, 20, f); }), "");
    ASSERT_EQ(h.run->metstore.hours.size(), 1u);
    const run::MetHour& r = h.run->metstore.hours[0];
    EXPECT_EQ(r.begin_datehr, 200806105);  // 1 March of the leap year 2008 is day 61
    EXPECT_EQ(r.begin_sec, 1800);
    EXPECT_EQ(r.end_datehr, 200806124);
    EXPECT_EQ(r.end_sec, 3599);
  }
  const std::string bad[] = {" 2008 03 01 24 0000 2008 03 02 00 0000", " 2008 03 01 -1 0000 2008 03 01 00 0000",
                             " 2008 03 01 05 0000 2008 03 01 25 0000", " 2008 03 01 05 0000 2008 03 01 -1 0000",
                             " 2008 03 01 05 3600 2008 03 01 06 0000", " 2008 03 01 05 -001 2008 03 01 06 0000",
                             " 2008 03 01 05 0000 2008 03 01 06 3600", " 2008 03 01 05 0000 2008 03 01 06 -001",
                             " -999 03 01 05 0000 2008 03 01 06 0000", " 2008 13 01 05 0000 2008 03 01 06 0000",
                             " 2008 02 30 05 0000 2008 03 01 06 0000"};
  for (const std::string& d : bad) {
    SCOPED_TRACE(d);
    ListedRun h;
    // Lines 1 to 9 are the header, line 10 a good record.
    const std::string f =
        write_records(h.dir.file("t.tsf"), series({" 2008 03 01 04 0000 2008 03 01 05 0000", d}));
    EXPECT_EQ(read_stop([&] { read_series_file(*h.run, 22, 20, f); }),
              "***FATAL ERROR*** cannot read line 11 of the meteorological file " + f + ": " + d +
                  "     270.0       3.0     280.0");
  }
}

// The store keeps the records as the reader delivers them, 48 bytes each; a
// header call hands them out from the first again in every pass.
TEST(StoreRecords, KeptAsTheReaderDeliversThem) {
  ListedRun h;
  const std::string f = write_records(h.dir.file("r.sfc"), {kHeader, aermet(23, 1, 1), aermet(23, 1, 2)});
  read_aermet_file(*h.run, 22, f);
  const run::MetStore& s = h.run->metstore;
  ASSERT_EQ(s.hours.size(), 2u);
  EXPECT_EQ(s.hours[1].begin_datehr, 202300101);
  EXPECT_EQ(s.hours[1].end_datehr, 202300101);
  EXPECT_EQ(s.hours[1].begin_sec, 0);
  EXPECT_EQ(s.hours[1].end_sec, 3599);
  EXPECT_EQ(s.hours[1].ws, 3.0);
  EXPECT_EQ(s.hours[1].wd, 270.0);
  EXPECT_EQ(s.hours[1].temp, 280.0);
  EXPECT_EQ(s.hours[1].anem_ht, 10.0);
  EXPECT_EQ(s.hours[1].ipg, 5);  // L = 100 m with z0 0.1 m: below 111.62, not below 26.95
  EXPECT_LE(sizeof(run::MetHour), 48u);
  EXPECT_TRUE(store_holds(*h.run, run::MetStore::Aermet, f));
  EXPECT_FALSE(store_holds(*h.run, run::MetStore::Series, f));
}

// What the begin stop says when the period begins before the file: the two
// first hours, or, where either begins inside its hour, the two begins to the
// second. The file window of a time series of version 1.3 comes from its
// period line, of the other versions from the first record. 1 March 2008 is
// day 61; 1 January 2023 day 1.
TEST(StorePeriod, ABeginInsideTheFirstHourIsNamedToTheSecond) {
  const std::string v13_header[] = {"TIMESERIES.TSF  1.3             begin test", "0", "2", "title 1", "title 2",
                                    "NONE", "UTC-0500", "a record before the period line"};
  auto v13 = [&](const std::string& period, const std::string& first) {
    std::vector<std::string> l(std::begin(v13_header), std::end(v13_header));
    l.push_back(period);
    for (const char* v : {"3", "WDIR        DEG                0.000       0.000      10.000       0.000       0.000",
                                 "WSPEED      M/S                0.000       0.000      10.000       0.000       0.000",
                                 "TEMP        K                  0.000       0.000       2.000       0.000       0.000"})
      l.push_back(v);
    l.push_back(first + "     270.0       3.0     280.0");
    l.push_back(" 2008 03 01 06 0000 2008 03 01 07 0000     270.0       3.0     280.0");
    return l;
  };
  const std::string early = "***FATAL ERROR*** the meteorological file ";
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // a time series, or an AERMET file when it begins with the header
    int reqdatehr, reqsec;
    std::string message;  // after the file's name; "" for no stop
  };
  const Case cases[] = {
      {"1.3: period line and first record from 05:30",
       v13("2008 03 01 05 1800 2008 03 01 07 0000    3600", " 2008 03 01 05 1800 2008 03 01 06 0000"), 200806105, 0,
       " begins after the period's start: its first record begins at 2008-03-01 05:30:00, the period begins at "
       "2008-03-01 05:00:00"},
      {"1.3: the period from 05:30 too",
       v13("2008 03 01 05 1800 2008 03 01 07 0000    3600", " 2008 03 01 05 1800 2008 03 01 06 0000"), 200806105,
       1800, ""},
      {"1.0: first record from 05:30", series({" 2008 03 01 05 1800 2008 03 01 06 0000"}), 200806105, 0,
       " begins after the period's start: its first record begins at 2008-03-01 05:30:00, the period begins at "
       "2008-03-01 05:00:00"},
      {"1.0: the period from 05:40", series({" 2008 03 01 05 1800 2008 03 01 06 0000"}), 200806105, 2400, ""},
      {"1.0: the period from 04:10", series({" 2008 03 01 05 0000 2008 03 01 06 0000"}), 200806104, 600,
       " begins after the period's start: its first record begins at 2008-03-01 05:00:00, the period begins at "
       "2008-03-01 04:10:00"},
      {"1.0: both on the hour", series({" 2008 03 01 05 0000 2008 03 01 06 0000"}), 200806104, 0,
       " begins after the period's start: its first hour is 2008-03-01 05, the period's first hour is 2008-03-01 04"},
      {"AERMET: the period from 04:20", {kHeader, aermet(23, 1, 6), aermet(23, 1, 7)}, 202300104, 1200,
       " begins after the period's start: its first record begins at 2023-01-01 05:00:00, the period begins at "
       "2023-01-01 04:20:00"},
      {"AERMET: the period from 05:20", {kHeader, aermet(23, 1, 6), aermet(23, 1, 7)}, 202300105, 1200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListedRun h;
    const bool aermet_file = c.lines[0] == kHeader;
    const std::string f = write_records(h.dir.file(aermet_file ? "b.sfc" : "b.tsf"), c.lines);
    test::MetReading r;
    if (aermet_file) METHDR_AERMET(*h.run, 22, 20, f, r.ws, r.wd, r.temp, r.ipg, 0);
    else METHDR(*h.run, 22, 20, f, r.ws, r.wd, r.temp, r.ipg);
    const std::string kind(aermet_file ? AERMET_KIND : CALPOST_KIND);
    const std::string stop =
        read_stop([&] { require_period_start(*h.run, 20, kind, c.reqdatehr, c.reqsec); });
    EXPECT_EQ(stop, c.message.empty() ? "" : early + f + c.message);
  }
}

// A request that the file has no record for, in the sequential modes: after
// the reader's records, the stop names the hour and the line of the record
// that comes next, with its begin to the second. The header's nine lines and
// a skipped blank line count.
TEST(StoreRecords, AMissingHourIsNamedWithTheLineOfTheNextRecord) {
  ListedRun h;
  std::vector<std::string> lines = series({" 2008 03 01 04 0000 2008 03 01 05 0000",
                                           " 2008 03 01 05 0000 2008 03 01 06 0000",
                                           " 2008 03 01 06 2700 2008 03 01 07 0000"});
  lines.insert(lines.end() - 1, "");
  const std::string f = write_records(h.dir.file("gap.tsf"), lines);
  test::MetReading r;
  METHDR(*h.run, 22, 20, f, r.ws, r.wd, r.temp, r.ipg);
  METGET(*h.run, 22, 20, 200806104, 0, r.ws, r.wd, r.temp, r.ipg);
  METGET(*h.run, 22, 20, 200806105, 3599, r.ws, r.wd, r.temp, r.ipg);
  EXPECT_EQ(read_stop([&] { METGET(*h.run, 22, 20, 200806106, 0, r.ws, r.wd, r.temp, r.ipg); }),
            "***FATAL ERROR*** the meteorological file " + f +
                " has no record for 2008-03-01 06: line 13, the next record, begins at 2008-03-01 06:45:00");
  // The reader's own records come first, as they always have.
  const auto recs = h.list_records();
  ASSERT_EQ(recs.size(), 7u);
  EXPECT_EQ(recs[1], " ***ERROR***- bad read sequence");
  EXPECT_EQ(recs[5], " beginning date read =    200806106        2700");
}

}  // namespace
}  // namespace quelmar::met
