// SPDX-License-Identifier: GPL-3.0-or-later
// A whole scale: exponent, prefix, title text, ticks, labels and the published
// tick positions, worked out by Draw on a canvas over an image.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/drawing/Canvas.h"
#include "scale/skala.h"

namespace {

// Checks complete scales against worked numbers, at two levels. MakeAxisLayout turns the area and
// orientation into an axis length, PlanScale derives title, steps, labels and pixel positions from
// it, and Draw paints and stores the results in the scale's own fields. Most tests build a scale
// with the fixture's Make, call Draw and compare those fields. The tests for calls that draw
// nothing first complete a Draw, wipe the image and then call Draw again, so that old results and
// a blank image can both be checked.
const std::string kMicro = "\xC2\xB5";

// Builds count labels beginning at first. The step may be negative: 80, -20 and 10 give "80" down
// to "-100".
std::vector<std::string> WholeLabels(int first, int step, int count) {
  std::vector<std::string> labels;
  for (int i = 0; i < count; ++i) labels.push_back(std::to_string(first + i * step));
  return labels;
}

// Every test gets its own fixture object, so pen, font and image changes made in one test do not
// reach another.
class ScaleDraw : public ::testing::Test {
 protected:
  ScaleDraw() : image_(1000, 300, QImage::Format_RGB32), canvas_(&image_) {
    image_.fill(Qt::white);
  }

  // The returned scale points to the fixture's canvas and must not outlive it. LabelFactor keeps
  // its default, so a test that needs a factor sets it afterwards.
  Tscale Make(TRect area, uint8_t orientation, double valueMin, double valueMax,
              const std::string& title = "Zeit in ms") {
    Tscale s;
    s.Canvas = &canvas_;
    s.Area = area;
    s.Orientation = orientation;
    s.ValueMin = valueMin;
    s.ValueMax = valueMax;
    s.Title = title;
    s.TitleGap = 25;
    s.Visible = true;
    return s;
  }

