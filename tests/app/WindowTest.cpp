// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement window: its controls, what its set-up shows (the scales, the
// plot's place and colours, a silent first plot) and the handlers that change
// the measurement state.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/scope/Main.h"

namespace {

class WindowTest : public ::testing::Test {
 protected:
  TForm1 form;
};

struct ControlRow {
  const char* name;
  const char* className;
  QRect geometry;
  const char* caption;  // nullptr: no caption
  bool visible;
  int checked;  // -1: not a check box
  bool sizesToText;
};

QString CaptionOf(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return QString();
}

TEST_F(WindowTest, EveryControlHasItsPlaceCaptionAndState) {
  const ControlRow rows[] = {
      {"StartButton", "QToolButton", {8, 8, 89, 41}, "&Start", true, -1, false},
      {"PauseButton", "QToolButton", {8, 8, 89, 41}, "Pau&se", false, -1, false},
      {"Label1", "QLabel", {414, 33, 22, 13}, "0 ms", true, -1, true},
      {"PaintBox1", "TPaintBox", {8, 64, 910, 249}, nullptr, true, -1, false},
      {"Label2", "QLabel", {414, 13, 68, 13}, "Verschiebung:", true, -1, true},
      {"CheckBoxL", "QCheckBox", {112, 8, 33, 17}, "&L", true, 1, false},
      {"CheckBoxR", "QCheckBox", {144, 8, 41, 17}, "&R", true, 1, false},
      {"CheckBoxMicR", "QCheckBox", {111, 32, 46, 17}, "&Mic R", true, 0, false},
      {"Button1",
       "TWrapButton",
       {184, 8, 105, 41},
       "Skala &nullssetzen bei Trigger",
       true,
       -1,
       false},
      {"ScrollBarShift", "QScrollBar", {496, 8, 422, 41}, nullptr, true, -1, false},
      {"Button2", "TWrapButton", {304, 8, 89, 41}, "&Triggerschwelle bei 20%", true, -1, false},
  };
  form.show();
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto* widget = form.findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->inherits(row.className));
    EXPECT_EQ(widget->parentWidget(), &form);
    if (row.sizesToText) {
      // Labels keep their corner and grow with their text, never below the design.
      EXPECT_EQ(widget->pos(), row.geometry.topLeft());
      EXPECT_GE(widget->width(), row.geometry.width());
      EXPECT_GE(widget->height(), row.geometry.height());
      EXPECT_GE(widget->width(), widget->fontMetrics().horizontalAdvance(CaptionOf(widget)));
    } else {
      EXPECT_EQ(widget->geometry(), row.geometry);
    }
    if (row.caption) {
      EXPECT_EQ(CaptionOf(widget).toStdString(), row.caption);
    }
    EXPECT_EQ(widget->isVisible(), row.visible);
    if (row.checked >= 0) {
      EXPECT_EQ(qobject_cast<QCheckBox*>(widget)->isChecked(), row.checked == 1);
      // Box and caption fit whole into the designed width.
      QString shown = CaptionOf(widget);
      shown.remove('&');
      const QStyle* style = widget->style();
      EXPECT_LE(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) +
                    style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget) +
                    widget->fontMetrics().horizontalAdvance(shown),
                widget->width());
    }
  }

  // The members are the controls of the same names.
  EXPECT_EQ(form.StartButton->objectName(), "StartButton");
  EXPECT_EQ(form.PauseButton->objectName(), "PauseButton");
  EXPECT_EQ(form.Label1->objectName(), "Label1");
  EXPECT_EQ(form.Label2->objectName(), "Label2");
  EXPECT_EQ(form.CheckBoxL->objectName(), "CheckBoxL");
  EXPECT_EQ(form.CheckBoxR->objectName(), "CheckBoxR");
  EXPECT_EQ(form.CheckBoxMicR->objectName(), "CheckBoxMicR");
  EXPECT_EQ(form.PaintBox1->objectName(), "PaintBox1");
  EXPECT_EQ(form.Button1->objectName(), "Button1");
  EXPECT_EQ(form.Button2->objectName(), "Button2");
  EXPECT_EQ(form.ScrollBarShift->objectName(), "ScrollBarShift");

  EXPECT_EQ(form.CheckBoxMicR->layoutDirection(), Qt::RightToLeft);  // caption left of the box
  EXPECT_EQ(form.CheckBoxL->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(form.ScrollBarShift->orientation(), Qt::Horizontal);
  EXPECT_EQ(form.ScrollBarShift->minimum(), 0);
  EXPECT_EQ(form.ScrollBarShift->maximum(), 20);
  EXPECT_EQ(form.ScrollBarShift->pageStep(), 2);
  EXPECT_EQ(form.ScrollBarShift->value(), 19);
  for (QToolButton* speed : {form.StartButton, form.PauseButton}) {
    EXPECT_TRUE(speed->autoRaise());
    EXPECT_EQ(speed->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(speed->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(speed->icon().isNull());
  }
}

TEST_F(WindowTest, WindowSettings) {
  EXPECT_EQ(form.windowTitle(), "Zerdak");
  EXPECT_EQ(form.objectName(), "Form1");
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_TRUE(form.autoFillBackground());
  EXPECT_EQ(form.font().pixelSize(), 11);
  EXPECT_EQ(form.font().families().value(0), "MS Sans Serif");
  EXPECT_FALSE(form.windowIcon().isNull());
  // Until a frame is known, the client area is the outer size less a typical frame.
  EXPECT_EQ(form.size(), QSize(943 - 8, 363 - 34));
  EXPECT_EQ(form.pos(), QPoint(263, 77));
  // Once shown, the real frame is known (the offscreen platform reports one of
  // 2 pixels all round) and the outer size becomes 943 x 363.
  form.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry().size() == QSize(943, 363); }));
  EXPECT_EQ(form.size(), QSize(943 - 4, 363 - 4));
}

