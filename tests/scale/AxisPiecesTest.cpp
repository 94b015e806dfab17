// SPDX-License-Identifier: GPL-3.0-or-later
// Placement of marks, labels and titles, read back from the pixels of a canvas
// over an image, and the canvas state the pieces leave behind.
#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/drawing/Canvas.h"
#include "scale/skala.h"

namespace {

using Pixel = std::pair<int, int>;  // x, y

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr TColor kCellColour = 0x00FF00;   // green
constexpr TColor kTitleColour = 0x0000FF;  // red

class Pieces : public ::testing::Test {
 protected:
  Pieces() : image_(400, 400, QImage::Format_RGB32), canvas_(&image_) { image_.fill(Qt::white); }

  Tscale Make(uint8_t orientation, TRect area = TRect{100, 100, 300, 250}) {
    Tscale s;
    s.Canvas = &canvas_;
    s.Area = area;
    s.Orientation = orientation;
    s.TitleGap = 25;
    s.TitleColor = kTitleColour;
    s.Visible = true;
    return s;
  }

  std::set<Pixel> Painted(const QImage& image) const {
    std::set<Pixel> pixels;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != kWhite) pixels.insert({x, y});
    return pixels;
  }
  std::set<Pixel> Painted() const { return Painted(image_); }

  // Bounding box (left, top, right, bottom, inclusive) of the pixels of one colour.
  QRect BoxOf(TColor colour) const {
    const QRgb rgb = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    QRect box;
    for (int y = 0; y < image_.height(); ++y)
      for (int x = 0; x < image_.width(); ++x)
        if (image_.pixel(x, y) == rgb) box |= QRect(x, y, 1, 1);
    return box;
  }

  QImage image_;
  TCanvas canvas_;
};

std::set<Pixel> Column(int x, int y0, int y1) {
  std::set<Pixel> s;
  for (int y = y0; y <= y1; ++y) s.insert({x, y});
  return s;
}
std::set<Pixel> Row(int y, int x0, int x1) {
  std::set<Pixel> s;
  for (int x = x0; x <= x1; ++x) s.insert({x, y});
  return s;
}

// A major and a minor mark, and a mark at position 0, in every orientation: the
// mark starts at the plot-side edge and covers Length + 1 pixels.
TEST_F(Pieces, TickMarksInEveryOrientation) {
  // Area (100, 100)-(300, 250): L 100, T 100; horizontal A 199, D 150; vertical A 149, D 200.
  struct MarkCase {
    uint8_t orientation;
    int position, length;
    std::set<Pixel> expected;
  };
  const MarkCase cases[] = {
      {1, 10, 8, Column(110, 100, 108)},  // rows T .. T+8
      {1, 20, 4, Column(120, 100, 104)},  // rows T .. T+4
      {1, 0, 8, Column(100, 100, 108)},   // column L
      {0, 10, 8, Column(110, 241, 249)},  // up from the bottom row T+D-1
      {0, 20, 4, Column(120, 245, 249)}, {0, 0, 8, Column(100, 241, 249)},
      {2, 10, 8, Row(239, 100, 108)},  // row T+A-p, right from column L
      {2, 20, 4, Row(229, 100, 104)},    {2, 0, 8, Row(249, 100, 108)},  // the bottom row T+A
      {3, 10, 8, Row(239, 291, 299)},  // left from the right column L+D-1
      {3, 20, 4, Row(229, 295, 299)},    {3, 0, 4, Row(249, 295, 299)},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << int(c.orientation) << " position "
                                    << c.position << " length " << c.length);
    image_.fill(Qt::white);
    const Tscale s = Make(c.orientation);
    DrawTickMark(s, MakeAxisLayout(s), c.position, c.length);
    EXPECT_EQ(Painted(), c.expected);
  }
  // Orientations beyond 3 draw no mark.
  image_.fill(Qt::white);
  const Tscale s = Make(4);
  DrawTickMark(s, MakeAxisLayout(s), 10, 8);
  EXPECT_TRUE(Painted().empty());
}

