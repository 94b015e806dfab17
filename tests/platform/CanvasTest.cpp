// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas on an RGB image: lines, rectangles, text and turned text, and
// copying an 8-bit bitmap.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "measure/Pi.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/QtConvert.h"
#include "tests/platform/DrawTestSupport.h"

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

using PixelSet = std::set<std::pair<int, int>>;

PixelSet DrawLine(int w, int h, int x0, int y0, int x1, int y1, int width = 1) {
  QImage image = FilledImage(w, h);
  TCanvas canvas(&image);
  canvas.Pen.Width = width;
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
  EXPECT_EQ(canvas.PenPos.X, x1);
  EXPECT_EQ(canvas.PenPos.Y, y1);
  return PixelsOf(image, kBlack);
}

PixelSet Box(int x0, int y0, int x1, int y1) {  // inclusive corners
  PixelSet s;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) s.insert({x, y});
  return s;
}

// ---------------------------------------------------------------- lines

struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  PixelSet expected;
};

TEST(CanvasLine, LeavesOutItsEndPoint) {
  const std::vector<LineCase> cases = {
      {"vertical down", 5, 0, 5, 9, Box(5, 0, 5, 8)},
      {"vertical up", 5, 9, 5, 0, Box(5, 1, 5, 9)},
      {"horizontal right", 2, 4, 7, 4, Box(2, 4, 6, 4)},
      {"horizontal left", 7, 4, 2, 4, Box(3, 4, 7, 4)},
      {"diagonal", 1, 1, 5, 5, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"anti-diagonal", 5, 1, 1, 5, {{5, 1}, {4, 2}, {3, 3}, {2, 4}}},
      {"one step", 3, 3, 4, 3, {{3, 3}}},
      {"zero length", 3, 3, 3, 3, {}},
      {"shallow", 0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DrawLine(12, 12, c.x0, c.y0, c.x1, c.y1), c.expected);
  }
}

// Any line: one pixel per step along its main axis, each on the nearest row (or
// column) to the ideal line, starting at the start point, stopping one short.
TEST(CanvasLine, RandomLinesFollowTheIdealLine) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coord(0, 39);
  for (int n = 0; n < 300; ++n) {
    const int x0 = coord(random), y0 = coord(random), x1 = coord(random), y1 = coord(random);
    SCOPED_TRACE(testing::Message() << x0 << "," << y0 << " -> " << x1 << "," << y1);
    const PixelSet pixels = DrawLine(40, 40, x0, y0, x1, y1);
    const int dx = x1 - x0, dy = y1 - y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    ASSERT_EQ(static_cast<int>(pixels.size()), steps);
    if (steps == 0) continue;
    EXPECT_TRUE(pixels.count({x0, y0}));
    EXPECT_FALSE(pixels.count({x1, y1}));
    for (const auto& [x, y] : pixels) {
      const double t = std::abs(dx) >= std::abs(dy) ? double(x - x0) / dx : double(y - y0) / dy;
      EXPECT_GE(t, 0.0);
      EXPECT_LT(t, 1.0);
      EXPECT_LE(std::abs(x0 + t * dx - x), 0.5 + 1e-9);
      EXPECT_LE(std::abs(y0 + t * dy - y), 0.5 + 1e-9);
    }
  }
}

// A line that runs far beyond the target gives exactly the pixels of the same
// line drawn on a target big enough to hold it, and costs no more than one across.
TEST(CanvasLine, ClippingKeepsThePixelsOfTheWholeLine) {
  const int off = 1500;
  const struct {
    int x0, y0, x1, y1;
  } lines[] = {{-1000, -37, 1200, 90}, {30, -1400, 5, 1400}, {1400, 40, -1400, 3}};
  for (const auto& l : lines) {
    QImage small = FilledImage(64, 48);
    TCanvas a(&small);
    a.MoveTo(l.x0, l.y0);
    a.LineTo(l.x1, l.y1);
    QImage big = FilledImage(3000, 3000);
    TCanvas b(&big);
    b.MoveTo(l.x0 + off, l.y0 + off);
    b.LineTo(l.x1 + off, l.y1 + off);
    EXPECT_EQ(small, big.copy(off, off, 64, 48));
    EXPECT_FALSE(PixelsOf(small, kBlack).empty());
  }
  // Extreme coordinates neither overflow nor take long.
  QImage image = FilledImage(16, 16);
  TCanvas c(&image);
  c.MoveTo(INT_MIN, INT_MIN);
  c.LineTo(INT_MAX, INT_MAX);
  c.MoveTo(INT_MAX, 3);
  c.LineTo(INT_MIN, 3);
  EXPECT_EQ(PixelsOf(image, kBlack).count({8, 3}), 1u);
  c.Pen.Width = INT_MAX;
  c.MoveTo(-5, INT_MIN);
  c.LineTo(-5, INT_MAX);
  EXPECT_EQ(c.PenPos.Y, INT_MAX);
}