TEST_F(WindowTest, ControlsAreStackedInCreationOrderAndTabbedInTabOrder) {
  QStringList created;
  for (QObject* child : form.children()) {
    if (child->isWidgetType()) created << child->objectName();
  }
  const QStringList expected = {"StartButton", "PauseButton",    "Label1",    "PaintBox1",
                                "Label2",      "CheckBoxL",      "CheckBoxR", "CheckBoxMicR",
                                "Button1",     "ScrollBarShift", "Button2"};
  EXPECT_EQ(created, expected);

  const QWidget* tabOrder[] = {form.CheckBoxL, form.CheckBoxR,      form.CheckBoxMicR,
                               form.Button1,   form.ScrollBarShift, form.Button2};
  for (size_t i = 0; i + 1 < std::size(tabOrder); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tabOrder[i]->nextInFocusChain(), tabOrder[i + 1]);
    EXPECT_TRUE(tabOrder[i]->focusPolicy() & Qt::TabFocus);
  }
}

TEST_F(WindowTest, GlyphsAreSixteenPixelsWithSeeThroughGrey) {
  for (QToolButton* button : {form.StartButton, form.PauseButton}) {
    SCOPED_TRACE(button->objectName().toStdString());
    const QImage glyph =
        button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(glyph.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(glyph.pixel(0, 0)), 0);  // the grey background
    int red = 0;
    int black = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const QRgb p = glyph.pixel(x, y);
        if (qAlpha(p) == 255 && p == qRgb(255, 0, 0)) ++red;
        if (qAlpha(p) == 255 && p == qRgb(0, 0, 0)) ++black;
      }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(black, 20);
  }
  const QImage icon =
      form.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(icon.size(), QSize(32, 32));
  EXPECT_EQ(qAlpha(icon.pixel(31, 0)), 0);
  QSet<QRgb> colours;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) colours.insert(icon.pixel(x, y));
  }
  EXPECT_LE(colours.size(), 16);
}

