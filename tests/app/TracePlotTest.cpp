// SPDX-License-Identifier: GPL-3.0-or-later
// The trace plot without a window: background and frame, grid, zero lines,
// traces, points and the trigger, checked on the bytes of plain pixel rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "app/scope/plot/TracePlot.h"

namespace {

constexpr int W = 860;
constexpr int H = 202;
constexpr uint8_t kBackground = 0xFF;

// The column of point i: Round(i * 860 / 4095).
int ColumnOf(int i) {
  return static_cast<int>(std::nearbyint(i * 860.0 / 4095.0));
}

// Pixel rows of any size, each its own allocation, as a bitmap's rows are.
struct Pixels {
  Pixels(int width, int height) : width(width) {
    for (int r = 0; r < height; ++r) lines.emplace_back(static_cast<size_t>(width), 0x55);
    for (auto& line : lines) table.push_back(line.data());
  }
  plot::Rows Rows() const { return {table.data(), width, static_cast<int>(lines.size())}; }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes;
    for (const auto& line : lines) bytes.insert(bytes.end(), line.begin(), line.end());
    return bytes;
  }

  int width;
  std::vector<std::vector<uint8_t>> lines;
  std::vector<uint8_t*> table;
};

class TracePlotTest : public ::testing::Test {
 protected:
  TracePlotTest() {
    // The ranges the window starts with; no grid and no zero line unless a test
    // asks for them.
    input.threshold = 20;
    input.time = {{0, 0, -1}, 0.0, 92.8};
    input.amplitude = {{0, 0, -1}, -100.0, 100.0};
    input.amplitudeZeroLine = false;
  }

  float Render() { return plot::Render(input, pixels.Rows()); }
  uint8_t Pixel(int c, int r) const { return pixels.lines[r][c]; }
  std::vector<uint8_t> Bytes() const { return pixels.Bytes(); }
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

  plot::Samples left{};
  plot::Samples right{};
  plot::Input input{left, right};
  Pixels pixels{W, H};
};

// --- The trigger -------------------------------------------------------------

TEST_F(TracePlotTest, TriggerIsTheFirstLeftSampleAboveTheThreshold) {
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
  for (bool showRight : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (showRight ? " (right shown)" : ""));
      input.showRight = showRight;
      left.fill(0.0f);
      right.fill(0.0f);
      for (auto [i, v] : c.left) left[i] = v;
      for (auto [i, v] : c.right) right[i] = v;
      input.threshold = c.threshold;
      EXPECT_EQ(Render(), c.expected);
      EXPECT_EQ(plot::FindTrigger(left, c.threshold), c.expected);
    }
  }
  EXPECT_EQ(plot::kNoTrigger, -999.0f);
}

TEST(TriggerColumn, RoundedPlaceOfTheTriggerOnThePlot) {
  const struct {
    float triggerMs;
    int width;
    bool placed;
    int64_t column;
  } cases[] = {
      {0.0f, 860, true, 0},                              // Round(0.5) is 0
      {static_cast<float>(441 / 44.1L), 860, true, 93},  // Round(93.17)
      {static_cast<float>(4000 / 44.1L), 860, true, 841},
      {-10.0f, 860, true, -92},  // a trigger before the zero lies left of the plot
      {static_cast<float>(441 / 44.1L), 0, true, 0},
      {-999.0f, 860, false, 0},
      {std::numeric_limits<float>::quiet_NaN(), 860, false, 0},
      {std::numeric_limits<float>::infinity(), 860, false, 0},
      {1e30f, 860, false, 0},  // beyond 32 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.triggerMs << " on " << c.width);
    int64_t column = -12345;
    EXPECT_EQ(plot::TriggerColumn(c.triggerMs, c.width, column), c.placed);
    if (c.placed) {
      EXPECT_EQ(column, c.column);
    }
  }
}

// --- Background, frame and sizes ---------------------------------------------

TEST_F(TracePlotTest, NothingOfThePreviousPlotSurvives) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(-120.0f, 120.0f);
  for (float& s : left) s = value(random);
  input.showRight = true;
  for (float& s : right) s = value(random);
  input.time.ticks = {0, 85.9, 10};
  Render();
  left.fill(0.0f);
  right.fill(0.0f);
  input.showRight = false;
  input.time.ticks.last = -1;
  Render();
  // Only the flat trace on row 100 with its blocks, the background and the frame.
  EXPECT_TRUE(FrameIsBlack());
  EXPECT_EQ(CountOtherThan(kBackground, 1, 98), 0);
  EXPECT_EQ(CountOtherThan(kBackground, 102, H - 2), 0);
  for (int c = 1; c <= W - 2; ++c) ASSERT_EQ(Pixel(c, 100), 0x0F) << c;
}

