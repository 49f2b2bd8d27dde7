// Files a user writes by hand and the limits of the models, run end to end:
// a flare file with more records in one hour than CALPUFF reads in a time
// step, a receptor file without receptors, a time-series file with units the
// reader does not know, values without a decimal point, the wind speed
// declared before the direction, a missing hour, a begin inside the period's
// first hour, and an AERMET surface file without its header line. Each mistake
// next to the valid file at its boundary, whose files stay as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "test_util.hpp"

namespace quelmar::test {
namespace {

// The control file's text with the value of `key` replaced (the line
// "! KEY = ... !"), or the line added after the first record when it has none.
std::string with_key(const std::string& text, const std::string& key, const std::string& value) {
  std::vector<std::string> lines = text_lines(text);
  bool found = false;
  for (std::string& l : lines) {
    if (l.rfind("! " + key + " ", 0) == 0 || l.rfind("! " + key + "=", 0) == 0) {
      l = "! " + key + " = " + value + " !";
      found = true;
    }
  }
  if (!found) lines.insert(lines.begin() + 1, "! " + key + " = " + value + " !");
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The list file after the echo of the input, its records run together: a
// message that a free-format record wraps at 80 columns reads as one text.
std::string list_text(const std::string& lst) {
  const std::vector<std::string> recs = file_records(lst);
  const auto end = std::find(recs.begin(), recs.end(), " end of input file");
  EXPECT_NE(end, recs.end()) << lst;
  if (end == recs.end()) return "";
  return joined(std::vector<std::string>(end + 1, recs.end()));
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The new records' own words: none of them in the list file of a valid run.
const char* const kNewRecords[] = {"MXQSTEP", "holds no receptor", "which the reader does not know",
                                   "without a decimal point", "has no record for", "is a data record"};

void expect_no_new_record(const std::string& text) {
  for (const char* w : kNewRecords) EXPECT_EQ(text.find(w), std::string::npos) << w;
}

// The model files of a run in `dir` against the expected files of a shipped
// example: the same names, record for record.
void expect_example_files(const fs::path& dir, const std::string& example) {
  const fs::path expected = source_path("tests/data/examples/" + example);
  std::vector<std::string> want, got;
  for (const auto& f : fs::directory_iterator(expected)) want.push_back(f.path().filename().string());
  for (const auto& f : fs::directory_iterator(dir)) {
    const std::string ext = f.path().extension().string();
    if (ext == ".dat" || ext == ".inx") got.push_back(f.path().filename().string());
  }
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  for (const std::string& name : want)
    EXPECT_EQ(file_records((dir / name).string()), file_records((expected / name).string())) << name;
}

// ----------------------------------------------------------------------------
// CALPUFF's records per time step.

// The records of the flare files of a run that overlap each hour, counted
// from the files' time lines (a record lies in every hour that it overlaps:
// it begins before the hour's end and ends after its start). Hours are keyed
// by year, day of the year and hour; the periods here lie within one year.
struct Crowded {
  int count = 0;
  std::string file;
  int jul = 0, hr = 0;  // the first hour with that count
};

Crowded most_crowded(const fs::path& dir, const std::vector<std::string>& files) {
  Crowded most;
  for (const std::string& name : files) {
    std::map<long long, int> hours;
    const std::vector<std::string> recs = file_records((dir / name).string());
    for (std::size_t i = 19; i + 1 < recs.size(); i += 2) {
      int by = 0, bj = 0, bh = 0, bs = 0, ey = 0, ej = 0, eh = 0, es = 0;
      EXPECT_EQ(std::sscanf(recs[i].c_str(), "%d %d %d %d %d %d %d %d", &by, &bj, &bh, &bs, &ey, &ej, &eh, &es), 8);
      const long long b = ((by * 400LL + bj) * 24 + bh) * 3600 + bs;
      const long long e = ((ey * 400LL + ej) * 24 + eh) * 3600 + es;
      for (long long h = b / 3600; h * 3600 < e; ++h) ++hours[h];
    }
    for (const auto& [h, n] : hours) {
      if (n > most.count) {
        most.count = n;
        most.file = name;
        most.jul = static_cast<int>((h / 24) % 400);
        most.hr = static_cast<int>(h % 24);
      }
    }
  }
  return most;
}

// "2021-MM-DD HH" of a day of the year 2021 (a common year) and an hour.
std::string hour_of_2021(int jul, int hr) {
  const int days_before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  int m = 1;
  while (jul > days_before[m]) ++m;
  char buf[32];
  std::snprintf(buf, sizeof buf, "2021-%02d-%02d %02d", m, jul - days_before[m - 1], hr);
  return buf;
}

std::string crowded_warning(const std::string& file, int n, const std::string& hour) {
  return "WARNING: " + file + " holds " + std::to_string(n) + " records in the hour from " + hour +
         ": CALPUFF as distributed reads at most 30 in one of its time steps (MXQSTEP); lengthen PUFFDUR or "
         "TIMEINC, or use a CALPUFF built with a larger MXQSTEP";
}

// The sour-gas flare on the CALPUFF path under fixed meteorology, 1 January
// 2021 from 00:00 to `end_hour`, with the keyword lines of `extra` in place of
// those of the same keys (each key on one line: a key given twice is warned
// of); `SEQ` rows are added.
std::string calpuff_control(const std::string& extra, int end_hour) {
  std::string c = "QUELMAR 1\n" + kSteadySourFlare + kCalpuffFlareFile +
                  "! YYS = 2021 !\n! MMS = 1 !\n! DDS = 1 !\n! HHS = 0 !\n! YYE = 2021 !\n! MME = 1 !\n! DDE = 1 !\n"
                  "! HHE = " + std::to_string(end_hour) + " !\n";
  for (const std::string& line : text_lines(extra)) {
    // "! KEY = VALUE !"
    const std::size_t eq = line.find(" = ");
    EXPECT_TRUE(line.rfind("! ", 0) == 0 && eq != std::string::npos && line.size() >= eq + 5) << line;
    if (eq == std::string::npos || line.size() < eq + 5) continue;
    const std::string key = line.substr(2, eq - 2);
    c = key == "SEQ" ? c + line + "\n" : with_key(c, key, line.substr(eq + 3, line.size() - eq - 5));
  }
  return c;
}

// A user sequence of `rows` rows of 60 s, repeated every 24 hours in 24 files:
// each file holds the rows and a gap record up to the next start in the hour
// in which its sequence starts, rows + 1 records (file 1: hour 00).
std::string minute_rows(int rows) {
  std::string c = "! MINPUT = 2 !\n! NSEP = 24 !\n! NSEQ = " + std::to_string(rows) + " !\n";
  for (int i = 0; i < rows; ++i) c += "! SEQ = 100, 60, -1, -1 !\n";
  return c;
}

TEST(CalpuffRecordsPerStep, MoreThanThirtyInAnHourAreWarnedOnce) {
  struct Case {
    const char* what;
    std::string control;
    std::string warning;  // "" for none
  };
  const Case cases[] = {
      // 29 rows and the gap: 30 records in the hour from 00:00, as CALPUFF
      // reads them; 30 rows and the gap: 31.
      {"29 rows of a minute", calpuff_control(minute_rows(29), 23), ""},
      {"30 rows of a minute", calpuff_control(minute_rows(30), 23),
       crowded_warning("out_01.dat", 31, "2021-01-01 00")},
      // One repeated step of 120 s: 30 in every hour; of 100 s: 36.
      {"steps of 120 s", calpuff_control("! PUFFDUR = 120 !\n! TIMEINC = 120 !\n", 2), ""},
      {"steps of 100 s", calpuff_control("! PUFFDUR = 100 !\n! TIMEINC = 100 !\n", 2),
       crowded_warning("out_01.dat", 36, "2021-01-01 00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.file("run.inp"), c.control);
    const ProcessResult r = run_quelmar(dir.path(), "run.inp");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> files;
    for (const std::string& n : folder_names(dir))
      if (n.size() > 4 && n.substr(n.size() - 4) == ".dat") files.push_back(n);
    const Crowded most = most_crowded(dir.path(), files);
    EXPECT_EQ(most.count > 30, !c.warning.empty()) << most.count;
    const std::string text = list_text(dir.file("run.lst"));
    if (c.warning.empty()) {
      expect_no_new_record(text);
    } else {
      EXPECT_EQ(crowded_warning(most.file, most.count, hour_of_2021(most.jul, most.hr)), c.warning);
      EXPECT_EQ(count_of(text, "WARNING: "), 1u) << text;
      EXPECT_NE(text.find(c.warning + "CPU Time"), std::string::npos) << text;
    }
  }
}

// The vessel example with puffs of 5 s and of 30 s (minutes meant): status 0
// and the same 24 files, with one warning that names the first file with the
// most records in one hour, after the last file's records and before the
// warnings for files that are not of the run.
TEST(CalpuffRecordsPerStep, TheWarningNamesTheFirstMostCrowdedFileAndHour) {
  for (const int puffdur : {5, 30}) {
    SCOPED_TRACE(puffdur);
    TempDir dir;
    copy_run_inputs("examples/vessel_timeseries", dir.path());
    std::string control = read_file(dir.file("vessel.inp"));
    control = with_key(with_key(control, "METDAT", "met.tsf"), "PUFFDUR", std::to_string(puffdur));
    write_file(dir.file("vessel.inp"), control);
    write_file(dir.file("met.tsf"), read_file(source_path("examples/met/vessel.tsf")));
    write_file(dir.file("vessel_25.dat"), "an older run's file\r\n");
    const ProcessResult r = run_quelmar(dir.path(), "vessel.inp");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> files;
    for (int k = 1; k <= 24; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "vessel_%02d.dat", k);
      files.push_back(name);
      EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
    }
    const Crowded most = most_crowded(dir.path(), files);
    ASSERT_GT(most.count, 30);
    if (puffdur == 5) {
      // Puffs of 5 s from 00:00 fill the first hour of file 1: 3600 / 5.
      EXPECT_EQ(most.count, 720);
      EXPECT_EQ(most.file, "vessel_01.dat");
    }
    const std::string warning = crowded_warning(most.file, most.count, hour_of_2021(most.jul, most.hr));
    const std::string anemometer = "METSERIES anemometer height set to(m):   10.0000000000000     ";
    const std::string text = list_text(dir.file("vessel.lst"));
    EXPECT_EQ(count_of(text, "MXQSTEP);"), 1u);
    // After the 24th pass's record, then the foreign file's warning.
    const std::string last_pass = anemometer + warning + "WARNING: vessel_25.dat is not a file of this run";
    EXPECT_EQ(count_of(text, anemometer), 24u);
    EXPECT_NE(text.find(last_pass), std::string::npos) << text;
  }
}

// ----------------------------------------------------------------------------
// The receptor file of the AERMOD control files.

TEST(ReceptorFile, AFileWithoutReceptorsIsWarned) {
  const std::string warning =
      "WARNING: RECINC names receptors.inc, which holds no receptor: AERMOD stops without receptors";
  struct Case {
    const char* what;
    std::string text;  // the receptor file's text
    bool warned;
  };
  const Case cases[] = {
      {"an empty file", "", true},
      {"comments only", "** receptors to follow\r\n** none yet\r\n", true},
      {"other records of the pathway", "RE ELEVUNIT METERS\r\n", true},
      {"one receptor", "RE DISCCART   582250.0  4571650.0      120.0      120.0\r\n", false},
      {"in lower case", "re disccart   582250.0  4571650.0      120.0      120.0\r\n", false},
      {"a continued pathway", "RE ELEVUNIT METERS\r\n   DISCCART 582250.0 4571650.0 120.0 120.0\r\n", false},
      {"a polar network", "RE GRIDPOLR POL1 STA\r\nRE GRIDPOLR POL1 END\r\n", false},
      {"a Cartesian grid, tab-separated", "RE\tGRIDCART\tCAR1 STA\r\n", false},
      {"discrete polar", "RE DISCPOLR STACK 500.0 90.0\r\n", false},
      {"evaluation receptors", "RE EVALCART 582250.0 4571650.0 120.0 120.0 0.0 ARC1\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    fs::copy(source_path("examples/met"), tmp.path() / "met", fs::copy_options::recursive);
    const fs::path dir = tmp.path() / "aermod_steady";
    copy_run_inputs("examples/aermod_steady", dir);
    write_file((dir / "receptors.inc").string(), c.text);
    const ProcessResult r = run_quelmar(dir, "steady_am.inp");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = list_text((dir / "steady_am.lst").string());
    EXPECT_EQ(count_of(text, warning), c.warned ? 1u : 0u) << text;
    if (!c.warned) expect_no_new_record(text);
    // The files are those of the example: the receptors are AERMOD's to read.
    expect_example_files(dir, "aermod_steady");
  }
}

// The warning follows the warnings of the input checks on the files that the
// control files name; a receptor file that is not there is theirs alone.
TEST(ReceptorFile, TheWarningComesAfterTheMissingFileWarnings) {
  TempDir tmp;
  fs::copy(source_path("examples/met"), tmp.path() / "met", fs::copy_options::recursive);
  fs::remove(tmp.path() / "met" / "aermet2.pfl");
  const fs::path dir = tmp.path() / "aermod_steady";
  copy_run_inputs("examples/aermod_steady", dir);
  write_file((dir / "receptors.inc").string(), "");
  const ProcessResult r = run_quelmar(dir, "steady_am.inp");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = list_text((dir / "steady_am.lst").string());
  const std::size_t missing =
      text.find("WARNING: METDAT2 names ../met/aermet2.pfl, which is not in this folder: AERMOD run here will not "
                "find it");
  const std::size_t empty = text.find("WARNING: RECINC names receptors.inc, which holds no receptor");
  ASSERT_NE(missing, std::string::npos) << text;
  ASSERT_NE(empty, std::string::npos) << text;
  EXPECT_LT(missing, empty);

  fs::remove(dir / "receptors.inc");
  ASSERT_EQ(run_quelmar(dir, "steady_am.inp").status, 0);
  const std::string gone = list_text((dir / "steady_am.lst").string());
  EXPECT_NE(gone.find("WARNING: RECINC names receptors.inc, which is not in this folder"), std::string::npos);
  EXPECT_EQ(gone.find("holds no receptor"), std::string::npos);
}

// ----------------------------------------------------------------------------
// Time-series files written by hand.

// The lines of the vessel example's time series (CR LF records) with `edit`
// applied to them.
template <class Edit>
std::vector<std::string> vessel_series(Edit edit) {
  std::vector<std::string> lines = file_records(source_path("examples/met/vessel.tsf"));
  edit(lines);
  return lines;
}

// Sets the unit (columns 13-24) of the variable record of `name`.
auto unit_of(const std::string& name, const std::string& unit) {
  return [=](std::vector<std::string>& lines) {
    for (std::string& l : lines)
      if (l.rfind(name + std::string(12 - name.size(), ' '), 0) == 0)
        l = l.substr(0, 12) + unit + std::string(12 - unit.size(), ' ') + l.substr(24);
  };
}

// The vessel example run on its own folder with the time series of the lines
// `series`.
struct VesselRun {
  TempDir dir;
  ProcessResult r;
  explicit VesselRun(const std::vector<std::string>& series) {
    copy_run_inputs("examples/vessel_timeseries", dir.path());
    write_file(dir.file("vessel.inp"), with_key(read_file(dir.file("vessel.inp")), "METDAT", "met.tsf"));
    write_records(dir.file("met.tsf"), series);
    r = run_quelmar(dir.path(), "vessel.inp");
  }
  std::string text() const { return list_text(dir.file("vessel.lst")); }
};

TEST(TimeSeriesByHand, UnitsTheReaderDoesNotKnowAreWarned) {
  // MPH is read as m/s: the files are the example's (whose speeds are in m/s).
  VesselRun mph(vessel_series(unit_of("WSPEED", "MPH")));
  ASSERT_EQ(mph.r.status, 0) << mph.r.err;
  const std::string t = mph.text();
  EXPECT_EQ(count_of(t, "WARNING: the meteorological file met.tsf gives WSPEED in MPH, which the reader does not "
                        "know: taken as m/s"),
            1u)
      << t;
  // Before the first pass's records.
  EXPECT_LT(t.find("gives WSPEED in MPH"), t.find("METSERIES anemometer height"));
  expect_example_files(mph.dir.path(), "vessel_timeseries");

  // DEG_C is read as kelvin: every hour is too cold and counts as missing.
  VesselRun deg_c(vessel_series(unit_of("TEMP", "DEG_C")));
  ASSERT_EQ(deg_c.r.status, 0) << deg_c.r.err;
  EXPECT_EQ(count_of(deg_c.text(), "WARNING: the meteorological file met.tsf gives TEMP in DEG_C, which the reader "
                                   "does not know: taken as K"),
            1u);

  // Each unit the reader knows: no warning, and in the example's own units
  // (M/S, C) the example's files.
  for (const auto& [ws, t_unit] : {std::pair{"M/S", "C"}, std::pair{"KM/H", "K"}, std::pair{"KN", "R"},
                                   std::pair{"KNOTS", "F"}}) {
    SCOPED_TRACE(std::string(ws) + " " + t_unit);
    VesselRun known(vessel_series([&](std::vector<std::string>& l) {
      unit_of("WSPEED", ws)(l);
      unit_of("TEMP", t_unit)(l);
    }));
    ASSERT_EQ(known.r.status, 0) << known.r.err;
    expect_no_new_record(known.text());
    if (std::string(ws) == "M/S") expect_example_files(known.dir.path(), "vessel_timeseries");
  }
}

TEST(TimeSeriesByHand, AValueWithoutAPointInTheFirstRecordIsWarned) {
  // The first data record (line 16) with the wind from the west written "270".
  VesselRun run(vessel_series([](std::vector<std::string>& l) {
    ASSERT_EQ(l[15].rfind(" 2021 03 01 00 0000", 0), 0u);
    l[15].replace(38, 10, "       270");
  }));
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  EXPECT_EQ(count_of(run.text(), "WARNING: line 16 of the meteorological file met.tsf holds a value without a decimal "
                                 "point, read with 3 implied decimals (270 is read as 0.270)"),
            1u)
      << run.text();
  // With its point the example's own file: no warning, the example's files.
  VesselRun points(vessel_series([](std::vector<std::string>&) {}));
  ASSERT_EQ(points.r.status, 0);
  expect_no_new_record(points.text());
  expect_example_files(points.dir.path(), "vessel_timeseries");
}

TEST(TimeSeriesByHand, TheWindSpeedMayComeBeforeTheDirection) {
  // WSPEED declared before WDIR, both at 10 m, with the data columns in the
  // same order: the same meteorology, the example's files.
  VesselRun run(vessel_series([](std::vector<std::string>& l) {
    ASSERT_EQ(l[11].rfind("WDIR  ", 0), 0u);
    ASSERT_EQ(l[12].rfind("WSPEED", 0), 0u);
    std::swap(l[11], l[12]);
    for (std::size_t i = 15; i < l.size(); ++i)
      if (l[i].size() >= 58) l[i] = l[i].substr(0, 38) + l[i].substr(48, 10) + l[i].substr(38, 10) + l[i].substr(58);
  }));
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  EXPECT_EQ(run.r.err, "");
  expect_no_new_record(run.text());
  expect_example_files(run.dir.path(), "vessel_timeseries");
}

// ----------------------------------------------------------------------------
// Stops: the records and the status, and no model file.

// The sour-gas flare in hourly steps on the CALPUFF path with the time series
// `series` as met.tsf, from 1 March 2021 00:00 to 2 March 23:00.
std::string series_control() {
  return calpuff_control("! MMET = 1 !\n! METDAT = met.tsf !\n! MMS = 3 !\n! DDS = 1 !\n! MME = 3 !\n! DDE = 2 !\n",
                         23);
}

TEST(HandWrittenFileStops, RecordsStatusAndNoModelFile) {
  const std::string sequence_inp =
      with_key(read_file(source_path("examples/sequence_aermet/sequence.inp")), "METDAT", "met.sfc");
  const std::string aermod_inp =
      with_key(with_key(read_file(source_path("examples/aermod_steady/steady_am.inp")), "METDAT", "met.sfc"),
               "METDAT2", "met.pfl");
  const std::vector<std::string> sfc = file_records(source_path("examples/met/aermet2.sfc"));
  const std::vector<std::string> headless(sfc.begin() + 1, sfc.end());
  const std::string headless_stop =
      "***FATAL ERROR*** the first line of the meteorological file met.sfc is a data record: an AERMET surface "
      "file begins with its header line";
  struct Case {
    const char* what;
    std::string control, lst;       // the control file and the list file it names
    std::map<std::string, std::vector<std::string>> files;  // the input files' lines
    std::vector<std::string> err;   // standard error, line by line
  };
  const Case cases[] = {
      // The hour from 15:00 of 1 March is missing: 15 header lines, hours 0 to
      // 14 on lines 16 to 30, the hour from 16:00 on line 31.
      {"a time series without the hour from 15:00",
       series_control(),
       "run.lst",
       {{"met.tsf", vessel_series([](std::vector<std::string>& l) {
           const auto at = std::find_if(l.begin(), l.end(),
                                        [](const std::string& x) { return x.rfind(" 2021 03 01 15 0000", 0) == 0; });
           ASSERT_NE(at, l.end());
           l.erase(at);
         })}},
       {"***ERROR***- bad read sequence", "date requested =    202106015           0",
        "beginning date in file =    202106000           0", "end date in file =    202106300           0",
        "beginning date read =    202106016           0", "end date read =    202106017           0",
        "***FATAL ERROR*** the meteorological file met.tsf has no record for 2021-03-01 15: line 31, the next "
        "record, begins at 2021-03-01 16:00:00"}},
      // The period line and the first record begin at second 1800 of the
      // period's first hour.
      {"a time series from 00:30 of the period's first hour",
       series_control(),
       "run.lst",
       {{"met.tsf", vessel_series([](std::vector<std::string>& l) {
           ASSERT_EQ(l[9].rfind("2021 03 01 00 0000 ", 0), 0u);
           ASSERT_EQ(l[15].rfind(" 2021 03 01 00 0000 ", 0), 0u);
           l[9].replace(14, 4, "1800");
           l[15].replace(15, 4, "1800");
         })}},
       {"ERROR- beginning date/time requested is earlier", "than data in CALPOST TIME SERIES file",
        "date requested =    202106000           0", "beginning date in file =    202106000        1800",
        "***FATAL ERROR*** the meteorological file met.tsf begins after the period's start: its first record "
        "begins at 2021-03-01 00:30:00, the period begins at 2021-03-01 00:00:00"}},
      {"an AERMET surface file without its header, CALPUFF", sequence_inp, "sequence.lst", {{"met.sfc", headless}},
       {headless_stop}},
      {"an AERMET surface file without its header, AERMOD", aermod_inp, "steady_am.lst",
       {{"met.sfc", headless},
        {"met.pfl", file_records(source_path("examples/met/aermet2.pfl"))},
        {"receptors.inc", text_lines(read_file(source_path("examples/aermod_steady/receptors.inc")))}},
       {headless_stop}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.file("run.inp"), c.control);
    std::vector<std::string> left = {"run.inp", c.lst};
    for (const auto& [name, lines] : c.files) {
      write_records(dir.file(name), lines);
      left.push_back(name);
    }
    const ProcessResult r = run_quelmar(dir.path(), "run.inp");
    EXPECT_EQ(r.status, 1);
    std::string err;
    for (const std::string& l : c.err) err += l + "\n";
    EXPECT_EQ(r.err, err);
    // The list file ends with the same records.
    std::string tail;
    for (const std::string& l : c.err) tail += l;
    const std::string text = list_text(dir.file(c.lst));
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // No model file, nor a part of one.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(folder_names(dir), left);
  }
}

// The same files with their hour, their begin and their header: the runs end
// normally and write no new record.
TEST(HandWrittenFileStops, TheWholeFilesRun) {
  TempDir dir;
  write_file(dir.file("run.inp"), series_control());
  write_file(dir.file("met.tsf"), read_file(source_path("examples/met/vessel.tsf")));
  const ProcessResult r = run_quelmar(dir.path(), "run.inp");
  ASSERT_EQ(r.status, 0) << r.err;
  expect_no_new_record(list_text(dir.file("run.lst")));

  TempDir seq;
  write_file(seq.file("run.inp"),
             with_key(read_file(source_path("examples/sequence_aermet/sequence.inp")), "METDAT", "met.sfc"));
  write_file(seq.file("met.sfc"), read_file(source_path("examples/met/aermet2.sfc")));
  ASSERT_EQ(run_quelmar(seq.path(), "run.inp").status, 0);
  expect_no_new_record(list_text(seq.file("sequence.lst")));
  expect_example_files(seq.path(), "sequence_aermet");
}

}  // namespace
}  // namespace quelmar::test
