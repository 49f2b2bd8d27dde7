// A run's files alone, whole and its own, as a batch study, a scheduler and a
// careless user try them: two runs of one name pattern at once, a journal
// left by a run killed during its renames, links planted at temporary names,
// a list file or debug log named like another file of the run, names too long
// for the program, signals at the end of a run, and a list file that fails
// once the files have their names.
#include "driver/run_files.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "io/publication.hpp"
#include "io/units.hpp"
#include "test_util.hpp"

namespace quelmar::test {
namespace {

// A CALPUFF run of 24 flare files (a three-row sequence restarted every hour
// of one day): list file run.lst, model files out_01.dat ... out_24.dat, lock
// file out_lock and journal out_journal (LCFILES = T), all in the folder of
// the run. `keys` come first, so that they count over the flare's own.
std::string twenty_four(const std::string& keys = "") {
  return "QUELMAR 1\n" + keys + "! NSEP = 24 !\n" + user_sequence(3, 1200) + kSteadySourFlare + kCalpuffFlareFile +
         january_period(1);
}

std::vector<std::string> flare_files() {
  std::vector<std::string> v;
  for (int k = 1; k <= 24; ++k) v.push_back((k < 10 ? "out_0" : "out_") + std::to_string(k) + ".dat");
  return v;
}

// The records of a list file without its CPU time, which differs from run to run.
std::vector<std::string> list_without_time(const std::string& path) {
  std::vector<std::string> recs = file_records(path);
  recs.erase(std::remove_if(recs.begin(), recs.end(), [](const std::string& r) { return r.rfind(" CPU Time", 0) == 0; }),
             recs.end());
  return recs;
}

// A complete run of `control` in a folder of its own, for its files.
struct Reference {
  TempDir dir;
  explicit Reference(const std::string& control) {
    write_file(dir.file("run.inp"), control);
    EXPECT_EQ(run_quelmar(dir.path(), "run.inp").status, 0);
  }
  std::string file(const std::string& name) const { return read_file(dir.file(name)); }
};

// Two runs of one name pattern started together (a study's script started
// twice; two control files that differ in HS): the second stops at once,
// before it opens its list file or any model file, naming the pattern and the
// folder; the first goes on undisturbed and its files are whole and its own.
// The first is held in the middle of its second flare file (its debug log is
// a pipe that the test stops draining) while the second is started.
TEST(RunFiles, ASecondRunOfTheSameModelFilesStopsAtOnce) {
  const std::string first = twenty_four("! MDEBUG = 1 !\n! LOGDAT = log.fifo !\n");
  const Reference reference(first);  // its debug log a plain file of that name
  TempDir dir;
  write_file(dir.file("run.inp"), first);
  write_file(dir.file("second.inp"), twenty_four("! HS = 25 !\n"));
  ProcessResult second;
  std::vector<std::string> before, after;
  std::string list_before, list_after;
  // The folder without the files in which the test keeps the second run's console.
  auto names = [&dir] {
    std::vector<std::string> v = folder_names(dir);
    v.erase(std::remove_if(v.begin(), v.end(), [](const std::string& f) { return f[0] == '.'; }), v.end());
    return v;
  };
  const ChildEnd r = run_acting(dir, 2, [&] {
    before = names();
    list_before = read_file(dir.file("run.lst"));
    second = run_quelmar(dir.path(), "second.inp");
    after = names();
    list_after = read_file(dir.file("run.lst"));
    return true;
  });
  const std::string message =
      "***FATAL ERROR*** another run is writing the model files out_nn.dat in " + fs::canonical(dir.path()).string();
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, message + "\n");
  EXPECT_EQ(text_lines(second.out).back(), "Program Terminated with ***ERRORS***");
  EXPECT_EQ(after, before);
  EXPECT_EQ(list_after, list_before);
  EXPECT_NE(std::find(before.begin(), before.end(), "out_01.dat.part"), before.end());

  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.err.empty()) << r.err;
  std::vector<std::string> want = flare_files();
  for (const char* f : {"log.fifo", "run.inp", "run.lst", "second.inp"}) want.push_back(f);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(folder_names(dir), want);
  for (const std::string& f : flare_files()) EXPECT_TRUE(read_file(dir.file(f)) == reference.file(f)) << f;
  EXPECT_EQ(list_without_time(dir.file("run.lst")), list_without_time(reference.dir.file("run.lst")));
}

