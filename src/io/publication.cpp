/*
 * Implements the file stamps, the folder sync and the publication journal that the header
 * describes, on POSIX calls. write_journal turns the steps into escaped, TAB-separated lines,
 * writes them under a ".part" name, syncs that file, renames it to the journal's name and syncs
 * the folder. complete_journal reads those lines back, turns each name into the path the program
 * opens, and passes the steps to replay. Because replay skips any step whose source is already
 * gone, a journal can be replayed again after any interruption. The journal is removed only once
 * every rename and removal has succeeded and the folder is synced.
 */
#include "io/publication.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "io/format.hpp"
#include "io/stop.hpp"

namespace quelmar::io {

std::optional<FileStamp> stamp_of(const std::string& path) {
  struct stat st {};
  // An empty path gives no stamp without calling stat. stat follows links, so `regular` describes
  // the target, not the link.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileStamp s;
  s.dev = static_cast<unsigned long long>(st.st_dev);
  s.ino = static_cast<unsigned long long>(st.st_ino);
  s.size = static_cast<long long>(st.st_size);
  s.mtime_sec = static_cast<long long>(st.st_mtim.tv_sec);
  s.mtime_nsec = static_cast<long long>(st.st_mtim.tv_nsec);
  s.regular = S_ISREG(st.st_mode);
  return s;
}

bool same_file(const std::string& a, const std::string& b) {
  const std::optional<FileStamp> sa = stamp_of(a), sb = stamp_of(b);
  // If only one of the two names exists, they cannot lead to the same file.
  if (sa && sb) return sa->dev == sb->dev && sa->ino == sb->ino;
  if (sa || sb) return false;
  // Neither exists yet: the names as the system would resolve them, the
  // folders that exist with their links followed.
  std::error_code ea, eb;
  const std::filesystem::path pa = std::filesystem::weakly_canonical(a, ea);
  const std::filesystem::path pb = std::filesystem::weakly_canonical(b, eb);
  // If either name cannot be resolved, the names are compared lexically instead. For example,
  // "x/../b" and "./b" both become "<cwd>/b".
  if (ea || eb) return std::filesystem::absolute(a, ea).lexically_normal() == std::filesystem::absolute(b, eb).lexically_normal();
  return pa == pb;
}

std::string folder_of(const std::string& path) {
  // For example, "out.dat" gives ".", "/out.dat" gives "/" and "run/out.dat" gives "run".
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int sync_folder(const std::string& folder) {
  // O_DIRECTORY makes the open fail when the name is not a folder. The caller receives errno
  // directly.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  // A file system that cannot sync a folder says EINVAL: its names are as
  // durable as it makes them.
  if (::fsync(fd) != 0 && errno != EINVAL) err = errno;
  ::close(fd);
  return err;
}

int system_rename(const char* from, const char* to) { return ::rename(from, to); }
int system_link(const char* from, const char* to) { return ::linkat(AT_FDCWD, from, AT_FDCWD, to, 0); }

namespace {

// complete_journal rejects any file whose first line is not exactly this text.
constexpr const char* kHeader = "QUELMAR publication journal";

// A name in a journal line: backslash, TAB and line end written as escapes,
// so that a line splits at its TABs whatever the names hold.
std::string escaped(std::string_view name) {
  std::string s;
  for (const char c : name) {
    if (c == '\\') s += "\\\\";
    else if (c == '\t') s += "\\t";
    else if (c == '\n') s += "\\n";
    else s += c;
  }
  return s;
}

std::optional<std::string> unescaped(std::string_view text) {
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      s += text[i];
      continue;
    }
    // A lone trailing backslash, or a backslash before any other letter, makes the field
    // unreadable.
    if (++i == text.size()) return std::nullopt;
    if (text[i] == '\\') s += '\\';
    else if (text[i] == 't') s += '\t';
    else if (text[i] == 'n') s += '\n';
    else return std::nullopt;
  }
  // An empty name is refused, so a line with two TABs in a row cannot yield a step.
  if (s.empty()) return std::nullopt;
  return s;
}

// A name as the journal holds it: relative to the journal's folder when the
// file lies there (so that the journal stays true wherever the next run is
// started from), absolute otherwise.
std::string journal_name(const std::string& journal, const std::string& name) {
  // For example, journal "run/j" and name "run/a.dat" give "a.dat". For a bare name, rfind gives
  // npos, npos + 1 wraps to 0, and the whole name is kept.
  if (folder_of(name) == folder_of(journal)) return name.substr(name.rfind('/') + 1);
  std::error_code ec;
  return std::filesystem::absolute(name, ec).lexically_normal().string();
}

// The name a journal line gives, as the program opens it.
std::string opened_name(const std::string& journal, const std::string& name) {
  // This reverses journal_name. With journal "run/j", "a.dat" opens as "run/a.dat". A bare journal
  // name leaves the name bare.
  if (!name.empty() && name[0] == '/') return name;
  const std::string folder = folder_of(journal);
  return journal.find('/') == std::string::npos ? name : folder + "/" + name;
}

int write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // write may write fewer bytes than asked, so the loop continues from `done`. It retries after
    // EINTR and returns any other error.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

bool exists_here(const std::string& name) {
  struct stat st {};
  // lstat does not follow links, so a dangling link still counts as present and its step is
  // attempted.
  return ::lstat(name.c_str(), &st) == 0;
}

}  // namespace

