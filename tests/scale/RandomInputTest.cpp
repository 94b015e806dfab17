// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary doubles through the label text, the tick steps and a whole Draw:
// NaN, infinities, denormals, huge and tiny values, equal ends. Every call must
// return with a defined result; run under the sanitizers this also shows that
// no call has undefined behaviour.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/drawing/Canvas.h"
#include "scale/skala.h"

namespace {

// Feeds seeded pseudo-random input to FormatTickLabel, ChooseTickSteps and Tscale::Draw and checks
// properties that must hold for whatever comes out, not exact results. Each test owns one
// generator with a fixed seed, so a failure repeats with the same standard library. Every helper
// draws from the same engine: adding, removing or reordering a call changes all later inputs of
// that test. The Draw test also shares one canvas across its passes, while the scale is new each
// time.
class Arbitrary {
 public:
  explicit Arbitrary(uint64_t seed) : rng_(seed) {}

  double Double() {
    using L = std::numeric_limits<double>;
    static const double special[] = {0.0,
                                     -0.0,
                                     1.0,
                                     -1.0,
                                     100.0,
                                     92.8,
                                     1e-8,
                                     1e8,
                                     1e16,
                                     -1e16,
                                     1e300,
                                     -1e300,
                                     1e-300,
                                     L::quiet_NaN(),
                                     -L::quiet_NaN(),
                                     L::infinity(),
                                     -L::infinity(),
                                     L::max(),
                                     -L::max(),
                                     L::min(),
                                     -L::min(),
                                     L::denorm_min(),
                                     -L::denorm_min(),
                                     L::epsilon(),
                                     0.0005,
                                     999.7,
                                     9.996,
                                     1.5,
                                     3.0,
                                     7.5};
    // Four equally likely sources: uniform doubles alone would hardly ever hit zero, NaN or a
    // denormal.
    switch (rng_() % 4) {
      case 0:
        return special[rng_() % (sizeof special / sizeof special[0])];
      case 1: {  // any bit pattern
        const uint64_t bits = rng_();
        double d;
        // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a
        // pointer cast would.
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
      case 2: {  // a spread of magnitudes
        const double mantissa = std::uniform_real_distribution<double>(-10, 10)(rng_);
        // The cast comes before the subtraction because the remainder is unsigned and would wrap
        // below zero. Exponents run from -320 to 320, so the power itself can be denormal or
        // overflow to infinity.
        const int exponent = static_cast<int>(rng_() % 641) - 320;
        return mantissa * std::pow(10.0, exponent);
      }
      default:
        return std::uniform_real_distribution<double>(-1000, 1000)(rng_);
    }
  }

  // Both ends are included, and lo must not exceed hi.
  int32_t Int(int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng_);
  }
  // True about once in n calls; n must be positive, since zero would divide by zero.
  bool OneIn(int n) { return rng_() % n == 0; }

