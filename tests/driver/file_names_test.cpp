// The names of the model files, and the files of an earlier run that bear
// them: a complete run that writes fewer files than the run before it in the
// same folder names each file of its own name pattern that it did not write in
// its list file, and leaves it as it is.
#include "driver/file_names.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_util.hpp"

namespace quelmar::test {
namespace {

TEST(FileNames, NumbersHaveTwoDigitsOrAsManyAsTheyNeed) {
  EXPECT_EQ(driver::name_number(1), "01");
  EXPECT_EQ(driver::name_number(99), "99");
  EXPECT_EQ(driver::name_number(100), "100");
  EXPECT_EQ(driver::name_number(10000), "10000");
}

// A user sequence of `rows` hourly rows.
std::string rows(int n) {
  std::string s = "! MINPUT = 2 !\n! NSEQ = " + std::to_string(n) + " !\n";
  for (int i = 1; i <= n; ++i) s += "! SEQ = " + std::to_string(50 + i) + ", 3600, -1, -1 !\n";
  return s;
}

const std::string kDay =
    "! YYS = 2021 !\n! MMS = 1 !\n! DDS = 1 !\n! HHS = 0 !\n! YYE = 2021 !\n! MME = 1 !\n! DDE = 1 !\n! HHE = 23 !\n";

// CALPUFF files: NSEP 48 files, then 24. AERMOD files: four rows, then two.
std::string calpuff(int nsep) {
  return "QUELMAR 1\n! NSEP = " + std::to_string(nsep) + " !\n" + rows(2) + kSteadySourFlare + kCalpuffFlareFile + kDay;
}
std::string aermod(int n, const std::string& outpath) {
  return "QUELMAR 1\n! OUTPATH = " + outpath + " !\n" + rows(n) + kSteadySourFlare +
         "! MDSPMOD = 2 !\n! NSOURCES = 2 !\n" + kDay;
}

// The warnings of the list file that name files not of the run.
std::vector<std::string> foreign(const std::string& lst) {
  std::vector<std::string> out;
  for (const std::string& r : file_records(lst))
    if (r.find(" is not a file of this run") != std::string::npos) out.push_back(r);
  return out;
}

TEST(FileNames, FilesOfAnEarlierRunAreNamedNotRemoved) {
  {
    TempDir dir;
    write_file(dir.file("run.inp"), calpuff(48));
    ASSERT_EQ(run_quelmar(dir.path(), "run.inp").status, 0);
    EXPECT_TRUE(foreign(dir.file("run.lst")).empty());
    const std::string file_30 = read_file(dir.file("out_30.dat"));
    // Files that no run of this control file writes under these names, and a
    // folder: none is named.
    for (const char* other : {"out_1.dat", "out_00.dat", "out_001.dat", "out_05.dat.part", "out_x.dat",
                              "out_30.dat.old", "out_journal.part"})
      write_file(dir.file(other), "other\r\n");
    write_file(dir.file("out_120.dat"), "a run's of NSEP 120\r\n");
    fs::create_directory(dir.file("out_60.dat"));
    // Names of the run's that differ from its own only by case (an earlier run
    // without LCFILES = T) are named, on every file system.
    write_file(dir.file("OUT_30.DAT"), "an upper-case run's\r\n");
    write_file(dir.file("Out_07.Dat"), "a hand-named copy\r\n");

    write_file(dir.file("run.inp"), calpuff(24));
    ASSERT_EQ(run_quelmar(dir.path(), "run.inp").status, 0);
    std::vector<std::string> want;
    want.push_back(" WARNING: Out_07.Dat is not a file of this run");
    for (int k = 25; k <= 48; ++k) {
      if (k == 30) want.push_back(" WARNING: OUT_30.DAT is not a file of this run");
      want.push_back(" WARNING: out_" + std::to_string(k) + ".dat is not a file of this run");
    }
    want.push_back(" WARNING: out_120.dat is not a file of this run");
    EXPECT_EQ(foreign(dir.file("run.lst")), want);
    // They stand in the list file after the passes, before the CPU time.
    const auto recs = file_records(dir.file("run.lst"));
    ASSERT_GE(recs.size(), want.size() + 2);
    EXPECT_EQ(std::vector<std::string>(recs.end() - 2 - static_cast<std::ptrdiff_t>(want.size()), recs.end() - 2), want);
    EXPECT_EQ(read_file(dir.file("out_30.dat")), file_30);
    EXPECT_TRUE(fs::exists(dir.file("out_120.dat")));
  }
  {
    // AERMOD files in a folder of their own: by number, the control file first.
    TempDir dir;
    fs::create_directory(dir.path() / "runs");
    write_file(dir.file("run.inp"), aermod(4, "runs\\"));
    ASSERT_EQ(run_quelmar(dir.path(), "run.inp").status, 0);
    write_file(dir.file("run.inp"), aermod(2, "runs\\"));
    ASSERT_EQ(run_quelmar(dir.path(), "run.inp").status, 0);
    EXPECT_EQ(foreign(dir.file("run.lst")),
              (std::vector<std::string>{" WARNING: runs/out_mod_03.inx is not a file of this run",
                                        " WARNING: runs/out_mod_03.dat is not a file of this run",
                                        " WARNING: runs/out_mod_04.inx is not a file of this run",
                                        " WARNING: runs/out_mod_04.dat is not a file of this run"}));
    EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"run.inp", "run.lst", "runs"}));
    EXPECT_TRUE(fs::exists(dir.path() / "runs" / "out_mod_04.dat"));
  }
}

