/*
 * Builds the names of the model files from OUTPATH and OUTNAME, stops the run when a name would
 * pass 255 characters, and recognizes other files in the output folder that follow the same naming
 * pattern. join_outpath assembles every name, and flare_file_name and aermod_file_name supply the
 * flare or AERMOD part. model_files splits the name of file 1 back into folder, head and suffixes,
 * so that ModelFiles can test any other name against that pattern. warn_foreign_files compares the
 * matching files of the folder with the files that the unit table published.
 */
#include "driver/file_names.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <span>
#include <system_error>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "io/format.hpp"
#include "io/publication.hpp"
#include "io/stop.hpp"
#include "io/text.hpp"
#include "io/units.hpp"

namespace quelmar::driver {

// Zero-pads n to its own digit count, never fewer than two, through the layout (Iw.w): 7 gives
// "07", 12 gives "12" and 123 gives "123".
std::string name_number(int n) {
  int w = 1;
  for (int x = n; x >= 10; x /= 10) ++w;
  if (w < 2) w = 2;
  const io::Layout layout("(I" + std::to_string(w) + "." + std::to_string(w) + ")");
  return layout.text({n});
}

namespace {

constexpr std::size_t kNameLength = 255;  // the longest file name the run holds

// OUTPATH without its trailing filler directly followed by `part`, not cut.
std::string uncut_name(const run::Run& run, std::string_view part) {
  return std::string(run.inp.OUTPATH.trimmed()) + std::string(part.substr(0, static_cast<std::size_t>(io::LEN_REAL(part))));
}

std::string flare_file_part(const run::Run& run, int k) {
  // OUTNAME "RUN" and k 3 give "\RUN_03.DAT", with a leading separator of its own.
  static const io::Layout layout("('\\',A,'_',A,'.DAT')");
  return layout.text({run.inp.OUTNAME.trimmed(), name_number(k)});
}

std::string aermod_file_part(const run::Run& run, int k, const char* suffix) {
  // OUTNAME "RUN", k 3 and ".INX" give "RUN_MOD_03.INX", with no separator before it, so the name
  // relies on OUTPATH ending in one.
  static const io::Layout layout("(A,'_','MOD','_',A,A)");
  return layout.text({run.inp.OUTNAME.trimmed(), name_number(k), suffix});
}

// The message shows the name in the case the run would give it, cut to 255 characters and followed
// by "...".
std::string too_long_text(const run::Run& run, std::string name) {
  int ierr = 0;
  io::MK_CASE(io::LST, run.inp.LCFILES, std::span<char>(name.data(), name.size()), ierr);
  return "***FATAL ERROR*** OUTPATH and OUTNAME make file names longer than 255 characters: " +
         io::host_path(std::string_view(name).substr(0, kNameLength)) + "...";
}

}  // namespace

run::Text255 join_outpath(const run::Run& run, std::string_view part) {
  const std::string name = uncut_name(run, part);
  // The length is checked on the uncut name, so a name longer than the fixed field stops the run
  // instead of being silently cut to fit Text255.
  if (name.size() > kNameLength) throw io::Stop{too_long_text(run, name)};
  run::Text255 padded, joined;
  padded.set_blank_padded(part);
  io::CONCAT(joined.span(), run.inp.OUTPATH.view(), padded.view());
  return joined;
}

// Only file 1 and the highest number the run can reach are checked, because the number's width is
// the only part of a name that grows: NSEP 120 gives "120", one character longer than "01".
std::optional<std::string> names_too_long(const run::Run& run) {
  const run::MOD_READINP& in = run.inp;
  std::vector<std::string> names;
  if (in.MDSPMOD == 1) {
    // A CALPUFF run writes at most one file per hour of a five-day separation.
    for (int k : {1, std::clamp(in.NSEP, 1, 120)}) names.push_back(uncut_name(run, flare_file_part(run, k)));
  } else if (in.MDSPMOD == 2) {
    for (int k : {1, std::clamp(in.NPUFFS, 1, run::MAXPUFFS)})
      for (const char* suffix : {".INX", ".DAT"}) names.push_back(uncut_name(run, aermod_file_part(run, k, suffix)));
  }
  for (const std::string& name : names)
    if (name.size() > kNameLength) return too_long_text(run, name);
  return std::nullopt;
}

run::Text255 flare_file_name(const run::Run& run, int k) { return join_outpath(run, flare_file_part(run, k)); }

// Unlike flare_file_name, which leaves the case for MKFILCP to set, this applies LCFILES to the
// name before returning it.
run::Text255 aermod_file_name(const run::Run& run, int lst, int k, const char* suffix) {
  run::Text255 name = join_outpath(run, aermod_file_part(run, k, suffix));
  int ierr = 0;
  io::MK_CASE(lst, run.inp.LCFILES, name.span(), ierr);
  return name;
}

std::string upper_case_note(const run::Run& run, std::string_view written) {
  // Returns empty when LCFILES keeps the case, or when the written OUTPATH and OUTNAME hold no
  // lower-case letter, since upper case then changes nothing that was written.
  if (run.inp.LCFILES) return {};
  if (std::none_of(written.begin(), written.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return {};
  return "names are turned to upper case unless LCFILES = T: the control file wrote " + std::string(written);
}

std::string model_names_written(const run::Run& run) {
  return run.findings.written.OUTPATH + run.findings.written.OUTNAME;
}

void warn_outpath_without_separator(run::Run& run, int lst) {
  const run::MOD_READINP& in = run.inp;
  if (in.MDSPMOD != 2) return;
  const std::string_view outpath = in.OUTPATH.trimmed();
  // An empty OUTPATH, or one ending in either separator, joins correctly; the warning is only for
  // a name that is an existing folder, since the parts are appended to it with no separator.
  if (outpath.empty() || outpath.back() == '/' || outpath.back() == '\\') return;
  const std::string folder = io::host_path(outpath);
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return;
  const std::string first = io::host_path(aermod_file_name(run, lst, 1, ".INX").view());
  run.units.free(lst, {"WARNING: OUTPATH " + folder +
                       " is a folder but does not end in a separator: the model files are named " + first +
                       " in the folder above it"});
}

namespace {

bool equal_any_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The folder and the part before the number of the host name of file 1,
// which ends with the number "01" and `tail` (a name cut at its field's length
// has neither).
bool split_first(const std::string& first, std::string_view tail, std::string& folder, std::string& head) {
  // For tail ".INX" and the name "out/RUN_MOD_01.INX", folder becomes "out/" and head "RUN_MOD_";
  // a name that does not end in "01.INX" gives false.
  const std::string end = "01" + std::string(tail);
  if (first.size() < end.size() || first.compare(first.size() - end.size(), end.size(), end) != 0) return false;
  const std::size_t slash = first.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  // False when the "01" and the tail would reach back into the folder part.
  if (base > first.size() - end.size()) return false;
  folder = first.substr(0, base);
  head = first.substr(base, first.size() - end.size() - base);
  return true;
}

}  // namespace

std::string ModelFiles::lock() const { return folder + head + (lower ? "lock" : "LOCK"); }
std::string ModelFiles::journal() const { return folder + head + (lower ? "journal" : "JOURNAL"); }

// One entry per tail, joined by " and ", with "nn" for the number: "RUN_MOD_nn.INX and
// RUN_MOD_nn.DAT".
std::string ModelFiles::shown() const {
  std::string s;
  for (const std::string& tail : tails) s += (s.empty() ? "" : " and ") + head + "nn" + tail;
  return s;
}

// Returns the number of a name made of head, digits and one of the tails, or 0; any_case relaxes
// letter case for the head and tail only.
int ModelFiles::number_of(std::string_view name, bool any_case) const {
  auto same = [any_case](std::string_view a, std::string_view b) { return any_case ? equal_any_case(a, b) : a == b; };
  for (const std::string& tail : tails) {
    if (name.size() <= head.size() + tail.size()) continue;
    if (!same(name.substr(0, head.size()), head) || !same(name.substr(name.size() - tail.size()), tail)) continue;
    const std::string digits(name.substr(head.size(), name.size() - head.size() - tail.size()));
    // At most nine digits keep std::stoi within the range of int.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const int k = std::stoi(digits);
    // Only the spelling name_number writes is accepted: "RUN_MOD_03.INX" gives 3, while
    // "RUN_MOD_3.INX", "RUN_MOD_003.INX" and "RUN_MOD_00.INX" give 0.
    if (k >= 1 && name_number(k) == digits) return k;
  }
  return 0;
}

std::optional<ModelFiles> model_files(const run::Run& run) {
  const run::MOD_READINP& in = run.inp;
  // With no model mode, or with names that stop the run, there is no pattern to match.
  if ((in.MDSPMOD != 1 && in.MDSPMOD != 2) || names_too_long(run)) return std::nullopt;
  ModelFiles m;
  m.lower = in.LCFILES;
  std::vector<std::string> firsts;
  if (in.MDSPMOD == 1) {
    run::Text255 name = flare_file_name(run, 1);
    int ierr = 0;
    // The same casing MKFILCP applies to the flare name, so that the pattern matches the name
    // written.
    io::MK_CASE(io::LST, in.LCFILES, name.span(), ierr);
    firsts.push_back(io::host_path(name.view()));
    m.tails.push_back(in.LCFILES ? ".dat" : ".DAT");
  } else {
    for (const char* suffix : {".INX", ".DAT"}) {
      firsts.push_back(io::host_path(aermod_file_name(run, io::LST, 1, suffix).view()));
      std::string tail = suffix;
      int ierr = 0;
      io::MK_CASE(io::LST, in.LCFILES, std::span<char>(tail.data(), tail.size()), ierr);
      m.tails.push_back(tail);
    }
  }
  for (std::size_t k = 0; k < firsts.size(); ++k) {
    std::string folder, head;
    if (!split_first(firsts[k], m.tails[k], folder, head)) return std::nullopt;
    // The .INX and .DAT names must share one folder and head; when they differ there is no single
    // pattern and no ModelFiles is returned.
    if (k > 0 && (folder != m.folder || head != m.head)) return std::nullopt;
    m.folder = folder;
    m.head = head;
  }
  return m;
}

void warn_foreign_files(run::Run& run, int lst) {
  const std::optional<ModelFiles> m = model_files(run);
  if (!m) return;
  // The run's own files, by name and, where a file system takes names that
  // differ only by case for one file, by the file itself.
  const std::vector<std::string>& written = run.units.published();
  const std::unordered_set<std::string> own(written.begin(), written.end());
  std::vector<io::FileStamp> own_files;
  for (const std::string& w : written)
    if (const std::optional<io::FileStamp> s = io::stamp_of(w)) own_files.push_back(*s);
  // A name is the run's own when it was published as written or, failing that, when it has the
  // device and inode of a published file, which covers a name that differs only in case on a file
  // system that ignores case.
  auto is_own = [&](const std::string& name) {
    if (own.count(name) != 0) return true;
    const std::optional<io::FileStamp> s = io::stamp_of(name);
    return s && std::any_of(own_files.begin(), own_files.end(),
                            [&](const io::FileStamp& o) { return o.dev == s->dev && o.ino == s->ino; });
  };

  std::vector<std::tuple<int, std::size_t, std::string>> foreign;  // number, kind, name
  std::error_code ec;
  // An empty folder means the current directory; an error in opening or advancing the listing ends
  // it without a warning.
  for (std::filesystem::directory_iterator it(m->folder.empty() ? "." : m->folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->is_directory(ec)) continue;
    const std::string file = it->path().filename().string();
    // Matching in any case also finds "run_mod_03.inx" when the run writes upper case.
    const int number = m->number_of(file, true);
    if (number == 0) continue;
    const std::string name = m->folder + file;
    if (is_own(name)) continue;
    // The kind whose suffix the name bears, in any case.
    std::size_t kind = 0;
    // When several tails match, the last one is kept; the kind only orders the warnings.
    for (std::size_t k = 0; k < m->tails.size(); ++k)
      if (file.size() >= m->tails[k].size() && equal_any_case(std::string_view(file).substr(file.size() - m->tails[k].size()), m->tails[k]))
        kind = k;
    foreign.emplace_back(number, kind, name);
  }
  // Sorting the tuples orders the warnings by number, then by kind in the order of the tails, then
  // by name, whatever order the folder listing gave.
  std::sort(foreign.begin(), foreign.end());
  for (const auto& [number, kind, name] : foreign)
    run.units.free(lst, {"WARNING: " + name + " is not a file of this run"});
}

}  // namespace quelmar::driver