TEST(TracePlotSizes, EmptyOrNegativeSizesWriteNothingAndStillFindTheTrigger) {
  plot::Samples left{};
  plot::Samples right{};
  left[441] = 50.0f;
  plot::Input input{left, right};
  input.showRight = true;
  input.threshold = 20;
  input.time = {{0, 10, 5}, -10.0, 82.8};
  input.amplitude = {{0, 10, 5}, -100.0, 100.0};
  input.amplitudeZeroLine = true;
  const struct { int width, height; } sizes[] = {{0, 202}, {-5, 202}, {860, 0}, {860, -1}, {0, 0}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    Pixels pixels(std::max(size.width, 0), std::max(size.height, 0));
    plot::Rows rows = pixels.Rows();
    rows.width = size.width;
    rows.height = size.height;
    if (size.height <= 0) rows.rows = nullptr;  // no row may be touched
    EXPECT_EQ(plot::Render(input, rows), static_cast<float>(441 / 44.1L));
    for (uint8_t b : pixels.Bytes()) ASSERT_EQ(b, 0x55);
  }
}

// --- Traces and points -------------------------------------------------------

TEST_F(TracePlotTest, OverlapsMixLikeInks) {
  // Both traces at 50 % (row 50) cross everywhere; one point of each stands
  // alone at 30 % (row 70), where only their corners meet beside the column.
  input.showRight = true;
  left.fill(50.0f);
  right.fill(50.0f);
  left[2048] = right[2048] = 30.0f;
  Render();
  const int x = ColumnOf(2048);
  EXPECT_EQ(Pixel(x - 200, 50), 0x00);  // left trace on right trace
  EXPECT_EQ(Pixel(x, 70), 0x00);
  EXPECT_EQ(Pixel(x - 1, 71), 0xDD);  // left corner on right corner
  EXPECT_EQ(Pixel(x + 1, 69), 0xDD);
  EXPECT_TRUE(FrameIsBlack());

  // Left on 0 % over the amplitude zero line, right at 60 % (row 40) over a grid row.
  input.amplitudeZeroLine = true;
  input.amplitude.ticks = {160, 0, 0};                    // row 202 - 2 - 160 = 40
  input.time.ticks = {static_cast<double>(x - 1), 0, 0};  // column x
  left.fill(0.0f);
  right.fill(60.0f);
  Render();
  EXPECT_EQ(Pixel(x + 2, 100), 0x0A);  // left on the zero line... only where the trace is
  EXPECT_EQ(Pixel(x, 100), 0x0A);
  EXPECT_EQ(Pixel(x, 40), 0xE0);   // right trace on grid lines
  EXPECT_EQ(Pixel(x, 150), 0xEE);  // grid column alone
  EXPECT_EQ(Pixel(x, 70), 0xEE);
  left.fill(60.0f);
  right.fill(0.0f);
  Render();
  EXPECT_EQ(Pixel(x, 40), 0x0E);   // left trace on grid
  EXPECT_EQ(Pixel(x, 100), 0xA0);  // right trace on the zero line
}

TEST_F(TracePlotTest, RightChannelOnlyWhenShown) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-60.0f, 60.0f);
  for (float& s : right) s = noise(random);
  left.fill(0.0f);
  Render();
  const std::vector<uint8_t> withRightData = Bytes();
  right.fill(0.0f);
  Render();
  EXPECT_EQ(Bytes(), withRightData);  // nothing of the right channel
  // Only the frame, the background and the left trace's blue and pale blue.
  for (uint8_t p : withRightData) {
    ASSERT_TRUE(p == 0xFF || p == 0x0F || p == 0xDF || p == 0) << +p;
  }
  input.showRight = true;
  for (float& s : right) s = noise(random);
  Render();
  EXPECT_NE(Bytes(), withRightData);
}

TEST_F(TracePlotTest, PointBlocksOnlyStrictlyInsideTheFrame) {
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
    left.fill(0.0f);
    left[c.index] = c.value;
    Render();
    EXPECT_TRUE(FrameIsBlack());
    for (const Expect& e : c.pixels) {
      EXPECT_EQ(Pixel(430 + e.dx, e.row), e.value) << e.dx << "," << e.row;
    }
  }
  // The first and the last point lie on the frame columns: no block, and their
  // segments to the flat trace run in the frame columns, so nothing shows above it.
  for (int index : {0, 4095}) {
    SCOPED_TRACE(index);
    left.fill(0.0f);
    left[index] = 50.0f;
    Render();
    EXPECT_TRUE(FrameIsBlack());
    EXPECT_EQ(CountOtherThan(kBackground, 1, 98), 0);
  }
}