// The text of a free-format record of a single text item, which runs on over
// records of 79 characters: the records from the first that begins with
// `head`, joined, as long as `length` characters; empty when none begins so.
std::string message_at(const std::vector<std::string>& recs, const std::string& head, std::size_t length) {
  const auto at =
      std::find_if(recs.begin(), recs.end(), [&](const std::string& r) { return r.rfind(" " + head, 0) == 0; });
  if (at == recs.end()) return "";
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>((length + 78) / 79);
  if (recs.end() - at < n) return "";
  return joined(std::vector<std::string>(at, at + n));
}

// An OUTPATH that names a folder, as the run opens it, but does not end in a
// separator: the AERMOD files are named OUTPATH directly followed by OUTNAME,
// beside that folder, which the list file says; the CALPUFF files put their
// own separator between the two and are not concerned.
TEST(FileNames, AnOutpathFolderWithoutItsSeparatorIsWarnedOf) {
  struct Case {
    std::string what, lines;               // lines before those of the run (their keys replace its own)
    std::vector<std::string> folders;      // folders made before the run
    std::string warning;                   // the list file's warning, or none
    std::string first;                     // the first model file, as the run names it
  };
  const std::string head = "WARNING: OUTPATH ";
  const std::string tail = " in the folder above it";
  auto warning = [&](const std::string& folder, const std::string& file) {
    return head + folder + " is a folder but does not end in a separator: the model files are named " + file + tail;
  };
  const Case cases[] = {
      {"a folder", "! OUTPATH = runs !\n", {"runs"}, warning("runs", "runsout_mod_01.inx"), "runsout_mod_01.inx"},
      {"with its separator", "! OUTPATH = runs/ !\n", {"runs"}, "", "runs/out_mod_01.inx"},
      {"with a backslash", "! OUTPATH = runs\\ !\n", {"runs"}, "", "runs/out_mod_01.inx"},
      {"no such folder", "! OUTPATH = runs !\n", {}, "", "runsout_mod_01.inx"},
      {"a blank OUTPATH", "", {"runs"}, "", "out_mod_01.inx"},
      {"a folder in a folder", "! OUTPATH = a\\b !\n", {"a", "a/b"}, warning("a/b", "a/bout_mod_01.inx"),
       "a/bout_mod_01.inx"},
      // As the run opens it: in upper case without LCFILES.
      {"upper case, the folder in lower case", "! LCFILES = F !\n! OUTPATH = runs !\n", {"runs"}, "",
       "RUNSOUT_MOD_01.INX"},
      {"upper case, the folder in upper case", "! LCFILES = F !\n! OUTPATH = runs !\n", {"RUNS"},
       warning("RUNS", "RUNSOUT_MOD_01.INX"), "RUNSOUT_MOD_01.INX"},
      {"the CALPUFF path", "! OUTPATH = runs !\n! MDSPMOD = 1 !\n" + kCalpuffFlareFile, {"runs"}, "",
       "runs/out_01.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const std::string& f : c.folders) fs::create_directory(dir.path() / f);
    write_file(dir.file("run.inp"),
               "QUELMAR 1\n" + replacing(c.lines, kSteadySourFlare + "! MDSPMOD = 2 !\n! NSOURCES = 2 !\n" + kDay));
    const ProcessResult r = run_quelmar(dir.path(), "run.inp");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(dir.file(c.first)));
    const std::string lst = fs::exists(dir.file("run.lst")) ? dir.file("run.lst") : dir.file("RUN.LST");
    const std::vector<std::string> recs = file_records(lst);
    EXPECT_EQ(message_at(recs, head, c.warning.size()), c.warning);
    // It stands after the input checks, before the pass.
    if (!c.warning.empty()) {
      auto starting = [&](const std::string& h) {
        return std::find_if(recs.begin(), recs.end(), [&](const std::string& x) { return x.rfind(" " + h, 0) == 0; });
      };
      EXPECT_LT(starting(head), starting("WARNING: MMET"));
    }
  }
}

