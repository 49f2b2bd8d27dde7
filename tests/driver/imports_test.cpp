// The program takes no elementary function from the C library: every pow,
// exp, log, sin, ... whose result reaches a file is its own correctly rounded
// one (src/crmath), since the C library's round differently from one CPU and
// one library version to the next. It does take the functions whose results
// are exact (sqrt, round, lround, llround, floor, trunc, copysign).
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "test_util.hpp"

namespace quelmar::test {
namespace {

// The functions of the C library whose results are rounded approximations,
// with their float and long double forms and glibc's forms without errno.
std::set<std::string> inexact_functions() {
  std::istringstream names(
      "acos asin atan atan2 cos sin tan sincos acosh asinh atanh cosh sinh tanh exp exp2 exp10 pow10 expm1 "
      "log log10 log2 log1p pow cbrt hypot erf erfc lgamma lgamma_r tgamma gamma j0 j1 jn y0 y1 yn "
      "cospi sinpi tanpi acospi asinpi atanpi atan2pi compound rootn rsqrt powr pown exp2m1 exp10m1 "
      "log2p1 log10p1 logp1");
  std::set<std::string> all;
  for (std::string n; names >> n;)
    for (const char* suffix : {"", "f", "l", "f32", "f64", "f128", "f32x", "f64x"}) {
      all.insert(n + suffix);
      all.insert("__" + n + suffix + "_finite");
    }
  return all;
}

// The names of the functions the program's binary takes from shared
// libraries, without their version.
std::set<std::string> imports(std::string& output) {
  const std::string cmd = std::string("'") + QUELMAR_NM + "' -D --undefined-only '" + QUELMAR_BINARY + "' 2>&1";
  std::set<std::string> names;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return names;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) output += buf;
  pclose(p);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind, name;
    if (!(words >> kind >> name) || kind != "U") continue;
    names.insert(name.substr(0, name.find('@')));
  }
  return names;
}

TEST(TheProgram, TakesNoElementaryFunctionFromTheCLibrary) {
  if (std::string(QUELMAR_NM).empty()) GTEST_SKIP() << "no nm was found with the compiler to list the imports";
  std::string output;
  const std::set<std::string> names = imports(output);
  // The listing works: the program takes MPFR's functions from its library.
  ASSERT_TRUE(names.count("mpfr_set_d")) << "the imports of " << QUELMAR_BINARY << " could not be listed:\n" << output;
  const std::set<std::string> inexact = inexact_functions();
  for (const std::string& n : names) {
    EXPECT_FALSE(inexact.count(n)) << "the program takes " << n << " from the C library: use the correctly rounded "
                                   << "one of crmath/crmath.hpp, which gives the same bytes on every machine";
  }
}

}  // namespace
}  // namespace quelmar::test
