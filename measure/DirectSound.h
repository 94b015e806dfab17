// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the direct sound of a click on one channel: its peak, the noise around
// it, its onset, and whether its echo-gated window can be used.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "measure/ChannelPass.h"
#include "measure/EchoGate.h"
#include "measure/Verdict.h"

namespace measure {

// The RMS of 16-bit quantisation noise, as a fraction of full scale: the floor
// of any estimate of the noise.
inline const double kQuantisationNoise = 1.0 / (32768.0 * std::sqrt(12.0));

// Limits that decide whether a channel's click can be used.
struct Limits {
  // A click whose envelope stands less far above what precedes it (noise, or the
  // reverberation of earlier clicks) is too weak to be timed ...
  double minLevelDb = 10.0;
  double minPeak = 0.003;  // ... and so is one below this fraction of full scale (-50 dBFS)
  // When nothing stands clear, a channel whose loudest sound stays below this over
  // what precedes it heard nothing (noise peaks reach 13 dB).
  double silentSnrDb = 15.0;
};

// One channel of a stretch of interleaved stereo samples, read as fractions of
// full scale: 16-bit integers are divided by 32768, floats are taken as they are.
template <typename Sample>
struct StereoSamples {
  static_assert(std::is_same_v<Sample, int16_t> || std::is_same_v<Sample, float>);
  const Sample* interleaved = nullptr;
  int64_t frames = 0;

  static constexpr double kScale = std::is_same_v<Sample, int16_t> ? 1.0 / 32768.0 : 1.0;
  // A sample at or beyond this counts as clipped.
  static constexpr double kFullScale = 32767.0 / 32768.0;

