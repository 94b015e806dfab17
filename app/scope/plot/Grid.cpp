// SPDX-License-Identifier: GPL-3.0-or-later
// The grid lines at the scales' major ticks and the two zero lines.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/scope/plot/Plot.h"

namespace plot {
namespace {

// Whether ticks can be placed at all, and the last tick to try: with a step of
// 0 every tick falls on the first.
bool UsableTicks(const Ticks& ticks, int64_t& last) {
  last = ticks.step == 0 ? std::min<int64_t>(ticks.last, 0) : ticks.last;
  return std::isfinite(ticks.step) && std::isfinite(ticks.start);
}

// Vertical lines at the time ticks. A column outside the plot (the tick at the
// very end of the range gives column W) is dropped.
void DrawTimeGrid(const Plot& plot, const Ticks& ticks) {
  int64_t lastTick = 0;
  if (!UsableTicks(ticks, lastTick)) return;
  const long double step = ticks.step;
  for (int64_t i = 0; i <= lastTick; ++i) {
    int64_t c = 0;
    if (!RoundToInt32(i * step + ticks.start, c)) continue;
    c += 1;
    // Ticks are evenly spaced: once past an edge in the direction they run, the
    // rest lie beyond it too.
    if ((c >= plot.w && step >= 0) || (c < 0 && step <= 0)) break;
    if (c < 0 || c >= plot.w) continue;
    plot.AndColumn(c, kGridMask);
  }
}

// Horizontal lines at the amplitude ticks, counted upwards from the bottom; the
// rows next to the frame are left out.
void DrawAmplitudeGrid(const Plot& plot, const Ticks& ticks) {
  int64_t lastTick = 0;
  if (!UsableTicks(ticks, lastTick)) return;
  const long double step = ticks.step;
  const int64_t h = plot.h;
  for (int64_t i = 0; i <= lastTick; ++i) {
    int64_t d = 0;
    if (!RoundToInt32(i * step + ticks.start, d)) continue;
    const int64_t r = h - 2 - d;
    if ((r <= 1 && step >= 0) || (r >= h - 2 && step <= 0)) break;
    if (1 < r && r < h - 2) plot.AndRow(r, kGridMask);
  }
}

// Where value 0 lies along an axis of `pixels` pixels from `min` to `max`:
// Round((0 - min) / (max - min) * (pixels - 1) + 1). False for an empty range
// or a place beyond 32 bits.
bool ZeroAt(const Axis& axis, int64_t pixels, int64_t& place) {
  const long double min = axis.min;
  const long double max = axis.max;
  return max != min && RoundToInt32((0 - min) / (max - min) * (pixels - 1) + 1, place);
}

}  // namespace

void DrawGrid(const Plot& plot, const Ticks& time, const Ticks& amplitude) {
  DrawTimeGrid(plot, time);
  DrawAmplitudeGrid(plot, amplitude);
}

void DrawZeroLines(const Plot& plot, const Input& input) {
  int64_t d = 0;
  if (input.amplitudeZeroLine && ZeroAt(input.amplitude, plot.h, d)) {
    const int64_t r = plot.h - d;
    if (1 < r && r < plot.h - 2) plot.AndRow(r, kZeroLineMask);
  }
  // While the time range starts at 0 its zero falls on column 1 and is left out.
  int64_t c = 0;
  if (ZeroAt(input.time, plot.w, c) && 1 < c && c < plot.w - 2) plot.AndColumn(c, kZeroLineMask);
}

}  // namespace plot