TEST_F(WindowTest, ThresholdButtonCyclesThroughFourThresholds) {
  EXPECT_EQ(form.TriggerThreshold, 20);
  const struct {
    int threshold;
    const char* caption;
  } steps[] = {{40, "&Triggerschwelle bei 40%"},
               {80, "&Triggerschwelle bei 80%"},
               {10, "&Triggerschwelle bei 10%"},
               {20, "&Triggerschwelle bei 20%"},
               {40, "&Triggerschwelle bei 40%"}};
  for (const auto& step : steps) {
    form.Button2->click();
    EXPECT_EQ(form.TriggerThreshold, step.threshold);
    EXPECT_EQ(form.Button2->text().toStdString(), step.caption);
  }
}

TEST_F(WindowTest, AcceleratorsReachTheWrappedButtons) {
  form.show();
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) GTEST_SKIP() << "window cannot be made active here";
  // An accelerator presses the button and clicks it a moment later.
  QTest::keyClick(form.windowHandle(), Qt::Key_T, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.TriggerThreshold == 40; }));
  form.TriggerTime = 5.0f;
  QTest::keyClick(form.windowHandle(), Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.ZeroOffset == 5.0f; }));
  QTest::keyClick(form.windowHandle(), Qt::Key_M, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.CheckBoxMicR->isChecked(); }));
}

TEST_F(WindowTest, ShiftBarSetsShiftInStepsOfFiveUpTo90) {
  EXPECT_EQ(form.ShiftMs, 0);
  EXPECT_EQ(form.Label1->text(), "0 ms");
  const struct {
    int position;
    int shiftMs;
    const char* label;
  } steps[] = {{0, 0, "0 ms"},   {1, 5, "5 ms"},  {18, 90, "90 ms"}, {19, 0, "0 ms"},
               {2, 10, "10 ms"}, {20, 0, "0 ms"}, {17, 85, "85 ms"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.position);
    form.ShiftMs = -1;
    form.ScrollBarShift->setValue(step.position);
    EXPECT_EQ(form.ShiftMs, step.shiftMs);
    EXPECT_EQ(form.Label1->text().toStdString(), step.label);
    EXPECT_GE(form.Label1->width(), form.Label1->fontMetrics().horizontalAdvance(step.label));
  }
}

TEST_F(WindowTest, ZeroingTakesTheLatestTriggerAsAnAbsoluteOffset) {
  const struct {
    float triggerTime;
    float zeroOffset;
    double min, max;
  } presses[] = {
      {-999.0f, 0.0f, 0.0, 92.8},
      {static_cast<float>(441 / 44.1L), 10.0f, -10.0, 82.8},
      {static_cast<float>(882 / 44.1L), 20.0f, -20.0, 72.8},  // replaces, does not add
      {-999.0f, 0.0f, 0.0, 92.8},
      {0.0f, 0.0f, 0.0, 92.8},
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(press.triggerTime);
    form.TriggerTime = press.triggerTime;
    form.Button1Click(form.Button1);
    EXPECT_EQ(form.ZeroOffset, press.zeroOffset);
    EXPECT_DOUBLE_EQ(form.TimeScale->ValueMin, press.min);
    EXPECT_DOUBLE_EQ(form.TimeScale->ValueMax, press.max);
  }
}

TEST_F(WindowTest, ZeroingRepaintsThePaintBoxAtOnce) {
  form.LeftSamples.fill(50.0f);
  form.TriggerTime = -999.0f;
  form.Button1->click();
  // The button's repaint ran the plot (the trigger of the samples is found) and
  // copied it to the paint box at (49, 4).
  EXPECT_EQ(form.TriggerTime, 0.0f);
  const QImage& picture = form.PaintBox1->Picture();
  const QImage plot = form.PlotBitmap->ToImage().convertToFormat(QImage::Format_RGB32);
  for (int r : {0, 50, 100, 201}) {
    for (int c : {0, 1, 430, 859}) {
      SCOPED_TRACE(testing::Message() << c << "," << r);
      EXPECT_EQ(picture.pixel(49 + c, 4 + r), plot.pixel(c, r));
    }
  }
}