  double At(int64_t frame, int channel) const {
    const double v = double(interleaved[2 * frame + channel]) * kScale;
    return std::isfinite(v) ? std::clamp(v, -1.0, 1.0) : 0.0;
  }
};

// What a look over a stretch of one channel found.
struct ChannelLevel {
  double mean = 0;        // DC offset
  double noise = 0;       // RMS of the noise, never below the 16-bit quantisation noise
  double peak = 0;        // largest |x - mean|
  int64_t peakFrame = 0;  // where it is (the first such frame)
  bool clipped = false;   // the peak frame is at full scale
};

// Where the direct sound of a click is and what state it is in.
struct DirectSound {
  ChannelState state = ChannelState::kSilent;
  ChannelLevel level;
  double snrDb = 0;
  double onset = 0;        // frame where the click's envelope first reaches 30 % of its peak
  double windowStart = 0;  // frame at which its echo gate opens
  // Frames after the onset at which the first reflection begins: the longest
  // echo gate's length after the onset when none begins within it.
  double reflection = 0;
  // ... and at which it fades into what precedes it (the same when it does not).
  double fades = 0;
  bool louderLater = false;  // a reflection after the longest gate is louder than it
  // Too weak only for its level in full scale: it stands clear of what precedes
  // it, so that a higher input level would help, whatever the room.
  bool faint = false;
};

// Classifies the click on a channel and finds its onset in `x`, its DC-free
// stretch around the peak; the gate window must fit within frames
// [bufferBegin, bufferEnd). `clearDb`: how far the envelope of a first arrival
// that stands clear of what precedes it (FirstArrival.h) rises above that, when
// level.peak is its peak and level.noise the RMS of what precedes it; NaN
// otherwise, when the peak is the loudest sound, which cannot be timed (too
// weak) unless it stays so low that the channel counts as silent. The onset is
// looked for no earlier than `earliestOnset`, so that it cannot fall into the
// noise before a weak click.
DirectSound FindDirectSound(const ChannelLevel& level, const Segment& x, int64_t bufferBegin,
                            int64_t bufferEnd, double sampleRate, const GateWindow& window,
                            const Limits& limits, double clearDb, int64_t earliestOnset);

// A direct sound reaches its top within this time after it first stands clear of
// what precedes it (a click at once, a clap within a millisecond).
constexpr double kMaxRiseMs = 1.0;
int MaxRiseFrames(double sampleRate);

// The onset of a click is where its envelope first reaches this share of its peak.
constexpr double kOnsetFraction = 0.3;

// The click's envelope is the RMS over 2 * half + 1 frames, centred; it rises
// smoothly where the samples swing from lobe to lobe, so that an onset taken from
// it does not jump between lobes. Returns the frame, between frames by the
// straight line, where the envelope first reaches kOnsetFraction of its largest
// value within frames [from, to].
int EnvelopeHalfWidth(double sampleRate);  // 0.1 ms
double EnvelopeOnset(const Segment& x, int64_t from, int64_t to, int half);

// Frames of a channel's stretch needed around its peak for FindDirectSound and
// the lag estimate: [peak - Before, peak + After).
int StretchBefore(double sampleRate, const GateWindow& window);
int StretchAfter(const GateWindow& window);

// Copies frames [begin, end) of `channel`, less `mean`, to `out` and returns the
// segment (frames outside the input read as zero).
template <typename Sample>
Segment CopyStretch(const StereoSamples<Sample>& in, int channel, int64_t begin, int64_t end,
                    double mean, float* out) {
  const int64_t from = std::max<int64_t>(begin, 0), to = std::min(end, in.frames);
  int count = 0;
  if constexpr (std::is_same_v<Sample, int16_t>) {
    // 16-bit samples are always finite and within full scale.
    ChannelToFloat(in.interleaved, channel, from, to, float(in.kScale), float(mean), out);
    count = static_cast<int>(std::max<int64_t>(to - from, 0));
  } else {
    for (int64_t f = from; f < to; ++f) out[count++] = float(in.At(f, channel) - mean);
  }
  return Segment{out, from, count};
}

// Mean, noise and peak of frames [begin, end) of `channel`; the mean and the noise
// (its RMS about the mean) are those of frames [noiseBegin, noiseEnd) when they
// hold at least kMinMeanFrames (the quantisation floor and the mean of [begin,
// end) otherwise).
constexpr int64_t kMinMeanFrames = 16;
template <typename Sample>
ChannelLevel MeasureStretch(const StereoSamples<Sample>& in, int channel, int64_t begin,
                            int64_t end, int64_t noiseBegin, int64_t noiseEnd) {
  ChannelLevel level;
  begin = std::max<int64_t>(begin, 0);
  end = std::min(end, in.frames);
  noiseBegin = std::max<int64_t>(noiseBegin, 0);
  noiseEnd = std::min(noiseEnd, in.frames);
  // The mean of the noise before the sound where there is any: a sound that is
  // not free of DC (a short tone burst) would move it.
  const bool quiet = noiseEnd - noiseBegin >= kMinMeanFrames;
  const int64_t meanBegin = quiet ? noiseBegin : begin, meanEnd = quiet ? noiseEnd : end;
  double sum = 0;
  int64_t count = 0;
  for (int64_t f = meanBegin; f < meanEnd; ++f, ++count) sum += in.At(f, channel);
  level.mean = count > 0 ? sum / double(count) : 0.0;
  double power = 0;
  for (int64_t f = noiseBegin; f < noiseEnd; ++f) {
    const double d = in.At(f, channel) - level.mean;
    power += d * d;
  }
  level.noise =
      noiseEnd > noiseBegin ? std::sqrt(power / double(noiseEnd - noiseBegin)) : kQuantisationNoise;
  level.noise = std::max(level.noise, kQuantisationNoise);
  level.peakFrame = begin;
  for (int64_t f = begin; f < end; ++f) {
    const double d = std::fabs(in.At(f, channel) - level.mean);
    if (d > level.peak) {
      level.peak = d;
      level.peakFrame = f;
    }
  }
  if (end > begin)
    level.clipped = std::fabs(in.At(level.peakFrame, channel)) >= StereoSamples<Sample>::kFullScale;
  return level;
}

}  // namespace measure
