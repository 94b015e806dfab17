// SPDX-License-Identifier: GPL-3.0-or-later
// The 8-bit bitmap: sizing, rows, colour table, and its canvas, whose colours
// land on the nearest colour-table entry.
#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <set>
#include <vector>

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/QtConvert.h"
#include "tests/platform/DrawTestSupport.h"

namespace {

// The plot's colour table: high nibble a red level, low nibble a blue level,
// green the levels both share.
std::vector<TPaletteEntry> PlotTable() {
  std::vector<TPaletteEntry> table(256);
  for (int i = 0; i < 256; ++i) {
    table[i].Red = uint8_t((i >> 4) * 165 / 10);
    table[i].Blue = uint8_t((i & 15) * 165 / 10);
    table[i].Green = uint8_t(((i & 15) & (i >> 4)) * 165 / 10);
  }
  return table;
}

TEST(Bitmap, SizingGivesZeroedRowsThatStayPut) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.ScanLine(0), nullptr);
  bitmap.SetWidth(860);
  EXPECT_EQ(bitmap.Width(), 860);
  EXPECT_EQ(bitmap.Height(), 0);
  bitmap.SetHeight(202);
  ASSERT_EQ(bitmap.Height(), 202);
  EXPECT_EQ(bitmap.BytesPerLine(), 860);
  std::vector<uint8_t*> rows;
  for (int r = 0; r < 202; ++r) {
    rows.push_back(bitmap.ScanLine(r));
    ASSERT_NE(rows.back(), nullptr);
    for (int c = 0; c < 860; ++c) ASSERT_EQ(rows.back()[c], 0);
    if (r > 0) {
      EXPECT_EQ(rows[r], rows[r - 1] + 860);
    }
  }
  EXPECT_EQ(bitmap.ScanLine(-1), nullptr);
  EXPECT_EQ(bitmap.ScanLine(202), nullptr);
  EXPECT_EQ(static_cast<const TBitmap&>(bitmap).ScanLine(202), nullptr);
  rows[5][7] = 42;
  // Setting the same size again (and using the canvas) keeps the rows.
  bitmap.SetSize(860, 202);
  bitmap.Canvas().Rectangle(0, 0, 1, 1);
  EXPECT_EQ(bitmap.ScanLine(5), rows[5]);
  EXPECT_EQ(bitmap.ScanLine(5)[7], 42);
  // A new size starts zeroed again; negative sizes count as zero.
  bitmap.SetSize(3, 2);
  EXPECT_EQ(bitmap.ScanLine(0)[0], 0);
  bitmap.SetSize(-4, 7);
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 7);
  EXPECT_TRUE(bitmap.ToImage().isNull());
  bitmap.Canvas().Rectangle(0, 0, 5, 5);  // nothing to draw on, and no harm
}

TEST(Bitmap, ColourTableLoadsOnlyValidEntries) {
  const std::vector<TPaletteEntry> table = PlotTable();
  const struct {
    int first, count, loaded;
  } cases[] = {{0, 256, 256}, {250, 10, 6}, {255, 1, 1}, {-1, 5, 0},
               {256, 1, 0},   {0, 0, 0},    {3, -2, 0},  {10, INT_MAX, 246}};
  for (const auto& c : cases) {
    TBitmap bitmap;
    EXPECT_EQ(bitmap.SetColorTable(c.first, c.count, table.data()), c.loaded)
        << c.first << "," << c.count;
    for (int i = 0; i < 256; ++i) {
      const bool loaded = c.loaded > 0 && i >= c.first && i < c.first + c.loaded;
      const TPaletteEntry want = loaded ? table[i - c.first] : TPaletteEntry{};
      const TPaletteEntry got = bitmap.ColorTable()[i];
      ASSERT_TRUE(got.Red == want.Red && got.Green == want.Green && got.Blue == want.Blue) << i;
    }
  }
  TBitmap bitmap;
  EXPECT_EQ(bitmap.SetColorTable(0, 4, nullptr), 0);
}