TEST(CanvasLine, WidePenDrawsABandThatStopsBeforeTheEnd) {
  // Horizontal, width 3: rows 9..11, columns 2..11.
  EXPECT_EQ(DrawLine(20, 20, 2, 10, 12, 10, 3), Box(2, 9, 11, 11));
  // Vertical, width 2: columns 4..5, rows 3..7.
  EXPECT_EQ(DrawLine(20, 20, 5, 3, 5, 8, 2), Box(4, 3, 5, 7));
  // Width 0 or 1 draw the thin line.
  EXPECT_EQ(DrawLine(20, 20, 2, 2, 6, 2, 0), Box(2, 2, 5, 2));
  // A slanted wide line: nothing at or beyond the end column, and thicker than 1.
  const PixelSet slanted = DrawLine(30, 30, 3, 3, 20, 14, 4);
  int maxX = 0;
  for (const auto& p : slanted) maxX = std::max(maxX, p.first);
  EXPECT_EQ(maxX, 19);
  EXPECT_GE(slanted.size(), 17u * 4u);
}

// ---------------------------------------------------------------- rectangles

struct RectCase {
  const char* name;
  int x1, y1, x2, y2;
  TBrushStyle style;
  PixelSet outline;
  PixelSet interior;
};

PixelSet Frame(int x0, int y0, int x1, int y1) {  // inclusive corners
  PixelSet s;
  for (const auto& p : Box(x0, y0, x1, y1))
    if (p.first == x0 || p.first == x1 || p.second == y0 || p.second == y1) s.insert(p);
  return s;
}

TEST(CanvasRectangle, OutlineInPenInteriorInBrushRightAndBottomExclusive) {
  const auto solid = TBrushStyle::bsSolid;
  const std::vector<RectCase> cases = {
      {"plain", 2, 3, 8, 7, solid, Frame(2, 3, 7, 6), Box(3, 4, 6, 5)},
      {"clear brush", 2, 3, 8, 7, TBrushStyle::bsClear, Frame(2, 3, 7, 6), {}},
      {"corners swapped", 8, 7, 2, 3, solid, Frame(2, 3, 7, 6), Box(3, 4, 6, 5)},
      {"two by two", 4, 4, 6, 6, solid, Box(4, 4, 5, 5), {}},
      {"one pixel", 4, 4, 5, 5, solid, {{4, 4}}, {}},
      {"empty width", 4, 4, 4, 9, solid, {}, {}},
      {"empty height", 4, 4, 9, 4, solid, {}, {}},
      {"off the top left", -3, -3, 4, 4, solid, Frame(-3, -3, 3, 3), Box(-2, -2, 2, 2)},
      {"off the bottom right", 9, 9, 30, 30, solid, Frame(9, 9, 29, 29), Box(10, 10, 28, 28)},
      {"whole target", 0, 0, 12, 12, solid, Frame(0, 0, 11, 11), Box(1, 1, 10, 10)},
      {"huge", INT_MIN, INT_MIN, INT_MAX, INT_MAX, solid, {}, Box(0, 0, 11, 11)},
  };
  const QRgb pen = qRgb(10, 20, 30);
  const QRgb brush = qRgb(200, 100, 50);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = FilledImage(12, 12);
    TCanvas canvas(&image);
    canvas.Pen.Color = RGB(10, 20, 30);
    canvas.Brush.Color = RGB(200, 100, 50);
    canvas.Brush.Style = c.style;
    canvas.MoveTo(1, 2);
    canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(canvas.PenPos.X, 1);
    EXPECT_EQ(canvas.PenPos.Y, 2);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const QRgb want = c.outline.count({x, y}) ? pen : c.interior.count({x, y}) ? brush : kWhite;
        ASSERT_EQ(image.pixel(x, y), want) << x << "," << y;
      }
  }
}