// Labels sit 12 pen widths from the plot-side edge, centred on their marks; an
// even-width label has one column more left of its mark than right of it.
TEST_F(Pieces, TickLabelPlacement) {
  canvas_.Brush.Style = TBrushStyle::bsSolid;
  canvas_.Brush.Color = kCellColour;
  std::string odd, even;
  for (const char* text : {"1", "5", "10", "50", "100", "-5", "0,5", "-10", "12", "-100", "1,5"}) {
    const int w = canvas_.TextWidth(text);
    if (w % 2 == 1 && odd.empty()) odd = text;
    if (w % 2 == 0 && even.empty()) even = text;
  }
  ASSERT_FALSE(odd.empty());
  ASSERT_FALSE(even.empty());

  for (int pen : {1, 2}) {
    canvas_.Pen.Width = pen;
    for (const std::string& text : {odd, even}) {
      const int w = canvas_.TextWidth(text);
      const int h = canvas_.TextHeight(text);
      for (uint8_t orientation = 0; orientation <= 3; ++orientation) {
        SCOPED_TRACE(testing::Message() << "orientation " << int(orientation) << " text " << text
                                        << " width " << w << " pen " << pen);
        image_.fill(Qt::white);
        const Tscale s = Make(orientation);
        const AxisLayout layout = MakeAxisLayout(s);
        const int p = 37;
        DrawTickLabel(s, layout, p, text);
        const QRect cell = BoxOf(kCellColour);
        ASSERT_FALSE(cell.isEmpty());
        EXPECT_EQ(cell.width(), w);
        EXPECT_EQ(cell.height(), h);
        const int mark = orientation <= 1 ? 100 + p : 100 + layout.AxisLength - p;
        switch (orientation) {
          case 0:
          case 1: {
            const int leftOfMark = mark - cell.left();
            const int rightOfMark = cell.right() - mark;
            EXPECT_EQ(leftOfMark, w / 2);
            EXPECT_EQ(leftOfMark - rightOfMark, w % 2 == 0 ? 1 : 0);
            if (orientation == 1) {
              EXPECT_EQ(cell.top(), 100 + 12 * pen);
            } else {
              EXPECT_EQ(cell.bottom(), 100 + 150 - 2 - 12 * pen);
            }
            break;
          }
          case 2:
            EXPECT_EQ(cell.left(), 100 + 12 * pen);
            EXPECT_EQ(cell.top(), mark - h / 2);
            break;
          case 3:
            EXPECT_EQ(cell.right(), 100 + 200 - 12 * pen);
            EXPECT_EQ(cell.top(), mark - h / 2);
            break;
        }
      }
    }
  }
}

// The title in the title font, drawn by hand where the title should stand.
struct TitleCell {
  int left, top;  // top-left corner of the main text's upright or turned cell
  int width, height;
};

void DrawReferenceTitle(TCanvas& c, const Tscale& s, const std::string& main,
                        const std::string& super, TitleCell& cell) {
  const int size = c.Font.Size;
  c.Font.Bold = true;
  c.Font.Color = s.TitleColor;
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Size = 11;  // from 8 points: 6/5 gives 9, a quarter more 11.25
  const int w1 = c.TextWidth(main);
  const int total = w1 + c.TextWidth(super) * 2 / 3;
  const int h = c.TextHeight(main);
  const int P = c.Pen.Width;
  const int G = s.TitleGap;
  const TRect& a = s.Area;
  const int near = 2 * P + G;
  if (s.Orientation <= 1) {
    const int A = a.Right - a.Left - 1;
    const int x = a.Left + (A - total) / 2;
    // Orientation 1: the cell's top lies `near` below the top edge; 0: its bottom
    // (exclusive) lies `near` above the bottom edge.
    const int y = s.Orientation == 1 ? a.Top + near : a.Bottom - near - h;
    c.TextOut(x, y, main);
    c.Font.Size = 8;  // two thirds of 11.25 is 7.5, rounded to even
    c.TextOut(x + w1, y, super);
    cell = {x, y, w1, h};
  } else {
    const int A = a.Bottom - a.Top - 1;
    if (s.Orientation == 3) c.Font.Name = "Sans Serif";
    // Orientation 2: the turned cell starts `near` right of the left edge; 3: it
    // ends `near` left of the right edge.
    const int x = s.Orientation == 2 ? a.Left + near : a.Right - near - h;
    const int y = a.Top + (A + total) / 2;
    c.Font.Escapement = 900;
    c.TextOut(x, y, main);
    const int advance = c.PenPos.X - x;
    c.Font.Size = 8;
    c.TextOut(x, y - advance, super);
    c.Font.Escapement = 0;
    cell = {x, y - w1 + 1, h, w1};
  }
  c.Font.Size = size;
  c.Font.Bold = false;
}

