// The paint box: a retained picture that OnPaint redraws after an erase, and
// drawing between paints that stays visible.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "platform/PaintBox.h"
#include "platform/QtConvert.h"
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

}  // namespace