TEST(Bitmap, NearestIndexPicksTheClosestLowestEntry) {
  TBitmap bitmap;
  const std::vector<TPaletteEntry> plot = PlotTable();
  bitmap.SetColorTable(0, 256, plot.data());
  EXPECT_EQ(bitmap.NearestIndex(0xF7F7F7), 0xFF);
  EXPECT_EQ(bitmap.NearestIndex(clBlack), 0x00);
  EXPECT_EQ(bitmap.NearestIndex(clWhite), 0xFF);
  EXPECT_EQ(bitmap.NearestIndex(RGB(247, 0, 0)), 0xF0);
  EXPECT_EQ(bitmap.NearestIndex(clRed), 0xF0);
  EXPECT_EQ(bitmap.NearestIndex(RGB(0, 0, 247)), 0x0F);
  EXPECT_EQ(bitmap.NearestIndex(RGB(82, 0, 165)), 0x5A);
  // Ties go to the lowest index: an all-black table answers 0 for everything.
  TBitmap black;
  EXPECT_EQ(black.NearestIndex(RGB(10, 200, 30)), 0);
  const TPaletteEntry two[] = {{0, 0, 100, 0}, {0, 0, 200, 0}};  // red 100 and red 200
  black.SetColorTable(5, 2, two);
  EXPECT_EQ(black.NearestIndex(RGB(150, 0, 0)), 5);  // equally far from both
  EXPECT_EQ(black.NearestIndex(RGB(151, 0, 0)), 6);
  EXPECT_EQ(black.NearestIndex(RGB(49, 0, 0)), 0);
}

TEST(Bitmap, ToImageIsAnIndexedCopy) {
  TBitmap bitmap;
  bitmap.SetSize(4, 3);
  const std::vector<TPaletteEntry> plot = PlotTable();
  bitmap.SetColorTable(0, 256, plot.data());
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) bitmap.ScanLine(r)[c] = uint8_t(0x5A + 4 * r + c);
  const QImage image = bitmap.ToImage();
  ASSERT_EQ(image.format(), QImage::Format_Indexed8);
  ASSERT_EQ(image.size(), QSize(4, 3));
  EXPECT_EQ(image.colorCount(), 256);
  EXPECT_EQ(image.color(0x5A), qRgb(82, 0, 165));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(image.pixelIndex(c, r), 0x5A + 4 * r + c);
}

class BitmapCanvas : public testing::Test {
 protected:
  TBitmap bitmap;
  void SetUp() override {
    bitmap.SetSize(60, 30);
    const std::vector<TPaletteEntry> plot = PlotTable();
    bitmap.SetColorTable(0, 256, plot.data());
  }
  std::set<int> Indices() const {
    std::set<int> s;
    for (int r = 0; r < bitmap.Height(); ++r)
      for (int c = 0; c < bitmap.Width(); ++c) s.insert(bitmap.ScanLine(r)[c]);
    return s;
  }
};

TEST_F(BitmapCanvas, RectangleAndLinesWriteNearestIndices) {
  TCanvas& canvas = bitmap.Canvas();
  EXPECT_EQ(&canvas, &bitmap.Canvas());
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = 0xF7F7F7;
  canvas.Rectangle(0, 0, 60, 30);
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 60; ++c) {
      const bool frame = r == 0 || r == 29 || c == 0 || c == 59;
      ASSERT_EQ(bitmap.ScanLine(r)[c], frame ? 0x00 : 0xFF) << c << "," << r;
    }
  canvas.Pen.Color = RGB(250, 5, 5);
  canvas.MoveTo(-10, 10);
  canvas.LineTo(100, 10);
  for (int c = 0; c < 60; ++c) EXPECT_EQ(bitmap.ScanLine(10)[c], 0xF0);
  canvas.Pen.Width = 3;
  canvas.Pen.Color = RGB(0, 0, 240);
  canvas.MoveTo(20, -100);
  canvas.LineTo(20, 100);
  for (int r = 0; r < 30; ++r)
    for (int c = 19; c <= 21; ++c) EXPECT_EQ(bitmap.ScanLine(r)[c], 0x0F);
  EXPECT_EQ(bitmap.ScanLine(5)[18], 0xFF);
  EXPECT_EQ(bitmap.ScanLine(5)[22], 0xFF);
}