// A model file that cannot be opened under the name the run turned to upper
// case: the record after the failure's names the name as the control file
// wrote it (OUTPATH with OUTNAME), on the console, standard error and in the
// list file. Not when the names keep their case.
TEST(FileNames, ANameTurnedToUpperCaseIsNamedAsWritten) {
  struct Case {
    std::string what, lines, failure, note;
    std::string lst;  // the list file's name
  };
  const std::string calpuff = "! MDSPMOD = 1 !\n" + kCalpuffFlareFile;
  const std::string note = "names are turned to upper case unless LCFILES = T: the control file wrote ";
  const Case cases[] = {
      {"a flare file", "! LCFILES = F !\n! OUTPATH = runs/ !\n! OUTNAME = blow !\n" + calpuff,
       "Error opening flare file: RUNS//BLOW_01.DAT: No such file or directory", note + "runs/blow", "RUN.LST"},
      {"an AERMOD control file", "! LCFILES = F !\n! OUTPATH = runs/ !\n",
       "Error opening AERMOD control file: RUNS/OUT_MOD_01.INX: No such file or directory", note + "runs/out",
       "RUN.LST"},
      {"a name written in upper case", "! LCFILES = F !\n! OUTPATH = RUNS/ !\n! OUTNAME = OUT !\n",
       "Error opening AERMOD control file: RUNS/OUT_MOD_01.INX: No such file or directory", "", "RUN.LST"},
      {"names kept in lower case", "! OUTPATH = nofolder/ !\n" + calpuff,
       "Error opening flare file: nofolder//out_01.dat: No such file or directory", "", "run.lst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir.path() / "runs");
    write_file(dir.file("run.inp"),
               "QUELMAR 1\n" + replacing(c.lines, kSteadySourFlare + "! MDSPMOD = 2 !\n! NSOURCES = 2 !\n" + kDay));
    const ProcessResult r = run_quelmar(dir.path(), "run.inp");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.failure + "\n" + (c.note.empty() ? "" : c.note + "\n"));
    // The console and the list file wrap the records: the failure's, then the
    // note's, as the last records (the CALPUFF path then ends with its
    // termination text).
    std::string console = r.out.substr(r.out.rfind("Error opening"));
    console.erase(std::remove(console.begin(), console.end(), '\n'), console.end());
    const bool calpuff_path = c.lines.find("MDSPMOD = 1") != std::string::npos;
    const std::string end = calpuff_path ? "Program Terminated with ***ERRORS***" : "";
    EXPECT_EQ(console, c.failure + c.note + end);
    std::vector<std::string> recs = file_records(dir.file(c.lst));
    if (!end.empty()) {
      ASSERT_FALSE(recs.empty());
      EXPECT_EQ(recs.back(), " " + end);
      recs.pop_back();
    }
    const auto at =
        std::find_if(recs.begin(), recs.end(), [](const std::string& x) { return x.rfind(" Error opening", 0) == 0; });
    EXPECT_EQ(joined(std::vector<std::string>(at, recs.end())), c.failure + c.note);
  }
}

}  // namespace
}  // namespace quelmar::test
