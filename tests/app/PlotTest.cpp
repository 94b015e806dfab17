// The trace plot: grid, zero lines, traces, points, the trigger and its label,
// checked on the bytes of the plot bitmap.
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

#include "app/Main.h"

namespace {

constexpr int W = 860;
constexpr int H = 202;
constexpr uint8_t kBackground = 0xFF;

// The column of point i: Round(i * 860 / 4095).
int ColumnOf(int i) {
  return static_cast<int>(std::nearbyint(i * 860.0 / 4095.0));
}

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
  bool FrameIsBlack() const {
    for (int c = 0; c < W; ++c) {
      if (Pixel(c, 0) != 0 || Pixel(c, H - 1) != 0) return false;
    }
    for (int r = 0; r < H; ++r) {
      if (Pixel(0, r) != 0 || Pixel(W - 1, r) != 0) return false;
    }
    return true;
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

TEST_F(PlotTest, TriggerIsTheFirstLeftSampleAboveTheThreshold) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    int threshold;
    std::vector<std::pair<int, float>> left, right;
    float expected;
  } cases[] = {
      {"silence", 20, {}, {}, -999.0f},
      {"equal does not trigger", 20, {{100, 20.0f}}, {}, -999.0f},
      {"next greater does",
       20,
       {{100, 20.0f}, {200, 20.001f}, {300, 90.0f}},
       {},
       static_cast<float>(200 / 44.1L)},
      {"first sample", 20, {{0, 50.0f}}, {}, 0.0f},
      {"index 441 is 10 ms", 20, {{441, 30.0f}}, {}, static_cast<float>(441 / 44.1L)},
      {"last sample", 80, {{4095, 80.5f}}, {}, static_cast<float>(4095 / 44.1L)},
      {"threshold 80", 80, {{10, 79.99f}, {20, 99.0f}}, {}, static_cast<float>(20 / 44.1L)},
      {"negative samples never", 10, {{5, -99.0f}}, {}, -999.0f},
      {"right channel never", 20, {}, {{5, 99.0f}}, -999.0f},
      {"NaN never", 20, {{5, kNaN}, {6, 25.0f}}, {}, static_cast<float>(6 / 44.1L)},
      {"infinity does",
       20,
       {{7, std::numeric_limits<float>::infinity()}},
       {},
       static_cast<float>(7 / 44.1L)},
  };
  for (bool micR : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (micR ? " (right shown)" : ""));
      form.CheckBoxMicR->setChecked(micR);
      form.LeftSamples.fill(0.0f);
      form.RightSamples.fill(0.0f);
      for (auto [i, v] : c.left) form.LeftSamples[i] = v;
      for (auto [i, v] : c.right) form.RightSamples[i] = v;
      form.TriggerThreshold = c.threshold;
      form.TriggerTime = 12345.0f;
      form.paintData();
      EXPECT_EQ(form.TriggerTime, c.expected);
    }
  }
}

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

// --- Traces and points -------------------------------------------------------

TEST_F(PlotTest, OverlapsMixLikeInks) {
  // Both traces at 50 % (row 50) cross everywhere; one point of each stands
  // alone at 30 % (row 70), where only their corners meet beside the column.
  form.CheckBoxMicR->setChecked(true);
  form.LeftSamples.fill(50.0f);
  form.RightSamples.fill(50.0f);
  form.LeftSamples[2048] = form.RightSamples[2048] = 30.0f;
  form.RenderPlot();
  const int x = ColumnOf(2048);
  EXPECT_EQ(Pixel(x - 200, 50), 0x00);  // left trace on right trace
  EXPECT_EQ(Pixel(x, 70), 0x00);
  EXPECT_EQ(Pixel(x - 1, 71), 0xDD);  // left corner on right corner
  EXPECT_EQ(Pixel(x + 1, 69), 0xDD);
  EXPECT_TRUE(FrameIsBlack());

  // Left on 0 % over the amplitude zero line, right at 60 % (row 40) over a grid row.
  form.AmplitudeScale->Visible = true;
  form.AmplitudeScale->MajorStart = 160;  // row 202 - 2 - 160 = 40
  form.AmplitudeScale->MajorStep = 0;
  form.AmplitudeScale->MajorLast = 0;
  form.TimeScale->MajorStart = x - 1;  // column x
  form.TimeScale->MajorStep = 0;
  form.TimeScale->MajorLast = 0;
  form.LeftSamples.fill(0.0f);
  form.RightSamples.fill(60.0f);
  form.RenderPlot();
  EXPECT_EQ(Pixel(x + 2, 100), 0x0A);  // left on the zero line... only where the trace is
  EXPECT_EQ(Pixel(x, 100), 0x0A);
  EXPECT_EQ(Pixel(x, 40), 0xE0);   // right trace on grid lines
  EXPECT_EQ(Pixel(x, 150), 0xEE);  // grid column alone
  EXPECT_EQ(Pixel(x, 70), 0xEE);
  form.LeftSamples.fill(60.0f);
  form.RightSamples.fill(0.0f);
  form.RenderPlot();
  EXPECT_EQ(Pixel(x, 40), 0x0E);   // left trace on grid
  EXPECT_EQ(Pixel(x, 100), 0xA0);  // right trace on the zero line
}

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
  // Only the frame, the background and the left trace's blue and pale blue.
  for (uint8_t p : withRightData) {
    ASSERT_TRUE(p == 0xFF || p == 0x0F || p == 0xDF || p == 0) << +p;
  }
  form.CheckBoxMicR->setChecked(true);
  for (float& s : form.RightSamples) s = noise(random);
  form.RenderPlot();
  EXPECT_NE(Bytes(), withRightData);
}