// Black text on the plot background lands on the black and grey entries only,
// in exactly the pixels where the same text lands on an RGB image.
TEST_F(BitmapCanvas, TextLandsOnTheNearestEntries) {
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush.Color = 0xF7F7F7;
  canvas.Rectangle(0, 0, 60, 30);  // frame in black, background index 255
  memset(bitmap.ScanLine(0), 0x33, 60 * 30);
  canvas.TextOut(5, 8, "T: 1,5");
  EXPECT_EQ(canvas.PenPos.X, 5 + canvas.TextWidth("T: 1,5"));

  QImage image = FilledImage(60, 30, qRgb(0x33, 0x33, 0x33));
  TCanvas reference(&image);
  reference.Brush.Color = 0xF7F7F7;
  reference.TextOut(5, 8, "T: 1,5");
  SavePng(bitmap.ToImage(), "bitmap_text");
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 60; ++c) {
      const QRgb rgb = image.pixel(c, r);
      const int want = rgb == qRgb(0, 0, 0) ? 0x00 : rgb == qRgb(247, 247, 247) ? 0xFF : 0x33;
      ASSERT_EQ(bitmap.ScanLine(r)[c], want) << c << "," << r;
    }
  EXPECT_EQ(Indices(), (std::set<int>{0x00, 0x33, 0xFF}));
}

TEST_F(BitmapCanvas, TextColoursMapToAFewEntries) {
  // Four colours: black, dark red, grey, white; the rest repeat black and lose ties.
  std::vector<TPaletteEntry> few(256);
  few[1] = {0, 0, 128, 0};
  few[2] = {200, 200, 200, 0};
  few[3] = {255, 255, 255, 0};
  bitmap.SetColorTable(0, 256, few.data());
  TCanvas& canvas = bitmap.Canvas();
  canvas.Font.Color = clRed;      // nearest: dark red (1)
  canvas.Brush.Color = 0xE6E6E6;  // (230, 230, 230), nearest: white (3)
  canvas.TextOut(2, 2, "Zeit");
  EXPECT_EQ(Indices(), (std::set<int>{0, 1, 3}));
  canvas.Font.Escapement = 900;
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font.Color = RGB(190, 190, 210);  // nearest: grey (2)
  canvas.TextOut(40, 28, "Zeit");
  EXPECT_EQ(Indices(), (std::set<int>{0, 1, 2, 3}));
}

TEST_F(BitmapCanvas, TextPartlyOffTheBitmapStaysInside) {
  // Writes outside the rows would be caught by the address sanitizer; here the
  // bytes inside must hold only the two colours drawn.
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush.Color = clBlack;
  canvas.Font.Color = 0xF7F7F7;
  const std::pair<int, int> places[] = {{-10, -6}, {50, 25}, {-4, 20}, {55, -3}};
  for (const auto& [x, y] : places) {
    canvas.TextOut(x, y, "Wg 0,00 ms");
    canvas.Font.Escapement = 900;
    canvas.TextOut(x, y, "Wg");
    canvas.Font.Escapement = 0;
  }
  SavePng(bitmap.ToImage(), "bitmap_text_edges");
  EXPECT_EQ(Indices(), (std::set<int>{0x00, 0xFF}));
}

TEST_F(BitmapCanvas, DrawingOneBitmapOnAnotherMapsColours) {
  TBitmap source;
  source.SetSize(3, 2);
  const TPaletteEntry entries[] = {{0, 0, 250, 0}, {240, 0, 0, 0}, {255, 255, 255, 0}};
  source.SetColorTable(0, 3, entries);
  const uint8_t values[2][3] = {{0, 1, 2}, {2, 1, 0}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) source.ScanLine(r)[c] = values[r][c];
  bitmap.Canvas().Draw(58, 29, source);  // only (58, 29) and (59, 29) land
  EXPECT_EQ(bitmap.ScanLine(29)[58], 0xF0);
  EXPECT_EQ(bitmap.ScanLine(29)[59], 0x0F);
  EXPECT_EQ(Indices(), (std::set<int>{0x00, 0x0F, 0xF0}));
}

TEST_F(BitmapCanvas, ABitmapDrawnOntoItselfShiftsItsOwnPixels) {
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 60; ++c) bitmap.ScanLine(r)[c] = uint8_t(c);
  bitmap.Canvas().Draw(1, 1, bitmap);
  for (int c = 1; c < 60; ++c) ASSERT_EQ(bitmap.ScanLine(29)[c], c - 1) << c;
  EXPECT_EQ(bitmap.ScanLine(0)[5], 5);  // the row above the copy keeps its pixels
}

}  // namespace