// A run killed during its renames (SIGKILL, the OOM killer, a power loss; here
// a child process that publishes six files of the pattern and dies at the
// third rename) leaves the folder with both runs' files and its journal. The
// next run of the same names completes that publication before anything
// else, and says so right after the banner; here it then stops at an input
// error, so the folder shows what it completed: the killed run's six files,
// whole, and nothing of the publication left.
TEST(RunFiles, APublicationCutShortIsCompletedByTheNextRun) {
  TempDir dir;
  for (int k : {1, 3, 4}) write_file(dir.file("out_0" + std::to_string(k) + ".dat"), "earlier\r\n");
  const pid_t pid = fork();
  if (pid == 0) {
    io::Units u;
    for (int k = 1; k <= 6; ++k) {
      const std::string name = dir.file("out_0" + std::to_string(k) + ".dat");
      if (!u.open_write(io::OUT, name, io::Units::Visible::WhenWhole)) _exit(1);
      u.record(io::OUT, "killed run " + std::to_string(k));
      u.finish(name, "flare file");
    }
    int renames = 0;
    u.rename_with([&](const char* from, const char* to) {
      if (++renames == 3) _exit(9);
      return io::system_rename(from, to);
    });
    u.publish_all(dir.file("out_journal"));
    _exit(0);
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 9);
  ASSERT_EQ(read_file(dir.file("out_03.dat")), "earlier\r\n");  // the folder mixes two runs' files
  ASSERT_TRUE(fs::exists(dir.file("out_journal")));

  write_file(dir.file("run.inp"), twenty_four("! MMET = 0 !\n"));
  const ProcessResult r = run_quelmar(dir.path(), "run.inp");
  EXPECT_EQ(r.status, 1);
  // The warning runs on in a second record (the list file's records hold 80 characters).
  const std::vector<std::string> lst = file_records(dir.file("run.lst"));
  ASSERT_GE(lst.size(), 4u);
  EXPECT_EQ(joined({lst[1], lst[2]}),
            "WARNING: the publication of an earlier run was interrupted; its files were completed: 4 files");
  EXPECT_EQ(lst[3].rfind("! STITLE1", 0), 0u) << lst[3];
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"out_01.dat", "out_02.dat", "out_03.dat", "out_04.dat",
                                                          "out_05.dat", "out_06.dat", "run.inp", "run.lst"}));
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(read_file(dir.file("out_0" + std::to_string(k) + ".dat")), "killed run " + std::to_string(k) + "\r\n");

  // A run after it finds nothing to complete and says nothing of it.
  write_file(dir.file("run.inp"), twenty_four());
  EXPECT_EQ(run_quelmar(dir.path(), "run.inp").status, 0);
  for (const std::string& r2 : file_records(dir.file("run.lst"))) EXPECT_EQ(r2.find("interrupted"), std::string::npos);
}

// Temporary names that hold a link when the run starts (a leftover, or
// planted in a shared folder): a symbolic link to a file elsewhere, one to a
// file that does not exist yet, and a second hard link of a file elsewhere.
// The run writes new files of its own there: the files elsewhere are as they
// were (the missing one still missing), and the run's files are whole.
TEST(RunFiles, LinksAtTemporaryNamesAreNotWrittenThrough) {
  const Reference reference(twenty_four());
  TempDir outside, dir;
  write_file(outside.file("a.txt"), "outside a\n");
  write_file(outside.file("b.txt"), "outside b\n");
  ASSERT_EQ(symlink(outside.file("a.txt").c_str(), dir.file("out_01.dat.part").c_str()), 0);
  ASSERT_EQ(symlink(outside.file("c.txt").c_str(), dir.file("out_02.dat.part").c_str()), 0);
  ASSERT_EQ(link(outside.file("b.txt").c_str(), dir.file("out_13.dat.part").c_str()), 0);
  write_file(dir.file("run.inp"), twenty_four());
  const ProcessResult r = run_quelmar(dir.path(), "run.inp");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(outside.file("a.txt")), "outside a\n");
  EXPECT_EQ(read_file(outside.file("b.txt")), "outside b\n");
  EXPECT_FALSE(fs::exists(outside.file("c.txt")));
  for (const std::string& f : flare_files()) EXPECT_TRUE(read_file(dir.file(f)) == reference.file(f)) << f;
  std::vector<std::string> want = flare_files();
  want.push_back("run.inp");
  want.push_back("run.lst");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(folder_names(dir), want);
}