TEST(CanvasColor, RedIsTheLowByte) {
  EXPECT_EQ(ToQRgb(clRed), qRgb(255, 0, 0));
  EXPECT_EQ(ToQRgb(clBlue), qRgb(0, 0, 255));
  EXPECT_EQ(ToQRgb(0xF7F7F7), qRgb(247, 247, 247));
  EXPECT_EQ(ToQRgb(RGB(1, 2, 3)), qRgb(1, 2, 3));
  EXPECT_EQ(ToQRgb(static_cast<TColor>(0x7F123456)), qRgb(0x56, 0x34, 0x12));
  EXPECT_EQ(FromQRgb(qRgb(1, 2, 3)), RGB(1, 2, 3));
}

// ---------------------------------------------------------------- fonts and text

TEST(CanvasFont, PointsArePixelsAtNinetySixPerInch) {
  const struct {
    int points, pixels;
  } sizes[] = {{8, 11}, {9, 12}, {10, 13}, {11, 15}, {12, 16}, {14, 19}, {0, 1}, {-5, 1}};
  for (const auto& s : sizes) {
    TFont font;
    font.Size = s.points;
    EXPECT_EQ(FontPixelSize(font), s.pixels) << s.points;
    EXPECT_EQ(ToQFont(font).pixelSize(), s.pixels) << s.points;
    EXPECT_EQ(font.Size, s.points);
  }
  TFont font;
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Name, "MS Sans Serif");
}

TEST(CanvasFont, MissingFacesFallBackToTheSystemSansSerif) {
  QFont generic;
  generic.setStyleHint(QFont::SansSerif);
  generic.setFamily("sans-serif");
  const QString sans = QFontInfo(generic).family();
  for (const char* face : {"MS Sans Serif", "Sans Serif"}) {
    TFont font;
    font.Name = face;
    EXPECT_EQ(QFontInfo(ToQFont(font)).family(), sans) << face;
  }
  TFont bold;
  bold.Bold = true;
  EXPECT_TRUE(QFontInfo(ToQFont(bold)).bold());
  EXPECT_EQ(ToQFont(bold).styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
}

class CanvasText : public testing::Test {
 protected:
  QImage image = FilledImage(120, 60);
  TCanvas canvas{&image};
  const QRgb brush = qRgb(0, 200, 0);
  const QRgb ink = qRgb(0, 0, 255);

  void SetUp() override {
    canvas.Brush.Color = RGB(0, 200, 0);
    canvas.Font.Color = RGB(0, 0, 255);
  }
};

TEST_F(CanvasText, MeasuresAndMovesThePenByTheWidth) {
  EXPECT_EQ(canvas.TextWidth(""), 0);
  EXPECT_GT(canvas.TextWidth("Zeit in ms"), canvas.TextWidth("Zeit"));
  const int h = canvas.TextHeight("x");
  EXPECT_GE(h, 11);
  EXPECT_EQ(canvas.TextHeight("Ag"), h);
  for (const char* text : {"", "Ti", "-100", "µs", "·10^3"}) {
    canvas.TextOut(7, 9, text);
    EXPECT_EQ(canvas.PenPos.X, 7 + canvas.TextWidth(text)) << text;
    EXPECT_EQ(canvas.PenPos.Y, 9) << text;
  }
  const int regular = canvas.TextWidth("Auslenkung");
  canvas.Font.Bold = true;
  EXPECT_GT(canvas.TextWidth("Auslenkung"), regular);
  canvas.Font.Size = 11;
  EXPECT_EQ(canvas.Font.Size, 11);
  EXPECT_GT(canvas.TextHeight("x"), h);
}

TEST_F(CanvasText, FillsTheCellUnlessTheBrushIsClear) {
  const int x = 10, y = 20;
  canvas.TextOut(x, y, "Tg 42");
  const int w = canvas.TextWidth("Tg 42"), h = canvas.TextHeight("Tg 42");
  SavePng(image, "canvas_text_solid");
  // Inside the cell only brush and ink; outside untouched; no blended colours.
  int inked = 0;
  for (int py = 0; py < image.height(); ++py)
    for (int px = 0; px < image.width(); ++px) {
      const QRgb c = image.pixel(px, py);
      const bool inCell = px >= x && px < x + w && py >= y && py < y + h;
      if (inCell) {
        ASSERT_TRUE(c == brush || c == ink) << px << "," << py;
        inked += c == ink;
      } else {
        ASSERT_EQ(c, kWhite) << px << "," << py;
      }
    }
  EXPECT_GT(inked, 10);

  // The same text with a clear brush: the same ink, nothing else.
  QImage clear = FilledImage(120, 60);
  TCanvas other(&clear);
  other.Font.Color = canvas.Font.Color;
  other.Brush.Style = TBrushStyle::bsClear;
  other.TextOut(x, y, "Tg 42");
  EXPECT_EQ(PixelsOf(clear, ink), PixelsOf(image, ink));
  EXPECT_EQ(PixelsOf(clear, ink).size() + PixelsOf(clear, kWhite).size(), 120u * 60u);
}

TEST_F(CanvasText, TextPartlyOffTheEdgesIsClipped) {
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {-8, -5}, {110, 50}, {-3, 55}, {INT_MAX, 0}, {INT_MIN, INT_MIN}, {0, INT_MAX}}) {
    canvas.TextOut(x, y, "Wg");
    canvas.Font.Escapement = 900;
    canvas.TextOut(x, y, "Wg");
    canvas.Font.Escapement = 450;
    canvas.TextOut(x, y, "Wg");
    canvas.Font.Escapement = 0;
  }
  canvas.TextOut(INT_MAX - 2, 0, "Wide text");
  EXPECT_EQ(canvas.PenPos.X, INT_MAX);
  EXPECT_FALSE(PixelsOf(image, ink).empty());
}

