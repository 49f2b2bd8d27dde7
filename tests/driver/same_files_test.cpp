// The same model files, list file and debug log on a CPU without the fused
// multiply-add: each run is made twice, on this machine and on an emulated
// Intel Nehalem (no FMA, no AVX; `qemu-x86_64 -cpu Nehalem`, Debian
// qemu-user), where the elementary functions take their plain evaluations and
// the C library its code for such CPUs, and every file written must be the
// same bytes. The list files differ only in their CPU time. On the emulated
// CPU the tests of the elementary functions must pass as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <regex>
#include <string>

#include "test_util.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUELMAR_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUELMAR_ADDRESS_SANITIZER 1
#endif

namespace quelmar::test {
namespace {

// The command that starts a program on the emulated CPU without FMA, or,
// where there is none, why.
struct Emulator {
  std::string command;
  std::string unavailable;
};
Emulator cpu_without_fma() {
#if defined(QUELMAR_ADDRESS_SANITIZER)
  return {"", "this build has AddressSanitizer, which does not work under qemu-user"};
#elif !defined(__x86_64__)
  return {"", "qemu-x86_64 emulates an x86-64 CPU, and this build is for another"};
#else
  if (std::system("command -v qemu-x86_64 > /dev/null 2>&1") != 0)
    return {"", "qemu-x86_64 is not installed (Debian: apt-get install qemu-user)"};
  return {"qemu-x86_64 -cpu Nehalem", ""};
#endif
}

struct Case {
  const char* name;
  const char* folder;   // copied from the repository into the run's folder
  const char* control;  // run in the copy of `folder`
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The files the run wrote, by name, with the list file's CPU time taken out.
std::map<std::string, std::string> written(const fs::path& dir, const std::string& control) {
  static const std::regex cpu_time(" CPU Time [^\r\n]*");
  std::map<std::string, std::string> files;
  for (const auto& f : fs::directory_iterator(dir)) {
    const std::string name = f.path().filename().string();
    if (name == control) continue;
    std::string text = read_file(f.path().string());
    if (f.path().extension() == ".lst") text = std::regex_replace(text, cpu_time, " CPU Time");
    files[name] = text;
  }
  return files;
}

std::map<std::string, std::string> run_case(const Case& c, const std::string& launcher, const TempDir& tmp,
                                            const std::string& sub) {
  const fs::path root = tmp.path() / sub;
  fs::create_directories(root);
  fs::copy(source_path("examples/met"), root / "met", fs::copy_options::recursive);
  const fs::path dir = root / "run";
  copy_run_inputs(c.folder, dir);
  const ProcessResult r = run_quelmar(dir, c.control, "", launcher);
  EXPECT_EQ(r.status, 0) << c.name << " " << (launcher.empty() ? "on this CPU" : launcher) << ": " << r.out << r.err;
  return written(dir, c.control);
}

class SameFiles : public ::testing::TestWithParam<Case> {};

TEST_P(SameFiles, OnACpuWithoutFma) {
  const Emulator emulator = cpu_without_fma();
  if (emulator.command.empty()) GTEST_SKIP() << "not run on a CPU without FMA: " << emulator.unavailable;
  const Case& c = GetParam();
  TempDir tmp;
  const auto here = run_case(c, "", tmp, "here");
  const auto other = run_case(c, emulator.command, tmp, "other");
  ASSERT_FALSE(here.empty());
  ASSERT_EQ(here.size(), other.size()) << c.name;
  for (const auto& [name, text] : here) {
    const auto it = other.find(name);
    ASSERT_NE(it, other.end()) << c.name << ": " << name;
    EXPECT_TRUE(text == it->second) << c.name << ": " << name << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, SameFiles,
                         ::testing::Values(Case{"steady_fixed", "examples/steady_fixed", "steady.inp"},
                                           Case{"sequence_aermet", "examples/sequence_aermet", "sequence.inp"},
                                           Case{"vessel_timeseries", "examples/vessel_timeseries", "vessel.inp"},
                                           Case{"aermod_steady", "examples/aermod_steady", "steady_am.inp"},
                                           Case{"aermod_vessel", "examples/aermod_vessel", "vessel_am.inp"},
                                           // A vessel blowdown whose debug log shows the last digits.
                                           Case{"vessel_debug", "tests/data/driver", "vessel_debug.inp"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tests of the elementary functions (tests/crmath) on the emulated CPU,
// where the functions take their plain evaluations; in two parts, which run
// side by side (the emulator is about 15 times slower).
class CrMathTests : public ::testing::TestWithParam<const char*> {};

TEST_P(CrMathTests, PassOnACpuWithoutFma) {
  const Emulator emulator = cpu_without_fma();
  if (emulator.command.empty()) GTEST_SKIP() << "not run on a CPU without FMA: " << emulator.unavailable;
  TempDir tmp;
  const std::string out = tmp.file("out");
  const std::string cmd = emulator.command + " '" + std::string(QUELMAR_CRMATH_TESTS) + "' '--gtest_filter=" +
                          GetParam() + "' > '" + out + "' 2>&1 < /dev/null";
  const int raw = std::system(cmd.c_str());
  const std::string text = read_file(out);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd << "\n" << text;
  EXPECT_NE(text.find("[  PASSED  ]"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Parts, CrMathTests,
                         ::testing::Values("CrMath.PowMatchesMpfrOnThePhysicsExponents",
                                           "-CrMath.PowMatchesMpfrOnThePhysicsExponents"),
                         [](const auto& info) { return std::string(info.index == 0 ? "PhysicsPowers" : "AllOthers"); });

}  // namespace
}  // namespace quelmar::test
