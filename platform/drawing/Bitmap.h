// SPDX-License-Identifier: GPL-3.0-or-later
// An 8-bit bitmap with a 256-entry colour table whose pixel rows never move once
// the bitmap has been sized, so that callers may keep row addresses.
//
// All methods are called on the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drawing/Graphics.h"

class QImage;
class TCanvas;

class TBitmap {
 public:
  TBitmap();
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Resizing reallocates the pixels (zero-filled) and invalidates row addresses;
  // setting the size it already has changes nothing. Negative sizes count as 0.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);

  // Address of the first byte of row `row`, row 0 at the top; nullptr outside 0..Height-1.
  uint8_t* ScanLine(int row);
  const uint8_t* ScanLine(int row) const;
  int BytesPerLine() const { return width_; }

  // Loads `count` entries starting at entry `first`; returns how many were set.
  // Entries past 255 are dropped; a null table or `first` outside 0..255 sets none.
  int SetColorTable(int first, int count, const TPaletteEntry* entries);
  const std::array<TPaletteEntry, 256>& ColorTable() const { return palette_; }
  // The colour-table index nearest to an RGB colour (squared distance; lowest index on ties).
  uint8_t NearestIndex(TColor color) const;

  TCanvas& Canvas();

  // A copy as a Format_Indexed8 image with the colour table, for the screen and for tests.
  QImage ToImage() const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  std::array<TPaletteEntry, 256> palette_{};
  std::unique_ptr<TCanvas> canvas_;
};