TEST_F(Pieces, TitleNearEdgeInEveryOrientation) {
  for (int pen : {1, 2}) {
    for (int gap : {25, 3}) {
      for (const char* title : {"Zeit in ms",
                                "Fl\xC3\xA4"
                                "che in m^2",
                                "Wert x10^15", "Hz^"}) {
        for (uint8_t orientation = 0; orientation <= 3; ++orientation) {
          SCOPED_TRACE(testing::Message() << "orientation " << int(orientation) << " pen " << pen
                                          << " gap " << gap << " title " << title);
          Tscale s = Make(orientation);
          s.TitleGap = gap;
          canvas_.Pen.Width = pen;
          canvas_.Font = TFont{};
          image_.fill(Qt::white);
          DrawTitle(s, MakeAxisLayout(s), title);
          const QImage drawn = image_.copy();

          QImage expected(image_.size(), QImage::Format_RGB32);
          expected.fill(Qt::white);
          TCanvas reference(&expected);
          reference.Pen.Width = pen;
          const std::string text = title;
          const size_t caret = text.find('^');
          TitleCell cell{};
          DrawReferenceTitle(reference, s, text.substr(0, caret),
                             caret == std::string::npos ? "" : text.substr(caret + 1), cell);
          EXPECT_TRUE(drawn == expected);

          // The main text's ink stays inside its cell, which starts 2P+G from the
          // plot-side edge.
          QRect ink;
          for (const Pixel& px : Painted(drawn)) ink |= QRect(px.first, px.second, 1, 1);
          ASSERT_FALSE(ink.isEmpty());
          switch (orientation) {
            case 1:
              EXPECT_GE(ink.top(), 100 + 2 * pen + gap);
              EXPECT_LT(ink.top(), 100 + 2 * pen + gap + cell.height);
              break;
            case 0:
              EXPECT_LE(ink.bottom(), 250 - 1 - 2 * pen - gap);
              break;
            case 2:
              EXPECT_GE(ink.left(), 100 + 2 * pen + gap);
              EXPECT_LT(ink.right(), 100 + 2 * pen + gap + cell.width);
              break;
            case 3:
              EXPECT_LE(ink.right(), 300 - 1 - 2 * pen - gap);
              EXPECT_GE(ink.left(), 300 - 2 * pen - gap - cell.width);
              break;
          }
        }
      }
    }
  }
}

// "Zeit in ms" below a plot with an 8-point font, a 1-pixel pen and a gap of 25:
// bold 11-point text centred over the axis with its cell's top at T + 27.
TEST_F(Pieces, TimeTitleExample) {
  const Tscale s = Make(1, TRect{50, 205, 910, 249});
  QImage big(1000, 300, QImage::Format_RGB32);
  big.fill(Qt::white);
  TCanvas c(&big);
  Tscale t = s;
  t.Canvas = &c;
  DrawTitle(t, MakeAxisLayout(t), "Zeit in ms");
  TFont title;
  title.Size = 11;
  title.Bold = true;
  QImage probe(1, 1, QImage::Format_RGB32);
  TCanvas measure(&probe);
  measure.Font = title;
  const int w = measure.TextWidth("Zeit in ms");
  const int h = measure.TextHeight("Zeit in ms");
  QRect ink;
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x)
      if (big.pixel(x, y) != kWhite) ink |= QRect(x, y, 1, 1);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.top(), 205 + 27);
  EXPECT_LT(ink.bottom(), 205 + 27 + h);
  const int left = 50 + (859 - w) / 2;
  EXPECT_GE(ink.left(), left);
  EXPECT_LE(ink.right(), left + w);
  bool titleColour = false;
  for (int y = ink.top(); y <= ink.bottom(); ++y)
    for (int x = ink.left(); x <= ink.right(); ++x)
      titleColour |= big.pixel(x, y) == qRgb(255, 0, 0);
  EXPECT_TRUE(titleColour);
}

// What DrawTitle leaves on the canvas: font size and colour restored, not bold,
// brush clear, escapement as found; the face "Sans Serif" after orientation 3 only.
TEST_F(Pieces, CanvasStateAfterTitle) {
  for (uint8_t orientation : {0, 1, 2, 3, 4}) {
    for (bool bold : {false, true}) {
      for (const char* title : {"Auslenkung in %", "", "A^", "m^2^3"}) {
        SCOPED_TRACE(testing::Message() << "orientation " << int(orientation) << " bold " << bold
                                        << " title '" << title << "'");
        canvas_.Font = TFont{};
        canvas_.Font.Name = "DejaVu Serif";
        canvas_.Font.Size = 10;
        canvas_.Font.Color = 0x123456;
        canvas_.Font.Bold = bold;
        canvas_.Font.Escapement = 0;
        canvas_.Brush.Style = TBrushStyle::bsSolid;
        canvas_.Pen.Width = 2;
        canvas_.Pen.Color = 0x654321;
        const Tscale s = Make(orientation);
        DrawTitle(s, MakeAxisLayout(s), title);
        EXPECT_EQ(canvas_.Font.Name, orientation == 3 ? "Sans Serif" : "DejaVu Serif");
        EXPECT_EQ(canvas_.Font.Size, 10);
        EXPECT_EQ(canvas_.Font.Color, 0x123456);
        EXPECT_FALSE(canvas_.Font.Bold);
        EXPECT_EQ(canvas_.Font.Escapement, 0);
        EXPECT_EQ(canvas_.Brush.Style, TBrushStyle::bsClear);
        EXPECT_EQ(canvas_.Pen.Width, 2);
        EXPECT_EQ(canvas_.Pen.Color, 0x654321);
      }
    }
  }
}

