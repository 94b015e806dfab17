// SPDX-License-Identifier: GPL-3.0-or-later
#include "scale/ScaleMath.h"

#include <array>

namespace scale_math {

namespace {

constexpr int kExactPowers = 28;  // 10^0 .. 10^27

const std::array<long double, kExactPowers>& ExactPowers() {
  static const std::array<long double, kExactPowers> table = [] {
    std::array<long double, kExactPowers> t{};
    long double p = 1.0L;
    for (int i = 0; i < kExactPowers; ++i) {
      t[i] = p;  // each product is an exact integer below 2^64 * 2^27
      p *= 10.0L;
    }
    return t;
  }();
  return table;
}

}  // namespace

long double Pow10L(int64_t n) {
  if (n >= 0) {
    if (n < kExactPowers) return ExactPowers()[n];
    return std::pow(10.0L, static_cast<long double>(n));
  }
  if (n == std::numeric_limits<int64_t>::min()) return 0.0L;
  return 1.0L / Pow10L(-n);
}

long double DivPow10L(long double x, int64_t n) {
  if (n >= 0) return x / Pow10L(n);
  if (n == std::numeric_limits<int64_t>::min())
    return x * std::numeric_limits<long double>::infinity();
  return x * Pow10L(-n);
}

int64_t DecadeOf(long double L) {
  if (L > -999.0L && L < 1.0e15L) return static_cast<int64_t>(std::trunc(L + 999.0L)) - 999;
  if (L >= 1.0e15L) return static_cast<int64_t>(1.0e15L);
  if (L <= -1.0e15L) return static_cast<int64_t>(-1.0e15L);
  return static_cast<int64_t>(std::floor(L));
}

}  // namespace scale_math
