// What makes a run's files whole, alone and durable beside the unit table:
// the stamp that tells a file that changed, the sync of a folder's names, the
// lock of a name pattern and the journal of a publication.
//
// A run's model files take their final names together at its end, one rename
// after the other. Before the first rename the run writes a journal beside
// them: the steps that bring the folder to the run's files (each temporary
// renamed to its final name, then each earlier file that was kept dropped).
// A run killed during the renames leaves the journal, and the next run of the
// same name pattern replays it before it writes anything: every step can be
// done again, and a step whose file is gone is skipped. A publication that
// fails part-way replaces its journal by one that undoes it (each earlier file
// put back, each new name removed) and replays that one.
#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar::io {

// What the system keeps of a file at a moment: where it lies (device and
// inode), its size and its last modification. A file read while it is
// rewritten in place changes size or modification time; one replaced by
// another file of the same name changes device or inode.
struct FileStamp {
  unsigned long long dev = 0, ino = 0;
  long long size = 0, mtime_sec = 0, mtime_nsec = 0;
  bool regular = false;  // a plain file (not a pipe or a device, whose stamps say nothing of their bytes)
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file that `path` names, links followed; none when there
// is no such file.
std::optional<FileStamp> stamp_of(const std::string& path);

// True when both names lead to one file: the same device and inode where both
// exist, the same name once made absolute and normal where neither does.
bool same_file(const std::string& a, const std::string& b);

// The folder of a file name as the program opens it ("." for a bare name).
std::string folder_of(const std::string& path);

// Writes the folder's entries to the disk (fsync of the folder), so that the
// names given in it survive a power loss: 0, or the system's reason (a file
// system that cannot sync a folder counts as done).
int sync_folder(const std::string& folder);

// A rename, or a second name (link) for a file, as the system does them: 0,
// or -1 with the reason in errno. Tests put in one that fails.
using NameFunction = std::function<int(const char* from, const char* to)>;
int system_rename(const char* from, const char* to);
int system_link(const char* from, const char* to);  // a link is linked itself, not followed

// One step of a journal: a file renamed to its final name (Rename), a final
// name removed (Remove), or a leftover dropped (Drop: a kept earlier file or a
// temporary, which is no file of any run).
struct JournalStep {
  enum Kind { Rename, Remove, Drop } kind;
  std::string from;  // the name renamed or removed
  std::string to;    // the final name of a rename
};

// What a journal does: bring the run's files to their names, or undo a
// publication that failed.
enum class JournalKind { Publish, Undo };

// Writes the journal `path` (under a temporary name that then takes its own,
// both synced with the folder), in place of any earlier one: 0, or the
// system's reason.
int write_journal(const std::string& path, JournalKind kind, const std::vector<JournalStep>& steps);

// Does the steps in their order, each whose file is still there; a step
// whose file is gone is done already. Returns the number of final names that
// changed (renames and removals done), or, through `failed`, the first step
// that could not be done (the steps after it are done all the same) and the
// system's reason.
struct Replay {
  int changed = 0;
  std::optional<JournalStep> failed;
  int reason = 0;
};
Replay replay(const std::vector<JournalStep>& steps, const NameFunction& rename_file = system_rename);

// A journal found at the start of a run: what it did and how many final
// names it changed.
struct Completed {
  JournalKind kind = JournalKind::Publish;
  int changed = 0;
};
// Replays the journal `path` when there is one and removes it: none when
// there was none. A journal that cannot be read, or a step that cannot be
// done, stops the run (io::Stop) and leaves the journal for the next run.
std::optional<Completed> complete_journal(const std::string& path);

}  // namespace quelmar::io