TEST_F(PlotTest, PointBlocksOnlyStrictlyInsideTheFrame) {
  // Points 2047 to 2049 share column 430, so the segments to and from point
  // 2048 stay in that column and the columns beside it show only its block.
  struct Expect {
    int dx, row, value;
  };
  const struct {
    const char* name;
    int index;
    float value;
    std::vector<Expect> pixels;  // columns relative to the point's
  } cases[] = {
      {"middle", 2048, 50.0f, {{-1, 50, 0x0F}, {1, 50, 0x0F}, {-1, 49, 0xDF}, {1, 51, 0xDF}}},
      {"99 % is row 1", 2048, 99.0f, {{-1, 1, 0x0F}, {1, 2, 0xDF}, {0, 0, 0x00}, {1, 0, 0x00}}},
      {"+100 % is row 0: no block", 2048, 100.0f, {{-1, 1, 0xFF}, {1, 1, 0xFF}, {0, 1, 0x0F}}},
      {"-100 % is row 200, frame under it black",
       2048,
       -100.0f,
       {{-1, 200, 0x0F}, {1, 199, 0xDF}, {-1, 201, 0x00}, {0, 201, 0x00}, {1, 201, 0x00}}},
      {"-101 % is row 201: no block", 2048, -101.0f, {{-1, 200, 0xFF}, {1, 200, 0xFF}}},
  };
  ASSERT_EQ(ColumnOf(2047), 430);
  ASSERT_EQ(ColumnOf(2049), 430);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form.LeftSamples.fill(0.0f);
    form.LeftSamples[c.index] = c.value;
    form.RenderPlot();
    EXPECT_TRUE(FrameIsBlack());
    for (const Expect& e : c.pixels) {
      EXPECT_EQ(Pixel(430 + e.dx, e.row), e.value) << e.dx << "," << e.row;
    }
  }
  // The first and the last point lie on the frame columns: no block, and their
  // segments to the flat trace run in the frame columns, so nothing shows above it.
  for (int index : {0, 4095}) {
    SCOPED_TRACE(index);
    form.LeftSamples.fill(0.0f);
    form.LeftSamples[index] = 50.0f;
    form.RenderPlot();
    EXPECT_TRUE(FrameIsBlack());
    EXPECT_EQ(CountOtherThan(kBackground, 1, 98), 0);
  }
}