// Renders text turned by `escapement` at (x, y) on a fresh image; the brush
// marks the cell.
QImage Turned(int escapement, int x, int y, const char* text, int w = 80, int h = 80) {
  QImage image = FilledImage(w, h);
  TCanvas canvas(&image);
  canvas.Brush.Color = RGB(0, 200, 0);
  canvas.Font.Escapement = escapement;
  canvas.TextOut(x, y, text);
  EXPECT_EQ(canvas.PenPos.X, x + canvas.TextWidth(text));
  EXPECT_EQ(canvas.PenPos.Y, y);
  return image;
}

TEST(CanvasTurnedText, ReadsUpwardWithGlyphTopsFacingLeft) {
  QImage probe = FilledImage(1, 1);
  TCanvas measure(&probe);
  const int w = measure.TextWidth("Ti"), h = measure.TextHeight("Ti");
  const int x = 20, y = 60;
  const QImage turned = Turned(900, x, y, "Ti");
  SavePng(turned, "canvas_text_turned");
  // The cell covers columns x .. x+h-1 and rows y-w+1 .. y, nothing else.
  const PixelSet changed = [&] {
    PixelSet s;
    for (int py = 0; py < turned.height(); ++py)
      for (int px = 0; px < turned.width(); ++px)
        if (turned.pixel(px, py) != kWhite) s.insert({px, py});
    return s;
  }();
  EXPECT_EQ(changed, Box(x, y - w + 1, x + h - 1, y));
  // It is the upright rendering turned a quarter counter-clockwise.
  const QImage upright = Turned(0, 0, 0, "Ti", w, h);
  const QImage expected = upright.transformed(QTransform().rotate(-90));
  EXPECT_EQ(turned.copy(x, y - w + 1, h, w), expected.convertToFormat(turned.format()));
  // The first glyph is at the bottom: "T" alone inks only the lower rows of "Ti".
  const int wT = measure.TextWidth("T");
  const PixelSet tInk = PixelsOf(Turned(900, x, y, "T"), kBlack);
  ASSERT_FALSE(tInk.empty());
  for (const auto& p : tInk) EXPECT_GT(p.second, y - wT) << p.first << "," << p.second;
  // Its bar (the glyph's top) is on the left: the leftmost inked column holds the
  // longest run of ink.
  std::map<int, int> perColumn;
  for (const auto& p : tInk) ++perColumn[p.first];
  int best = 0, bestColumn = 0;
  for (const auto& [col, count] : perColumn)
    if (count > best) best = count, bestColumn = col;
  EXPECT_EQ(bestColumn, perColumn.begin()->first);
}

