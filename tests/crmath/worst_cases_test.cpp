// The elementary functions where rounding is hardest: the published
// hard-to-round arguments of sin, cos, log, atan, atan2 and cbrt (both signs
// for sin and cos), exp where its results become subnormal or overflow, pow
// next to powers of two and at exact midpoints of two doubles. Every result
// is compared with MPFR (reference.hpp), for the function as the program
// calls it and for each build of its fast evaluation (plain, and fused where
// the CPU has the fused multiply-add): a value a build decides must be the
// correctly rounded one.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "crmath/crmath.hpp"
#include "reference.hpp"

namespace quelmar::crmath {
namespace {

using test::hex;
using test::ref1;
using test::ref2;
using test::same;

// A function as the program calls it, as a build of its fast evaluation gives
// it (false: not decided), and as MPFR gives it.
struct Function {
  const char* name;
  bool binary;  // y is an argument
  double (*call)(double x, double y);
  bool (*fast)(const Kernels& k, double x, double y, double& r);
  double (*ref)(double x, double y);
};

const Function kSin = {
    "sin", false, [](double x, double) { return sin(x); },
    [](const Kernels& k, double x, double, double& r) { return k.sin(x, r); },
    [](double x, double) { return ref1(mpfr_sin, x); }};
const Function kCos = {
    "cos", false, [](double x, double) { return cos(x); },
    [](const Kernels& k, double x, double, double& r) { return k.cos(x, r); },
    [](double x, double) { return ref1(mpfr_cos, x); }};
// The sine and the cosine of sincos, from its one reduction.
const Function kSincosSin = {
    "sincos (sine)", false,
    [](double x, double) {
      double s, c;
      sincos(x, s, c);
      return s;
    },
    [](const Kernels& k, double x, double, double& r) {
      double c;
      return k.sincos(x, r, c);
    },
    [](double x, double) { return ref1(mpfr_sin, x); }};
const Function kSincosCos = {
    "sincos (cosine)", false,
    [](double x, double) {
      double s, c;
      sincos(x, s, c);
      return c;
    },
    [](const Kernels& k, double x, double, double& r) {
      double s;
      return k.sincos(x, s, r);
    },
    [](double x, double) { return ref1(mpfr_cos, x); }};
const Function kLog = {
    "log", false, [](double x, double) { return log(x); },
    [](const Kernels& k, double x, double, double& r) { return k.log(x, r); },
    [](double x, double) { return ref1(mpfr_log, x); }};
const Function kAtan = {
    "atan", false, [](double x, double) { return atan(x); },
    [](const Kernels& k, double x, double, double& r) { return k.atan(x, r); },
    [](double x, double) { return ref1(mpfr_atan, x); }};
const Function kAtan2 = {
    "atan2", true, [](double y, double x) { return atan2(y, x); },
    [](const Kernels& k, double y, double x, double& r) { return k.atan2(y, x, r); },
    [](double y, double x) { return ref2(mpfr_atan2, y, x); }};
const Function kCbrt = {
    "cbrt", false, [](double x, double) { return cbrt(x); },
    [](const Kernels& k, double x, double, double& r) { return k.cbrt(x, r); },
    [](double x, double) { return ref1(mpfr_cbrt, x); }};
const Function kExp = {
    "exp", false, [](double x, double) { return exp(x); },
    [](const Kernels& k, double x, double, double& r) { return k.exp(x, r); },
    [](double x, double) { return ref1(mpfr_exp, x); }};
const Function kPow = {
    "pow", true, [](double x, double y) { return pow(x, y); },
    [](const Kernels& k, double x, double y, double& r) { return k.pow(x, y, r); },
    [](double x, double y) { return ref2(mpfr_pow, x, y); }};

// The wrong results of a function on a set of arguments: of the function
// itself and of each build of its fast evaluation, with the first few shown.
class Faults {
 public:
  explicit Faults(const Function& f) : f_(f), fused_(fused()) {}

  // Checks f at (x, y) against `want` (MPFR's value when not given).
  void check(double x, double y, double want) {
    ++checked_;
    note(function_, "", x, y, f_.call(x, y), want);
    double r = 0;
    if (f_.fast(PLAIN, x, y, r)) note(plain_, " (plain build)", x, y, r, want);
    if (fused_ && f_.fast(*fused_, x, y, r)) note(fused_wrong_, " (fused build)", x, y, r, want);
  }
  void check(double x, double y = 0) { check(x, y, f_.ref(x, y)); }

  // Fails the test unless every result was right.
  void expect_none(const std::string& where) const {
    EXPECT_EQ(function_ + plain_ + fused_wrong_, 0)
        << f_.name << " on " << where << ": " << function_ << " wrong of " << checked_ << ", plain build " << plain_
        << ", fused build " << fused_wrong_ << (fused_ ? "" : " (no FMA here)") << shown_;
  }

