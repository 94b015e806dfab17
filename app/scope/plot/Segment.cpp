// SPDX-License-Identifier: GPL-3.0-or-later
// One segment of a trace: the pixels strictly between two neighbouring
// points, clipped to the inside of the frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/scope/plot/Plot.h"

namespace plot {
namespace {

// Round(sqrt(dx^2 + dy^2)). The root of an integer is never a half-integer, so
// the length is m + 1 exactly when n > m^2 + m, m the integer root.
int64_t SegmentLength(int64_t dx, int64_t dy) {
  constexpr int64_t kExact = int64_t{1} << 30;
  const int64_t ax = std::llabs(dx);
  const int64_t ay = std::llabs(dy);
  if (ax < kExact && ay < kExact) {
    // A short side whose square is at most the long side adds less than half a
    // pixel: sqrt(a^2 + b^2) < a + 1/2 exactly when b^2 < a + 1/4.
    if (ax * ax <= ay) return ay;
    if (ay * ay <= ax) return ax;
    const int64_t n = dx * dx + dy * dy;
    int64_t m = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (m * m > n) --m;
    while ((m + 1) * (m + 1) <= n) ++m;
    return n > m * m + m ? m + 1 : m;
  }
  const long double ldx = static_cast<long double>(dx);
  const long double ldy = static_cast<long double>(dy);
  return static_cast<int64_t>(std::nearbyintl(std::sqrt(ldx * ldx + ldy * ldy)));
}

// Floor division with remainder 0 <= r < d (d > 0).
inline void FloorDivide(__int128 n, int64_t d, int64_t& q, int64_t& r) {
  __int128 quotient = n / d;
  __int128 remainder = n % d;
  if (remainder < 0) {
    remainder += d;
    quotient -= 1;
  }
  q = static_cast<int64_t>(quotient);
  r = static_cast<int64_t>(remainder);
}

// One coordinate of the steps k of a segment: start + Round(k * delta / length),
// halves to even, kept as a quotient and remainder that each step moves on.
struct Stepper {
  int64_t start, delta, length, q = 0, r = 0;

  void Seek(int64_t k) { FloorDivide(static_cast<__int128>(k) * delta, length, q, r); }
  // |delta| <= length, so one step moves the quotient by at most one.
  void Next() {
    r += delta;
    if (r >= length) {
      r -= length;
      ++q;
    } else if (r < 0) {
      r += length;
      --q;
    }
  }
  int64_t Value() const {
    const int64_t twice = 2 * r;
    return start + q + ((twice > length || (twice == length && (q & 1))) ? 1 : 0);
  }
};

// The steps k of 1..length-1 for which start + Round(k * delta / length) may lie
// in lo..hi; a superset, every pixel is still checked.
void NarrowSteps(int64_t start, int64_t delta, int64_t length, int64_t lo, int64_t hi,
                 int64_t& kmin, int64_t& kmax) {
  if (delta == 0) {
    if (start < lo || start > hi) kmax = kmin - 1;
    return;
  }
  const long double scale = static_cast<long double>(length) / static_cast<long double>(delta);
  long double a = (static_cast<long double>(lo - start) - 0.5L) * scale;
  long double b = (static_cast<long double>(hi - start) + 0.5L) * scale;
  if (a > b) std::swap(a, b);
  // Clamped before conversion, so that no far-off bound overflows an integer.
  const long double first = std::clamp(std::floor(a) - 1, static_cast<long double>(kmin),
                                       static_cast<long double>(kmax) + 1);
  const long double last = std::clamp(std::ceil(b) + 1, static_cast<long double>(kmin) - 1,
                                      static_cast<long double>(kmax));
  kmin = static_cast<int64_t>(first);
  kmax = static_cast<int64_t>(last);
}

}  // namespace

void Plot::Segment(int64_t px, int64_t py, int64_t x, int64_t y, uint8_t mask) const {
  if (w < 3 || h < 3) return;  // no pixel inside the frame
  // Both ends beyond the same edge: nothing of it can be inside.
  if ((y < 0 && py < 0) || (y > h && py > h) || (x < 0 && px < 0) || (x > w && px > w)) return;
  // Every step lies between the ends in both coordinates: ends that both lie
  // on or beyond the same side of the inside give no pixel.
  if (std::min(px, x) >= w - 1 || std::max(px, x) <= 0 || std::min(py, y) >= h - 1 ||
      std::max(py, y) <= 0) {
    return;
  }
  const int64_t dx = x - px;
  const int64_t dy = y - py;
  // Local copies: the pixel stores could otherwise alias the members.
  uint8_t* const* const rowTable = rows;
  const int64_t width = w;
  const int64_t height = h;
  if (dx == 0) {
    Upright(px, py, y, mask);
    return;
  }
  if ((dx == 1 || dx == -1) && Inside(px, py) && Inside(x, y)) {
    // Neighbouring columns: the length is |dy| (at least 1), step k lies k rows
    // on, and Round(k * dx / length) is 0 up to the halfway step (a tie rounds
    // to the even 0) and dx after it.
    const int64_t steps = std::llabs(dy);
    const int64_t rowStep = dy > 0 ? 1 : -1;
    const int64_t half = steps / 2;
    int64_t r = py;
    for (int64_t k = 1; k <= half; ++k) {
      r += rowStep;
      rowTable[r][px] &= mask;
    }
    for (int64_t k = half + 1; k < steps; ++k) {
      r += rowStep;
      rowTable[r][x] &= mask;
    }
    return;
  }
  const int64_t length = SegmentLength(dx, dy);
  if (length < 2) return;
  Stepper sx{px, dx, length};
  Stepper sy{py, dy, length};
  if (Inside(px, py) && Inside(x, y)) {
    // Every step lies between the two ends, so inside as well.
    if (length == std::llabs(dy)) {
      // Steep: one row per step.
      const int64_t rowStep = dy > 0 ? 1 : -1;
      int64_t r = py;
      for (int64_t k = 1; k < length; ++k) {
        sx.Next();
        r += rowStep;
        rowTable[r][sx.Value()] &= mask;
      }
    } else {
      for (int64_t k = 1; k < length; ++k) {
        sx.Next();
        sy.Next();
        rowTable[sy.Value()][sx.Value()] &= mask;
      }
    }
    return;
  }
  int64_t kmin = 1;
  int64_t kmax = length - 1;
  NarrowSteps(px, dx, length, 1, w - 2, kmin, kmax);
  NarrowSteps(py, dy, length, 1, h - 2, kmin, kmax);
  if (kmin > kmax) return;
  if (kmin > 1) {
    sx.Seek(kmin - 1);
    sy.Seek(kmin - 1);
  }
  for (int64_t k = kmin; k <= kmax; ++k) {
    sx.Next();
    sy.Next();
    const int64_t cx = sx.Value();
    const int64_t cy = sy.Value();
    if (0 < cx && cx < width - 1 && 0 < cy && cy < height - 1) rowTable[cy][cx] &= mask;
  }
}

}  // namespace plot
