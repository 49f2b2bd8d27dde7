#include "driver/quelmar.hpp"

#include <cctype>
#include <ctime>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/aermod.hpp"
#include "driver/calpuff.hpp"
#include "driver/file_names.hpp"
#include "driver/prepare.hpp"
#include "driver/run_files.hpp"
#include "input/chkinput.hpp"
#include "input/readinp.hpp"
#include "common/utils.hpp"
#include "input/wrcontrol.hpp"
#include "io/stop.hpp"
#include "io/temporaries.hpp"
#include "io/units.hpp"

namespace quelmar::driver {

namespace {

using run::Run;

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

std::string time_of_day() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
  return buf;
}

// What `quelmar --help` shows.
constexpr const char* kUsage[] = {
    "Usage: quelmar [control-file]",
    "",
    "QUELMAR prepares the source inputs of AERMOD and CALPUFF for a gas flare or a",
    "plain stack. It reads the control file (quelmar.inp in the current folder when",
    "none is named) and the meteorological file that the control file names, and",
    "writes the list file (LSTDAT), the debug log (LOGDAT, with MDEBUG = 1), and",
    "CALPUFF flare files (MDSPMOD = 1) or AERMOD control files with their hourly",
    "emission files (MDSPMOD = 2).",
    "",
    "Every file name in the control file is taken relative to the current folder,",
    "not to the folder of the control file.",
    "",
    "Exit status: 0 after the normal end (\"Program Terminated\"); 1 after input",
    "errors or any other failure (\"Program Terminated with ***ERRORS***\" or a",
    "\"***FATAL ERROR***\" message). The model files take their names together at",
    "the normal end: a run that stops before, also by SIGINT, SIGTERM or SIGHUP",
    "(which end it with that signal's status), leaves none of its own; a failure",
    "after they took their names ends with status 1 and says \"the model files are",
    "complete\". One run at a time writes the model files of a name pattern.",
    "",
    "  -h, --help   show this text",
    "  --version    show the program's version and level",
    "",
    "The manual: README.md at the top of the source, docs/keywords.md (every",
    "keyword) and docs/guide.md (the model files, every warning and error); where",
    "the program is installed, all three are in share/doc/quelmar under the",
    "installation prefix (/usr/local/share/doc/quelmar by default).",
};

// The records of the input checks that are counted errors: those whose first
// word is FATAL (FATAL ERROR: ...) or ERROR (ERROR : ...), and the records of
// blanks and values that go on under them ("ERROR : Missing parameter DF",
// then "             DF="). The warnings, and the records that go on under
// them, are not.
std::vector<std::string> counted_errors(const std::vector<std::string>& records) {
  std::vector<std::string> errors;
  bool error = false;
  for (const std::string& r : records) {
    const std::string_view body = std::string_view(r).substr(r.empty() ? 0 : 1);
    if (body.empty() || body[0] != ' ') {
      std::string word;
      for (std::size_t i = 0; i < body.size() && std::isalpha(static_cast<unsigned char>(body[i])); ++i)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(body[i])));
      error = word == "fatal" || word == "error";
    }
    if (error) errors.push_back(r);
  }
  return errors;
}

// The error end: the termination text where it can be read, every unit closed.
int error_end(Run& run) {
  io::Units& u = run.units;
  const char* text = "Program Terminated with ***ERRORS***";
  u.free(io::CONSOLE, {text});
  if (u.is_open(io::LST)) u.free(io::LST, {text});
  if (run.stdc.LOGON == 1) u.free(io::LOG, {text});
  u.discard_temporaries();
  u.discard(io::OUT);
  for (int unit : {io::LST, io::LOG, io::MET}) u.close(unit);
  u.flush();
  return 1;
}

}  // namespace

