// Reading a control file into the run configuration: conditions, defaults and
// the required keywords.
#include "input/readinp.hpp"

#include <gtest/gtest.h>


#include "io/stop.hpp"
#include "test_util.hpp"

namespace quelmar::input {
namespace {

using run::MOD_READINP;

class ReadControl : public ::testing::Test, protected test::TestRun {
 protected:
  int read(const std::string& text) {
    test::write_file(dir.file("c.inp"), "QUELMAR 1\n" + text);
    return IRDCONTROL(*run, io::CTL, dir.file("c.inp"));
  }
};

TEST_F(ReadControl, MissingFileReadsNothing) {
  EXPECT_EQ(IRDCONTROL(*run, io::CTL, dir.file("none.inp")), 1);
  EXPECT_EQ(run->inp.ZREF, 0);
  EXPECT_TRUE(out.str().empty());
}

TEST_F(ReadControl, CaseSwitch) {
  const std::pair<const char*, bool> cases[] = {{"! LCFILES = T !", true},  {"! LCFILES = t !", true},
                                                {"! LCFILES = TRUE !", true}, {"! LCFILES = Tx !", true},
                                                {"! LCFILES = F !", false}, {"! LCFILES = YES !", false},
                                                {"! LCFILES = .TRUE. !", false}, {"! LCFILES = !", false},
                                                {"", false}};
  for (const auto& [line, expected] : cases) {
    fresh_run();
    ASSERT_EQ(read(std::string(line) + "\n"), 0);
    EXPECT_EQ(run->inp.LCFILES, expected) << line;
  }
}

TEST_F(ReadControl, PointSourceSetsItsStep) {
  ASSERT_EQ(read("! MINPUT = 3 !\n! NSPEC = 2 !\n! EMIT = 2.5, 1.0 !\n! PUFFDUR = 60 !\n! NPUFFS = 7 !\n"
                 "! PSHS = 30 !\n! PSDS = 1.5 !\n! PSTS = 400 !\n! PSUS = 12 !\n"),
            0);
  EXPECT_EQ(run->inp.QPS, 2.5);
  EXPECT_EQ(run->inp.PUFFDUR, 3600);
  EXPECT_EQ(run->inp.NPUFFS, 1);
  EXPECT_EQ(run->inp.PSHS, 30);
  EXPECT_EQ(run->inp.PSUS, 12);
}

TEST_F(ReadControl, ConditionsAndDefaults) {
  ASSERT_EQ(read("! MINPUT = 1 !\n! MBLOWDOWN = 0 !\n! NPUFFS = 9 !\n! QMAX = 100 !\n! QMAX = 200 !\n"
                 "! MFGR = 1 !\n! MFUELGAS = 0 !\n! FGR = 0.5 !\n! FUEL_C1 = 1 !\n! MMET = 1 !\n! WINDSP = 3 !\n"
                 "! MFASSIST = 0 !\n! MFASSISTSTEAM = 1 !\n! STM_FLOW = 5 !\n! STM_PRESS = 500 !\n"
                 "! RAW_C1 = 0.9 !\n! MLIFTGAS = 0 !\n! QLIFTGAS = 9 !\n! MDLIFT = 1 !\n! DLIFT = !\n"),
            0);
  const MOD_READINP& in = run->inp;
  EXPECT_EQ(in.NPUFFS, 1);
  EXPECT_EQ(in.QMAX, 100);  // first line counts, also for the MFGR 1 lookup
  EXPECT_EQ(in.FGR, 0);
  for (int i = 1; i <= 29; ++i) EXPECT_EQ(in.FUEL(i), 0);
  EXPECT_EQ(in.WINDSP, 0);
  EXPECT_EQ(in.ZREF, 10.0);
  EXPECT_EQ(in.STM_PRESS, -1.0);
  EXPECT_EQ(in.STM_TEMP, -1.0);
  EXPECT_EQ(in.STM_FLOW, 0);
  EXPECT_EQ(in.RAW(7), 0.9);
  for (int i = 1; i <= 29; ++i) {
    if (i != 7) {
      EXPECT_EQ(in.RAW(i), 0);
    }
  }
  EXPECT_EQ(in.QLIFTGAS, 0);
  EXPECT_EQ(in.DLIFT, 0);  // the line is there, its value empty: no stop
}

TEST_F(ReadControl, FixedMeteorologyWithoutReferenceHeight) {
  ASSERT_EQ(read("! MMET = 3 !\n! WINDSP = 4 !\n! WINDDR = 270 !\n! TAMB = 288 !\n! PGCLASS = 4 !\n"), 0);
  EXPECT_EQ(run->inp.ZREF, 0);
  EXPECT_EQ(run->inp.WINDDR, 270);
  EXPECT_EQ(run->inp.PGCLASS, 4);
}

TEST_F(ReadControl, SequenceShorterThanItsCount) {
  ASSERT_EQ(read("! MINPUT = 2 !\n! NSEQ = 3 !\n! SEQ = 100, 1800, -1, 0.5 !\n! SEQ = 50, 900, 0.02, -1 !\n"), 0);
  EXPECT_EQ(run->inp.NPUFFS, 3);
  EXPECT_EQ(run->inp.PSEQ(1, 1), 0);
  ASSERT_EQ(read("! MINPUT = 2 !\n! NSEQ = 2 !\n! SEQ = 100, 1800, -1, 0.5 !\n! SEQ = 50, 900, 0.02, -1 !\n"), 0);
  EXPECT_EQ(run->inp.PSEQ(2, 2), 900);
  EXPECT_EQ(run->inp.PSEQ(2, 3), 0.02);
}

TEST_F(ReadControl, SpeciesListsAndComposition) {
  ASSERT_EQ(read("! NSPEC = 2 !\n! CHEMLST = SO2, H2S !\n! MW = 64.066, 34.081 !\n! EMIT = 0, 0.25 !\n"
                 "! MFUELGAS = 1 !\n! FGR = 0.2 !\n! FUEL_C1 = 0.95 !\n! FUEL_C2 = 0.05 !\n"),
            0);
  EXPECT_EQ(run->inp.CHEMLST(2).view(), std::string(" H2S\0\0\0\0", 8));
  EXPECT_EQ(run->inp.MMLST(1), 64.066);
  EXPECT_EQ(run->inp.QLST(2), 0.25);
  EXPECT_EQ(run->inp.FGR, 0.2);
  EXPECT_EQ(run->inp.FUEL(8), 0.05);
}

struct Refusal {
  const char* text;
  const char* console;
};

TEST_F(ReadControl, RequiredKeywordsAndCapacitiesStopTheRun) {
  const Refusal cases[] = {
      {"! MFGR = 1 !\n", "***FATAL ERROR*** Missing QMAX with MFGR=1\n"},
      {"! MFGR = 3 !\n", "***FATAL ERROR*** Missing QFUELGAS with MFGR=3\n"},
      {"! MDLIFT = 1 !\n", "***FATAL ERROR*** Missing DLIFT with MDLIFT=1\n"},
      {"! MDFUEL = 1 !\n", "***FATAL ERROR*** Missing DFUEL with MDFUEL=1\n"},
      {"! NSPEC = 11 !\n", "***FATAL ERROR*** NSPEC is above its limit of 10: NSPEC=          11\n"},
      {"! MINPUT = 2 !\n! NSEQ = 10001 !\n",
       "***FATAL ERROR*** NSEQ is above its limit of 10000: NSEQ=       10001\n"},
  };
  for (const Refusal& c : cases) {
    out.str("");
    err.str("");
    fresh_run();
    try {
      read(c.text);
      ADD_FAILURE() << "no stop for " << c.text;
    } catch (const io::Stop& s) {
      EXPECT_TRUE(s.text.empty());
    }
    EXPECT_EQ(out.str(), c.console) << c.text;
    EXPECT_EQ(err.str(), c.console) << c.text;  // standard error has the reason too
  }
}

// A required keyword written in another case: the stop names the line, on
// the console and on standard error, since no list file is open to warn of
// the unknown key. Lines count from the first record, comments included.
TEST_F(ReadControl, RequiredKeywordWrittenInAnotherCase) {
  const Refusal cases[] = {
      {"! MFGR = 1 !\n! qmax = 50 !\n",
       "***FATAL ERROR*** Missing QMAX with MFGR=1\n"
       "the control file has qmax on line 3: keywords are written in upper case\n"},
      {"! MDLIFT = 1 !\n! Dlift = 0.1 !\n",
       "***FATAL ERROR*** Missing DLIFT with MDLIFT=1\n"
       "the control file has Dlift on line 3: keywords are written in upper case\n"},
      // The first such line.
      {"! MDFUEL = 1 !\na comment\n\n! dfuel = 0.1 !\n! DFuel = 2 !\n",
       "***FATAL ERROR*** Missing DFUEL with MDFUEL=1\n"
       "the control file has dfuel on line 5: keywords are written in upper case\n"},
      {"! MFGR = 3 !\nnote ! QFuelGas = 1 ! after\n",
       "***FATAL ERROR*** Missing QFUELGAS with MFGR=3\n"
       "the control file has QFuelGas on line 3: keywords are written in upper case\n"},
      // Only a key that is the keyword but for case.
      {"! MFGR = 1 !\n! qmax1 = 50 !\n! q max = 50 !\n! QMAXX = 5 !\n", "***FATAL ERROR*** Missing QMAX with MFGR=1\n"},
  };
  for (const Refusal& c : cases) {
    out.str("");
    err.str("");
    fresh_run();
    EXPECT_THROW(read(c.text), io::Stop) << c.text;
    EXPECT_EQ(out.str(), c.console) << c.text;
    EXPECT_EQ(err.str(), c.console) << c.text;
  }
  // The first line of the file counts as line 1.
  out.str("");
  err.str("");
  fresh_run();
  test::write_file(dir.file("k.inp"), "! qmax = 50 !\n! MFGR = 1 !\n");
  EXPECT_THROW(IRDCONTROL(*run, io::CTL, dir.file("k.inp")), io::Stop);
  EXPECT_EQ(err.str(), "***FATAL ERROR*** Missing QMAX with MFGR=1\n"
                       "the control file has qmax on line 1: keywords are written in upper case\n");
}

// Keywords whose key stands on several lines, in the order of their first
// lines (the first record included, since the lookups read it); SEQ, whose
// lines are its rows, and keys that name no keyword are not among them. And
// the values that each SEQ line gives in its four places.
TEST_F(ReadControl, KeywordsOnSeveralLinesAndTheValuesOfSeqLines) {
  test::write_file(dir.file("k.inp"),
                   "! HS = 10 !\n! MINPUT = 2 !\n! NSEQ = 5 !\n! QMAX = 50 !\n! HS = 20 !\n! RAW_C1 = 1 !\n"
                   "! SEQ = 200, 1800, -1, -1 !\n! SEQ = 40, 9000, -1 !\n! SEQ = 60, 3600, , -1 !\n"
                   "! SEQ = 60, 3600, -1, -1, 7 !\n! SEQ = 60, 3600, -1, !\n! HSS = 1 !\n! HSS = 2 !\n"
                   "! qmax = 80 !\n! PRESSINIT = 1 !\n! RAW_C1 = 0.9 !\n! QMAX = 80 !\n! PRESSINIT = 2 !\n");
  ASSERT_EQ(IRDCONTROL(*run, io::CTL, dir.file("k.inp")), 0);
  EXPECT_EQ(run->findings.repeated_keys, (std::vector<std::string>{"HS", "QMAX", "RAW_C1", "PRESSINIT"}));
  EXPECT_EQ(run->findings.unknown_keys, (std::vector<std::string>{"HSS", "HSS", "qmax"}));
  EXPECT_EQ(run->inp.HS, 10);
  EXPECT_EQ(run->findings.seq_values, (std::vector<int>{4, 3, 3, 4, 3}));
  EXPECT_EQ(run->findings.seq_lines, 5);
  // Another source reads no SEQ line.
  fresh_run();
  ASSERT_EQ(read("! SEQ = 1 !\n"), 0);
  EXPECT_TRUE(run->findings.seq_values.empty());
  EXPECT_TRUE(run->findings.repeated_keys.empty());
}

// The names of the files as the control file wrote them, before the run
// turns them to its case.
TEST_F(ReadControl, NamesAsWritten) {
  ASSERT_EQ(read("! LSTDAT = Run/a.lst !\n! LOGDAT = \\log\\A.log !\n! OUTPATH = runs/ !\n! OUTNAME = Blow !\n"), 0);
  EXPECT_EQ(run->findings.written.LSTDAT, "Run/a.lst");
  EXPECT_EQ(run->findings.written.LOGDAT, "\\log\\A.log");
  EXPECT_EQ(run->findings.written.OUTPATH, "runs/");
  EXPECT_EQ(run->findings.written.OUTNAME, "Blow");
}

TEST_F(ReadControl, FirstRecordThatIsAKeywordLine) {
  test::write_file(dir.file("k.inp"), "! MDSPMOD = 2 !\n");
  ASSERT_EQ(IRDCONTROL(*run, io::CTL, dir.file("k.inp")), 0);
  EXPECT_EQ(run->inp.MDSPMOD, 2);
  // Its key, whatever it is, is not taken for an unknown keyword.
  test::write_file(dir.file("k.inp"), "! QUELMAR = 1 !\n! MDSPMOD = 2 !\n! QUELMAR = 1 !\n");
  ASSERT_EQ(IRDCONTROL(*run, io::CTL, dir.file("k.inp")), 0);
  EXPECT_EQ(run->findings.unknown_keys, std::vector<std::string>{"QUELMAR"});
}

}  // namespace
}  // namespace quelmar::input
