// SPDX-License-Identifier: GPL-3.0-or-later
// A paint box's picture in two layers: a background (frame, grid, scales and
// titles; text is dear to draw) drawn only when its key changes, and a
// foreground (traces, bars, marks) drawn anew every time on a copy of it. Both
// are 8-bit bitmaps in the analysis window's few colours, so that the copy onto
// the paint box converts only the pixels that changed and the window shows it
// with its next paint.
//
// GUI thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/drawing/Bitmap.h"

class TCanvas;
class TPaintBox;

namespace analysis {

class LayeredPicture {
 public:
  LayeredPicture();

  // What the background shows besides its size (the ends of its axes).
  using Key = std::array<double, 3>;

  // Sizes the picture; true when the background must be drawn anew (on
  // Background()) because the size or `key` changed since it was drawn.
  bool Prepare(int width, int height, const Key& key);
  TCanvas& Background();
  // Starts the foreground as a copy of the background.
  TCanvas& Foreground();
  // Copies the foreground onto the paint box; with `always` false only when it
  // differs from the picture last shown (a steady trace costs no paint). A
  // paint box's own paint, which starts from an erased picture, passes true.
  void ShowOn(TPaintBox& box, bool always);

 private:
  TBitmap background_, foreground_;
  std::vector<uint8_t> shown_;  // the foreground last copied onto the paint box
  Key key_{};
  bool drawn_ = false;
};

}  // namespace analysis