int QUELMAR(Run& run, int argc, const char* const* argv) {
  io::Units& u = run.units;
  run::MOD_READINP& in = run.inp;
  const double start = cpu_seconds();

  // The control file: the first command-line argument, or quelmar.inp.
  io::Text<255> ctlfile, cmdarg;
  ctlfile.set_blank_padded("quelmar.inp");
  common::GETCOM(cmdarg.span(), argc, argv);
  const std::string_view arg = cmdarg.trimmed();
  if (arg == "--help" || arg == "-h") {
    for (const char* line : kUsage) u.free(io::CONSOLE, {line});
    u.flush();
    return 0;
  }
  if (arg == "--version") {
    u.free(io::CONSOLE, {run.ver.MODELNAME.trimmed(), " version ", run.ver.VERSION.trimmed(), ", level ",
                         run.ver.LEVEL.trimmed()});
    u.flush();
    return 0;
  }
  if (cmdarg.len_real() >= 1) {
    common::GETCOM(ctlfile.span(), argc, argv);
    u.free(io::CONSOLE, {"Control file:[", ctlfile.trimmed(), "]"});
    u.free(io::CONSOLE, {});
  }

  common::INITIALIZE(in.RAW, 0.0);
  common::INITIALIZE(run.file1.MIXN, 0.0);
  common::INITIALIZE(in.FUEL, 0.0);
  common::INITIALIZE(run.file1.MIXSPARE, 0.0);
  common::INITIALIZE(in.LIFT, 0.0);

  if (input::IRDCONTROL(run, io::CTL, ctlfile.view()) == 1) {
    // On the console the reason goes on in a record of its own when the line
    // is full; standard error has it in one line.
    for (int unit : {io::CONSOLE, io::ERR})
      u.free(unit, {"***FATAL ERROR*** cannot open control file ", ctlfile.trimmed(), ": ", u.open_error()});
    return error_end(run);
  }

  // Every file name in the run's case before any file is opened: the names
  // are compared below as the run opens them.
  int ierr = 0;
  for (run::Text255* name : {&in.LSTDAT, &in.LOGDAT, &in.METDAT, &in.METDAT2, &in.RECINC, &in.OUTNAME, &in.OUTPATH})
    io::MK_CASE(io::LST, in.LCFILES, name->span(), ierr);
  if (io::host_path(in.LSTDAT.view()).empty()) {
    // Without a list file the run could report nothing of what it finds.
    for (int unit : {io::CONSOLE, io::ERR}) u.free(unit, {"***FATAL ERROR*** the control file names no list file (LSTDAT)"});
    return error_end(run);
  }
  // Names that would be cut or would write over another file of the run, and
  // another run writing the same model files, stop the run before it opens a
  // file; so does a journal that cannot be completed.
  std::optional<std::string> refused = refuse_file_names(run, ctlfile.view());
  if (!refused) refused = lock_model_files(run);
  if (refused) {
    for (int unit : {io::CONSOLE, io::ERR}) u.free(unit, {*refused});
    return error_end(run);
  }
  const std::string completed = complete_earlier_publication(run);

  if (!u.open_write(io::LST, in.LSTDAT.view())) {
    const std::string note = upper_case_note(run, run.findings.written.LSTDAT);
    for (int unit : {io::CONSOLE, io::ERR}) {
      u.free(unit, {"Error opening LSTDAT: ", io::host_path(in.LSTDAT.view()), ": ", u.open_error()});
      if (!note.empty()) u.free(unit, {note});
    }
    return error_end(run);
  }
  // A run that is stopped or killed leaves every record of the list file
  // written before the end.
  u.write_through(io::LST);

  run.stdc.LOGON = 0;
  if (in.MDEBUG == 1 && in.LOGDAT.len_real() >= 1) {
    if (!u.open_write(io::LOG, in.LOGDAT.view())) {
      const std::string note = upper_case_note(run, run.findings.written.LOGDAT);
      for (int unit : {io::CONSOLE, io::LST, io::ERR}) {
        u.free(unit, {"Error opening LOGDAT: ", io::host_path(in.LOGDAT.view()), ": ", u.open_error()});
        if (!note.empty()) u.free(unit, {note});
      }
      return error_end(run);
    }
    run.stdc.LOGON = 1;
  }

  const std::initializer_list<io::Item> banner = {"Model:", run.ver.MODELNAME.view(), " Version:",
                                                  run.ver.VERSION.view(), " Level:", run.ver.LEVEL.view()};
  u.free(io::LST, banner);
  if (run.stdc.LOGON == 1) u.free(io::LOG, banner);
  if (!completed.empty()) u.free(io::LST, {completed});

  input::IWRCONTROL(run, io::LST);
  input::write_unknown_keywords(run, io::LST);

  u.keep_records(io::LST);
  const int nerr = input::ICHKINPUT(run, io::LST);
  const std::vector<std::string> checked = u.kept_records();
  if (nerr >= 1) {
    // Standard error has the counted errors too, then their count; the
    // warnings stay in the list file.
    for (const std::string& r : counted_errors(checked)) u.record(io::ERR, r);
    for (int unit : {io::LST, io::ERR}) u.free(unit, {"Number of errors in input file:", nerr});
    const std::string ctime = time_of_day();
    u.free(io::LST, {ctime});
    return error_end(run);
  }

  if (!prepare_run(run)) return error_end(run);
  warn_sequence_restart(run, io::LST);
  warn_outpath_without_separator(run, io::LST);

  if (in.MDSPMOD == 1 && !MKFILCP(run, io::OUT, io::LST, io::MET, io::LOG)) return error_end(run);
  if (in.MDSPMOD == 2 && !MKFILAM(run, io::OUT, io::LST, io::MET, io::LOG)) return error_end(run);

  // The normal end. The model files take their names together, and only
  // here: a run that stops before leaves none of its own and an earlier run's
  // files as they were. From now until the process ends a stop signal waits
  // and is dropped: the run goes on to its end. The list file is on the disk
  // before the first file takes its name.
  io::hold_stop_signals();
  u.sync(io::LST);
  const std::optional<ModelFiles> model = model_files(run);
  if (const std::optional<io::Units::Unpublished> failed = u.publish_all(model ? model->journal() : std::string())) {
    const std::string note = upper_case_note(run, model_names_written(run));
    for (int unit : {io::CONSOLE, io::LST, io::ERR}) {
      u.free(unit, {failed->text});
      if (!note.empty()) u.free(unit, {note});
    }
    return error_end(run);
  }
  // The files have their names: a failure from here on says so.
  try {
    warn_foreign_files(run, io::LST);
    const double used = cpu_seconds() - start;
    u.free(io::LST, {"CPU Time ", used, " seconds"});
    u.free(io::LST, {"Program Terminated"});
    if (run.stdc.LOGON == 1) u.free(io::LOG, {"Program Terminated"});
    // The console says the run ended well only once the list file and the log
    // are written to their ends.
    u.close(io::LOG);
    u.sync(io::LST);
    u.close(io::LST);
  } catch (const io::Stop& stop) {
    throw io::Stop{stop.text.empty() ? stop.text : stop.text + "; the model files are complete"};
  } catch (const std::exception& e) {
    throw io::Stop{std::string("***FATAL ERROR*** ") + e.what() + "; the model files are complete"};
  }
  u.free(io::CONSOLE, {"Program Terminated"});
  u.flush();
  return 0;
}

namespace {

// The end of an immediate stop: its text (when it has one) in the list file
// while that can still be written and on standard error, the run's model files
// removed (none has taken its name yet), every unit closed.
int stop_end(Run& run, const std::string& text) {
  io::Units& u = run.units;
  // What fails here (a list file that cannot be written, a console that has
  // failed already) must not hide the text.
  try {
    if (!text.empty() && u.is_open(io::LST)) u.free(io::LST, {text});
  } catch (const std::exception&) {
  }
  try {
    u.discard_temporaries();
    u.discard(io::OUT);
  } catch (const std::exception&) {
  }
  u.close_all();
  if (!text.empty()) u.err() << text << '\n';
  u.err().flush();
  return 1;
}

}  // namespace

int run_program(Run& run, int argc, const char* const* argv) {
  try {
    return QUELMAR(run, argc, argv);
  } catch (const io::Stop& stop) {
    return stop_end(run, stop.text);
  } catch (const std::exception& e) {
    // Anything else that ends the run early (memory, a value beyond a table or
    // a layout): the same end, with what went wrong.
    return stop_end(run, std::string("***FATAL ERROR*** ") + e.what());
  }
}

}  // namespace quelmar::driver
