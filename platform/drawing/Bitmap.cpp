// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/Bitmap.h"

#include <QImage>
#include <algorithm>
#include <cstring>

#include "platform/drawing/Canvas.h"

// Keeps 8-bit pixels in one tightly packed block, row 0 first, beside a 256-entry palette that
// gives the indices their colours. Sizing allocates the block, callers and the canvas then write
// through ScanLine, and ToImage combines pixels and palette into a separate image.
TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

// With the height still 0 this allocates no pixels; the block appears once both sides are
// positive.
void TBitmap::SetWidth(int width) {
  SetSize(width, height_);
}
void TBitmap::SetHeight(int height) {
  SetSize(width_, height);
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;  // same size: rows stay where they are
  // A fresh vector (not a resize) so that the old rows are really gone.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  pixels_.swap(pixels);
  width_ = width;
  height_ = height;
}

uint8_t* TBitmap::ScanLine(int row) {
  if (row < 0 || row >= height_) return nullptr;
  return pixels_.data() + static_cast<size_t>(row) * static_cast<size_t>(width_);
}

const uint8_t* TBitmap::ScanLine(int row) const {
  if (row < 0 || row >= height_) return nullptr;
  return pixels_.data() + static_cast<size_t>(row) * static_cast<size_t>(width_);
}

int TBitmap::SetColorTable(int first, int count, const TPaletteEntry* entries) {
  if (!entries || first < 0 || first >= 256 || count <= 0) return 0;
  // Clips the run at the table's end: first 250 with count 10 sets 6 entries.
  const int n = std::min(count, 256 - first);
  std::copy(entries, entries + n, palette_.begin() + first);
  return n;
}

uint8_t TBitmap::NearestIndex(TColor color) const {
  const int r = GetRValue(color);
  const int g = GetGValue(color);
  const int b = GetBValue(color);
  int best = 0;
  // Above the largest distance of 8-bit channels, 3 * 255 * 255 = 195075, so entry 0 always
  // replaces it.
  int bestDistance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int dr = palette_[i].Red - r;
    const int dg = palette_[i].Green - g;
    const int db = palette_[i].Blue - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return static_cast<uint8_t>(best);
}

TCanvas& TBitmap::Canvas() {
  // The canvas holds a pointer to this bitmap and fetches rows per drawing call, so it stays
  // usable after a resize.
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(this);
  return *canvas_;
}

QImage TBitmap::ToImage() const {
  if (width_ == 0 || height_ == 0) return QImage();
  QImage image(width_, height_, QImage::Format_Indexed8);
  QList<QRgb> table(256);
  for (int i = 0; i < 256; ++i)
    table[i] = qRgb(palette_[i].Red, palette_[i].Green, palette_[i].Blue);
  image.setColorTable(table);
  // Copied row by row because QImage pads lines to 4 bytes: width 5 takes 8 bytes there, 5 here.
  for (int r = 0; r < height_; ++r) std::memcpy(image.scanLine(r), ScanLine(r), width_);
  return image;
}