// The trace steps written as plainly as they read, in long double, to check the
// integer arithmetic of the plot on many shapes of segment.
std::vector<uint8_t> ReferenceTraces(const std::array<float, 4096>& left,
                                     const std::array<float, 4096>& right, bool showRight,
                                     const long long W = ::W, const long long H = ::H) {
  std::vector<uint8_t> bytes(W * H, 0xFF);
  for (int c = 0; c < W; ++c) bytes[c] = bytes[(H - 1) * W + c] = 0;
  for (int r = 0; r < H; ++r) bytes[r * W] = bytes[r * W + W - 1] = 0;
  auto andPixel = [&](long long c, long long r, uint8_t m) { bytes[r * W + c] &= m; };
  auto inside = [&](long long x, long long y) { return 0 < x && x < W - 1 && 0 < y && y < H - 1; };
  auto round = [](long double v) { return static_cast<long long>(std::nearbyintl(v)); };
  auto trace = [&](const std::array<float, 4096>& s, uint8_t mask, uint8_t corner) {
    long long px = 0, py = 0;
    for (int i = 0; i < 4096; ++i) {
      const long long x = round(static_cast<long double>(i * W) / 4095);
      const long long y = round(100 - static_cast<long double>(s[i]));
      if (i > 0 && !((y < 0 && py < 0) || (y > H && py > H))) {
        const long long dx = x - px, dy = y - py;
        const long long l = round(std::sqrt(static_cast<long double>(dx * dx + dy * dy)));
        for (long long k = 1; k <= l - 1; ++k) {
          const long long sx = px + round(static_cast<long double>(k * dx) / l);
          const long long sy = py + round(static_cast<long double>(k * dy) / l);
          if (inside(sx, sy)) andPixel(sx, sy, mask);
        }
      }
      if (inside(x, y)) {
        for (int d : {-1, 1}) {
          andPixel(x + d, y, mask);
          andPixel(x, y + d, mask);
          andPixel(x + d, y + d, corner);
          andPixel(x + d, y - d, corner);
        }
        andPixel(x, y, mask);
      }
      px = x;
      py = y;
    }
  };
  trace(left, 0x0F, 0xDF);
  if (showRight) trace(right, 0xF0, 0xFD);
  return bytes;
}

TEST_F(PlotTest, TracesMatchAPlainReadingOfTheSteps) {
  std::mt19937 random(1234);
  struct Shape {
    const char* name;
    float spread;
    bool halves;
    bool sparse = false;  // only every 61st sample from the spread, the rest quiet
  } shapes[] = {{"quiet", 3.0f, false},
                {"loud", 100.0f, false},
                {"halves", 40.0f, true},
                {"beyond the frame", 250.0f, false},
                {"far beyond", 5000.0f, false, true}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    std::uniform_real_distribution<float> value(-shape.spread, shape.spread);
    for (auto* ring : {&form.LeftSamples, &form.RightSamples}) {
      for (float& s : *ring) {
        s = value(random);
        if (shape.halves) s = std::floor(s) + 0.5f;  // rows at exact halves
      }
      if (shape.sparse) {
        for (size_t i = 0; i < ring->size(); ++i) {
          if (i % 61 != 0) (*ring)[i] *= 0.001f;
        }
      }
    }
    form.CheckBoxMicR->setChecked(true);
    form.TriggerThreshold = 1000000;  // no label
    form.RenderPlot();
    EXPECT_EQ(Bytes(), ReferenceTraces(form.LeftSamples, form.RightSamples, true));
  }
}

// The same, for plots of other widths: wider than there are points (segments
// that jump columns), narrow, and tiny. Quiet and loud traces, the right one too.
TEST_F(PlotTest, TracesMatchAPlainReadingAtOtherWidths) {
  std::mt19937 random(99);
  for (int width : {5000, 4095, 1200, 97, 3, 2}) {
    for (float spread : {3.0f, 120.0f}) {
      SCOPED_TRACE(testing::Message() << "width " << width << " spread " << spread);
      std::uniform_real_distribution<float> value(-spread, spread);
      for (float& s : form.LeftSamples) s = value(random);
      for (float& s : form.RightSamples) s = value(random);
      form.PlotBitmap->SetSize(width, H);
      for (int r = 0; r < H; ++r) form.PlotRows[r] = form.PlotBitmap->ScanLine(r);
      form.CheckBoxMicR->setChecked(true);
      form.TriggerThreshold = 1000000;  // no label
      form.RenderPlot();
      std::vector<uint8_t> bytes;
      for (int r = 0; r < H; ++r)
        bytes.insert(bytes.end(), form.PlotRows[r], form.PlotRows[r] + width);
      EXPECT_EQ(bytes, ReferenceTraces(form.LeftSamples, form.RightSamples, true, width, H));
    }
  }
}