TEST_F(WindowTest, PlotValuesShowAsRedAndBlueLevelsThatMixLikeInks) {
  const struct {
    int index, red, green, blue;
  } entries[] = {{0x00, 0, 0, 0},       {0xFF, 247, 247, 247}, {0xF0, 247, 0, 0},
                 {0x0F, 0, 0, 247},     {0xEE, 231, 231, 231}, {0x5A, 82, 0, 165},
                 {0xAA, 165, 165, 165}, {0xDF, 214, 214, 247}, {0xFD, 247, 214, 214},
                 {0x0E, 0, 0, 231},     {0xA0, 165, 0, 0},     {0xDD, 214, 214, 214}};
  // Every value 0..255 in one pixel of the plot, copied to the screen.
  form.show();
  for (int i = 0; i < 256; ++i) form.PlotRows[1 + i / 200][1 + i % 200] = static_cast<uint8_t>(i);
  form.CopyPlotToScreen();
  const QImage& picture = form.PaintBox1->Picture();
  auto shown = [&](int i) { return picture.pixel(49 + 1 + i % 200, 4 + 1 + i / 200); };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.index);
    EXPECT_EQ(shown(e.index), qRgb(e.red, e.green, e.blue));
  }
  // Red follows the high nibble alone and blue the low one, rising with them;
  // green is there only where both are.
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    const QRgb c = shown(i);
    EXPECT_EQ(qRed(c), qRed(shown((i & 0xF0) | 0x0F)));
    EXPECT_EQ(qBlue(c), qBlue(shown(0xF0 | (i & 0x0F))));
    EXPECT_EQ(qGreen(c), qRed(shown((i & (i << 4)) & 0xF0)));
    if ((i & 0x0F) < 15) {
      EXPECT_LT(qBlue(c), qBlue(shown(i + 1)));
    }
    if ((i >> 4) < 15) {
      EXPECT_LT(qRed(c), qRed(shown(i + 16)));
    }
  }
}

// Where `text` stands in `area` of `picture`, written in black by the canvas in
// the window's face or the generic sans-serif one, in any size, bold or not,
// turned by `escapement` (tenths of a degree): the box of its black pixels, all
// of them black there and no other pixel of that box. The area may reach past
// the picture for text that the picture's edge cuts off; at least half of the
// text must show. Empty when it is nowhere in the area.
QRect FindText(const QImage& picture, const QRect& area, const std::string& text, int escapement) {
  const QRgb black = qRgb(0, 0, 0);
  for (int size = 5; size <= 20; ++size) {
    for (const auto& [face, bold] : {std::pair<const char*, bool>{"MS Sans Serif", false},
                                     {"MS Sans Serif", true},
                                     {"Sans Serif", false},
                                     {"Sans Serif", true}}) {
      QImage reference(400, 400, QImage::Format_RGB32);
      reference.fill(Qt::white);
      TCanvas canvas(&reference);
      canvas.Brush.Style = TBrushStyle::bsClear;
      canvas.Font.Name = face;
      canvas.Font.Size = size;
      canvas.Font.Bold = bold;
      canvas.Font.Escapement = escapement;
      canvas.TextOut(20, escapement == 0 ? 20 : 380, text);
      std::vector<QPoint> ink;
      QRect box;
      for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
          if (reference.pixel(x, y) != black) continue;
          ink.emplace_back(x, y);
          box |= QRect(x, y, 1, 1);
        }
      }
      if (ink.empty()) continue;
      for (QPoint& p : ink) p -= box.topLeft();
      for (int top = area.top(); top + box.height() - 1 <= area.bottom(); ++top) {
        for (int left = area.left(); left + box.width() - 1 <= area.right(); ++left) {
          const QRect found(left, top, box.width(), box.height());
          size_t shown = 0;
          bool allBlack = true;
          for (const QPoint& p : ink) {
            const QPoint at = found.topLeft() + p;
            if (!picture.rect().contains(at)) continue;
            if (picture.pixel(at) != black) {
              allBlack = false;
              break;
            }
            ++shown;
          }
          if (!allBlack || 2 * shown < ink.size()) continue;
          size_t blackInBox = 0;
          const QRect visible = found & picture.rect();
          for (int y = visible.top(); y <= visible.bottom(); ++y) {
            for (int x = visible.left(); x <= visible.right(); ++x) {
              blackInBox += picture.pixel(x, y) == black;
            }
          }
          if (blackInBox == shown) return found;
        }
      }
    }
  }
  return QRect();
}

