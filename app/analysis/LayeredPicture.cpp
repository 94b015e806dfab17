// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/LayeredPicture.h"

#include <array>
#include <cstring>

#include "app/analysis/Chart.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/PaintBox.h"

namespace analysis {

namespace {

// Every colour the analysis window's pictures use; the rest of the table is black.
constexpr TColor kColours[] = {clWhite,     clBlack,      kPlotBackground, kGridColour,
                               kLeftColour, kRightColour, kPointColour,    kFarColour,
                               kLowColour,  kHighColour,  kOffColour};

// A colour's index is its place in kColours. Both layers get this same table, so their pixel bytes
// can be copied from one to the other without conversion.
std::array<TPaletteEntry, 256> Palette() {
  std::array<TPaletteEntry, 256> table{};
  int i = 0;
  for (TColor c : kColours) {
    table[i].Red = uint8_t(GetRValue(c));
    table[i].Green = uint8_t(GetGValue(c));
    table[i].Blue = uint8_t(GetBValue(c));
    ++i;
  }
  return table;
}

// A bitmap that already has the size keeps its pixels, which lets a finished background survive
// between calls.
void Fit(TBitmap& bitmap, int width, int height) {
  if (bitmap.Width() == width && bitmap.Height() == height) return;
  bitmap.SetSize(width, height);
  const auto palette = Palette();
  bitmap.SetColorTable(0, 256, palette.data());
}

}  // namespace

LayeredPicture::LayeredPicture() = default;

bool LayeredPicture::Prepare(int width, int height, const Key& key) {
  // Must be read before Fit, which changes the size it compares with.
  const bool resized = background_.Width() != width || background_.Height() != height;
  Fit(background_, width, height);
  Fit(foreground_, width, height);
  // False tells the caller that the kept background still holds. `drawn_` forces the first drawing
  // even if the key equals the initial one.
  if (drawn_ && !resized && key == key_) return false;
  key_ = key;
  drawn_ = true;
  // A new background starts white, as a paint box does.
  TCanvas& canvas = background_.Canvas();
  // The rectangle's outline is drawn with the pen, so the pen must be white too.
  canvas.Pen.Color = clWhite;
  canvas.Brush.Color = clWhite;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Rectangle(0, 0, width, height);
  canvas.Pen.Color = clBlack;
  return true;
}

TCanvas& LayeredPicture::Background() {
  return background_.Canvas();
}

// Each call starts from a fresh copy of the background, which removes what was drawn on top
// before. A pixel is one byte, so a row takes Width() bytes. Prepare must come first to give both
// layers the same size.
TCanvas& LayeredPicture::Foreground() {
  for (int r = 0; r < background_.Height(); ++r) {
    std::memcpy(foreground_.ScanLine(r), background_.ScanLine(r), size_t(background_.Width()));
  }
  return foreground_.Canvas();
}

void LayeredPicture::ShowOn(TPaintBox& box, bool always) {
  const size_t width = size_t(foreground_.Width()), height = size_t(foreground_.Height());
  bool same = shown_.size() == width * height;
  shown_.resize(width * height);
  for (size_t r = 0; r < height; ++r) {
    uint8_t* kept = shown_.data() + r * width;
    const uint8_t* row = foreground_.ScanLine(int(r));
    // Rows are compared only up to the first difference. If row 5 differs, rows 0 to 4 are skipped
    // and all from 5 on are copied without comparing.
    if (same && std::memcmp(kept, row, width) == 0) continue;
    same = false;
    std::memcpy(kept, row, width);
  }
  if (same && !always) return;
  box.Canvas().Draw(0, 0, foreground_);
}

}  // namespace analysis