// A list file or debug log named like another file of the run, as the program
// opens it (the same name, another path to it, a link to it): the run stops
// before it opens any file, naming the keyword, the name and the file it
// would overwrite; every file stays as it was. So does an OUTPATH with an
// OUTNAME that make a model-file name longer than 255 characters (here the
// names from file 100 of NSEP 120 on, one character more than file 1's; the
// message gives the last). A debug log that the run does not write (MDEBUG
// 0) may bear any name, and a device takes both files.
TEST(RunFiles, NamesThatWouldOverwriteAnotherFileOfTheRunStopItFirst) {
  const std::string aermod = "QUELMAR 1\n! MMET = 2 !\n! METDAT = met.sfc !\n! METDAT2 = met.pfl !\n"
                             "! RECINC = rec.inc !\n! MDSPMOD = 2 !\n! NSOURCES = 2 !\n" + kSteadySourFlare +
                             january_period(1);
  const std::string fixed = "! METDAT = met.sfc !\n";
  const std::string log = "! MDEBUG = 1 !\n! LOGDAT = ";
  const std::string path(128, 'p'), name(119, 'n');  // OUTPATH\OUTNAME_01.dat: 128 + 1 + 119 + 7 = 255 characters
  struct Case {
    const char* what;
    std::string control;
    std::string message;  // empty: the run ends normally
  };
  const std::string head = "***FATAL ERROR*** LSTDAT names ";
  const std::string tail_list = ": the list file would overwrite it";
  const std::string tail_log = ": the debug log would overwrite it";
  const Case cases[] = {
      {"LSTDAT the control file", twenty_four("! LSTDAT = run.inp !\n"),
       head + "run.inp, which is also the control file" + tail_list},
      {"LSTDAT another path to the control file", twenty_four("! LSTDAT = ./sub/../run.inp !\n"),
       head + "./sub/../run.inp, which is also the control file" + tail_list},
      {"LSTDAT a link to the control file", twenty_four("! LSTDAT = link.inp !\n"),
       head + "link.inp, which is also the control file" + tail_list},
      {"LSTDAT the meteorological file", twenty_four(fixed + "! LSTDAT = met.sfc !\n"),
       head + "met.sfc, which is also the meteorological file" + tail_list},
      {"LSTDAT the AERMET profile file", "QUELMAR 1\n! LSTDAT = met.pfl !\n" + aermod.substr(10),
       head + "met.pfl, which is also the AERMET profile file" + tail_list},
      {"LSTDAT the receptor file, which does not exist",
       "QUELMAR 1\n! RECINC = none.inc !\n! LSTDAT = none.inc !\n" + aermod.substr(10),
       head + "none.inc, which is also the receptor file" + tail_list},
      {"LSTDAT the debug log", twenty_four(log + "run.log !\n! LSTDAT = run.log !\n"),
       head + "run.log, which is also the debug log" + tail_list},
      {"LSTDAT a flare file of the run", twenty_four("! LSTDAT = out_01.dat !\n"),
       head + "out_01.dat, which is also a model file of this run" + tail_list},
      {"LSTDAT a file number the run does not write", twenty_four("! LSTDAT = out_30.dat !\n"),
       head + "out_30.dat, which is also a model file of this run" + tail_list},
      {"LSTDAT the lock file", twenty_four("! LSTDAT = out_lock !\n"),
       head + "out_lock, which is also a model file of this run" + tail_list},
      {"LSTDAT an AERMOD control file", "QUELMAR 1\n! LSTDAT = out_mod_02.inx !\n" + aermod.substr(10),
       head + "out_mod_02.inx, which is also a model file of this run" + tail_list},
      {"LOGDAT the control file", twenty_four(log + "run.inp !\n"),
       "***FATAL ERROR*** LOGDAT names run.inp, which is also the control file" + tail_log},
      {"LOGDAT the meteorological file of an AERMOD run", "QUELMAR 1\n" + log + "met.sfc !\n" + aermod.substr(10),
       "***FATAL ERROR*** LOGDAT names met.sfc, which is also the meteorological file" + tail_log},
      {"LOGDAT an hourly emission file", "QUELMAR 1\n" + log + "out_mod_01.dat !\n" + aermod.substr(10),
       "***FATAL ERROR*** LOGDAT names out_mod_01.dat, which is also a model file of this run" + tail_log},
      {"model-file names of 256 characters",
       twenty_four("! OUTPATH = " + path + " !\n! OUTNAME = " + name + " !\n! NSEP = 120 !\n"),
       "***FATAL ERROR*** OUTPATH and OUTNAME make file names longer than 255 characters: " + path + "/" + name +
           "_120.da..."},
      {"a debug log that is not written", twenty_four("! MDEBUG = 0 !\n! LOGDAT = run.inp !\n"), ""},
      {"list file and debug log both thrown away", twenty_four(log + "/dev/null !\n! LSTDAT = /dev/null !\n"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.file("run.inp"), c.control);
    fs::create_directory(dir.path() / "sub");
    ASSERT_EQ(symlink("run.inp", dir.file("link.inp").c_str()), 0);
    for (const char* input : {"met.sfc", "met.pfl", "rec.inc"}) write_file(dir.file(input), std::string(input) + "\n");
    const ProcessResult r = run_quelmar(dir.path(), "run.inp");
    if (c.message.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(read_file(dir.file("run.inp")), c.control);
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(text_lines(r.out).back(), "Program Terminated with ***ERRORS***");
    EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"link.inp", "met.pfl", "met.sfc", "rec.inc", "run.inp", "sub"}));
    EXPECT_EQ(read_file(dir.file("run.inp")), c.control);
    for (const char* input : {"met.sfc", "met.pfl", "rec.inc"}) EXPECT_EQ(read_file(dir.file(input)), std::string(input) + "\n");
  }
}

