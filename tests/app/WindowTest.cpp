// The measurement window: its controls, the one-time set-up and the handlers
// that change the measurement state.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <string>

#include "app/Main.h"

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
  // 2 pixels) and the outer size becomes 943 x 363.
  form.show();
  QTest::qWait(20);
  if (form.frameGeometry().size() != form.size()) {
    EXPECT_EQ(form.frameGeometry().size(), QSize(943, 363));
  } else {
    EXPECT_EQ(form.size(), QSize(943 - 8, 363 - 34));
  }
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

TEST_F(WindowTest, ColourTableMixesRedAndBlueLevels) {
  const struct {
    int index, red, green, blue;
  } entries[] = {{0x00, 0, 0, 0},       {0xFF, 247, 247, 247}, {0xF0, 247, 0, 0},
                 {0x0F, 0, 0, 247},     {0xEE, 231, 231, 231}, {0x5A, 82, 0, 165},
                 {0xAA, 165, 165, 165}, {0xDF, 214, 214, 247}, {0xFD, 247, 214, 214},
                 {0x0E, 0, 0, 231},     {0xA0, 165, 0, 0},     {0xDD, 214, 214, 214}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.index);
    const TPaletteEntry& p = form.PlotPalette[e.index];
    EXPECT_EQ(p.Red, e.red);
    EXPECT_EQ(p.Green, e.green);
    EXPECT_EQ(p.Blue, e.blue);
    EXPECT_EQ(p.Reserved, 0);
  }
  // All 256 entries went into the bitmap's colour table.
  const auto& table = form.PlotBitmap->ColorTable();
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table[i].Red, form.PlotPalette[i].Red);
    EXPECT_EQ(table[i].Green, form.PlotPalette[i].Green);
    EXPECT_EQ(table[i].Blue, form.PlotPalette[i].Blue);
  }
}

TEST_F(WindowTest, BitmapAndRowTable) {
  ASSERT_NE(form.PlotBitmap, nullptr);
  EXPECT_EQ(form.PlotBitmap->Width(), 860);
  EXPECT_EQ(form.PlotBitmap->Height(), 202);
  for (int r = 0; r < 202; ++r) {
    ASSERT_EQ(form.PlotRows[r], form.PlotBitmap->ScanLine(r)) << r;
  }
  for (size_t r = 202; r < form.PlotRows.size(); ++r) {
    ASSERT_EQ(form.PlotRows[r], nullptr) << r;
  }
}

TEST_F(WindowTest, ScaleSettingsAfterCreation) {
  const Tscale& a = *form.AmplitudeScale;
  const Tscale& t = *form.TimeScale;
  EXPECT_EQ(a.Canvas, &form.PaintBox1->Canvas());
  EXPECT_EQ(t.Canvas, &form.PaintBox1->Canvas());
  EXPECT_EQ(a.Orientation, 3);
  EXPECT_EQ(t.Orientation, 1);
  EXPECT_EQ(a.TitleGap, 35);
  EXPECT_EQ(t.TitleGap, 25);
  EXPECT_TRUE(a.Visible);
  EXPECT_TRUE(t.Visible);
  EXPECT_EQ(a.ValueMin, -100.0);
  EXPECT_EQ(a.ValueMax, 100.0);
  EXPECT_EQ(t.ValueMin, 0.0);
  EXPECT_EQ(t.ValueMax, 92.8);
  EXPECT_EQ(a.Title, "Auslenkung in %");
  EXPECT_EQ(t.Title, "Zeit in ms");
  EXPECT_EQ(a.Area.Left, 0);
  EXPECT_EQ(a.Area.Top, 5);
  EXPECT_EQ(a.Area.Right, 50);
  EXPECT_EQ(a.Area.Bottom, 205);
  EXPECT_EQ(t.Area.Left, 50);
  EXPECT_EQ(t.Area.Top, 205);
  EXPECT_EQ(t.Area.Right, 910);
  EXPECT_EQ(t.Area.Bottom, 249);
  EXPECT_EQ(a.LabelFactor, 0.0);
  EXPECT_EQ(t.LabelFactor, 0.0);
  EXPECT_EQ(a.TitleColor, 0);
  EXPECT_EQ(t.TitleColor, 0);
}

TEST_F(WindowTest, FreshStateIsZeroedApartFromWhatCreationSets) {
  EXPECT_EQ(form.TriggerTime, 0.0f);
  EXPECT_EQ(form.ShiftMs, 0);
  EXPECT_EQ(form.ZeroOffset, 0.0f);
  for (float s : form.LeftSamples) ASSERT_EQ(s, 0.0f);
  for (float s : form.RightSamples) ASSERT_EQ(s, 0.0f);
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