TEST(CanvasTurnedText, QuarterTurnsAreExactRotations) {
  QImage probe = FilledImage(1, 1);
  TCanvas measure(&probe);
  const char* text = "Zeit";
  const int w = measure.TextWidth(text), h = measure.TextHeight(text);
  const QImage upright = Turned(0, 0, 0, text, w, h);
  const int x = 40, y = 40;
  // 180 degrees: the cell runs left and up from (x, y).
  EXPECT_EQ(Turned(1800, x, y, text).copy(x - w + 1, y - h + 1, w, h),
            upright.transformed(QTransform().rotate(180)).convertToFormat(upright.format()));
  // 270 degrees (and -90): reads downward, tops facing right.
  const QImage down =
      upright.transformed(QTransform().rotate(90)).convertToFormat(upright.format());
  EXPECT_EQ(Turned(2700, x, y, text).copy(x - h + 1, y, h, w), down);
  EXPECT_EQ(Turned(-900, x, y, text).copy(x - h + 1, y, h, w), down);
  EXPECT_EQ(Turned(3600 + 900, x, y, text), Turned(900, x, y, text));
}

TEST(CanvasTurnedText, OtherAnglesTurnAboutThePoint) {
  QImage probe = FilledImage(1, 1);
  TCanvas measure(&probe);
  const char* text = "Zeit in ms";
  const int w = measure.TextWidth(text), h = measure.TextHeight(text);
  const int x = 20, y = 60;
  const QImage slanted = Turned(450, x, y, text);
  SavePng(slanted, "canvas_text_45");
  // Every changed pixel, turned back by 45 degrees about (x, y), lies in the
  // upright cell (give or take a pixel), and the cell is mostly covered.
  int changed = 0;
  const double c = std::cos(measure::kPi / 4), s = std::sin(measure::kPi / 4);
  for (int py = 0; py < slanted.height(); ++py)
    for (int px = 0; px < slanted.width(); ++px) {
      const QRgb colour = slanted.pixel(px, py);
      ASSERT_TRUE(colour == kWhite || colour == kBlack || colour == qRgb(0, 200, 0));
      if (colour == kWhite) continue;
      ++changed;
      const double dx = px + 0.5 - x, dy = py + 0.5 - y;
      const double u = c * dx - s * dy;  // along the text
      const double v = s * dx + c * dy;  // down the glyphs
      EXPECT_GE(u, -1.5);
      EXPECT_LE(u, w + 1.5);
      EXPECT_GE(v, -1.5);
      EXPECT_LE(v, h + 1.5);
    }
  EXPECT_GT(changed, w * h * 9 / 10);
  EXPECT_FALSE(PixelsOf(slanted, kBlack).empty());
}

// ---------------------------------------------------------------- text too large to render

// Draws `text` at (10, 50) on a fresh white 120 x 60 image with a green brush
// and returns whether any pixel changed; the pen must have moved by the width.
bool DrawsAnything(int points, int escapement, const std::string& text) {
  QImage image = FilledImage(120, 60);
  TCanvas canvas(&image);
  canvas.Brush.Color = RGB(0, 200, 0);
  canvas.Font.Size = points;
  canvas.Font.Escapement = escapement;
  canvas.TextOut(10, 50, text);
  EXPECT_EQ(canvas.PenPos.X, 10 + canvas.TextWidth(text));
  EXPECT_EQ(canvas.PenPos.Y, 50);
  return PixelsOf(image, kWhite).size() != 120u * 60u;
}

