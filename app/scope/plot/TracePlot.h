// SPDX-License-Identifier: GPL-3.0-or-later
// The trace plot of one recorded buffer, as plain arithmetic: background,
// frame, grid, zero lines and both traces written into the 8-bit rows of a
// palette bitmap, and the trigger found on the left channel. It needs no
// window and no drawing layer; the window adds the trigger label and copies
// the rows to the screen.
//
// Pixel values are indices into a colour table whose high nibble is a red
// level and whose low nibble is a blue level (the window builds it). Every
// element is drawn by ANDing a mask into the pixels, so overlapping elements
// mix like inks whatever the order in which they are drawn.
//
// Render keeps no state: any thread may call it for rows that it alone uses
// (the window calls it on the GUI thread).
#pragma once

#include <array>
#include <cstdint>

namespace plot {

// One recorded buffer per channel, in percent of full scale.
constexpr int kSamples = 4096;
using Samples = std::array<float, kSamples>;

constexpr long double kFramesPerMs = 44.1L;
// Length of the time axis in ms: one buffer of 4096 frames at 44100 frames per
// second, as the axis is labelled.
constexpr long double kTimeRangeMs = 92.8L;
// The trigger time of a plot that found no trigger.
constexpr float kNoTrigger = -999.0f;

// Pixel values of the bare plot: with the window's colour table, 0xFF is the
// background grey $F7F7F7 and 0x00 black.
constexpr uint8_t kBackground = 0xFF;
constexpr uint8_t kFrame = 0x00;

// The major ticks a scale publishes: tick i = 0..last lies start + i * step
// pixels from the start of its axis (rightwards for time, upwards for
// amplitude); last = -1 for none.
struct Ticks {
  double start = 0.0;
  double step = 0.0;
  int32_t last = -1;
};

// A scale's ticks and the values at the two ends of its axis.
struct Axis {
  Ticks ticks{};
  double min = 0.0;
  double max = 0.0;
};

struct Input {
  const Samples& left;   // the trigger channel, always drawn
  const Samples& right;  // drawn only with showRight
  bool showRight = false;
  double threshold = 0.0;  // percent; a left sample strictly above it triggers
  Axis time{};
  Axis amplitude{};
  // The amplitude zero line is drawn only while its scale is shown; the time
  // zero line is drawn always.
  bool amplitudeZeroLine = false;
};

// Where the plot goes: row r (0 at the top) starts at rows[r] and has `width`
// bytes. Negative sizes count as 0.
struct Rows {
  uint8_t* const* rows = nullptr;
  int width = 0;
  int height = 0;
};

// Draws the whole plot into `target`, nothing of the previous plot surviving,
// and returns the trigger time (FindTrigger).
float Render(const Input& input, const Rows& target);

// The time in ms of the first left sample strictly above `threshold` (NaN
// never is), its index / 44.1; kNoTrigger when there is none.
float FindTrigger(const Samples& left, double threshold);

// The column at which a trigger at `triggerMs` lies on a plot `width` pixels
// wide: Round(width * triggerMs / 92.8 + 0.5), halves to even. False when
// there is no trigger or the column does not fit a 32-bit integer.
bool TriggerColumn(float triggerMs, int width, int64_t& column);

}  // namespace plot
