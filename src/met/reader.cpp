/*
 * Shared reader routines that write error records and stop the run. write_records hands a unit one
 * record at a time, and report sends the same list to LOGUNIT, the console and standard error in
 * that order. Each stop writes its message before throwing io::Stop. stop_position picks its
 * records by PositionError. For a Sequence error without a text of its own, it builds the stop
 * from the store's current record.
 */
#include "met/reader.hpp"

#include <cstdint>

#include "common/dates.hpp"
#include "io/stop.hpp"
#include "io/text.hpp"
#include "io/units.hpp"

namespace quelmar::met {

void write_records(io::Units& u, int unit, const std::vector<Record>& recs) {
  for (const Record& r : recs) u.free(unit, r);
}

void report(io::Units& u, int logunit, const std::vector<Record>& recs) {
  write_records(u, logunit, recs);
  write_records(u, io::CONSOLE, recs);
  write_records(u, io::ERR, recs);
}

std::string trimmed_name(std::string_view name) {
  const std::size_t nul = name.find('\0');
  if (nul != std::string_view::npos) name = name.substr(0, nul);
  // Cut at the first NUL, then keep the length that LEN_REAL reports: "met.tsf\0ab" becomes
  // "met.tsf", and "met.tsf   " loses its trailing blanks.
  return std::string(name.substr(0, static_cast<std::size_t>(io::LEN_REAL(name))));
}

void stop_cannot_open(run::Run& run, int logunit, std::string_view name) {
  const std::string file = io::host_path(name);
  report(run.units, logunit,
         {{"***FATAL ERROR*** cannot open meteorological file ", file, ": ", run.metstore.open_error}});
  // The message is already on every output, so the stop carries no text of its own.
  throw io::Stop{};
}

void stop_no_data(io::Units& u, int logunit, std::string_view name) {
  const std::string file = trimmed_name(name);
  report(u, logunit, {{"no data records in meteorological file ", file}});
  throw io::Stop{};
}

namespace {

// The stop that names the hour a file lacks: the requested hour and the record
// that the reader holds instead, which begins after it. Empty when the reader
// holds no record of the file (it has read past its end).
std::string missing_hour_text(run::Run& run, int reqdatehr) {
  const run::MetStore& s = run.metstore;
  const run::MOD_MET& m = run.met;
  // next is one past the record last handed out: 0 means none yet, and a value beyond the store or
  // lines out of step with hours leave no line to name. An empty text then makes the throw at the
  // Sequence case a stop without text.
  if (s.next == 0 || s.next > s.hours.size() || s.lines.size() != s.hours.size()) return {};
  const run::MetHour& h = s.hours[s.next - 1];
  // After the end of the file, position_sequential parks the window at FILE_BEGIN_DATEHR with
  // FILE_END_SEC, so it no longer matches the stored record and no hour is named.
  if (h.begin_datehr != m.REC_BEGIN_DATEHR || h.begin_sec != m.REC_BEGIN_SEC || h.end_datehr != m.REC_END_DATEHR ||
      h.end_sec != m.REC_END_SEC)
    return {};
  return "***FATAL ERROR*** the meteorological file " + io::host_path(s.name) + " has no record for " +
         common::calendar_hour(run.units, reqdatehr) + ": line " + io::fmt_digits(s.lines[s.next - 1]) +
         ", the next record, begins at " + common::calendar_time(run.units, m.REC_BEGIN_DATEHR, m.REC_BEGIN_SEC);
}

}  // namespace

void stop_position(run::Run& run, int logunit, std::string_view filekind, PositionError error, int reqdatehr,
                   int reqsec, const std::string& stop_text) {
  const run::MOD_MET& m = run.met;
  const std::string than = "than data in " + std::string(filekind);
  switch (error) {
    case PositionError::Early:
      report(run.units, logunit,
             {{"ERROR- beginning date/time requested is earlier"},
              {than},
              {"date requested = ", reqdatehr, reqsec},
              {"beginning date in file = ", m.FILE_BEGIN_DATEHR, m.FILE_BEGIN_SEC}});
      break;
    case PositionError::Late:
      report(run.units, logunit,
             {{"ERROR- end date/time requested is later"},
              {than},
              {"date requested = ", reqdatehr, reqsec},
              {"end date in file = ", m.FILE_END_DATEHR, m.FILE_END_SEC}});
      break;
    case PositionError::Sequence:
      report(run.units, logunit,
             {{"***ERROR***- bad read sequence"},
              {"date requested = ", reqdatehr, reqsec},
              {"beginning date in file = ", m.FILE_BEGIN_DATEHR, m.FILE_BEGIN_SEC},
              {"end date in file = ", m.FILE_END_DATEHR, m.FILE_END_SEC},
              {"beginning date read = ", m.REC_BEGIN_DATEHR, m.REC_BEGIN_SEC},
              {"end date read = ", m.REC_END_DATEHR, m.REC_END_SEC}});
      // The hour that the file lacks, and where its next record is.
      if (stop_text.empty()) throw io::Stop{missing_hour_text(run, reqdatehr)};
      break;
  }
  // Early and Late, and a Sequence error with a stop text of its own, all end here with that text.
  throw io::Stop{stop_text};
}

}  // namespace quelmar::met
