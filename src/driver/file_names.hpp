// The names of the model files: a folder joined to a name part, the file or
// row number as the names hold it, the names of the CALPUFF and the AERMOD
// files, and the files of a folder that bear those names without being the
// run's own.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run.hpp"

namespace quelmar::driver {

// A file or row number in a name: two digits with a leading zero, or as many
// as it has from 100 on.
std::string name_number(int n);

// OUTPATH without its trailing filler directly followed by `part` (no
// separator is put between them), blank padded. A name longer than 255
// characters would be cut: the run stops instead (io::Stop, with the text of
// names_too_long).
run::Text255 join_outpath(const run::Run& run, std::string_view part);

// The stop text for OUTPATH and OUTNAME that make the name of a model file of
// the run (up to the last file number its step table or NSEP gives) longer
// than the 255 characters that the program holds, or none.
std::optional<std::string> names_too_long(const run::Run& run);

// The flare file `k` of a CALPUFF run: OUTPATH, a backslash, OUTNAME, "_", the
// file number and ".DAT", in the case of the control file (the loop turns it
// to the run's case after logging it).
run::Text255 flare_file_name(const run::Run& run, int k);

// The AERMOD file of row `k`: OUTPATH directly followed by OUTNAME, "_MOD_",
// the row number and `suffix` (".INX" the control file, ".DAT" the hourly
// emission file), turned to the case of the run.
run::Text255 aermod_file_name(const run::Run& run, int lst, int k, const char* suffix);

// The names of a run's model files, as the run opens them: the folder (as
// written, with its separator, or empty for the current folder), the part of
// a name before its file number, and the part after it for each kind of file
// (".DAT"; for AERMOD ".INX", then ".DAT"), in the run's case.
struct ModelFiles {
  std::string folder, head;
  std::vector<std::string> tails;
  bool lower = false;  // the names are in lower case (LCFILES)
  // The lock file and the journal of the run's publication, beside the files
  // (HEAD followed by LOCK or JOURNAL: OUT_LOCK, OUT_MOD_JOURNAL).
  std::string lock() const;
  std::string journal() const;
  // The names as messages give them: OUT_nn.DAT, or OUT_MOD_nn.INX and OUT_MOD_nn.DAT.
  std::string shown() const;
  // The file number that the file name `name` (without its folder) holds as a
  // name of these files (digits as name_number writes them), or 0; with
  // `any_case`, a name that differs from theirs only by case counts too.
  int number_of(std::string_view name, bool any_case = false) const;
};

// The model files of the run; none for a run that writes none (MDSPMOD other
// than 1 and 2) or whose names the program cannot hold.
std::optional<ModelFiles> model_files(const run::Run& run);

// The record that follows a failure to open a file whose name the control
// file wrote as `written` (LSTDAT, LOGDAT, or OUTPATH followed by OUTNAME for
// the model files): without LCFILES = T the run turned that name to upper
// case, which the failure's own record does not say. Empty when the case
// conversion left the name as it was (or LCFILES is true).
std::string upper_case_note(const run::Run& run, std::string_view written);

// OUTPATH followed by OUTNAME, as the control file wrote them.
std::string model_names_written(const run::Run& run);

// "WARNING: OUTPATH NAME is a folder but does not end in a separator: ..." in
// `lst` for an AERMOD run whose OUTPATH, as the run opens it, names an
// existing folder and does not end in "/" or "\": the AERMOD files are named
// OUTPATH directly followed by OUTNAME, so they land beside that folder under
// a name that begins with the folder's. (The CALPUFF files put a separator of
// their own between the two.)
void warn_outpath_without_separator(run::Run& run, int lst);

// After a complete run: "WARNING: NAME is not a file of this run" in `lst` for
// every file of the folder of the run's model files that bears one of their
// names (any file number, in any case) and that the run did not write (an
// earlier run's, most often); by number, the control file before the hourly
// emission file. Such files are left as they are.
void warn_foreign_files(run::Run& run, int lst);

}  // namespace quelmar::driver