// The plot written as plainly as it reads, in long double, to check the
// integer arithmetic of the plot on many shapes of segment: background, frame,
// and for each point its segment from the point before and its block.
std::vector<uint8_t> ReferenceTraces(const plot::Samples& left, const plot::Samples& right,
                                     bool showRight, const long long W = ::W,
                                     const long long H = ::H) {
  std::vector<uint8_t> bytes(W * H, 0xFF);
  for (int c = 0; c < W; ++c) bytes[c] = bytes[(H - 1) * W + c] = 0;
  for (int r = 0; r < H; ++r) bytes[r * W] = bytes[r * W + W - 1] = 0;
  auto andPixel = [&](long long c, long long r, uint8_t m) { bytes[r * W + c] &= m; };
  auto inside = [&](long long x, long long y) { return 0 < x && x < W - 1 && 0 < y && y < H - 1; };
  auto round = [](long double v) { return static_cast<long long>(std::nearbyintl(v)); };
  auto trace = [&](const plot::Samples& s, uint8_t mask, uint8_t corner) {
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

TEST_F(TracePlotTest, TracesMatchAPlainReadingOfTheSteps) {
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
    for (auto* ring : {&left, &right}) {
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
    input.showRight = true;
    Render();
    EXPECT_EQ(Bytes(), ReferenceTraces(left, right, true));
  }
}

// The same, for plots of other sizes: wider than there are points (segments
// that jump columns), narrow, tiny, and low. Quiet and loud traces, the right
// one too.
TEST_F(TracePlotTest, TracesMatchAPlainReadingAtOtherSizes) {
  std::mt19937 random(99);
  const struct {
    int width, height;
  } sizes[] = {{5000, H}, {4095, H}, {1200, H}, {97, H}, {3, H},
               {2, H},    {W, 3},    {W, 2},    {97, 1}, {1, 1}};
  for (const auto& size : sizes) {
    for (float spread : {3.0f, 120.0f}) {
      SCOPED_TRACE(testing::Message()
                   << size.width << " x " << size.height << " spread " << spread);
      std::uniform_real_distribution<float> value(-spread, spread);
      for (float& s : left) s = value(random);
      for (float& s : right) s = value(random);
      Pixels sized(size.width, size.height);
      input.showRight = true;
      plot::Render(input, sized.Rows());
      EXPECT_EQ(sized.Bytes(), ReferenceTraces(left, right, true, size.width, size.height));
    }
  }
}

TEST_F(TracePlotTest, SamplesThatAreNoNumbersOrFarAwayStayOutside) {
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
      left[i] = c.pattern[i % c.pattern.size()];
      right[i] = c.pattern[(i + 1) % c.pattern.size()];
    }
    input.showRight = true;
    Render();
    EXPECT_TRUE(FrameIsBlack());
    EXPECT_EQ(CountOtherThan(kBackground) > 0, c.drawsInside);
  }
  // A far sample after one at zero: its segment runs up the whole column from
  // the flat trace; the NaN after it has no segment, so nothing runs down.
  input.showRight = false;
  left.fill(0.0f);
  left[2000] = 1e9f;
  left[2001] = nan;
  Render();
  const int x = ColumnOf(2000);
  ASSERT_EQ(ColumnOf(1999), x);
  for (int r = 1; r <= 98; ++r) ASSERT_EQ(Pixel(x, r), 0x0F) << r;
  for (int r = 102; r <= H - 2; ++r) ASSERT_EQ(Pixel(x, r), kBackground) << r;
}

// Rows at the very ends of 32 bits: a lone far sample after the flat trace
// runs its segment up or down the whole column while its row fits 32 bits, and
// has no segment at all once it does not (the next float out).
TEST_F(TracePlotTest, RowsAtTheEndsOf32Bits) {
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
  const int x = ColumnOf(2000);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sample);
    left.fill(0.0f);
    left[2000] = c.sample;
    Render();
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

TEST_F(TracePlotTest, GridLinesFollowTheMajorTicks) {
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
    input.time.ticks = {c.start, c.step, c.last};
    Render();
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
  input.time.ticks.last = -1;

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
    input.amplitude.ticks = {c.start, c.step, c.last};
    Render();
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

TEST_F(TracePlotTest, ZeroLines) {
  left.fill(80.0f);  // trace at row 20, out of the way
  const struct {
    const char* name;
    bool amplitudeZeroLine;
    double amplitudeMin, amplitudeMax, timeMin, timeMax;
    int row, column;  // -1: none
  } cases[] = {
      {"as the window starts", true, -100, 100, 0, 92.8, 100, -1},
      {"no amplitude zero line", false, -100, 100, 0, 92.8, -1, -1},
      {"zeroed at 10 ms", true, -100, 100, -10, 82.8, 100, 94},
      {"zeroed at 0.05 ms", true, -100, 100, -0.05, 92.75, 100, -1},  // column 1
      {"zeroed near the end", true, -100, 100, -92.5, 0.3, 100, 857},
      {"zeroed at the end", true, -100, 100, -92.7, 0.1, 100, -1},  // column 859
      {"shifted amplitude range", true, -50, 150, 0, 92.8, 151, -1},
      {"amplitude zero near the top", true, -199, 1, 0, 92.8, -1, -1},
      {"empty ranges", true, 5, 5, 3, 3, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    input.amplitudeZeroLine = c.amplitudeZeroLine;
    input.amplitude.min = c.amplitudeMin;
    input.amplitude.max = c.amplitudeMax;
    input.time.min = c.timeMin;
    input.time.max = c.timeMax;
    Render();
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

}  // namespace
