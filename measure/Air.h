// SPDX-License-Identifier: GPL-3.0-or-later
// The speed of sound in real air: temperature, relative humidity, pressure and
// carbon dioxide, by O. Cramer's formula (J. Acoust. Soc. Am. 93 (1993) 2510-2516),
// the one acoustical standards use, with the water vapour's mole fraction from
// the saturation vapour pressure and enhancement factor of R. S. Davis (1992).
#pragma once

namespace measure {

constexpr double kStandardPressureHPa = 1013.25;
constexpr double kCo2MoleFraction = 0.0004;  // 400 ppm, today's outdoor air
constexpr double kMinHumidityPercent = 0.0;  // the relative humidity the formula takes
constexpr double kMaxHumidityPercent = 100.0;
constexpr double kRoomHumidityPercent = 50.0;  // assumed while nobody says otherwise

struct Air {
  double temperatureC = 20.0;
  double humidityPercent = kRoomHumidityPercent;  // relative humidity
  double pressureHPa = kStandardPressureHPa;
  double co2MoleFraction = kCo2MoleFraction;
};

// Whether the formula can be evaluated: finite values, the temperature between
// -100 and 100 degrees Celsius, the humidity from 0 to 100 %, the pressure from
// 100 to 2000 hPa and the CO2 fraction from 0 to 1 %. Cramer fitted it for 0 to
// 30 degrees Celsius and 600 to 1100 hPa; outside that it is extrapolated, and
// in dry air it stays within 0.3 % of the ideal gas from -50 to 100 degrees.
bool UsableAir(const Air& air);

// The mole fraction of water vapour at that humidity (Davis 1992).
double WaterVapourFraction(const Air& air);

// Metres per second; 0 when !UsableAir(air).
double SpeedOfSound(const Air& air);

}  // namespace measure