// Reads the list file, a pipe, until a record holds `mark`.
struct ListPipe {
  int fd = -1;
  std::string text;
  explicit ListPipe(const TempDir& dir) {
    const std::string path = dir.file("run.lst");
    EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // the program holds no reader of its own
    fcntl(fd, F_SETPIPE_SZ, 4096);
  }
  ~ListPipe() {
    if (fd >= 0) ::close(fd);
  }
  bool read_until(const std::string& mark) {
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    return text.find(mark) != std::string::npos;
  }
  void drain_to_end() {
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 2000) == 1) {
      char buf[4096];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
  }
};

// Earlier files of the pattern that the run does not write, numbers 100 to
// 399: the run names each in its list file after its files have taken their
// names, more records than the list file's pipe holds.
void plant_foreign_files(const TempDir& dir) {
  for (int k = 100; k < 400; ++k) write_file(dir.file("out_" + std::to_string(k) + ".dat"), "x\r\n");
}

// True once the signal `sig` waits for the process `pid` (held: blocked and pending).
bool waiting(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("ShdPnd:", 0) != 0 && line.rfind("SigPnd:", 0) != 0) continue;
    const unsigned long long bits = std::stoull(line.substr(7), nullptr, 16);
    if ((bits >> (sig - 1)) & 1ULL) return true;
  }
  return false;
}

// SIGHUP, SIGINT and SIGTERM that come once the files have begun to take their
// names wait until the run ends, and are dropped: the run ends normally, with
// all its files and status 0, and nothing said of a stop. The run is held
// after its renames, writing the foreign files' warnings into its list file, a
// pipe that the test stops draining at the first of them.
TEST(RunFiles, StopSignalsWaitFromThePublicationToTheEnd) {
  const Reference reference(twenty_four());
  for (const int sig : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    write_file(dir.file("run.inp"), twenty_four());
    plant_foreign_files(dir);
    ListPipe lst(dir);
    Surroundings around;
    around.signal = sig;
    around.send_when = [&] { return lst.read_until("is not a file of this run"); };
    bool held = false;
    around.after_signal = [&](pid_t pid) {
      for (int i = 0; i < 5000 && !held; ++i) {
        held = waiting(pid, sig);
        if (!held) usleep(1000);
      }
      lst.drain_to_end();
    };
    const ChildEnd r = run_quelmar_as(dir.path(), "run.inp", around);
    EXPECT_TRUE(held) << "the signal did not wait";
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.empty()) << r.err;
    const std::vector<std::string> recs = crlf_records(lst.text);
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs.back(), " Program Terminated");
    for (const std::string& f : flare_files()) EXPECT_TRUE(read_file(dir.file(f)) == reference.file(f)) << f;
  }
}

// The list file fails once the files have their names (its reader goes away;
// a full disk would do the same): the run ends with status 1 and says that
// its model files are complete, which they are.
TEST(RunFiles, AListFileThatFailsAfterThePublicationSaysTheFilesAreComplete) {
  const Reference reference(twenty_four());
  TempDir dir;
  write_file(dir.file("run.inp"), twenty_four());
  plant_foreign_files(dir);
  ListPipe lst(dir);
  Surroundings around;
  around.send_when = [&] {
    if (lst.fd >= 0 && lst.read_until("is not a file of this run")) {
      ::close(lst.fd);
      lst.fd = -1;
    }
    return false;
  };
  const ChildEnd r = run_quelmar_as(dir.path(), "run.inp", around);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "***FATAL ERROR*** cannot write run.lst: Broken pipe; the model files are complete\n");
  EXPECT_EQ(r.out.find("Program Terminated"), std::string::npos) << r.out;
  for (const std::string& f : flare_files()) EXPECT_TRUE(read_file(dir.file(f)) == reference.file(f)) << f;
  EXPECT_FALSE(fs::exists(dir.file("out_lock")));
  EXPECT_FALSE(fs::exists(dir.file("out_journal")));
}

}  // namespace
}  // namespace quelmar::test
