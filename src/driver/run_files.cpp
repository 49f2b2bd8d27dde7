#include "driver/run_files.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "driver/file_names.hpp"
#include "io/format.hpp"
#include "io/publication.hpp"
#include "io/units.hpp"

namespace quelmar::driver {

namespace {

// A file the run reads, or whose name it writes into the AERMOD control
// files, as the run opens it.
struct Input {
  const char* what;  // "the control file", ...
  std::string name;
};

// True when writing the file `name` would overwrite the file `other`: both
// names lead to one plain file, or to none yet. A device or a pipe (the list
// file and the debug log both sent to /dev/null) has nothing to overwrite.
bool overwrites(const std::string& name, const std::string& other) {
  const std::optional<io::FileStamp> s = io::stamp_of(name);
  if (s && !s->regular) return false;
  return io::same_file(name, other);
}

// True when `name` is one of the model files' names (any number), their lock
// file or their journal, in their folder.
bool model_file_name(const ModelFiles& m, const std::string& name) {
  if (!io::same_file(io::folder_of(name), io::folder_of(m.folder + "x"))) return false;
  const std::string base = name.substr(name.rfind('/') + 1);
  const std::string lock = m.lock(), journal = m.journal();
  return m.number_of(base) != 0 || base == lock.substr(lock.rfind('/') + 1) ||
         base == journal.substr(journal.rfind('/') + 1);
}

// The folder of the model files as a message names it: its full name where it
// exists, else as the control file gives it.
std::string shown_folder(const ModelFiles& m) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::canonical(m.folder.empty() ? "." : m.folder, ec);
  if (!ec) return full.string();
  return m.folder.empty() ? "." : m.folder;
}

}  // namespace

std::optional<std::string> refuse_file_names(const run::Run& run, std::string_view ctlfile) {
  const run::MOD_READINP& in = run.inp;
  if (std::optional<std::string> text = names_too_long(run)) return text;

  std::vector<Input> inputs = {{"the control file", io::host_path(ctlfile)}};
  for (const auto& [what, field] : {std::pair{"the meteorological file", &in.METDAT},
                                    std::pair{"the AERMET profile file", &in.METDAT2},
                                    std::pair{"the receptor file", &in.RECINC}}) {
    const std::string name = io::host_path(field->view());
    if (!name.empty()) inputs.push_back({what, name});
  }
  const bool log = in.MDEBUG == 1 && in.LOGDAT.len_real() >= 1;
  const std::optional<ModelFiles> model = model_files(run);

  // What the list file (or the debug log) `name` would overwrite, first
  // found: "the control file", ...
  auto overwritten = [&](const std::string& name, bool with_log) -> const char* {
    for (const Input& input : inputs)
      if (overwrites(name, input.name)) return input.what;
    if (with_log && overwrites(name, io::host_path(in.LOGDAT.view()))) return "the debug log";
    if (model && model_file_name(*model, name)) return "a model file of this run";
    return nullptr;
  };
  const std::string list = io::host_path(in.LSTDAT.view());
  if (const char* what = overwritten(list, log))
    return "***FATAL ERROR*** LSTDAT names " + list + ", which is also " + what + ": the list file would overwrite it";
  const std::string debug = io::host_path(in.LOGDAT.view());
  if (const char* what = log ? overwritten(debug, false) : nullptr)
    return "***FATAL ERROR*** LOGDAT names " + debug + ", which is also " + what + ": the debug log would overwrite it";
  return std::nullopt;
}

std::optional<std::string> lock_model_files(run::Run& run) {
  const std::optional<ModelFiles> model = model_files(run);
  if (!model) return std::nullopt;
  const int err = run.units.take_lock(model->lock());
  if (err == 0) return std::nullopt;
  if (err == EWOULDBLOCK)
    return "***FATAL ERROR*** another run is writing the model files " + model->shown() + " in " + shown_folder(*model);
  // A folder that does not exist, or where the run may not create a file,
  // takes none of its model files either: the run stops at the first, naming
  // it. A file system that keeps no locks leaves the run unlocked.
  if (::access(model->folder.empty() ? "." : model->folder.c_str(), W_OK | X_OK) != 0) return std::nullopt;
  if (err == ENOLCK || err == EINVAL || err == EOPNOTSUPP) return std::nullopt;
  return "***FATAL ERROR*** cannot lock the model files " + model->shown() + " in " + shown_folder(*model) + ": " +
         std::strerror(err);
}

std::string complete_earlier_publication(run::Run& run) {
  const std::optional<ModelFiles> model = model_files(run);
  if (!model) return {};
  const std::optional<io::Completed> done = io::complete_journal(model->journal());
  // A journal whose steps were all done already (a kill after the last
  // rename) changed nothing: there is nothing to say.
  if (!done || done->changed == 0) return {};
  const std::string n = io::fmt_digits(done->changed);
  if (done->kind == io::JournalKind::Publish)
    return "WARNING: the publication of an earlier run was interrupted; its files were completed: " + n + " files";
  return "WARNING: the undoing of an earlier run's failed publication was interrupted; it was completed: " + n +
         " files";
}

}  // namespace quelmar::driver