std::string Repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// Text larger than any target draws nothing and moves the pen as usual. Without
// the bound these took seconds and gigabytes each, and the largest asked for a
// picture that could not be had and then read through it.
TEST(CanvasHugeText, DrawsNothingAndMovesThePen) {
  const struct {
    int points;
    int escapement;
    int copies;  // of "Zeit in ms"
  } cases[] = {
      {INT_MAX, 0, 1}, {INT_MAX, 900, 1}, {INT_MAX, 2700, 1}, {INT_MAX, 450, 1},
      {1200, 900, 1},  {1200, 1800, 1},   {1200, 3300, 1},    {INT_MAX, 900, 500},
      {40, 900, 2000}, {40, 0, 2000},     {40, 100, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " pt at " << c.escapement << ", " << c.copies);
    EXPECT_FALSE(DrawsAnything(c.points, c.escapement, Repeated("Zeit in ms", c.copies)));
  }
}

// Upright and quarter-turned text goes through a picture of (w + 2h) x 3h
// pixels for a cell of w x h: text is drawn up to the font size at which that
// reaches the bound, and not beyond.
TEST(CanvasHugeText, TheBoundIsThePictureOfTheCell) {
  const std::string text = "Wg";
  QImage probe = FilledImage(1, 1);
  TCanvas measure(&probe);
  auto picture = [&](int points) {
    measure.Font.Size = points;
    const long long w = measure.TextWidth(text), h = measure.TextHeight(text);
    return (w + 2 * h) * (3 * h);
  };
  int points = 20;
  while (picture(points) <= kMaxTextPicturePixels) ++points;
  ASSERT_GT(points, 200) << "a bound this low would cut off ordinary large labels";
  for (int escapement : {0, 900}) {
    SCOPED_TRACE(escapement);
    EXPECT_TRUE(DrawsAnything(points - 1, escapement, text));
    EXPECT_FALSE(DrawsAnything(points, escapement, text));
  }
}

// ---------------------------------------------------------------- bitmaps onto images

class CanvasDraw : public testing::Test {
 protected:
  TBitmap bitmap;
  void SetUp() override {
    bitmap.SetSize(5, 4);
    std::vector<TPaletteEntry> table(256);
    for (int i = 0; i < 256; ++i)
      table[i] = TPaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    bitmap.SetColorTable(0, 256, table.data());
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 5; ++c) bitmap.ScanLine(r)[c] = uint8_t(40 * r + c);
  }
  static QRgb Colour(int index) { return qRgb(index / 2, 255 - index, index); }
  // The image after drawing the bitmap at (x, y) on a 10 x 8 white image.
  static void Check(const QImage& image, int x, int y) {
    for (int py = 0; py < image.height(); ++py)
      for (int px = 0; px < image.width(); ++px) {
        const long long c = static_cast<long long>(px) - x, r = static_cast<long long>(py) - y;
        const bool inside = c >= 0 && c < 5 && r >= 0 && r < 4;
        ASSERT_EQ(image.pixel(px, py), inside ? Colour(int(40 * r + c)) : kWhite)
            << px << "," << py;
      }
  }
};

TEST_F(CanvasDraw, CopiesThroughTheColourTableClippedToTheTarget) {
  const std::pair<int, int> places[] = {{2, 3},  {0, 0}, {-2, -1},           {7, 6},      {-5, 0},
                                        {10, 0}, {0, 8}, {INT_MIN, INT_MAX}, {INT_MAX, 2}};
  for (const auto& [x, y] : places) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    for (auto format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888}) {
      QImage image(10, 8, format);
      image.fill(kWhite);
      TCanvas canvas(&image);
      canvas.Draw(x, y, bitmap);
      Check(image, x, y);
    }
  }
}

TEST_F(CanvasDraw, EmptyBitmapsAndNullImagesDrawNothing) {
  TBitmap empty;
  QImage image = FilledImage(10, 8);
  TCanvas canvas(&image);
  canvas.Draw(0, 0, empty);
  EXPECT_EQ(PixelsOf(image, kWhite).size(), 80u);
  QImage null;
  TCanvas nothing(&null);
  nothing.Draw(0, 0, bitmap);
  nothing.MoveTo(0, 0);
  nothing.LineTo(5, 5);
  nothing.Rectangle(0, 0, 5, 5);
  nothing.TextOut(0, 0, "x");
  EXPECT_TRUE(null.isNull());
}

// ---------------------------------------------------------------- drawing again

