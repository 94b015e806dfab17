// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Air.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {

constexpr double kZeroCelsius = 273.15;  // kelvin

// Saturation vapour pressure over water in pascals at `kelvin` (Davis 1992, the
// revision of the coefficients that Cramer's appendix took from Giacomo 1982).
double SaturationPressure(double kelvin) {
  return std::exp(1.2378847e-5 * kelvin * kelvin - 1.9121316e-2 * kelvin + 33.93711047 -
                  6.3431645e3 / kelvin);
}

// Water vapour in air holds a little more than over a free surface (Davis 1992).
double EnhancementFactor(double pascals, double celsius) {
  return 1.00062 + 3.14e-8 * pascals + 5.6e-7 * celsius * celsius;
}

}  // namespace

bool UsableAir(const Air& air) {
  return std::isfinite(air.temperatureC) && air.temperatureC >= -100.0 &&
         air.temperatureC <= 100.0 && std::isfinite(air.humidityPercent) &&
         air.humidityPercent >= kMinHumidityPercent && air.humidityPercent <= kMaxHumidityPercent &&
         std::isfinite(air.pressureHPa) && air.pressureHPa >= 100.0 && air.pressureHPa <= 2000.0 &&
         std::isfinite(air.co2MoleFraction) && air.co2MoleFraction >= 0.0 &&
         air.co2MoleFraction <= 0.01;
}

double WaterVapourFraction(const Air& air) {
  if (!UsableAir(air)) return 0.0;
  const double p = air.pressureHPa * 100.0, t = air.temperatureC;
  const double fraction = air.humidityPercent / 100.0 * EnhancementFactor(p, t) *
                          SaturationPressure(t + kZeroCelsius) / p;
  return std::min(fraction, 1.0);
}

double SpeedOfSound(const Air& air) {
  if (!UsableAir(air)) return 0.0;
  // Cramer's sixteen coefficients, for t in degrees Celsius, p in pascals and
  // the mole fractions of water vapour (xw) and carbon dioxide (xc).
  const double t = air.temperatureC, p = air.pressureHPa * 100.0;
  const double xw = WaterVapourFraction(air), xc = air.co2MoleFraction;
  return 331.5024 + 0.603055 * t - 5.28e-4 * t * t +
         (51.471935 + 0.1495874 * t - 7.82e-4 * t * t) * xw +
         (-1.82e-7 + 3.73e-8 * t - 2.93e-10 * t * t) * p +
         (-85.20931 - 0.228525 * t + 5.91e-5 * t * t) * xc - 2.835149 * xw * xw - 2.15e-13 * p * p +
         29.179762 * xc * xc + 4.86e-4 * xw * p * xc;
}

}  // namespace measure