int write_journal(const std::string& path, JournalKind kind, const std::vector<JournalStep>& steps) {
  // The text is the header line, "publish" or "undo", then one line per step, such as
  // "rename\ttmp.dat\tout.dat".
  std::string text = std::string(kHeader) + "\n" + (kind == JournalKind::Publish ? "publish" : "undo") + "\n";
  for (const JournalStep& s : steps) {
    switch (s.kind) {
      case JournalStep::Rename:
        text += "rename\t" + escaped(journal_name(path, s.from)) + "\t" + escaped(journal_name(path, s.to)) + "\n";
        break;
      case JournalStep::Remove:
        text += "remove\t" + escaped(journal_name(path, s.from)) + "\n";
        break;
      case JournalStep::Drop:
        text += "drop\t" + escaped(journal_name(path, s.from)) + "\n";
        break;
    }
  }
  // Written whole under a name of its own, then given the journal's name: a
  // journal is complete or absent, never cut short.
  const std::string part = path + ".part";
  ::unlink(part.c_str());
  // The stale ".part" is unlinked first because O_EXCL would otherwise fail on a leftover from an
  // earlier failed write.
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int err = write_all(fd, text);
  // EINVAL is accepted, as in sync_folder.
  if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err == 0 && ::rename(part.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(part.c_str());
    return err;
  }
  // The rename is durable only once the folder's entries are synced.
  return sync_folder(folder_of(path));
}

Replay replay(const std::vector<JournalStep>& steps, const NameFunction& rename_file) {
  Replay r;
  for (const JournalStep& s : steps) {
    // A missing source means the step is already done. This lets the same steps be replayed after
    // a crash.
    if (!exists_here(s.from)) continue;
    int failed = 0;
    if (s.kind == JournalStep::Rename) {
      // The errno read here is only meaningful if rename_file sets it when it returns nonzero.
      if (rename_file(s.from.c_str(), s.to.c_str()) != 0) failed = errno;
    } else if (::unlink(s.from.c_str()) != 0) {
      failed = errno;
    }
    if (failed == 0) {
      // Drops do not count toward `changed`, whether they succeed or fail.
      if (s.kind != JournalStep::Drop) ++r.changed;
    } else if (s.kind != JournalStep::Drop && !r.failed) {
      // A leftover that cannot be dropped harms no run's files.
      r.failed = s;
      r.reason = failed;
    }
  }
  return r;
}

std::optional<Completed> complete_journal(const std::string& path) {
  if (!exists_here(path)) return std::nullopt;
  auto unreadable = [&](const std::string& why) {
    return Stop{"***FATAL ERROR*** cannot read the journal " + path + " of an interrupted publication: " + why};
  };
  std::ifstream in(path, std::ios::binary);
  // If errno is 0, EIO is reported instead.
  if (!in.is_open()) throw unreadable(std::strerror(errno != 0 ? errno : EIO));
  std::string line;
  Completed done;
  if (!std::getline(in, line) || line != kHeader) throw unreadable("it is not a journal of this program");
  if (!std::getline(in, line) || (line != "publish" && line != "undo"))
    throw unreadable("it is not a journal of this program");
  done.kind = line == "publish" ? JournalKind::Publish : JournalKind::Undo;
  std::vector<JournalStep> steps;
  // Step lines are counted from 3 because the two header lines come first. The count appears in
  // error messages.
  for (long long n = 3; std::getline(in, line); ++n) {
    std::vector<std::string> fields;
    std::size_t b = 0;
    // The line is split at every TAB. For example, "rename\ta\tb" gives three fields, the step
    // word followed by two names. A line without TABs gives one field and no names.
    for (std::size_t tab; (tab = line.find('\t', b)) != std::string::npos; b = tab + 1)
      fields.push_back(line.substr(b, tab - b));
    fields.push_back(line.substr(b));
    std::vector<std::string> names;
    for (std::size_t i = 1; i < fields.size(); ++i) {
      const std::optional<std::string> name = unescaped(fields[i]);
      if (!name) throw unreadable("line " + fmt_digits(n) + " names no file");
      names.push_back(opened_name(path, *name));
    }
    if (fields[0] == "rename" && names.size() == 2) steps.push_back({JournalStep::Rename, names[0], names[1]});
    else if (fields[0] == "remove" && names.size() == 1) steps.push_back({JournalStep::Remove, names[0], {}});
    else if (fields[0] == "drop" && names.size() == 1) steps.push_back({JournalStep::Drop, names[0], {}});
    else throw unreadable("line " + fmt_digits(n) + " is no step of a publication");
  }
  // bad() separates a read error from the normal end of file that ends the loop.
  if (in.bad()) throw unreadable(std::strerror(EIO));
  // Steps are replayed with system_rename.
  const Replay r = replay(steps);
  if (r.failed) {
    const std::string reason = std::strerror(r.reason);
    if (r.failed->kind == JournalStep::Rename)
      throw Stop{"***FATAL ERROR*** cannot rename " + r.failed->from + " to its final name: " + reason};
    throw Stop{"***FATAL ERROR*** cannot remove " + r.failed->from + ": " + reason};
  }
  // The steps are done: they are made durable before the journal goes.
  if (const int err = sync_folder(folder_of(path)))
    throw Stop{"***FATAL ERROR*** cannot sync the folder " + folder_of(path) + ": " + std::strerror(err)};
  // ENOENT is accepted because the journal being gone already is the goal. After this, any
  // leftover ".part" is removed and failures are ignored.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    throw Stop{"***FATAL ERROR*** cannot remove " + path + ": " + std::strerror(errno)};
  ::unlink((path + ".part").c_str());
  done.changed = r.changed;
  return done;
}

}  // namespace quelmar::io
