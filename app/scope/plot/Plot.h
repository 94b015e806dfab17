// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's rows as its drawing steps see them, and what those steps share.
// Used only inside the plot library.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/scope/plot/TracePlot.h"

namespace plot {

constexpr int kLastSample = kSamples - 1;

constexpr uint8_t kGridMask = 0xEE;
constexpr uint8_t kZeroLineMask = 0xAA;

// The masks of one trace: its segments and the cross of each point block, and
// the four corners of a point block.
struct TraceMasks {
  uint8_t line;
  uint8_t corner;
};
constexpr TraceMasks kLeftMasks{0x0F, 0xDF};
constexpr TraceMasks kRightMasks{0xF0, 0xFD};

// Rounds to the nearest integer, halves to the even neighbour. False when the
// value is not finite or its rounded value does not fit a 32-bit integer.
inline bool RoundToInt32(long double value, int64_t& result) {
  if (!std::isfinite(value)) return false;
  // rintl rounds like nearbyintl (to nearest, halves to even, in the default
  // rounding mode) without saving and restoring the floating-point
  // environment, which costs far more than the rounding.
  const long double rounded = std::rintl(value);
  if (rounded < static_cast<long double>(std::numeric_limits<int32_t>::min()) ||
      rounded > static_cast<long double>(std::numeric_limits<int32_t>::max())) {
    return false;
  }
  result = static_cast<int64_t>(rounded);
  return true;
}

// The pixel rows of a plot w x h, drawn into by ANDing masks. Pixels are
// written only strictly inside the black frame.
struct Plot {
  int64_t w = 0;
  int64_t h = 0;
  uint8_t* const* rows = nullptr;

  // Strictly inside the black frame.
  bool Inside(int64_t x, int64_t y) const { return 0 < x && x < w - 1 && 0 < y && y < h - 1; }

  // ANDs columns 1..w-2 of row y: the row inside the frame.
  void AndRow(int64_t y, uint8_t mask) const {
    uint8_t* const row = rows[y];
    const int64_t last = w - 2;  // the stores could alias the member
    for (int64_t c = 1; c <= last; ++c) row[c] &= mask;
  }
  // ANDs rows 1..h-2 of column x: the column inside the frame.
  void AndColumn(int64_t x, uint8_t mask) const {
    uint8_t* const* const rowTable = rows;  // the stores could alias the members
    const int64_t last = h - 2;
    for (int64_t r = 1; r <= last; ++r) rowTable[r][x] &= mask;
  }

  // An upright segment from (x, y0) to (x, y1): its length is |y1 - y0| and
  // step k lies exactly k rows on, so it is the rows strictly between the ends,
  // clipped to the inside of the frame.
  void Upright(int64_t x, int64_t y0, int64_t y1, uint8_t mask) const {
    if (x <= 0 || x >= w - 1) return;
    uint8_t* const* const rowTable = rows;  // the stores could alias the member
    const int64_t first = std::max<int64_t>(std::min(y0, y1) + 1, 1);
    const int64_t last = std::min<int64_t>(std::max(y0, y1) - 1, h - 2);
    for (int64_t r = first; r <= last; ++r) rowTable[r][x] &= mask;
  }

  // The segment from point (px, py) to point (x, y), without its two ends:
  // steps k = 1..L-1 of L = Round(sqrt(dx^2 + dy^2)), at
  // (px + Round(k * dx / L), py + Round(k * dy / L)), those strictly inside the
  // frame.
  void Segment(int64_t px, int64_t py, int64_t x, int64_t y, uint8_t mask) const;

  // One channel: its segments and its point blocks. `columns` holds the column
  // of every point; `scratch` is a row-indexed buffer of at least h bytes, all
  // 0xFF, and is left that way.
  void Trace(const Samples& samples, const int64_t* columns, TraceMasks masks,
             uint8_t* scratch) const;
};

// The vertical grid lines at the time ticks and the horizontal ones at the
// amplitude ticks.
void DrawGrid(const Plot& plot, const Ticks& time, const Ticks& amplitude);
// The zero line of the amplitude (only while `amplitudeZeroLine`) and of the time.
void DrawZeroLines(const Plot& plot, const Input& input);

}  // namespace plot
