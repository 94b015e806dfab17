// SPDX-License-Identifier: GPL-3.0-or-later
// The trace plot in the window: the trigger and its label, what the check box
// and the scales give the plot, zeroing at the trigger, and the whole plot as
// the window draws it, checked on the bytes of the plot bitmap. The plot's own
// arithmetic is checked without a window in TracePlotTest.cpp.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/scope/Main.h"
#include "measure/Pi.h"

namespace {

constexpr int W = 860;
constexpr int H = 202;
constexpr uint8_t kBackground = 0xFF;

class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The label's decimal point follows the default locale; every test starts
    // from "." whatever the process locale is.
    QLocale::setDefault(QLocale::c());
    // No grid and no zero line unless a test asks for them.
    form.TimeScale->MajorLast = -1;
    form.AmplitudeScale->MajorLast = -1;
    form.AmplitudeScale->Visible = false;
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  uint8_t Pixel(int c, int r) const { return form.PlotRows[r][c]; }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes;
    for (int r = 0; r < H; ++r) bytes.insert(bytes.end(), form.PlotRows[r], form.PlotRows[r] + W);
    return bytes;
  }
  // Pixels of the interior whose value differs from `value`, in rows first..last.
  int CountOtherThan(uint8_t value, int first = 1, int last = H - 2) const {
    int n = 0;
    for (int r = first; r <= last; ++r) {
      for (int c = 1; c <= W - 2; ++c) n += Pixel(c, r) != value;
    }
    return n;
  }
  // A plot bitmap holding only the background, the frame and `text` at (x, 185),
  // drawn the way the plot draws its label.
  std::vector<uint8_t> LabelOnly(int x, const std::string& text) const {
    TBitmap reference;
    reference.SetSize(W, H);
    reference.SetColorTable(0, 256, form.PlotPalette.data());
    TCanvas& canvas = reference.Canvas();
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = 0xF7F7F7;
    canvas.Rectangle(0, 0, W, H);
    canvas.TextOut(x, 185, text);
    std::vector<uint8_t> bytes;
    for (int r = 0; r < H; ++r)
      bytes.insert(bytes.end(), reference.ScanLine(r), reference.ScanLine(r) + W);
    return bytes;
  }
  // Rows first..last of two byte images are equal.
  static bool SameRows(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int first,
                       int last) {
    return std::equal(a.begin() + first * W, a.begin() + (last + 1) * W, b.begin() + first * W);
  }

  TForm1 form;
};

// --- The trigger -------------------------------------------------------------

TEST_F(PlotTest, NoTriggerNoLabel) {
  form.LeftSamples.fill(50.0f);
  form.TriggerThreshold = 50;
  form.RenderPlot();
  EXPECT_EQ(form.TriggerTime, -999.0f);
  // Below the trace (row 50 with its blocks) the plot is bare background.
  EXPECT_EQ(CountOtherThan(kBackground, 52, H - 2), 0);
}

TEST_F(PlotTest, LabelShowsTheTriggerRelativeToTheZeroAtTheTrigger) {
  const struct {
    const char* name;
    QLocale locale;
    int index;
    float zeroOffset;
    const char* text;
  } cases[] = {
      {"first sample", QLocale::c(), 0, 0.0f, "Trigger: 0.00 ms"},
      {"10 ms", QLocale::c(), 441, 0.0f, "Trigger: 10.00 ms"},
      {"zeroed at it", QLocale::c(), 441, static_cast<float>(441 / 44.1L), "Trigger: 0.00 ms"},
      {"zeroed, comma", QLocale(QLocale::German, QLocale::Germany), 441,
       static_cast<float>(441 / 44.1L), "Trigger: 0,00 ms"},
      {"before the zero", QLocale(QLocale::German, QLocale::Germany), 441, 20.0f,
       "Trigger: -10,00 ms"},
      {"late", QLocale::c(), 4000, 0.0f, "Trigger: 90.70 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QLocale::setDefault(c.locale);
    form.LeftSamples.fill(0.0f);
    form.LeftSamples[c.index] = 50.0f;
    form.ZeroOffset = c.zeroOffset;
    form.RenderPlot();
    EXPECT_EQ(form.TriggerLabelText(), c.text);
    // At x = Round(W * TriggerTime / 92.8 + 0.5) + 5, on the background colour.
    const int x = static_cast<int>(std::nearbyintl(
                      W * static_cast<long double>(form.TriggerTime) / 92.8L + 0.5L)) +
                  5;
    if (c.index == 0) {
      EXPECT_EQ(x, 5);
    }
    // The trace lies at rows 49..101; below them there is only the label.
    EXPECT_TRUE(SameRows(Bytes(), LabelOnly(x, c.text), 102, H - 1));
    EXPECT_GT(CountOtherThan(kBackground, 185, H - 2), 20);  // the text is there
  }
}

TEST(TriggerTimeText, FourSignificantDigitsTwoDecimals) {
  const struct {
    long double value;
    const char* point;
    const char* text;
  } cases[] = {
      {0.0L, ".", "0.00"},
      {10.0L, ".", "10.00"},
      {10.0L, ",", "10,00"},
      {-10.0L, ",", "-10,00"},
      {0.0226757L, ".", "0.02"},
      {92.857L, ".", "92.86"},
      {92.855L, ".", "92.86"},
      {-4.3249L, ".", "-4.32"},
      {0.125L, ".", "0.13"},
      {-0.125L, ".", "-0.13"},
      {0.004L, ".", "0.00"},
      {-0.004L, ".", "0.00"},
      {0.015625L, ".", "0.02"},
      {123.456L, ".", "123.50"},
      {9999.6L, ".", "10000.00"},
      {99.995L, ".", "100.00"},
      {1234567.0L, ".", "1235000.00"},
      {5.0L, "\xd9\xab",
       "5\xd9\xab"
       "00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(FormatTriggerMs(c.value, c.point), c.text);
  }
  EXPECT_EQ(FormatTriggerMs(std::numeric_limits<long double>::quiet_NaN(), "."), "NAN");
  EXPECT_EQ(FormatTriggerMs(-std::numeric_limits<long double>::infinity(), "."), "-INF");
}

// --- What the window gives the plot ------------------------------------------

TEST_F(PlotTest, RightChannelOnlyWhileCheckBoxMicRIsChecked) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-60.0f, 60.0f);
  for (float& s : form.RightSamples) s = noise(random);
  form.LeftSamples.fill(0.0f);
  form.RenderPlot();
  const std::vector<uint8_t> withRightData = Bytes();
  form.RightSamples.fill(0.0f);
  form.RenderPlot();
  EXPECT_EQ(Bytes(), withRightData);  // nothing of the right channel
  form.CheckBoxMicR->setChecked(true);
  for (float& s : form.RightSamples) s = noise(random);
  form.RenderPlot();
  EXPECT_NE(Bytes(), withRightData);
}