  // Compares every pixel with pure white, so it only tells something about a Draw if the image was
  // filled white just before it.
  bool ImageIsBlank() const {
    for (int y = 0; y < image_.height(); ++y)
      for (int x = 0; x < image_.width(); ++x)
        if (image_.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
  }

  // image_ has to stay declared before canvas_: members are built in this order, and the canvas is
  // constructed with the image's address.
  QImage image_;
  TCanvas canvas_;
};

// Left, top, right, bottom. The axis length is the extent less one pixel: 910 - 50 - 1 = 859, with
// a depth of 249 - 205 = 44.
const TRect kTimeArea{50, 205, 910, 249};
// Used with the axis along the height: 205 - 5 - 1 = 199 pixels.
const TRect kAmplitudeArea{0, 5, 50, 205};

// One row of the table: inputs first, then the expected results. Rows are filled by position, so a
// field added or moved here means changing every row in the same way. A labelFactor of 0 means
// that the values are labelled as they are.
struct DrawCase {
  const char* name;
  TRect area;
  uint8_t orientation;
  double valueMin, valueMax, labelFactor;
  std::string title;
  // Expected:
  int32_t exponent;
  // The suffix is filled only when no prefix fits the exponent. With factor 1000 and no
  // placeholder in the title, the prefix is still "k" and the suffix empty, although the title
  // gains " x10^3".
  std::string prefix, suffix, titleText;
  // The range and steps after division by the power of ten: 0.0005 with exponent -6 becomes 500.
  // The value steps are negative on a descending range.
  double displayMin, displayMax, majorValueStep, minorValueStep;
  std::vector<std::string> labels;
  // Pixels along the axis: the distance of the first major tick from the axis start, then the
  // spacing, which is positive in both directions.
  double majorStart, majorStep;
  // Index of the last major tick, one less than their number, so -1 stands for none.
  int32_t majorLast;
  double minorStart, minorStep;
  int32_t minorLast;
};

TEST_F(ScaleDraw, EdgeCasesOnTheirOutputs) {
  // Pixels per labelled unit, about 9.2565; multiplied by a distance in units it gives the
  // expected tick positions.
  const double timeScale = 859 / 92.8;
  // Negative because the range falls from 95 to -100. The rows negate it again, as published
  // positions count upwards from the axis start.
  const double descendingScale = 199 / -195.0;
  // The very short axis shows how the two tick kinds part. Its length is 2 - 0 - 1 = 1 pixel for
  // 82.8 units, which gives steps of 200 and 50. The first major multiple above 10 is 200, past
  // the end at 92.8, so majorLast is -1. The minor tick at 50 fits and the next at 100 does not,
  // so minorLast is 0. The start fields still hold the distances to 200 and 50, that is 190 and 40
  // units.
  const DrawCase cases[] = {
      {"time scale",
       kTimeArea,
       1,
       0,
       92.8,
       0,
       "Zeit in ms",  //
       0,
       "",
       "",
       "Zeit in ms",
       0,
       92.8,
       5,
       1,
       WholeLabels(0, 5, 19),  //
       0,
       5 * timeScale,
       18,
       0,
       timeScale,
       92},
      {"moved zero -10",
       kTimeArea,
       1,
       -10,
       82.8,
       0,
       "Zeit in ms",  //
       0,
       "",
       "",
       "Zeit in ms",
       -10,
       82.8,
       5,
       1,
       WholeLabels(-10, 5, 19),  //
       0,
       5 * timeScale,
       18,
       0,
       timeScale,
       92},
      {"moved zero -12.34",
       kTimeArea,
       1,
       -12.34,
       80.46,
       0,
       "Zeit in ms",  //
       0,
       "",
       "",
       "Zeit in ms",
       -12.34,
       80.46,
       5,
       1,
       WholeLabels(-10, 5, 19),  //
       2.34 * timeScale,
       5 * timeScale,
       18,
       0.34 * timeScale,
       timeScale,
       92},
      {"amplitude",
       kAmplitudeArea,
       3,
       -100,
       100,
       0,
       "Auslenkung in %",  //
       0,
       "",
       "",
       "Auslenkung in %",
       -100,
       100,
       20,
       5,
       WholeLabels(-100, 20, 11),  //
       0,
       19.9,
       10,
       0,
       4.975,
       40},
      {"label factor 1000",
       kTimeArea,
       1,
       0,
       92.8,
       1000,
       "Zeit in ms",  //
       3,
       "k",
       "",
       "Zeit in ms x10^3",
       0,
       92.8,
       5,
       1,
       WholeLabels(0, 5, 19),  //
       0,
       5 * timeScale,
       18,
       0,
       timeScale,
       92},
      {"micro prefix",
       kTimeArea,
       1,
       0,
       0.0005,
       0,
       "Zeit in <vf>s",  //
       -6,
       kMicro,
       "",
       "Zeit in " + kMicro + "s",
       0,
       500,
       50,
       10,
       WholeLabels(0, 50, 11),  //
       0,
       50 * 859 / 500.0,
       10,
       0,
       10 * 859 / 500.0,
       50},
      {"placeholder in capitals, milli",
       kTimeArea,
       1,
       0,
       0.0928,
       0,
       "t in <VF>s (<vf>)",  //
       -3,
       "m",
       "",
       "t in ms (<vf>)",
       0,
       92.8,
       5,
       1,
       WholeLabels(0, 5, 19),  //
       0,
       5 * timeScale,
       18,
       0,
       timeScale,
       92},
      {"1e16 without prefix",
       kTimeArea,
       1,
       0,
       1e16,
       0,
       "Wert",  //
       15,
       "",
       " x10^15",
       "Wert x10^15",
       0,
       10,
       0.5,
       0.1,
       {"0",   "0,5", "1",   "1,5", "2",   "2,5", "3",   "3,5", "4",   "4,5", "5",
        "5,5", "6",   "6,5", "7",   "7,5", "8",   "8,5", "9",   "9,5", "10"},
       0,
       0.5 * 859 / 10,
       20,
       0,
       0.1 * 859 / 10,
       100},
      {"1e16 with a placeholder",
       kTimeArea,
       1,
       0,
       1e16,
       0,
       "Wert in <vf>V!",  //
       15,
       "",
       " x10^15",
       "Wert in V! x10^15",
       0,
       10,
       0.5,
       0.1,
       {"0",   "0,5", "1",   "1,5", "2",   "2,5", "3",   "3,5", "4",   "4,5", "5",
        "5,5", "6",   "6,5", "7",   "7,5", "8",   "8,5", "9",   "9,5", "10"},
       0,
       0.5 * 859 / 10,
       20,
       0,
       0.1 * 859 / 10,
       100},
      {"negative exponent without prefix",
       kTimeArea,
       1,
       0,
       -2e-15,
       0,
       "Wert",  //
       -15,
       "",
       " x10^-15",
       "Wert x10^-15",
       0,
       -2,
       -0.1,
       -0.02,
       {"0",    "-0,1", "-0,2", "-0,3", "-0,4", "-0,5", "-0,6", "-0,7", "-0,8", "-0,9", "-1",
        "-1,1", "-1,2", "-1,3", "-1,4", "-1,5", "-1,6", "-1,7", "-1,8", "-1,9", "-2"},
       0,
       0.1 * 859 / 2,
       20,
       0,
       0.02 * 859 / 2,
       100},
      {"descending",
       kAmplitudeArea,
       3,
       95,
       -100,
       0,
       "Auslenkung in %",  //
       0,
       "",
       "",
       "Auslenkung in %",
       95,
       -100,
       -20,
       -5,
       WholeLabels(80, -20, 10),  //
       15 * -descendingScale,
       20 * -descendingScale,
       9,
       0,
       5 * -descendingScale,
       39},
      {"very short axis",
       TRect{0, 0, 2, 40},
       1,
       10,
       92.8,
       0,
       "Zeit in ms",  //
       0,
       "",
       "",
       "Zeit in ms",
       10,
       92.8,
       200,
       50,
       {},  //
       190 / 82.8,
       200 / 82.8,
       -1,
       40 / 82.8,
       50 / 82.8,
       0},
      {"orientation 4, axis along the height",
       kAmplitudeArea,
       4,
       -100,
       100,
       0,
       "A",  //
       0,
       "",
       "",
       "A",
       -100,
       100,
       20,
       5,
       WholeLabels(-100, 20, 11),  //
       0,
       19.9,
       10,
       0,
       4.975,
       40},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tscale s = Make(c.area, c.orientation, c.valueMin, c.valueMax, c.title);
    s.LabelFactor = c.labelFactor;
    // The plan is computed separately from Draw because titles, labels and value steps are
    // compared through it, while the fields below are what Draw publishes.
    const ScalePlan plan = PlanScale(s, MakeAxisLayout(s));
    ASSERT_TRUE(plan.Complete);
    EXPECT_EQ(plan.TitleText, c.titleText);
    EXPECT_EQ(plan.MajorLabels, c.labels);
    // Exact comparison: a step such as 0.1 must be the very double the literal gives, with no
    // accumulated rounding error.
    EXPECT_EQ(plan.Steps.MajorValueStep, c.majorValueStep);
    EXPECT_EQ(plan.Steps.MinorValueStep, c.minorValueStep);

    s.Draw();
    EXPECT_EQ(s.Title, c.title);  // the drawn title never goes back into the field
    EXPECT_EQ(s.DisplayExponent, c.exponent);
    EXPECT_EQ(s.UnitPrefix, c.prefix);
    EXPECT_EQ(s.ExponentSuffix, c.suffix);
    EXPECT_DOUBLE_EQ(s.DisplayMin, c.displayMin);
    EXPECT_DOUBLE_EQ(s.DisplayMax, c.displayMax);
    // Pixel positions come from multiplying and dividing, so a small tolerance is allowed here,
    // unlike for the indices.
    EXPECT_NEAR(s.MajorStart, c.majorStart, 1e-9);
    EXPECT_NEAR(s.MajorStep, c.majorStep, 1e-9);
    EXPECT_EQ(s.MajorLast, c.majorLast);
    EXPECT_NEAR(s.MinorStart, c.minorStart, 1e-9);
    EXPECT_NEAR(s.MinorStep, c.minorStep, 1e-9);
    EXPECT_EQ(s.MinorLast, c.minorLast);
    // Also holds for the descending rows, whose value step is negative.
    EXPECT_GT(s.MajorStep, 0);
  }
}

TEST_F(ScaleDraw, TimeScaleIntermediates) {
  Tscale s = Make(kTimeArea, 1, 0, 92.8);
  const AxisLayout layout = MakeAxisLayout(s);
  EXPECT_EQ(layout.AxisLength, 859);
  EXPECT_EQ(layout.Depth, 44);
  EXPECT_EQ(layout.PenWidth, 1);
  const ScalePlan plan = PlanScale(s, layout);
  // Half the square root of the axis length: sqrt(859) / 2 = 14.654. Dividing 92.8 by it gives
  // about 6.3, and the step chosen is 5.
  EXPECT_NEAR(plan.TargetIntervals, 14.654, 5e-4);
  EXPECT_NEAR(plan.PixelScale, 9.2565, 5e-5);
  EXPECT_EQ(plan.DigitCount, 3);
  // Multiples of 5 from 0 to 90; 95 would lie past 92.8.
  ASSERT_EQ(plan.MajorPositions.size(), 19u);
  EXPECT_EQ(plan.MajorPositions.front(), 0);
  // Positions are rounded to whole pixels from the exact product, so rounding errors do not add up
  // from tick to tick.
  EXPECT_EQ(plan.MajorPositions[1], 46);       // 46.28
  EXPECT_EQ(plan.MajorPositions[2], 93);       // 92.56
  EXPECT_EQ(plan.MajorPositions.back(), 833);  // 90 x 9.2565 = 833.08
  EXPECT_EQ(plan.MinorPositions.size(), 93u);
  EXPECT_EQ(plan.MinorPositions.back(), 852);  // 92 x 9.2565 = 851.6

  Tscale a = Make(kAmplitudeArea, 3, -100, 100);
  const ScalePlan amplitude = PlanScale(a, MakeAxisLayout(a));
  // sqrt(199) / 2, by the same rule along the height.
  EXPECT_NEAR(amplitude.TargetIntervals, 7.0534, 5e-5);
  // -100 is itself a multiple of the step 20, so the first tick sits on the start of the axis.
  EXPECT_EQ(amplitude.Steps.FirstMajorValue, -100.0);
  // 199 pixels for 200 units, which puts the last tick at 200 x 0.995 = 199.
  EXPECT_DOUBLE_EQ(amplitude.PixelScale, 0.995);
  EXPECT_EQ(amplitude.MajorPositions.back(), 199);
}

// Ranges too narrow to draw, and inputs that leave the arithmetic undefined:
// nothing is drawn and the outputs of the last complete call stay.
TEST_F(ScaleDraw, EarlyStopsKeepTheLastOutputs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The inputs of the second call; each row spoils one condition for drawing and keeps the rest
  // usable.
  struct StopCase {
    const char* name;
    double valueMin, valueMax, labelFactor;
    int penWidth;
    TRect area;
    uint8_t orientation;
    bool visible;
    bool canvas;
  };
  // Two rows fail on the axis length: 51 - 50 - 1 is 0, and the inverted area gives 50 - 910 - 1 =
  // -861. In the overflow row both inputs are finite, but 1e300 x 1e300 is infinite.
  const StopCase stops[] = {
      {"invisible", 0, 50, 0, 1, kTimeArea, 1, false, true},
      {"equal ends", 7, 7, 0, 1, kTimeArea, 1, true, true},
      {"both ends zero", 0, 0, 0, 1, kTimeArea, 1, true, true},
      {"1 to 1.000000001", 1, 1.000000001, 0, 1, kTimeArea, 1, true, true},
      {"NaN end", 0, nan, 0, 1, kTimeArea, 1, true, true},
      {"infinite start", -inf, 10, 0, 1, kTimeArea, 1, true, true},
      {"NaN factor", 0, 10, nan, 1, kTimeArea, 1, true, true},
      {"infinite factor", 0, 10, inf, 1, kTimeArea, 1, true, true},
      {"factor overflows", 0, 1e300, 1e300, 1, kTimeArea, 1, true, true},
      {"pen width 0", 0, 10, 0, 0, kTimeArea, 1, true, true},
      {"negative pen width", 0, 10, 0, -3, kTimeArea, 1, true, true},
      {"axis 1 pixel wide", 0, 10, 0, 1, TRect{50, 205, 51, 249}, 1, true, true},
      {"inverted area", 0, 10, 0, 1, TRect{910, 205, 50, 249}, 1, true, true},
      {"no canvas", 0, 10, 0, 1, kTimeArea, 1, true, false},
  };
  for (const StopCase& c : stops) {
    SCOPED_TRACE(c.name);
    image_.fill(Qt::white);
    Tscale s = Make(kTimeArea, 1, 0, 92.8);
    // This complete call fills the outputs with values that differ from the defaults, so that a
    // reset by the second call would show.
    s.Draw();
    // Removes the marks of the first call; otherwise the blank check below would see them.
    image_.fill(Qt::white);
    const Tscale before = s;

    s.ValueMin = c.valueMin;
    s.ValueMax = c.valueMax;
    s.LabelFactor = c.labelFactor;
    s.Area = c.area;
    s.Orientation = c.orientation;
    s.Visible = c.visible;
    // The pen belongs to the shared canvas, not to the scale, so the width is set there.
    canvas_.Pen.Width = c.penWidth;
    if (!c.canvas) s.Canvas = nullptr;
    s.Draw();
    // Needed for the next row: with a width of 0 left over, its first Draw would stop too and
    // leave nothing to compare with.
    canvas_.Pen.Width = 1;

    EXPECT_TRUE(ImageIsBlank());
    // Exact comparison is right here, since the fields must be untouched and not recomputed.
    EXPECT_EQ(s.MajorStart, before.MajorStart);
    EXPECT_EQ(s.MajorStep, before.MajorStep);
    EXPECT_EQ(s.MajorLast, before.MajorLast);
    EXPECT_EQ(s.MinorStart, before.MinorStart);
    EXPECT_EQ(s.MinorStep, before.MinorStep);
    EXPECT_EQ(s.MinorLast, before.MinorLast);
    EXPECT_EQ(s.UnitPrefix, before.UnitPrefix);
    EXPECT_EQ(s.ExponentSuffix, before.ExponentSuffix);
    EXPECT_EQ(s.DisplayExponent, before.DisplayExponent);
    // The labelled range of the call itself, not divided by a power of ten.
    const double expectedMin = c.labelFactor != 0 ? c.valueMin * c.labelFactor : c.valueMin;
    // A NaN factor counts as set, because NaN != 0 is true. An infinite factor makes the lower end
    // 0 x infinity, which is NaN, and the upper end infinite.
    const double expectedMax = c.labelFactor != 0 ? c.valueMax * c.labelFactor : c.valueMax;
    // NaN never equals itself, so both sides are first compared for being NaN, and the values only
    // when they are numbers.
    EXPECT_EQ(std::isnan(s.DisplayMin), std::isnan(expectedMin));
    if (!std::isnan(expectedMin)) {
      EXPECT_EQ(s.DisplayMin, expectedMin);
    }
    EXPECT_EQ(std::isnan(s.DisplayMax), std::isnan(expectedMax));
    if (!std::isnan(expectedMax)) {
      EXPECT_EQ(s.DisplayMax, expectedMax);
    }
  }
}

// Before any complete Draw the last indices are 0, not -1; a step of 0 is what tells this state
// from a scale with one tick.
TEST_F(ScaleDraw, FreshScaleAndStopBeforeAnyDraw) {
  Tscale s;
  EXPECT_EQ(s.MajorLast, 0);
  EXPECT_EQ(s.MajorStep, 0.0);
  EXPECT_EQ(s.MajorStart, 0.0);
  // The ends differ by only 1e-9, too little to draw, so the defaults must survive the call.
  s = Make(kTimeArea, 1, 1, 1.000000001);
  s.Draw();
  EXPECT_EQ(s.MajorLast, 0);
  EXPECT_EQ(s.MinorLast, 0);
  EXPECT_EQ(s.MajorStep, 0.0);
  EXPECT_TRUE(ImageIsBlank());
}

// The counterpart of the range that is too narrow: ends 1e-4 apart are still drawn.
TEST_F(ScaleDraw, NarrowButDrawableRange) {
  Tscale s = Make(kTimeArea, 1, 1, 1.0001);
  s.Draw();
  EXPECT_FALSE(ImageIsBlank());
  EXPECT_EQ(s.DisplayExponent, 0);
  const ScalePlan plan = PlanScale(s, MakeAxisLayout(s));
  // 1e-4 / 14.654 is about 6.8e-6, and the step chosen is 5e-6. That makes 20 intervals and 21
  // labels.
  EXPECT_EQ(plan.Steps.MajorValueStep, 5e-6);
  // Seven significant digits are the fewest that keep 1 and 1.000005 apart.
  EXPECT_EQ(plan.DigitCount, 7);
  ASSERT_EQ(plan.MajorLabels.size(), 21u);
  EXPECT_EQ(plan.MajorLabels.front(), "1");
  EXPECT_EQ(plan.MajorLabels[1], "1,000005");
  EXPECT_EQ(plan.MajorLabels.back(), "1,0001");
  EXPECT_EQ(s.MajorLast, 20);
}

// An area spanning the whole int range: the axis length is clamped, the tick
// count stays bounded, and the marks far outside the image cost nothing.
TEST_F(ScaleDraw, AreaAtTheEndsOfTheIntRange) {
  Tscale s = Make(TRect{INT32_MIN, 0, INT32_MAX, 40}, 1, 0, 92.8);
  const AxisLayout layout = MakeAxisLayout(s);
  // The true extent is 2^32 - 2 pixels, about twice what int32_t can hold.
  EXPECT_EQ(layout.AxisLength, INT32_MAX);
  s.Draw();
  // About sqrt(2^31) / 2 = 23170 intervals aimed at: steps of 0.005 and 0.001.
  EXPECT_EQ(s.MajorLast, 18560);
  // 92.8 / 0.001; the major index above is 92.8 / 0.005 in the same way.
  EXPECT_EQ(s.MinorLast, 92800);
  EXPECT_NEAR(s.MajorStep, 0.005 * INT32_MAX / 92.8, 1e-3);
}

// Only the labelled range follows the inputs of an invisible scale; ticks and exponent stay those
// of the last visible Draw.
TEST_F(ScaleDraw, InvisibleScaleKeepsItsOutputsWhateverItsInputs) {
  Tscale s = Make(kAmplitudeArea, 3, -100, 100);
  s.Draw();
  const Tscale drawn = s;
  image_.fill(Qt::white);
  s.Visible = false;
  // These ends would give other steps, and 1e16 another exponent, if the scale were visible, so an
  // output that was recomputed would differ.
  for (double top : {5.0, 1e16, -3.0, 0.0001}) {
    s.ValueMax = top;
    s.Area = TRect{0, 0, 900, 40};
    s.Orientation = 0;
    s.Draw();
    // The end appears undivided, even 1e16, because the call stops before a power of ten is
    // applied.
    EXPECT_EQ(s.DisplayMax, top);
    EXPECT_EQ(s.MajorStart, drawn.MajorStart);
    EXPECT_EQ(s.MajorStep, drawn.MajorStep);
    EXPECT_EQ(s.MajorLast, drawn.MajorLast);
    EXPECT_EQ(s.MinorStep, drawn.MinorStep);
    EXPECT_EQ(s.MinorLast, drawn.MinorLast);
    EXPECT_EQ(s.DisplayExponent, drawn.DisplayExponent);
  }
  EXPECT_TRUE(ImageIsBlank());
}

TEST_F(ScaleDraw, OrientationFourDrawsNothingButSetsOutputs) {
  // Set beforehand so that the check below proves Draw itself switches bold off; starting from
  // false it would pass without that.
  canvas_.Font.Bold = true;
  Tscale s = Make(kAmplitudeArea, 4, -100, 100);
  s.Draw();
  EXPECT_TRUE(ImageIsBlank());
  // 200 units in steps of 20 give indices 0 to 10, each 20 x 0.995 = 19.9 pixels apart, as for
  // orientation 3.
  EXPECT_EQ(s.MajorLast, 10);
  EXPECT_DOUBLE_EQ(s.MajorStep, 19.9);
  // The title's font attributes are still set and restored.
  EXPECT_FALSE(canvas_.Font.Bold);
  EXPECT_EQ(canvas_.Brush.Style, TBrushStyle::bsClear);
}

}  // namespace
