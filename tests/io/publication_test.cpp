// The publication of a run's model files as the unit table does it: every
// name taken or none (a rename that fails puts every earlier file back), a
// journal that the next run completes when a kill cut the renames short, and
// the stamps that tell a file changed while it was read.
#include "io/publication.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "io/stop.hpp"
#include "io/temporaries.hpp"
#include "io/units.hpp"
#include "test_util.hpp"

namespace quelmar::io {
namespace {

// Six model files f1.dat ... f6.dat whole under their temporary names, the
// earlier run's files standing under the names of those in `earlier`.
struct SixFiles {
  test::TempDir dir;
  Units u;
  explicit SixFiles(const std::vector<int>& earlier) {
    for (int k : earlier) test::write_file(name(k), "earlier " + std::to_string(k) + "\r\n");
    for (int k = 1; k <= 6; ++k) {
      EXPECT_TRUE(u.open_write(OUT, name(k), Units::Visible::WhenWhole));
      u.record(OUT, "new " + std::to_string(k));
      EXPECT_TRUE(u.finish(name(k), "test file"));
    }
  }
  std::string name(int k) const { return dir.file("f" + std::to_string(k) + ".dat"); }
  std::string journal() const { return dir.file("f_journal"); }
  // What stands under each final name: "earlier k", "new k", or "" for none.
  std::vector<std::string> finals() const {
    std::vector<std::string> v;
    for (int k = 1; k <= 6; ++k) {
      const std::string text = test::fs::exists(name(k)) ? test::read_file(name(k)) : "";
      v.push_back(text.empty() ? "" : text.substr(0, text.size() - 2));
    }
    return v;
  }
};

// A rename that fails at the third of six files (a full disk, a file of
// another user): every final name renamed so far has its earlier file back,
// or is gone where there was none; the third and those after it are as they
// were; no kept file, temporary or journal is left once the run's units end.
// The same when the file system has no links and the earlier files are moved
// aside instead of linked.
TEST(Publication, ARenameThatFailsPutsEveryEarlierFileBack) {
  struct Case {
    const char* what;
    bool links;  // the file system makes links
  };
  for (const Case& c : {Case{"earlier files kept as links", true}, Case{"earlier files moved aside", false}}) {
    SCOPED_TRACE(c.what);
    const int slots = temporaries_in_use();
    // Files 1, 3, 4 and 6 have earlier files; 2 and 5 have none.
    SixFiles s({1, 3, 4, 6});
    int renames = 0;
    s.u.rename_with(
        [&](const char* from, const char* to) {
          const std::string f(from);
          if (f.size() > 5 && f.substr(f.size() - 5) == ".part" && ++renames == 3) {
            errno = ENOSPC;
            return -1;
          }
          return system_rename(from, to);
        },
        [&](const char* from, const char* to) {
          if (c.links) return system_link(from, to);
          errno = EPERM;
          return -1;
        });
    const std::optional<Units::Unpublished> failed = s.u.publish_all(s.journal());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text,
              "***FATAL ERROR*** cannot rename " + s.name(3) + ".part to its final name: No space left on device");
    EXPECT_EQ(s.finals(), (std::vector<std::string>{"earlier 1", "", "earlier 3", "earlier 4", "", "earlier 6"}));
    EXPECT_TRUE(s.u.published().empty());
    s.u.discard_temporaries();
    EXPECT_EQ(test::folder_names(s.dir), (std::vector<std::string>{"f1.dat", "f3.dat", "f4.dat", "f6.dat"}));
    EXPECT_EQ(temporaries_in_use(), slots);
  }
}

// The renames all done: the new files under their names, nothing kept, the
// journal gone.
TEST(Publication, EveryNameTakenLeavesOnlyTheNewFiles) {
  SixFiles s({1, 3, 4, 6});
  ASSERT_FALSE(s.u.publish_all(s.journal()));
  EXPECT_EQ(s.finals(), (std::vector<std::string>{"new 1", "new 2", "new 3", "new 4", "new 5", "new 6"}));
  EXPECT_EQ(test::folder_names(s.dir),
            (std::vector<std::string>{"f1.dat", "f2.dat", "f3.dat", "f4.dat", "f5.dat", "f6.dat"}));
}

// A publication killed at its third rename, in a child process (as SIGKILL,
// the OOM killer or a power loss would cut it), or killed while it undid a
// rename that failed there: the folder mixes both runs' files, and the
// journal is left. Completing the journal brings every name to the killed
// run's new file, or back to its earlier one, counts the names it changed,
// and removes the journal, the kept files and the temporaries.
TEST(Publication, AJournalLeftByAKillIsCompleted) {
  struct Case {
    const char* what;
    bool fail_third;  // the third rename fails, and the kill comes in the undoing
    JournalKind kind;
    std::vector<std::string> mixed;  // the final names after the kill
    std::vector<std::string> finals;
    int changed;
  };
  const Case cases[] = {
      {"killed at the third rename", false, JournalKind::Publish,
       {"new 1", "new 2", "earlier 3", "earlier 4", "", "earlier 6"},
       {"new 1", "new 2", "new 3", "new 4", "new 5", "new 6"}, 4},
      {"killed while the failed third rename was undone", true, JournalKind::Undo,
       {"new 1", "new 2", "earlier 3", "earlier 4", "", "earlier 6"},
       {"earlier 1", "", "earlier 3", "earlier 4", "", "earlier 6"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SixFiles s({1, 3, 4, 6});
    const pid_t pid = fork();
    if (pid == 0) {
      int renames = 0;
      s.u.rename_with([&](const char* from, const char* to) {
        const std::string f(from);
        const bool temporary = f.size() > 5 && f.substr(f.size() - 5) == ".part";
        if (temporary && ++renames == 3) {
          if (!c.fail_third) _exit(9);  // the kill
          errno = EIO;
          return -1;
        }
        if (!temporary) _exit(9);  // the first step of the undoing
        return system_rename(from, to);
      });
      s.u.publish_all(s.journal());
      _exit(0);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 9);
    EXPECT_EQ(s.finals(), c.mixed);
    ASSERT_TRUE(test::fs::exists(s.journal()));

    const std::optional<Completed> done = complete_journal(s.journal());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->kind, c.kind);
    EXPECT_EQ(done->changed, c.changed);
    EXPECT_EQ(s.finals(), c.finals);
    std::vector<std::string> left;
    for (int k = 1; k <= 6; ++k)
      if (!c.finals[static_cast<std::size_t>(k - 1)].empty()) left.push_back("f" + std::to_string(k) + ".dat");
    EXPECT_EQ(test::folder_names(s.dir), left);
    EXPECT_FALSE(complete_journal(s.journal()));  // nothing left to complete
  }
}

// A journal names its files relative to its own folder, whatever folder the
// run that completes it starts in; names with blanks, TABs and backslashes
// come back as they were. A file that is not such a journal stops the run
// and stays for a look.
TEST(Publication, JournalsAreReadBackExactlyOrRefused) {
  test::TempDir dir;
  const std::string odd = dir.file("a b\tc\\d.dat");
  test::write_file(odd + ".part", "new\r\n");
  test::write_file(dir.file("x.dat.old"), "kept\r\n");
  test::write_file(dir.file("gone.dat"), "to go\r\n");
  const std::string journal = dir.file("x_journal");
  ASSERT_EQ(write_journal(journal, JournalKind::Publish,
                          {{JournalStep::Rename, odd + ".part", odd},
                           {JournalStep::Remove, dir.file("gone.dat"), {}},
                           {JournalStep::Drop, dir.file("x.dat.old"), {}},
                           {JournalStep::Drop, dir.file("never.dat.old"), {}}}),
            0);
  EXPECT_EQ(test::read_file(journal),
            "QUELMAR publication journal\npublish\nrename\ta b\\tc\\\\d.dat.part\ta b\\tc\\\\d.dat\n"
            "remove\tgone.dat\ndrop\tx.dat.old\ndrop\tnever.dat.old\n");
  const std::string here = test::fs::current_path().string();
  test::fs::current_path("/");
  const std::optional<Completed> done = complete_journal(journal);
  test::fs::current_path(here);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->changed, 2);
  EXPECT_EQ(test::read_file(odd), "new\r\n");
  EXPECT_EQ(test::folder_names(dir), (std::vector<std::string>{"a b\tc\\d.dat"}));

  for (const std::string& text : {std::string("my notes\n"), std::string("QUELMAR publication journal\npublish\nmove\ta\tb\n"),
                                  std::string("QUELMAR publication journal\nundo\nrename\ta\\q\tb\n")}) {
    test::write_file(journal, text);
    try {
      complete_journal(journal);
      ADD_FAILURE() << "a file that is not a journal was completed: " << text;
    } catch (const Stop& s) {
      EXPECT_EQ(s.text.rfind("***FATAL ERROR*** cannot read the journal " + journal + " of an interrupted publication: ", 0),
                0u)
          << s.text;
    }
    EXPECT_TRUE(test::fs::exists(journal));
  }
}

// The stamp of a file read by the unit table: rewritten in place (the same
// size, only the bytes and the modification time differ), cut short, or
// replaced by another file of its name while open, it is changed; read to its
// end untouched, or a pipe, it is not.
TEST(Publication, AFileChangedWhileReadIsTold) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> act;  // done while the file is open
    bool changed;
  };
  const Case cases[] = {
      {"untouched", [](const std::string&) {}, false},
      {"rewritten in place, same size",
       [](const std::string& p) {
         test::write_file(p, "line 2\r\nline 1\r\n");
         const timespec t[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
         utimensat(AT_FDCWD, p.c_str(), t, 0);
       },
       true},
      {"cut short, modification time kept",
       [](const std::string& p) {
         struct stat st {};
         stat(p.c_str(), &st);
         test::write_file(p, "line 1\r\n");
         const timespec t[2] = {{0, UTIME_OMIT}, st.st_mtim};
         utimensat(AT_FDCWD, p.c_str(), t, 0);
       },
       true},
      {"replaced by another file",
       [](const std::string& p) {
         test::write_file(p + ".new", "line 1\r\nline 2\r\n");
         struct stat st {};
         stat(p.c_str(), &st);
         const timespec t[2] = {{0, UTIME_OMIT}, st.st_mtim};
         utimensat(AT_FDCWD, (p + ".new").c_str(), t, 0);
         rename((p + ".new").c_str(), p.c_str());
       },
       true},
      {"removed", [](const std::string& p) { unlink(p.c_str()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string path = dir.file("met.sfc");
    test::write_file(path, "line 1\r\nline 2\r\n");
    Units u;
    ASSERT_TRUE(u.open_read(MET, path));
    std::string line;
    ASSERT_EQ(u.read_line(MET, line), ReadStatus::Ok);
    c.act(path);
    while (u.read_line(MET, line) == ReadStatus::Ok) {
    }
    u.close(MET);
    EXPECT_EQ(u.changed_since_opened(MET), c.changed);
  }
  test::TempDir dir;
  const std::string pipe = dir.file("met.fifo");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  Units u;
  ASSERT_TRUE(u.open_read(MET, pipe));
  ASSERT_EQ(::write(writer, "a\n", 2), 2);
  u.close(MET);
  ::close(writer);
  EXPECT_FALSE(u.changed_since_opened(MET));
}

}  // namespace
}  // namespace quelmar::io
