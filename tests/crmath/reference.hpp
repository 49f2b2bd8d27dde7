// What the tests of the elementary functions compare with: MPFR at 53 bits,
// rounded to nearest, with the exponent range and the subnormals of a double.
// The tests set that range themselves rather than trust the one the functions
// set for their own MPFR evaluations, so that a fault there shows.
#pragma once

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quelmar::crmath::test {

using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// MPFR's exponent range narrowed to a double's while it lives, then put back.
// MPFR writes a number as m 2^e with m in [1/2, 1): the largest double is
// below 2^1024 (e = 1024), the smallest subnormal 2^-1074 = 1/2 2^-1073
// (e = -1073).
class DoubleRange {
 public:
  DoubleRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
  }
  ~DoubleRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  DoubleRange(const DoubleRange&) = delete;
  DoubleRange& operator=(const DoubleRange&) = delete;

 private:
  mpfr_exp_t emin_, emax_;
};

// The result in r (with its ternary value) as a double: overflow to infinity,
// a subnormal rounded at its own precision.
inline double as_double(mpfr_ptr r, int ternary) {
  ternary = mpfr_check_range(r, ternary, MPFR_RNDN);
  mpfr_subnormalize(r, ternary, MPFR_RNDN);
  return mpfr_get_d(r, MPFR_RNDN);
}

// f(x) and f(x, y), correctly rounded to a double.
inline double ref1(Unary f, double x) {
  DoubleRange range;
  MPFR_DECL_INIT(a, 53);
  MPFR_DECL_INIT(r, 53);
  mpfr_set_d(a, x, MPFR_RNDN);
  return as_double(r, f(r, a, MPFR_RNDN));
}
inline double ref2(Binary f, double x, double y) {
  DoubleRange range;
  MPFR_DECL_INIT(a, 53);
  MPFR_DECL_INIT(b, 53);
  MPFR_DECL_INIT(r, 53);
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_set_d(b, y, MPFR_RNDN);
  return as_double(r, f(r, a, b, MPFR_RNDN));
}

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// The same double, bit for bit, or both NaN (the sign and payload of a NaN
// are not specified).
inline bool same(double a, double b) { return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b)); }

inline std::string hex(double x) {
  char b[40];
  std::snprintf(b, sizeof b, "%a", x);
  return b;
}

}  // namespace quelmar::crmath::test
