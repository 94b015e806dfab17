// SPDX-License-Identifier: GPL-3.0-or-later
// The speed of sound in humid air (Cramer's formula) against published values,
// and the air the formula refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "measure/Air.h"
#include "measure/Speed.h"

namespace measure {
namespace {

constexpr double kTablePrecision = 1e-4;  // 0.01 %

Air AirAt(double celsius, double humidityPercent, double pressureHPa = kStandardPressureHPa) {
  Air air;
  air.temperatureC = celsius;
  air.humidityPercent = humidityPercent;
  air.pressureHPa = pressureHPa;
  return air;
}

// Cramer's coefficients at 101.325 kPa and 0.04 % CO2, as the program states them.
TEST(Air, SpeedAtTwentyDegreesDryAndAtHalfHumidity) {
  struct Case {
    double celsius, humidity, speed;
  } cases[] = {{20, 0, 343.359}, {20, 50, 343.987}};
  for (const Case& c : cases) {
    EXPECT_NEAR(SpeedOfSound(AirAt(c.celsius, c.humidity)), c.speed, c.speed * kTablePrecision)
        << c.celsius << " °C, " << c.humidity << " %";
  }
}

// Saturated air holds water vapour at the saturation pressure of water (IAPWS
// steam tables: 611.657 Pa at 0.01 °C, 2339.3 Pa at 20 °C, 4246.9 Pa at 30 °C),
// enhanced by about 0.4 % in air at one atmosphere (Davis 1992, f ≈ 1.0040).
TEST(Air, WaterVapourFractionOfSaturatedAirFollowsTheSteamTables) {
  struct Case {
    double celsius, saturationPa;
  } cases[] = {{0.01, 611.657}, {20, 2339.3}, {30, 4246.9}};
  for (const Case& c : cases) {
    const double expected = c.saturationPa * 1.0040 / (kStandardPressureHPa * 100.0);
    EXPECT_NEAR(WaterVapourFraction(AirAt(c.celsius, 100)), expected, expected * 1e-3)
        << c.celsius << " °C";
  }
  EXPECT_NEAR(WaterVapourFraction(AirAt(20, 100)), 0.0231, 0.0001);
  EXPECT_NEAR(WaterVapourFraction(AirAt(20, 50)), WaterVapourFraction(AirAt(20, 100)) / 2, 1e-12);
  EXPECT_EQ(WaterVapourFraction(AirAt(20, 0)), 0.0);
}

// Water vapour is lighter than air: humid air carries sound 0.1 % to 0.6 %
// faster than dry air at room temperatures (Wikipedia, "Speed of sound", on
// humidity; warmer saturated air holds more, 0.66 % at 30 °C); and the speed
// grows with the temperature and the humidity.
TEST(Air, HumidityRaisesTheSpeedByTenthsOfAPercent) {
  for (double celsius : {10.0, 20.0}) {
    const double gain = SpeedOfSound(AirAt(celsius, 100)) / SpeedOfSound(AirAt(celsius, 0)) - 1;
    EXPECT_GT(gain, 0.001) << celsius << " °C";
    EXPECT_LT(gain, 0.006) << celsius << " °C";
  }
  for (double celsius : {0.0, 10.0, 20.0, 30.0}) {
    for (double humidity = 10; humidity <= 100; humidity += 10) {
      EXPECT_GT(SpeedOfSound(AirAt(celsius, humidity)),
                SpeedOfSound(AirAt(celsius, humidity - 10)));
      EXPECT_GT(SpeedOfSound(AirAt(celsius + 1, humidity)), SpeedOfSound(AirAt(celsius, humidity)));
    }
  }
}

// "Between 95 and 104 kPa there is no noticeable change of the speed of sound"
// (sengpielaudio, speed of sound in humid air after Cramer): in dry air well
// under 0.01 %. In humid air a lower pressure holds more vapour at the same
// relative humidity, and the speed rises a little.
TEST(Air, WeatherPressuresBarelyMatter) {
  const double low = SpeedOfSound(AirAt(20, 0, 950)), high = SpeedOfSound(AirAt(20, 0, 1040));
  EXPECT_NEAR(low, high, high * kTablePrecision);
  EXPECT_GT(SpeedOfSound(AirAt(20, 50, 950)), SpeedOfSound(AirAt(20, 50, 1040)));
}

TEST(Air, UnusableAirGivesNoSpeed) {
  Air nan = AirAt(NAN, 50), wet = AirAt(20, 120), cold = AirAt(-300, 50), vacuum = AirAt(20, 50, 0);
  Air negative = AirAt(20, -1), infinite = AirAt(20, 50, INFINITY), co2 = AirAt(20, 50);
  co2.co2MoleFraction = NAN;
  for (const Air& air : {nan, wet, cold, vacuum, negative, infinite, co2}) {
    EXPECT_FALSE(UsableAir(air)) << air.temperatureC << " " << air.humidityPercent;
    EXPECT_EQ(SpeedOfSound(air), 0.0);
    EXPECT_EQ(WaterVapourFraction(air), 0.0);
    EXPECT_EQ(ExpectedSpeed(air), 0.0);
    Speed measured;
    measured.valid = true;
    measured.value = 343.0;
    const Expectation e = Compare(measured, air);
    EXPECT_FALSE(e.valid);
    EXPECT_EQ(e.deviationPercent, 0.0);
  }
  for (const Air& edge : {AirAt(20, kMinHumidityPercent), AirAt(20, kMaxHumidityPercent)}) {
    EXPECT_TRUE(UsableAir(edge)) << edge.humidityPercent;
  }
}

}  // namespace
}  // namespace measure
