// SPDX-License-Identifier: GPL-3.0-or-later
// The speed of sound from a delay, the value expected in the room's air, and the
// least-squares line over a distance series.
#include <gtest/gtest.h>

#include <cmath>

#include "measure/Series.h"
#include "measure/Speed.h"

namespace measure {
namespace {

// The tests follow a measurement from one delay to a whole series: SpeedFromDelay divides distance
// by delay, Compare sets the result against ExpectedSpeed for the given air, and FitSeries lays a
// line of time over distance through several points. Each result carries a validity flag, and the
// speed and the fit add a status that names the reason for a refusal. A refused speed or fit must
// still hold finite numbers. The tests share no state; Line builds the points for the series
// tests.
TEST(Speed, FromDistanceAndDelayWithItsUncertainty) {
  const Speed s = SpeedFromDelay(0.5, 1.4568, 0.0015, 0.001);
  ASSERT_TRUE(s.valid);
  EXPECT_EQ(s.status, SpeedStatus::kOk);
  EXPECT_NEAR(s.value, 0.5 / 1.4568e-3, 1e-9);
  EXPECT_NEAR(s.uncertainty, s.value * std::hypot(0.001 / 0.5, 0.0015 / 1.4568), 1e-9);
  // Both signs turn together, so the quotient stays positive. The distance uncertainty is left to
  // its default here, and the last check holds because that default matches the 0.001 passed
  // above, where the result is about 343.2 ± 0.77 m/s.
  const Speed negative = SpeedFromDelay(-0.5, -1.4568, 0.0015);  // microphones swapped
  ASSERT_TRUE(negative.valid);
  EXPECT_NEAR(negative.value, s.value, 1e-9);
  EXPECT_NEAR(negative.uncertainty, s.uncertainty, 1e-9);
}

TEST(Speed, UnusableInputsAreNamed) {
  // The inputs are distance in m, delay in ms and then the uncertainties of delay and distance. In
  // the last row all four are finite and positive, but 1e308 / 1e-308 overflows, so checking the
  // inputs alone would not catch it.
  struct Case {
    double d, t, ut, ud;
    SpeedStatus status;
  } cases[] = {
      {0.0, 1.0, 0.01, 0.001, SpeedStatus::kNoDistance},
      {0.5, 0.0, 0.01, 0.001, SpeedStatus::kNoDelay},
      {0.5, -1.0, 0.01, 0.001, SpeedStatus::kOppositeSigns},
      {NAN, 1.0, 0.01, 0.001, SpeedStatus::kBadInput},
      {0.5, INFINITY, 0.01, 0.001, SpeedStatus::kBadInput},
      {0.5, 1.0, -0.01, 0.001, SpeedStatus::kBadInput},
      {0.5, 1.0, 0.01, NAN, SpeedStatus::kBadInput},
      {1e308, 1e-308, 0.01, 0.001, SpeedStatus::kBadInput},
  };
  for (const Case& c : cases) {
    const Speed s = SpeedFromDelay(c.d, c.t, c.ut, c.ud);
    EXPECT_FALSE(s.valid) << c.d << " " << c.t;
    EXPECT_EQ(s.status, c.status) << c.d << " " << c.t;
    EXPECT_TRUE(std::isfinite(s.value) && std::isfinite(s.uncertainty));
    EXPECT_GT(std::string(Describe(s.status)).size(), 2u);
  }
}

TEST(Speed, ExpectedValueAndDeviation) {
  Air dry;
  dry.humidityPercent = 0;
  EXPECT_NEAR(ExpectedSpeed(dry), 343.359, 1e-3);
  EXPECT_NEAR(ExpectedSpeed(Air()), 343.987, 1e-3);  // 20 °C, 50 %
  Air frozen;
  // Below absolute zero there is no speed of sound; the answer is 0 and not the NaN that the root
  // of a negative number would give. Compare must then refuse, since a deviation in percent would
  // divide by that 0.
  frozen.temperatureC = -300;
  EXPECT_EQ(ExpectedSpeed(frozen), 0.0);
  Speed measured;
  measured.valid = true;
  measured.value = 343.987 * 1.01;
  const Expectation e = Compare(measured, Air());
  ASSERT_TRUE(e.valid);
  EXPECT_NEAR(e.expected, 343.987, 1e-3);
  EXPECT_NEAR(e.deviationPercent, 1.0, 1e-3);
  EXPECT_FALSE(Compare(measured, frozen).valid);
  EXPECT_EQ(Compare(Speed(), Air()).deviationPercent, 0.0);
}

// A speed far off the expected one is a wrong measurement (an echo timed, a
// wrong distance), not an imprecise one; near the limit it is still a reading.
TEST(Speed, FarFromTheExpectedValueIsTold) {
  struct Case {
    double ratio;  // measured / expected
    bool farOff;
  };
  // The pairs 1.09 and 1.11, and 0.91 and 0.89, place the limit somewhere between 9 and 11 % on
  // either side without fixing it exactly.
  const Case cases[] = {{1.0, false}, {1.09, false}, {0.91, false}, {1.11, true},
                        {0.89, true}, {0.149, true}, {6.7, true}};
  for (const Case& c : cases) {
    Speed measured;
    measured.valid = true;
    measured.value = ExpectedSpeed(Air()) * c.ratio;
    EXPECT_EQ(Compare(measured, Air()).farOff, c.farOff) << c.ratio;
  }
  Speed none;
  // 50 m/s is about 0.15 of the expected speed and would count as far off if the valid flag were
  // not looked at first.
  none.value = 50;  // not valid: nothing to judge
  EXPECT_FALSE(Compare(none, Air()).farOff);
}

// The number of noise values sets the number of points, at 0.1, 0.2, 0.3 m and so on. With c =
// 343.2 and t0 = 0.5 the first time is 0.2914 + 0.5 = 0.7914 ms plus its noise.
std::vector<SeriesPoint> Line(double c, double t0, const std::vector<double>& noise,
                              PointKind kind = PointKind::kLeftArrival) {
  std::vector<SeriesPoint> p;
  for (size_t i = 0; i < noise.size(); ++i) {
    const double d = 0.1 * (i + 1);
    p.push_back({d, d / c * 1000 + t0 + noise[i], kind});
  }
  return p;
}

TEST(Series, AnExactLineGivesSpeedOffsetAndNoScatter) {
  const SeriesFit fit = FitSeries(Line(343.2, 0.5, {0, 0, 0, 0, 0}));
  ASSERT_TRUE(fit.valid);
  EXPECT_EQ(fit.n, 5);
  // The slope of the line is in ms per metre, so the speed is 1000 divided by it; the constant
  // delay t0 must end up in the offset and leave the speed alone.
  EXPECT_NEAR(fit.speed, 343.2, 1e-6);
  EXPECT_NEAR(fit.offsetMs, 0.5, 1e-9);
  EXPECT_NEAR(fit.rSquared, 1.0, 1e-12);
  EXPECT_TRUE(fit.uncertaintyValid);
  EXPECT_NEAR(fit.speedUncertainty, 0.0, 1e-6);
  EXPECT_EQ(fit.farPoint, -1);
}

TEST(Series, ScatterGivesUncertaintiesAndAFarPointIsFlagged) {
  const std::vector<double> noise = {0.0004, -0.0003, 0.0001, -0.0005, 0.0003, 0.0002};
  SeriesFit fit = FitSeries(Line(343.2, 0.3, noise));
  ASSERT_TRUE(fit.valid);
  EXPECT_NEAR(fit.speed, 343.2, 1.0);
  EXPECT_GT(fit.speedUncertainty, 0.01);
  EXPECT_LT(fit.speedUncertainty, 1.0);
  EXPECT_GT(fit.offsetUncertaintyMs, 0.0);
  EXPECT_GT(fit.rSquared, 0.9999);
  EXPECT_EQ(fit.farPoint, -1) << "scatter alone flags nothing";
  std::vector<double> echo = noise;
  // 0.029 ms at 343.2 m/s is 1 cm, and some 60 times the largest scatter in the list.
  echo[3] += 0.029;  // one point timed on a reflection 1 cm late
  fit = FitSeries(Line(343.2, 0.3, echo));
  EXPECT_EQ(fit.farPoint, 3);
  ASSERT_EQ(fit.residualsMs.size(), 6u);
  // The late point pulls the line towards itself, so its residual is smaller than the 0.029 ms
  // added: about 0.023 ms here.
  EXPECT_GT(fit.residualsMs[3], 0.01);
}

TEST(Series, UnusableSeriesAreNamed) {
  auto mixed = Line(343, 0, {0, 0, 0});
  mixed[1].kind = PointKind::kDelay;
  auto bad = Line(343, 0, {0, 0, 0});
  bad[2].timeMs = NAN;
  // With all points at one distance the slope has nothing to rest on, whatever the times are. The
  // falling pair does have a slope, -10 ms per metre, but no positive speed follows from it.
  const std::vector<SeriesPoint> same = {{0.2, 1.0}, {0.2, 1.1}, {0.2, 0.9}};
  const std::vector<SeriesPoint> falling = {{0.1, 2.0}, {0.2, 1.0}};
  struct Case {
    const char* what;
    std::vector<SeriesPoint> points;
    FitStatus status;
  } cases[] = {{"none", {}, FitStatus::kTooFewPoints},
               {"one", Line(343, 0, {0}), FitStatus::kTooFewPoints},
               {"mixed", mixed, FitStatus::kMixedKinds},
               {"bad", bad, FitStatus::kBadPoint},
               {"same distance", same, FitStatus::kNoSpread},
               {"falling", falling, FitStatus::kNotPositive}};
  for (const Case& c : cases) {
    const SeriesFit fit = FitSeries(c.points);
    EXPECT_FALSE(fit.valid) << c.what;
    EXPECT_EQ(fit.status, c.status) << c.what;
    EXPECT_TRUE(std::isfinite(fit.speed) && std::isfinite(fit.offsetMs) &&
                std::isfinite(fit.rSquared));
    EXPECT_GT(std::string(Describe(fit.status)).size(), 1u);
  }
  const SeriesFit two = FitSeries(Line(343, 0.1, {0, 0}, PointKind::kDelay));
  EXPECT_TRUE(two.valid);
  // A line through two points meets both exactly, so n - 2 = 0 degrees of freedom are left and the
  // zero residuals say nothing about the precision.
  EXPECT_FALSE(two.uncertaintyValid) << "two points: no scatter to judge";
}

}  // namespace
}  // namespace measure