 private:
  void note(int& count, const char* build, double x, double y, double got, double want) {
    if (same(got, want)) return;
    if (++count <= 3)
      shown_ += "\n  " + std::string(f_.name) + build + "(" + hex(x) + (f_.binary ? ", " + hex(y) : "") + ") = " +
                hex(got) + ", correctly rounded " + hex(want);
  }
  const Function& f_;
  const Kernels* fused_;
  int checked_ = 0, function_ = 0, plain_ = 0, fused_wrong_ = 0;
  std::string shown_;
};

// The arguments of a list in data/crmath_worst_cases: x, or y and x for
// atan2.
struct Arguments {
  std::vector<double> x, y;
};
Arguments published(const std::string& name) {
  const std::string path = std::string(QUELMAR_SOURCE_DIR) + "/data/crmath_worst_cases/" + name + ".wc";
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  Arguments args;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    line = line.substr(0, line.find('#'));
    for (char& ch : line)
      if (ch == ',') ch = ' ';
    std::istringstream words(line);
    std::vector<double> values;
    for (std::string w; words >> w;) {
      if (w == "ERANGE") continue;  // a mark of the result, not an argument
      if (w == "+snan" || w == "snan" || w == "-snan") {
        const double s = std::numeric_limits<double>::signaling_NaN();
        values.push_back(w[0] == '-' ? -s : s);
        continue;
      }
      char* end = nullptr;
      values.push_back(std::strtod(w.c_str(), &end));
      EXPECT_EQ(*end, '\0') << path << ":" << number << ": not a number: " << w;
    }
    if (values.empty()) continue;
    EXPECT_EQ(values.size(), name == "atan2" ? 2u : 1u) << path << ":" << number;
    args.x.push_back(values[0]);
    args.y.push_back(values.size() > 1 ? values[1] : 0.0);
  }
  return args;
}

TEST(CrMathHardCases, EveryFunctionRoundsThePublishedHardToRoundArguments) {
  struct List {
    const char* file;
    const Function* f;
    bool both_signs;
  };
  const List lists[] = {{"sin", &kSin, true},        {"sin", &kSincosSin, true}, {"cos", &kCos, true},
                        {"cos", &kSincosCos, true},  {"log", &kLog, false},      {"atan", &kAtan, false},
                        {"atan2", &kAtan2, false},   {"cbrt", &kCbrt, false}};
  for (const List& l : lists) {
    const Arguments args = published(l.file);
    // The sample in the repository holds at least 5,000 arguments a list.
    ASSERT_GE(args.x.size(), 5000u) << l.file;
    Faults faults(*l.f);
    for (std::size_t i = 0; i < args.x.size(); ++i) {
      faults.check(args.x[i], args.y[i]);
      if (l.both_signs) faults.check(-args.x[i]);
    }
    faults.expect_none(std::string("data/crmath_worst_cases/") + l.file + ".wc");
  }
}

// Arguments at which a fault was seen, with their correctly rounded values
// from an independent calculation (mpmath at 400 bits; a subnormal result as
// the nearest multiple of 2^-1074, ties to even): sine and cosine whose
// reduced angle needs the r^8/8! term of the cosine series, exp where its
// result is subnormal, and the square root just below 1, whose exact value
// lies just below the midpoint under 1.
TEST(CrMathHardCases, ValuesOnceWrongAreCorrectlyRounded) {
  struct Case {
    const Function* f;
    double x, y, want;
  };
  const Case cases[] = {
      {&kCos, -0x1.782f7cbd72f8ap+1, 0, -0x1.f586008d08702p-1},
      {&kSincosCos, -0x1.782f7cbd72f8ap+1, 0, -0x1.f586008d08702p-1},
      {&kSin, -0x1.df1fe20ab30dfp+0, 0, -0x1.e903761058d6ap-1},
      {&kSincosSin, -0x1.df1fe20ab30dfp+0, 0, -0x1.e903761058d6ap-1},
      {&kExp, -708.5, 0, 0x0.e6cf6d08897acp-1022},
      {&kExp, -709.0, 0, 0x0.8bfe55de02338p-1022},
      {&kExp, -745.1, 0, 0x0.0000000000001p-1022},                // 0.517 of 2^-1074
      {&kExp, -0x1.74910d52d3051p+9, 0, 0x0.0000000000001p-1022},  // 0.50000000000005 of 2^-1074
      {&kExp, -740.0, 0, 0x0.0000000000055p-1022},                // 84.78 of 2^-1074
      {&kPow, 0x1.fffffffffffffp-1, 0.5, 0x1.fffffffffffffp-1},
  };
  for (const Case& c : cases) {
    Faults faults(*c.f);
    faults.check(c.x, c.y, c.want);
    faults.expect_none(hex(c.x));
    EXPECT_TRUE(same(c.f->ref(c.x, c.y), c.want)) << c.f->name << "(" << hex(c.x) << "): MPFR agrees";
  }
}

// exp where its results leave the normal range: from the first subnormal
// results (below -708.40) to the last that rounds to 2^-1074 (-745.13), and
// up to the last finite result (709.78); the fast evaluation declines beyond
// |x| = 707, and what it decides must be right on both sides of that edge.
TEST(CrMathHardCases, ExpNearUnderflowAndOverflow) {
  struct Range {
    double lo, hi, edge;  // edge: the end of the fast evaluation's range
  };
  for (const Range r : {Range{-745.2, -707.0, -707.0}, Range{707.0, 709.8, 707.0}}) {
    Faults faults(kExp);
    const int n = 20000;
    for (int i = 0; i <= n; ++i) faults.check(r.lo + (r.hi - r.lo) * i / n);
    // The 150 doubles around the edge, 50 of them inside.
    double x = r.edge;
    for (int i = 0; i < 50; ++i) x = std::nextafter(x, 0.0);
    for (int i = 0; i < 150; ++i, x = std::nextafter(x, 2 * r.edge)) faults.check(x);
    faults.expect_none("[" + hex(r.lo) + ", " + hex(r.hi) + "]");
  }
  // The last finite result and the first overflow.
  EXPECT_EQ(exp(0x1.62e42fefa39efp+9), 0x1.fffffffffff2ap+1023);
  EXPECT_EQ(exp(0x1.62e42fefa39f0p+9), std::numeric_limits<double>::infinity());
}

// pow(x, 0.5) is the square root, which the hardware rounds correctly: at
// every power of two of the doubles and at the doubles next to it, where the
// exact value lies next to the midpoint between a power of two and the double
// below it (the rounding test must look at the low part's sign there).
TEST(CrMathHardCases, SquareRootsAsPowersNextToPowersOfTwo) {
  Faults faults(kPow);
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    for (double x : {std::nextafter(p, 0.0), p, std::nextafter(p, 4 * p)})
      if (x > 0 && std::isfinite(x)) faults.check(x, 0.5, std::sqrt(x));
  }
  faults.expect_none("the doubles next to powers of two");
}

