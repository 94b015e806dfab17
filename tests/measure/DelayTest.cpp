#include <gtest/gtest.h>

#include <cstdio>

#include "Signals.h"
#include "measure/Measure.h"

namespace measure {
namespace {

using test::Source;
using test::Stereo;

TEST(Probe, Delays) {
  const double rate = 44100;
  for (auto interp : {Interpolation::kSinc, Interpolation::kCosine, Interpolation::kParabolic}) {
    for (int shape = 0; shape < 2; ++shape) {
      auto pulse = shape == 0 ? test::Gabor(3000, 0.1, rate) : test::Ringing(2500, 0.4, rate);
      double worst = 0;
      for (double d = 0; d < 1.0; d += 0.0625) {
        const double at = 1000.3, delay = 13.0 + d;
        auto s = Stereo(4096, {{pulse, at, 0.5}}, {{pulse, at + delay, 0.1}});
        EstimatorOptions o;
        o.interpolation = interp;
        DelayReading r = DelayAround(s.data(), 4096, rate, at, o);
        worst = std::max(worst, std::fabs(r.frames - delay));
        if (!r.valid) std::printf("invalid %d\n", int(r.verdict));
      }
      std::printf("interp %d shape %d worst %.5f\n", int(interp), shape, worst);
    }
  }
}

}  // namespace
}  // namespace measure
