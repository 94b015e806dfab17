// SPDX-License-Identifier: GPL-3.0-or-later
// The levels of the two input channels for the meters: the peak of every
// recorded buffer, a peak that holds for a while, and a clipping mark that
// stays lit for a while after a sample reached full scale. Time is counted in
// recorded frames, so the meters behave the same on any clock.
//
// Plain C++; one thread at a time (the GUI thread in the program).
#pragma once

#include <array>
#include <cstdint>

namespace analysis {

struct MeterReading {
  double peak = 0;       // of the last buffer, fraction of full scale
  double held = 0;       // the highest peak of the hold time
  bool clipped = false;  // a sample reached full scale within the clipping time
};

class LevelTracker {
 public:
  explicit LevelTracker(double sampleRate = 44100, double holdSeconds = 1.5,
                        double clipSeconds = 3.0);

  // One buffer of interleaved 16-bit stereo frames (left first); a null pointer
  // or a count below 1 changes nothing.
  void Feed(const int16_t* interleaved, int64_t frames);
  // Back to silence.
  void Clear();

  MeterReading Channel(int channel) const { return channels_[channel == 0 ? 0 : 1].reading; }

 private:
  struct State {
    MeterReading reading;
    int64_t heldFor = 0;                // frames since the held peak was set
    int64_t sinceClip = INT64_MAX / 2;  // frames since the last sample at full scale
  };

  int64_t holdFrames_;
  int64_t clipFrames_;
  std::array<State, 2> channels_{};
};

// 20 log10(fraction), never below `floor` dB (also for 0).
double ToDecibels(double fraction, double floor = -90.0);

}  // namespace analysis