// A bitmap drawn again onto the same image must leave exactly what a copy of the
// whole bitmap leaves, whatever happened in between. Each case runs a sequence
// of steps on one long-lived canvas and on a reference where every copy comes
// from a fresh canvas (which knows nothing of earlier copies).
struct Redraw {
  QImage image = FilledImage(61, 23);
  TBitmap bitmap;
  TBitmap other;
  std::mt19937 random{7};

  Redraw() {
    for (TBitmap* b : {&bitmap, &other}) {
      b->SetSize(45, 13);  // neither a multiple of 8 nor of 32 wide
      std::array<TPaletteEntry, 256> table{};
      for (int i = 0; i < 256; ++i)
        table[i] = TPaletteEntry{uint8_t(i), uint8_t(i * 7), uint8_t(255 - i), 0};
      b->SetColorTable(0, 256, table.data());
    }
    Scribble(bitmap, 1000);
    Scribble(other, 1000);
  }
  // Changes `count` random pixels, some to the value they have.
  void Scribble(TBitmap& b, int count) {
    for (int k = 0; k < count; ++k) {
      const int r = int(random() % b.Height());
      const int c = int(random() % b.Width());
      b.ScanLine(r)[c] = uint8_t(random() % 4 == 0 ? b.ScanLine(r)[c] : random());
    }
  }
};

enum class Between {
  kNothing,
  kFewPixels,
  kLine,
  kRectangle,
  kText,
  kPalette,
  kMoved,
  kResized,
  kOtherBitmap,
  kImageFilled,
  kImagePainted,
  kTargetChanged,
  kPartlyOutside,
};