 private:
  std::mt19937_64 rng_;
};

TEST(RandomInput, FormatTickLabel) {
  Arbitrary any(20241);
  for (int i = 0; i < 30000; ++i) {
    // Where long double is wider than double, a product can leave the range of double, such as
    // 1e300 times 1e300.
    const long double value = any.OneIn(4) ? static_cast<long double>(any.Double()) *
                                                 static_cast<long double>(any.Double())
                                           : any.Double();
    // One call in ten may ask for a digit count outside 1 to 20, which the formatter has to limit
    // itself.
    const int digits = any.OneIn(10) ? any.Int(-5, 100) : any.Int(1, 20);
    const std::string text = FormatTickLabel(digits, ',', value, kTickLabelMarker);
    ASSERT_FALSE(text.empty());
    // The size is in bytes and covers sign, digits, separator, marker and exponent together.
    ASSERT_LT(text.size(), 40u) << text;
    if (std::isnan(value)) {
      ASSERT_EQ(text, "NaN");
    } else if (value < 0) {
      // Negative infinity comes here too, but negative zero does not, because -0.0 < 0 is false.
      ASSERT_EQ(text[0], '-') << text;
    }
  }
}

TEST(RandomInput, ChooseTickSteps) {
  Arbitrary any(777);
  for (int i = 0; i < 30000; ++i) {
    const double start = any.Double();
    const double end = any.OneIn(20) ? start : any.Double();
    // A third of the targets are realistic: half the square root of a length up to 5000, so 0 to
    // about 35 intervals. The others can be negative, huge or NaN.
    const double target = any.OneIn(3) ? std::sqrt(any.Int(0, 5000)) / 2 : any.Double();
    const TickSteps s = ChooseTickSteps(start, end, target);
    ASSERT_GE(s.MajorCount, 0);
    ASSERT_GE(s.MinorCount, 0);
    // A major step of zero is the answer for a range that cannot be divided, and then both counts
    // must be zero as well.
    if (s.MajorValueStep != 0) {
      ASSERT_TRUE(std::isfinite(s.MajorValueStep));
      ASSERT_TRUE(std::isfinite(s.MinorValueStep));
      ASSERT_TRUE(std::isfinite(s.FirstMajorValue));
      // The step carries the direction of the range: from 95 down to -100 it is negative.
      ASSERT_EQ(s.MajorValueStep > 0, end > start);
    } else {
      ASSERT_EQ(s.MajorCount, 0);
      ASSERT_EQ(s.MinorCount, 0);
    }
  }
}

TEST(RandomInput, Draw) {
  Arbitrary any(4242);
  QImage image(300, 300, QImage::Format_RGB32);
  TCanvas canvas(&image);
  const char* titles[] = {"Zeit in ms", "<vf>", "x^2^", "", "A in <VF>V^-1"};
  for (int i = 0; i < 1500; ++i) {
    image.fill(Qt::white);
    Tscale s;
    s.Canvas = &canvas;
    s.Visible = !any.OneIn(10);
    s.Orientation = static_cast<uint8_t>(any.Int(0, 5));
    s.ValueMin = any.Double();
    s.ValueMax = any.OneIn(20) ? s.ValueMin : any.Double();
    s.LabelFactor = any.OneIn(2) ? 0.0 : any.Double();
    s.Title = titles[any.Int(0, 4)];
    s.TitleGap = any.Int(-50, 50);
    // The first condition guarantees five such areas in 1500 passes (7, 307, 607, 907, 1207)
    // whatever the generator yields. The difference of two edges can exceed what int32_t holds.
    if (i % 300 == 7 || any.OneIn(200)) {  // areas at the ends of the int range
      s.Area = TRect{any.Int(INT32_MIN, INT32_MAX), any.Int(INT32_MIN, INT32_MAX),
                     any.Int(INT32_MIN, INT32_MAX), any.Int(INT32_MIN, INT32_MAX)};
    } else {
      // The edges are independent, so areas may be inverted, empty or partly outside the image.
      s.Area =
          TRect{any.Int(-100, 300), any.Int(-100, 300), any.Int(-100, 600), any.Int(-100, 600)};
    }
    // Width 1 is repeated to make it more frequent; widths below 1 take the path where Draw stops
    // early.
    const int penWidths[] = {-1, 0, 1, 1, 1, 2, 3, 7};
    canvas.Pen.Width = penWidths[any.Int(0, 7)];
    // Font sizes at the ends of the int range are covered where no text is rendered
    // (rendering a font thousands of pixels high is slow, not wrong).
    canvas.Font.Size = any.Int(-3, 14);
    s.Draw();
    // -1 means that no tick lies in the range; a call that stopped early leaves the initial 0.
    ASSERT_GE(s.MajorLast, -1);
    ASSERT_GE(s.MinorLast, -1);
    ASSERT_LE(s.MajorLast, kMaxScaleTicks);
    ASSERT_LE(s.MinorLast, kMaxScaleTicks);
    ASSERT_TRUE(std::isfinite(s.MajorStart));
    ASSERT_TRUE(std::isfinite(s.MajorStep));
    ASSERT_GE(s.MajorStep, 0);
    ASSERT_GE(s.MinorStep, 0);
    // The next pass uses the same canvas, so bold left on would carry over into it.
    ASSERT_FALSE(canvas.Font.Bold);
  }
}

}  // namespace