// The plot bitmap's columns (at row 150) and rows (at column 500) that carry
// only a grid line.
std::vector<int> GridColumns(const TForm1& form) {
  std::vector<int> columns;
  for (int c = 0; c < form.PlotBitmap->Width(); ++c) {
    if (form.PlotRows[150][c] == 0xEE) columns.push_back(c);
  }
  return columns;
}
std::vector<int> GridRows(const TForm1& form) {
  std::vector<int> rows;
  for (int r = 0; r < form.PlotBitmap->Height(); ++r) {
    if (form.PlotRows[r][500] == 0xEE) rows.push_back(r);
  }
  return rows;
}

TEST_F(WindowTest, TimeScaleBelowThePlotFrom0To92_8MsWithItsTitle) {
  form.show();
  form.PaintBox1->Repaint();
  const QImage& picture = form.PaintBox1->Picture();
  // A grid line every 5 ms of the plot's 860 columns: at 1 + Round(t / 92.8 * 859).
  std::vector<int> expected;
  for (int t = 0; t <= 90; t += 5) {
    expected.push_back(1 + static_cast<int>(std::nearbyint(t / 92.8 * 859)));
  }
  const std::vector<int> columns = GridColumns(form);
  EXPECT_EQ(columns, expected);
  // Each with its tick mark on the scale right under the plot, and the last
  // labelled 90 beneath it.
  for (int c : columns) EXPECT_EQ(picture.pixel(49 + c, 207), qRgb(0, 0, 0)) << c;
  const QRect below(50, 206, 860, 249 - 206);
  const QRect ninety = FindText(picture, below, "90", 0);
  ASSERT_FALSE(ninety.isEmpty());
  EXPECT_NEAR(ninety.center().x(), 49 + columns.back(), 1);
  const QRect title = FindText(picture, below, "Zeit in ms", 0);
  ASSERT_FALSE(title.isEmpty());
  EXPECT_GT(title.top(), ninety.bottom());       // under the labels
  EXPECT_NEAR(title.center().x(), 50 + 430, 2);  // in the middle of the axis
}

TEST_F(WindowTest, AmplitudeScaleLeftOfThePlotFromMinus100To100WithItsTitle) {
  form.show();
  form.PaintBox1->Repaint();
  const QImage& picture = form.PaintBox1->Picture();
  // Lines every 20 % up the scale's 200 pixels from -100 % (row 200) to +100 %
  // (row 1), that is at 200 - Round((v + 100) / 200 * 199); those next to the
  // frame and at 0 % (the zero line) carry more than the grid.
  std::vector<int> expected;
  for (int v = 80; v >= -80; v -= 20) {
    if (v != 0) expected.push_back(200 - static_cast<int>(std::nearbyint((v + 100) / 200.0 * 199)));
  }
  const std::vector<int> rows = GridRows(form);
  EXPECT_EQ(rows, expected);
  for (int c : {1, 300, 858}) EXPECT_EQ(form.PlotRows[100][c] & 0xAA, 0x0A) << c;
  // Each with its tick mark on the scale right beside the plot; 0 labelled at
  // the zero line, the ends at the ends.
  for (int r : rows) EXPECT_EQ(picture.pixel(47, 4 + r), qRgb(0, 0, 0)) << r;
  int labelsLeft = 48;
  for (const auto& [text, row] :
       {std::pair<const char*, int>{"0", 100}, {"100", 0}, {"-100", 200}, {"-40", 140}}) {
    SCOPED_TRACE(text);
    const QRect label = FindText(picture, QRect(0, 4 + row - 8, 48, 17), text, 0);
    ASSERT_FALSE(label.isEmpty());
    EXPECT_NEAR(label.center().y(), 4 + row, 1);
    labelsLeft = std::min(labelsLeft, label.left());
  }
  // The title reads upwards, left of the labels, in the middle of the axis; the
  // paint box's left edge cuts off a few of its columns.
  const QRect title = FindText(picture, QRect(-20, 0, 68, 249), "Auslenkung in %", 900);
  ASSERT_FALSE(title.isEmpty());
  EXPECT_LT(title.right(), labelsLeft);
  EXPECT_NEAR(title.center().y(), 5 + 100, 2);
}