// Font sizes at the ends of the int range: the title sizes are worked out
// without overflow, and the size comes back as it was.
TEST_F(Pieces, ExtremeFontSizesComeBack) {
  for (int size : {INT32_MAX, INT32_MIN, 0, -8}) {
    canvas_.Font.Size = size;
    const Tscale s = Make(4);
    DrawTitle(s, MakeAxisLayout(s), "Zeit in ms^2");
    EXPECT_EQ(canvas_.Font.Size, size);
  }
  EXPECT_TRUE(Painted().empty());
}

TEST_F(Pieces, EmptyTitleDrawsNothing) {
  for (uint8_t orientation = 0; orientation <= 4; ++orientation) {
    const Tscale s = Make(orientation);
    DrawTitle(s, MakeAxisLayout(s), "");
    DrawTitle(s, MakeAxisLayout(s), "^");
  }
  EXPECT_TRUE(Painted().empty());
}

// A whole scale below a plot: majors reach row T+8, minors only T+4, labels
// start at T+12; afterwards the canvas holds what the next scale's labels use.
TEST_F(Pieces, DrawnScaleMarksAndCanvasState) {
  QImage big(1000, 300, QImage::Format_RGB32);
  big.fill(Qt::white);
  TCanvas c(&big);
  c.Font.Bold = true;
  c.Pen.Color = 0x000080;
  Tscale s = Make(1, TRect{50, 205, 910, 249});
  s.Canvas = &c;
  s.Title = "Zeit in ms";
  s.ValueMax = 92.8;
  s.Draw();
  const ScalePlan plan = PlanScale(s, MakeAxisLayout(s));
  const auto paintedColumns = [&](int row) {
    std::set<int> columns;
    for (int x = 0; x < big.width(); ++x)
      if (big.pixel(x, row) != kWhite) columns.insert(x);
    return columns;
  };
  std::set<int> majors, all;
  for (int p : plan.MajorPositions) majors.insert(50 + p);
  for (int p : plan.MinorPositions) all.insert(50 + p);
  all.insert(majors.begin(), majors.end());
  ASSERT_EQ(majors.size(), 19u);
  ASSERT_EQ(all.size(), 93u);
  EXPECT_EQ(paintedColumns(205 + 8), majors);
  EXPECT_EQ(paintedColumns(205 + 5), majors);
  EXPECT_EQ(paintedColumns(205 + 4), all);
  EXPECT_EQ(paintedColumns(205), all);
  EXPECT_TRUE(paintedColumns(205 + 9).empty());
  EXPECT_TRUE(paintedColumns(205 + 11).empty());
  EXPECT_TRUE(paintedColumns(204).empty());
  EXPECT_FALSE(paintedColumns(205 + 12 + 5).empty());  // the labels

  EXPECT_EQ(c.Pen.Color, 0x000080);
  EXPECT_EQ(c.Pen.Width, 1);
  EXPECT_EQ(c.Brush.Style, TBrushStyle::bsClear);
  EXPECT_FALSE(c.Font.Bold);
  EXPECT_EQ(c.Font.Size, 8);
  EXPECT_EQ(c.Font.Name, "MS Sans Serif");

  Tscale a = Make(3, TRect{0, 5, 50, 205});
  a.Canvas = &c;
  a.Title = "Auslenkung in %";
  a.ValueMin = -100;
  a.ValueMax = 100;
  a.Draw();
  EXPECT_EQ(c.Font.Name, "Sans Serif");
  EXPECT_EQ(c.Font.Size, 8);
  EXPECT_FALSE(c.Font.Bold);
  EXPECT_EQ(c.Brush.Style, TBrushStyle::bsClear);
  EXPECT_EQ(a.MajorLast, 10);

  big.save(QStringLiteral(ZERDAK_TEST_OUTPUT_DIR "/scale_time_and_amplitude.png"));
}

}  // namespace
