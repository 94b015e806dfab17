// SPDX-License-Identifier: GPL-3.0-or-later
// Numeric helpers shared by the scale's label, step and layout code. All of
// them work in long double (64-bit mantissa on x86-64) and never convert a
// value to an integer type that cannot hold it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace scale_math {

// 10 to the power n. Exact for 0 <= n <= 27 (5^27 still fits the 64-bit
// mantissa), so that 2 x 10^1 is exactly 20; negative powers are the correctly
// rounded long double of 1 / 10^-n.
long double Pow10L(int64_t n);

// x / 10^n, multiplying by the exact power for negative n instead of dividing
// by an inexact one (0.0005 / 10^-6 gives 500 exactly).
long double DivPow10L(long double x, int64_t n);

// Decimal logarithm as the natural logarithm over that of 10.
inline long double Log10L(long double x) {
  return std::log(x) / std::log(10.0L);
}

// Trunc(L + 999) - 999: the floor of L for L above -999, where the sum, formed
// in long double, swallows a logarithm a hair below an exact power of ten.
// Below -999 (only reachable with long double arguments) the plain floor.
// L must be finite.
int64_t DecadeOf(long double L);

inline bool FitsInt32(long double v) {
  return v >= static_cast<long double>(std::numeric_limits<int32_t>::min()) &&
         v <= static_cast<long double>(std::numeric_limits<int32_t>::max());
}

inline int32_t ClampToInt32(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

}  // namespace scale_math
