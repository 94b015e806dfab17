// SPDX-License-Identifier: GPL-3.0-or-later
// The paint box: a retained picture that OnPaint redraws after an erase, and
// drawing between paints that stays visible.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <array>

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/PaintBox.h"
#include "platform/drawing/QtConvert.h"
#include "tests/platform/DrawTestSupport.h"

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

TEST(PaintBox, RepaintErasesAndRunsOnPaint) {
  TPaintBox box;
  box.resize(120, 80);
  int paints = 0;
  QObject* sender = nullptr;
  TFont fontSeen;
  TBrush brushSeen;
  box.OnPaint = [&](QObject* s) {
    ++paints;
    sender = s;
    fontSeen = box.Canvas().Font;
    brushSeen = box.Canvas().Brush;
    box.Canvas().MoveTo(0, 40);
    box.Canvas().LineTo(120, 40);
  };
  // What an earlier paint left on the canvas does not carry over.
  TCanvas& canvas = box.Canvas();
  canvas.Font.Size = 20;
  canvas.Font.Bold = true;
  canvas.Font.Name = "Sans Serif";
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Brush.Color = clRed;
  canvas.Rectangle(10, 10, 30, 30);

  box.Repaint();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(sender, &box);
  EXPECT_EQ(fontSeen.Name, "MS Sans Serif");
  EXPECT_EQ(fontSeen.Size, 8);
  EXPECT_FALSE(fontSeen.Bold);
  EXPECT_EQ(brushSeen.Style, TBrushStyle::bsSolid);
  EXPECT_EQ(brushSeen.Color, clWhite);
  const QImage& picture = box.Picture();
  ASSERT_EQ(picture.size(), QSize(120, 80));
  EXPECT_EQ(PixelsOf(picture, kBlack).size(), 120u);
  EXPECT_EQ(PixelsOf(picture, kWhite).size(), 120u * 79u);

  // A Repaint from inside OnPaint does not start the paint over.
  box.OnPaint = [&](QObject*) {
    ++paints;
    box.Repaint();
  };
  box.Repaint();
  EXPECT_EQ(paints, 2);

  box.Color = RGB(1, 2, 3);
  box.OnPaint = nullptr;
  box.Repaint();
  EXPECT_EQ(PixelsOf(box.Picture(), qRgb(1, 2, 3)).size(), 120u * 80u);
  EXPECT_EQ(box.Canvas().Brush.Color, RGB(1, 2, 3));
}

TEST(PaintBox, DrawingOutsideAPaintIsKeptAndShown) {
  TPaintBox box;
  box.resize(60, 40);
  int paints = 0;
  box.OnPaint = [&](QObject*) { ++paints; };
  box.show();
  QApplication::processEvents();
  EXPECT_GE(paints, 1);  // the first show paints

  const int before = paints;
  box.Canvas().Pen.Color = clBlue;
  box.Canvas().MoveTo(5, 5);
  box.Canvas().LineTo(5, 30);
  QApplication::processEvents();
  EXPECT_EQ(paints, before);  // no erase, no OnPaint for a plain update
  EXPECT_EQ(PixelsOf(box.Picture(), qRgb(0, 0, 255)).size(), 25u);
  // What the widget shows is the picture.
  const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
  SavePng(shown, "paintbox_shown");
  EXPECT_EQ(shown, box.Picture());
}

TEST(PaintBox, ResizingFollowsWithAFreshPaint) {
  TPaintBox box;
  box.resize(50, 30);
  int paints = 0;
  box.OnPaint = [&](QObject*) {
    ++paints;
    const TCanvas& c = box.Canvas();
    box.Canvas().Rectangle(0, 0, c.TargetWidth(), c.TargetHeight());
  };
  box.show();
  QApplication::processEvents();
  const int before = paints;
  box.resize(90, 70);
  QApplication::processEvents();
  EXPECT_GT(paints, before);
  ASSERT_EQ(box.Picture().size(), QSize(90, 70));
  EXPECT_EQ(box.Picture().pixel(89, 69), kBlack);
  EXPECT_EQ(box.Picture().pixel(88, 68), kWhite);
  // A hidden paint box follows its size too, when drawn on.
  TPaintBox hidden;
  hidden.resize(33, 22);
  hidden.Canvas().Rectangle(0, 0, 33, 22);
  EXPECT_EQ(hidden.Picture().size(), QSize(33, 22));
  EXPECT_EQ(hidden.Picture().pixel(32, 21), kBlack);
  hidden.resize(0, 0);
  hidden.Repaint();
  hidden.Canvas().Rectangle(0, 0, 33, 22);
  EXPECT_TRUE(hidden.Picture().isNull());
}

// A bitmap copied onto the paint box at the same place after an erase (Repaint)
// or after a resize must be there whole, though its pixels did not change.
TEST(PaintBox, ABitmapDrawnAgainAfterAnEraseOrResizeIsWhole) {
  TBitmap bitmap;
  bitmap.SetSize(20, 10);
  std::array<TPaletteEntry, 256> table{};
  table[7] = TPaletteEntry{0, 0, 255, 0};  // red
  bitmap.SetColorTable(0, 256, table.data());
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 20; ++c) bitmap.ScanLine(r)[c] = 7;
  const QRgb kRed = qRgb(255, 0, 0);
  auto whole = [&](const TPaintBox& box) {
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 20; ++c)
        if (box.Picture().pixel(3 + c, 2 + r) != kRed) return false;
    return true;
  };
  TPaintBox box;
  box.resize(60, 40);
  bool drawInPaint = false;
  box.OnPaint = [&](QObject*) {
    if (drawInPaint) box.Canvas().Draw(3, 2, bitmap);
  };
  box.Canvas().Draw(3, 2, bitmap);
  box.Canvas().Draw(3, 2, bitmap);
  ASSERT_TRUE(whole(box));
  box.Repaint();  // erases; OnPaint draws nothing
  EXPECT_EQ(box.Picture().pixel(3, 2), kWhite);
  box.Canvas().Draw(3, 2, bitmap);
  EXPECT_TRUE(whole(box)) << "after an erase";
  drawInPaint = true;
  box.Repaint();
  EXPECT_TRUE(whole(box)) << "drawn from OnPaint";
  box.resize(50, 30);
  box.Canvas().Draw(3, 2, bitmap);
  EXPECT_TRUE(whole(box)) << "after a resize";
  box.Canvas().Rectangle(0, 0, 50, 30);  // covers the bitmap with white and a black frame
  box.Canvas().Draw(3, 2, bitmap);
  EXPECT_TRUE(whole(box)) << "after other drawing";
}

}  // namespace