TEST_F(PlotTest, AmplitudeZeroLineWhileItsScaleIsShownTimeZeroLineAlways) {
  form.LeftSamples.fill(80.0f);  // trace at row 20, out of the way
  form.TimeScale->ValueMin = -10.0;
  form.TimeScale->ValueMax = 82.8;
  const struct {
    const char* name;
    bool amplitudeVisible, timeVisible;
    int row;  // -1: none
  } cases[] = {
      {"both shown", true, true, 100},
      {"amplitude scale hidden", false, true, -1},
      {"time scale hidden changes nothing", true, false, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form.AmplitudeScale->Visible = c.amplitudeVisible;
    form.TimeScale->Visible = c.timeVisible;
    form.RenderPlot();
    std::vector<int> rows, columns;
    for (int r = 1; r < H - 1; ++r) {
      if (Pixel(300, r) == 0xAA) rows.push_back(r);
    }
    for (int col = 1; col < W - 1; ++col) {
      if (Pixel(col, 150) == 0xAA) columns.push_back(col);
    }
    EXPECT_EQ(rows, c.row < 0 ? std::vector<int>{} : std::vector<int>{c.row});
    EXPECT_EQ(columns, std::vector<int>{94});
  }
}

TEST_F(PlotTest, ZeroingAtTheTriggerDrawsTheTimeZeroLineThere) {
  form.LeftSamples.fill(0.0f);
  form.LeftSamples[441] = 50.0f;
  form.RenderPlot();
  form.Button1Click(form.Button1);  // repaints with the scales' own ticks
  form.TimeScale->MajorLast = -1;
  form.AmplitudeScale->MajorLast = -1;
  form.RenderPlot();
  // Round(10 / 92.8 * 859 + 1) = Round(93.56) = 94.
  for (int r : {1, 30, 150, H - 2}) EXPECT_EQ(Pixel(94, r), 0xAA) << r;
  EXPECT_EQ(Pixel(93, 150), kBackground);
  EXPECT_EQ(Pixel(95, 150), kBackground);
}

// --- The whole plot ----------------------------------------------------------

uint64_t Fnv1a64(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (uint8_t b : bytes) {
    hash ^= b;
    hash *= 1099511628211ull;
  }
  return hash;
}

TEST_F(PlotTest, GoldenClickAndEcho) {
  // A click at 5 ms and its echo at 40 ms on the left, the same a little later
  // on the right, over a faint hum; the zero moved to the click.
  for (int i = 0; i < 4096; ++i) {
    const double t = i / 44.1;
    const double hum = 2.0 * std::sin(2 * measure::kPi * t / 20.0);
    auto burst = [&](double at, double amplitude) {
      const double u = t - at;
      return u < 0 ? 0.0 : amplitude * std::exp(-u / 0.8) * std::sin(2 * measure::kPi * u / 0.35);
    };
    form.LeftSamples[i] = static_cast<float>(hum + burst(5.0, 90.0) + burst(40.0, 35.0));
    form.RightSamples[i] = static_cast<float>(-hum + burst(6.5, 70.0) + burst(42.0, 30.0));
  }
  form.CheckBoxMicR->setChecked(true);
  form.AmplitudeScale->Visible = true;
  form.AmplitudeScale->MajorStart = 0;
  form.AmplitudeScale->MajorStep = 20;
  form.AmplitudeScale->MajorLast = 10;
  form.TimeScale->MajorStart = 0;
  form.TimeScale->MajorStep = 859.0 / 92.8 * 10;
  form.TimeScale->MajorLast = 9;
  form.RenderPlot();
  form.ZeroOffset = form.TriggerTime;
  form.TimeScale->ValueMin = 0.0L - form.ZeroOffset;
  form.TimeScale->ValueMax = 92.8L - form.ZeroOffset;
  form.RenderPlot();

  EXPECT_EQ(form.TriggerTime, static_cast<float>(222 / 44.1L));
  const std::vector<uint8_t> bytes = Bytes();
  form.PlotBitmap->ToImage().save(QDir(ZERDAK_TEST_OUTPUT_DIR).filePath("plot_golden.png"));
  EXPECT_EQ(Fnv1a64(bytes), 0x3d42d12ad92d53e4ull) << std::hex << Fnv1a64(bytes);
}

}  // namespace