TEST_F(PlotTest, SamplesThatAreNoNumbersOrFarAwayStayOutside) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<float> pattern;  // repeated over the ring
    bool drawsInside;
  } cases[] = {
      {"NaN", {nan}, false},
      {"+inf", {inf}, false},
      {"-inf", {-inf}, false},
      {"largest float", {std::numeric_limits<float>::max()}, false},
      {"beyond 32 bits", {3e9f, -3e9f}, false},
      {"far above", {1e9f}, false},
      {"far below and above in turn", {1e9f, -1e9f}, true},
      {"NaN between", {0.0f, nan, inf, -inf, 0.0f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 4096; ++i) {
      form.LeftSamples[i] = c.pattern[i % c.pattern.size()];
      form.RightSamples[i] = c.pattern[(i + 1) % c.pattern.size()];
    }
    form.CheckBoxMicR->setChecked(true);
    form.TriggerThreshold = 1000000;
    form.RenderPlot();
    EXPECT_TRUE(FrameIsBlack());
    // Rows above the place of a trigger label.
    EXPECT_EQ(CountOtherThan(kBackground, 1, 180) > 0, c.drawsInside);
  }
  // A far sample after one at zero: its segment runs up the whole column from
  // the flat trace; the NaN after it has no segment, so nothing runs down.
  form.CheckBoxMicR->setChecked(false);
  form.LeftSamples.fill(0.0f);
  form.LeftSamples[2000] = 1e9f;
  form.LeftSamples[2001] = nan;
  form.RenderPlot();
  const int x = ColumnOf(2000);
  ASSERT_EQ(ColumnOf(1999), x);
  for (int r = 1; r <= 98; ++r) ASSERT_EQ(Pixel(x, r), 0x0F) << r;
  for (int r = 102; r <= H - 2; ++r) ASSERT_EQ(Pixel(x, r), kBackground) << r;
}

// Rows at the very ends of 32 bits: a lone far sample after the flat trace
// runs its segment up or down the whole column while its row fits 32 bits, and
// has no segment at all once it does not (the next float out).
TEST_F(PlotTest, RowsAtTheEndsOf32Bits) {
  const struct {
    float sample;
    bool above;  // where its segment runs, if it has one
    bool drawn;
  } cases[] = {
      {2147483648.0f, true, true},     // row 100 - 2^31 fits
      {-2147483520.0f, false, true},   // row 2^31 - 28 fits
      {-2147483648.0f, false, false},  // row 2^31 + 100 does not
      {4294967296.0f, true, false},    // row 100 - 2^32 does not
  };
  form.CheckBoxMicR->setChecked(false);
  form.TriggerThreshold = std::numeric_limits<int32_t>::max();  // the label lies right of x
  const int x = ColumnOf(2000);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sample);
    form.LeftSamples.fill(0.0f);
    form.LeftSamples[2000] = c.sample;
    form.RenderPlot();
    EXPECT_TRUE(FrameIsBlack());
    // Its own side, and the other side, which a row wrapped round would reach.
    for (int r = 1; r <= 98; ++r) {
      ASSERT_EQ(Pixel(x, r), c.drawn && c.above ? 0x0F : kBackground) << r;
    }
    for (int r = 102; r <= H - 2; ++r) {
      ASSERT_EQ(Pixel(x, r), c.drawn && !c.above ? 0x0F : kBackground) << r;
    }
  }
}

// --- Grid and zero lines -----------------------------------------------------

TEST_F(PlotTest, GridLinesFollowTheMajorTicks) {
  const struct {
    const char* name;
    double start, step;
    int last;
    std::vector<int> columns;
  } timeCases[] = {
      {"none", 0, 86, -1, {}},
      {"one tick at 0", 0, 0, 0, {1}},
      {"ten steps, the last at W dropped",
       0,
       85.9,
       10,
       {1, 87, 173, 259, 345, 431, 516, 602, 688, 774}},
      {"from the middle", 429.5, 100, 5, {431, 531, 631, 731, 831}},  // Round(429.5) = 430
      {"before the start", -200, 100, 3, {1, 101}},
      {"descending ticks", 500, -200, 5, {101, 301, 501}},
      {"countless ticks running out of the plot", 800, 30, 2147483647, {801, 831}},
      {"countless ticks running back out", 60, -30, 2147483647, {1, 31, 61}},
      {"no number", std::nan(""), 10, 5, {}},
      {"infinite step", 0, HUGE_VAL, 5, {}},
      {"no number, countless", std::nan(""), 10, 2147483647, {}},
  };
  for (const auto& c : timeCases) {
    SCOPED_TRACE(c.name);
    form.TimeScale->MajorStart = c.start;
    form.TimeScale->MajorStep = c.step;
    form.TimeScale->MajorLast = c.last;
    form.RenderPlot();
    std::vector<int> columns;
    for (int col = 0; col < W; ++col) {
      if (Pixel(col, 150) == 0xEE) columns.push_back(col);
    }
    EXPECT_EQ(columns, c.columns);
    for (int col : c.columns) {
      EXPECT_EQ(Pixel(col, 1), 0xEE);
      EXPECT_EQ(Pixel(col, H - 2), 0xEE);
      EXPECT_EQ(Pixel(col, 0), 0);
    }
    EXPECT_TRUE(FrameIsBlack());
  }
  form.TimeScale->MajorLast = -1;

  const struct {
    const char* name;
    double start, step;
    int last;
    std::vector<int> rows;
  } amplitudeCases[] = {
      {"none", 0, 20, -1, {}},
      {"rows 1 and H-2 left out", 0, 199, 1, {}},
      {"rows 2 and H-3 drawn", 1, 197, 1, {2, 199}},
      {"every 20 px", 0, 20, 10, {20, 40, 60, 80, 120, 140, 160, 180}},  // 100 is the trace
      {"countless ticks", 150, 40, 2147483647, {10, 50}},
      {"countless ticks downwards", 150, -40, 2147483647, {50, 90, 130, 170}},
      {"no number", 0, std::nan(""), 3, {}},
      {"no number, countless", std::nan(""), 1, 2147483647, {}},
      {"all on one, countless", 30, 0, 2147483647, {170}},
  };
  for (const auto& c : amplitudeCases) {
    SCOPED_TRACE(c.name);
    form.AmplitudeScale->MajorStart = c.start;
    form.AmplitudeScale->MajorStep = c.step;
    form.AmplitudeScale->MajorLast = c.last;
    form.RenderPlot();
    std::vector<int> rows;
    for (int r = 0; r < H; ++r) {
      if (Pixel(500, r) == 0xEE) rows.push_back(r);
    }
    EXPECT_EQ(rows, c.rows);
    for (int r : c.rows) {
      EXPECT_EQ(Pixel(1, r), 0xEE);
      EXPECT_EQ(Pixel(W - 2, r), 0xEE);
    }
  }
}

