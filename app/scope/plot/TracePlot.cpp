// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's steps in their order: background and frame, grid, zero lines,
// trigger, traces.
#include "app/scope/plot/TracePlot.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/scope/plot/Plot.h"

namespace plot {
namespace {

// The interior in the background value, the outermost rows and columns black.
void FillBackground(const Plot& plot) {
  const int64_t w = plot.w;
  const int64_t h = plot.h;
  for (int64_t r = 0; r < h && w > 0; ++r) {
    uint8_t* const row = plot.rows[r];
    if (r == 0 || r == h - 1) {
      std::memset(row, kFrame, static_cast<size_t>(w));
      continue;
    }
    row[0] = kFrame;
    if (w > 2) std::memset(row + 1, kBackground, static_cast<size_t>(w - 2));
    row[w - 1] = kFrame;
  }
}

// The column of point i: Round(i * W / 4095). 4095 is odd, so the quotient is
// never a tie and integer rounding gives the exact nearest column.
inline int64_t PointColumn(int64_t i, int64_t w) {
  return (2 * i * w + kLastSample) / (2 * kLastSample);
}

// Both traces over everything else. A sample that is not a finite number, or
// lies too far out to have a row, counts as a point outside the plot with no
// segment to or from it.
void DrawTraces(const Plot& plot, const Input& input) {
  int64_t columns[kSamples];
  for (int i = 0; i < kSamples; ++i) columns[i] = PointColumn(i, plot.w);
  std::vector<uint8_t> scratch(static_cast<size_t>(plot.h) + 2, 0xFF);
  plot.Trace(input.left, columns, kLeftMasks, scratch.data());
  if (input.showRight) plot.Trace(input.right, columns, kRightMasks, scratch.data());
}

}  // namespace

float Render(const Input& input, const Rows& target) {
  Plot plot;
  plot.w = std::max(target.width, 0);
  plot.h = std::max(target.height, 0);
  plot.rows = target.rows;
  FillBackground(plot);
  DrawGrid(plot, input.time.ticks, input.amplitude.ticks);
  DrawZeroLines(plot, input);
  const float trigger = FindTrigger(input.left, input.threshold);
  DrawTraces(plot, input);
  return trigger;
}

float FindTrigger(const Samples& left, double threshold) {
  for (int i = 0; i < kSamples; ++i) {
    if (static_cast<double>(left[i]) > threshold) return static_cast<float>(i / kFramesPerMs);
  }
  return kNoTrigger;
}

bool TriggerColumn(float triggerMs, int width, int64_t& column) {
  if (triggerMs == kNoTrigger) return false;
  return RoundToInt32(width * static_cast<long double>(triggerMs) / kTimeRangeMs + 0.5L, column);
}

}  // namespace plot