TEST(CanvasDrawAgain, EqualsAWholeCopyWhateverHappenedInBetween) {
  const struct {
    const char* name;
    Between between;
  } cases[] = {
      {"nothing changed", Between::kNothing},
      {"a few pixels changed", Between::kFewPixels},
      {"a line on the canvas", Between::kLine},
      {"a rectangle on the canvas", Between::kRectangle},
      {"text on the canvas", Between::kText},
      {"a colour table change", Between::kPalette},
      {"a different place", Between::kMoved},
      {"a resized bitmap", Between::kResized},
      {"another bitmap at the same place", Between::kOtherBitmap},
      {"the image filled directly", Between::kImageFilled},
      {"the image painted with QPainter", Between::kImagePainted},
      {"the target declared changed", Between::kTargetChanged},
      {"partly outside the image", Between::kPartlyOutside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Redraw kept;       // one canvas for everything
    Redraw reference;  // a fresh canvas for every copy
    TCanvas canvas(&kept.image);
    int x = c.between == Between::kPartlyOutside ? -7 : 5;
    int y = c.between == Between::kPartlyOutside ? 15 : 4;
    canvas.Draw(x, y, kept.bitmap);
    TCanvas(&reference.image).Draw(x, y, reference.bitmap);
    ASSERT_EQ(kept.image, reference.image);
    for (int round = 0; round < 3; ++round) {
      const TBitmap* source = &kept.bitmap;
      const TBitmap* referenceSource = &reference.bitmap;
      for (Redraw* r : {&kept, &reference}) {
        r->Scribble(r->bitmap, c.between == Between::kFewPixels ? 3 : 40);
        TCanvas fresh(&r->image);
        TCanvas& on = r == &kept ? canvas : fresh;
        switch (c.between) {
          case Between::kLine:
            on.MoveTo(0, 0);
            on.LineTo(60, 22);
            break;
          case Between::kRectangle:
            on.Rectangle(10, 6, 30, 12);
            break;
          case Between::kText:
            on.TextOut(8, 5, "Wave");
            break;
          case Between::kPalette: {
            TPaletteEntry entry{1, 2, 3, 0};
            r->bitmap.SetColorTable(r->bitmap.ScanLine(0)[0], 1, &entry);
            break;
          }
          case Between::kMoved:
            ++x;
            break;
          case Between::kResized:
            r->bitmap.SetSize(44, 13);
            r->Scribble(r->bitmap, 600);
            break;
          case Between::kOtherBitmap:
            break;
          case Between::kImageFilled:
            r->image.fill(qRgb(1, 2, 3));
            break;
          case Between::kImagePainted: {
            QPainter painter(&r->image);
            painter.fillRect(0, 0, 30, 10, QColor(9, 8, 7));
            break;
          }
          case Between::kTargetChanged:
            on.TargetChanged();
            break;
          default:
            break;
        }
      }
      if (c.between == Between::kOtherBitmap && round % 2 == 0) {
        source = &kept.other;
        referenceSource = &reference.other;
      }
      canvas.Draw(x, y, *source);
      TCanvas(&reference.image).Draw(x, y, *referenceSource);
      ASSERT_EQ(kept.image, reference.image) << "round " << round;
    }
  }
}

// Pixels written straight into the image through a pointer kept from before a
// copy (no mutable access after it) are not noticed by the image; declaring
// them makes the next copy a whole one.
TEST(CanvasDrawAgain, TargetChangedMakesTheNextCopyWhole) {
  Redraw kept;
  TCanvas canvas(&kept.image);
  canvas.Draw(5, 4, kept.bitmap);
  QRgb* pixels = reinterpret_cast<QRgb*>(kept.image.bits());
  canvas.Draw(5, 4, kept.bitmap);                      // the image now holds the copy, unaltered
  pixels[4 * kept.image.width() + 5] = qRgb(1, 1, 1);  // behind the canvas's back
  canvas.TargetChanged();
  canvas.Draw(5, 4, kept.bitmap);
  Redraw reference;
  TCanvas(&reference.image).Draw(5, 4, reference.bitmap);
  EXPECT_EQ(kept.image, reference.image);
}

// Text drawn again comes from the rendering kept of its first drawing; it must
// look exactly like text rendered afresh, in the colours and brush of the
// moment, and more distinct labels than are kept must not mix up.
TEST(CanvasTextAgain, RepeatedLabelsLookLikeFreshOnes) {
  struct Label {
    std::string text;
    bool bold;
    int size;
    TBrushStyle brush;
    TColor colour;
    int escapement;
  };
  std::vector<Label> labels;
  for (int k = 0; k < 12; ++k)
    labels.push_back(
        {"Trigger: " + std::to_string(k) + ".00 ms", false, 8, TBrushStyle::bsSolid, clBlack, 0});
  labels.push_back({"Trigger: 3.00 ms", true, 8, TBrushStyle::bsSolid, clBlack, 0});
  labels.push_back({"Trigger: 3.00 ms", false, 10, TBrushStyle::bsSolid, clBlack, 0});
  labels.push_back({"Trigger: 3.00 ms", false, 8, TBrushStyle::bsClear, clBlack, 0});
  labels.push_back({"Trigger: 3.00 ms", false, 8, TBrushStyle::bsSolid, clRed, 0});
  labels.push_back({"Trigger: 3.00 ms", false, 8, TBrushStyle::bsSolid, clBlack, 900});
  labels.push_back({"Trigger: 3.00 ms", false, 8, TBrushStyle::bsSolid, clBlue, 1800});
  labels.push_back({"Trigger: 3.00 ms", false, 8, TBrushStyle::bsSolid, clBlack, 450});
  labels.push_back({"", false, 8, TBrushStyle::bsSolid, clBlack, 0});
  std::mt19937 random(3);
  std::vector<int> order;
  for (int k = 0; k < 120; ++k) order.push_back(int(random() % labels.size()));
  QImage kept = FilledImage(200, 200, qRgb(200, 210, 220));
  TCanvas canvas(&kept);
  for (int k : order) {
    const Label& l = labels[k];
    const int x = int(random() % 180) - 20;
    const int y = int(random() % 180) + 10;
    auto draw = [&](TCanvas& on) {
      on.Font.Bold = l.bold;
      on.Font.Size = l.size;
      on.Font.Color = l.colour;
      on.Font.Escapement = l.escapement;
      on.Brush.Style = l.brush;
      on.Brush.Color = TColor(0x10203 * k);
      on.TextOut(x, y, l.text);
    };
    QImage reference = kept.copy();
    TCanvas fresh(&reference);
    draw(fresh);
    draw(canvas);
    ASSERT_EQ(kept, reference) << l.text << " bold " << l.bold << " size " << l.size << " angle "
                               << l.escapement;
  }
}

}  // namespace