TEST_F(WindowTest, ThePlotFillsThePaintBoxRightOfTheAmplitudeScale) {
  form.show();
  form.PaintBox1->Repaint();
  const QImage& picture = form.PaintBox1->Picture();
  const QRgb black = qRgb(0, 0, 0);
  // A black frame 860 x 202 with its top-left corner at (49, 4), the paint box's
  // white right of it and below the scale.
  for (int y = 4; y <= 205; ++y) {
    ASSERT_EQ(picture.pixel(49, y), black) << y;
    ASSERT_EQ(picture.pixel(908, y), black) << y;
    ASSERT_EQ(picture.pixel(909, y), qRgb(255, 255, 255)) << y;
  }
  for (int x = 49; x <= 908; ++x) {
    ASSERT_EQ(picture.pixel(x, 4), black) << x;
    ASSERT_EQ(picture.pixel(x, 205), black) << x;
    ASSERT_EQ(picture.pixel(x, 3), qRgb(255, 255, 255)) << x;
  }
  EXPECT_EQ(picture.pixel(49 + 430, 4 + 50), qRgb(247, 247, 247));
  // A sample at 99 % reaches the row under the frame's top.
  form.LeftSamples[2048] = 99.0f;
  form.paintData();
  EXPECT_EQ(picture.pixel(49 + 430, 4 + 1), qRgb(0, 0, 247));
}

TEST_F(WindowTest, AFreshWindowShowsSilenceAndPlotsTheFirstBufferUnshifted) {
  QLocale::setDefault(QLocale::c());
  form.show();
  form.PaintBox1->Repaint();
  // Both rings silent: the left trace flat on the zero line, nothing else but
  // the grid, and no trigger label.
  for (int c = 1; c <= 858; ++c) ASSERT_EQ(form.PlotRows[100][c], 0x0A) << c;
  for (int r = 102; r <= 200; ++r) {
    for (int c = 1; c <= 858; ++c) {
      ASSERT_TRUE(form.PlotRows[r][c] == 0xFF || form.PlotRows[r][c] == 0xEE) << c << "," << r;
    }
  }
  // A recorded click in frame 441 lands at 10 ms and is labelled as such.
  std::vector<int16_t> buffer(2 * 4096, 0);
  buffer[2 * 441] = 16384;  // 50 %, left channel
  int32_t size = static_cast<int32_t>(buffer.size() * sizeof(int16_t));
  form.AudioIn1BufferFilled(buffer.data(), size);
  EXPECT_EQ(form.TriggerLabelText(), "Trigger: 10.00 ms");
}

TEST_F(WindowTest, ClosingAsksTheCloseQueryAndCloses) {
  form.show();
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(form.isVisible());
}

// For a person to look at: the whole window as it first appears.
TEST_F(WindowTest, RendersWindowToPng) {
  form.show();
  QTest::qWait(50);
  const QImage image = form.grab().toImage();
  EXPECT_EQ(image.size(), form.size());
  const QString path = QDir(ZERDAK_TEST_OUTPUT_DIR).filePath("window.png");
  EXPECT_TRUE(image.save(path));
}

}  // namespace