// pow where the exact value is the midpoint of two doubles, which rounds to
// the even one: odd integers of 54 bits and their multiples by powers of two,
// and subnormal results. The expected values come from integer arithmetic
// (the integer's conversion to double rounds to nearest, ties to even).
TEST(CrMathHardCases, PowAtExactMidpoints) {
  auto power = [](std::uint64_t n, int k) {
    std::uint64_t p = 1;
    for (int i = 0; i < k; ++i) p *= n;
    return p;
  };
  Faults faults(kPow);
  // 3^34, 5^23 and 7^19 have 54 bits and are odd.
  faults.check(3, 34, static_cast<double>(power(3, 34)));
  faults.check(5, 23, static_cast<double>(power(5, 23)));
  faults.check(7, 19, static_cast<double>(power(7, 19)));
  // Scaled into smaller binades: (3 2^-20)^34 = 3^34 2^-680.
  faults.check(3 * 0x1p-20, 34, std::ldexp(static_cast<double>(power(3, 34)), -680));
  faults.check(5 * 0x1p+10, 23, std::ldexp(static_cast<double>(power(5, 23)), 230));
  // (n^2)^1.5 = n^3 and (n^2)^2.5 = n^5, for odd n whose power has 54 bits.
  for (std::uint64_t n = 208065; n < 262144; n += 1062)
    faults.check(static_cast<double>(n * n), 1.5, static_cast<double>(power(n, 3)));
  for (std::uint64_t n = 1553; n < 1783; n += 10)
    faults.check(static_cast<double>(n * n), 2.5, static_cast<double>(power(n, 5)));
  // Subnormal: (3 2^-33)^34 = 3^34 2^-1122, between multiples of 2^-1074:
  // 3^34 / 2^48 rounded to the nearest integer, ties to even.
  const std::uint64_t q = power(3, 34) >> 48, rest = power(3, 34) & ((1ULL << 48) - 1);
  const std::uint64_t units = rest > (1ULL << 47) || (rest == (1ULL << 47) && (q & 1)) ? q + 1 : q;
  faults.check(3 * 0x1p-33, 34, static_cast<double>(units) * 0x1p-1074);
  faults.expect_none("exact midpoints");
}

}  // namespace
}  // namespace quelmar::crmath