TEST_F(PlotTest, ZeroLines) {
  form.LeftSamples.fill(80.0f);  // trace at row 20, out of the way
  const struct {
    const char* name;
    bool amplitudeVisible, timeVisible;
    double amplitudeMin, amplitudeMax, timeMin, timeMax;
    int row, column;  // -1: none
  } cases[] = {
      {"as created", true, true, -100, 100, 0, 92.8, 100, -1},
      {"amplitude scale hidden", false, true, -100, 100, 0, 92.8, -1, -1},
      {"zeroed at 10 ms", true, true, -100, 100, -10, 82.8, 100, 94},
      {"time scale hidden changes nothing", true, false, -100, 100, -10, 82.8, 100, 94},
      {"zeroed at 0.05 ms", true, true, -100, 100, -0.05, 92.75, 100, -1},  // column 1
      {"zeroed near the end", true, true, -100, 100, -92.5, 0.3, 100, 857},
      {"zeroed at the end", true, true, -100, 100, -92.7, 0.1, 100, -1},  // column 859
      {"shifted amplitude range", true, true, -50, 150, 0, 92.8, 151, -1},
      {"amplitude zero near the top", true, true, -199, 1, 0, 92.8, -1, -1},
      {"empty ranges", true, true, 5, 5, 3, 3, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form.AmplitudeScale->Visible = c.amplitudeVisible;
    form.TimeScale->Visible = c.timeVisible;
    form.AmplitudeScale->ValueMin = c.amplitudeMin;
    form.AmplitudeScale->ValueMax = c.amplitudeMax;
    form.TimeScale->ValueMin = c.timeMin;
    form.TimeScale->ValueMax = c.timeMax;
    form.RenderPlot();
    std::vector<int> rows, columns;
    for (int r = 1; r < H - 1; ++r) {
      if (Pixel(300, r) == 0xAA) rows.push_back(r);
    }
    for (int col = 1; col < W - 1; ++col) {
      if (Pixel(col, 150) == 0xAA) columns.push_back(col);
    }
    EXPECT_EQ(rows, c.row < 0 ? std::vector<int>{} : std::vector<int>{c.row});
    EXPECT_EQ(columns, c.column < 0 ? std::vector<int>{} : std::vector<int>{c.column});
    if (c.column > 0) {
      EXPECT_EQ(Pixel(c.column, 1), 0xAA);
      EXPECT_EQ(Pixel(c.column, H - 2), 0xAA);
      EXPECT_EQ(Pixel(c.column, 20), 0x0A);  // under the trace
    }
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
    const double hum = 2.0 * std::sin(2 * M_PI * t / 20.0);
    auto burst = [&](double at, double amplitude) {
      const double u = t - at;
      return u < 0 ? 0.0 : amplitude * std::exp(-u / 0.8) * std::sin(2 * M_PI * u / 0.35);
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
