// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement of every recorded buffer: the click's arrival on each channel,
// the L->R delay, a verdict and warnings, and the statistics of the run.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "measure/ClickTemplate.h"
#include "measure/Delay.h"
#include "measure/RepeatedBackground.h"
#include "measure/Statistics.h"
#include "measure/Trend.h"

namespace measure {

// A live run's two microphones hear the same click, each (and the click learnt
// from it) at least this alike. A microphone that hears only the room's
// reverberation, its direct sound buried under the echoes of the clicks before,
// finds the onset of the reverberation instead, and that correlates with the
// other channel's click at about 0.7: taken for the click, it gives a delay
// milliseconds off. A recording's sounds (claps) may be heard less alike and
// keep EstimatorOptions' own minimum.
constexpr double kLiveMinCorrelation = 0.85;

// The estimator of a live run: EstimatorOptions with kLiveMinCorrelation.
EstimatorOptions LiveEstimator();

struct EngineConfig {
  double sampleRate = 44100;
  EstimatorOptions estimator = LiveEstimator();
  int templateClicks = 16;      // clicks averaged into the learnt shape of the click
  double levelChangeDb = 2.0;   // level spread over the last 16 clicks that warns of gain control
  double driftLimitPpm = 10.0;  // clock drift that warns
  double outlierLimit = kOutlierLimit;
};

struct ChannelReading {
  ChannelState state = ChannelState::kSilent;
  bool valid = false;        // the arrival holds and counts in the run
  double arrivalFrames = 0;  // the click's arrival after the buffer's start
  double arrivalMs = 0;
  double match = 0;        // normalised correlation with the learnt click
  double peak = 0;         // of the click, fraction of full scale
  double noise = 0;        // RMS, fraction of full scale
  double snrDb = 0;        // peak over noise
  double onset = 0;        // frame where the click reaches 30 % of its peak
  double windowStart = 0;  // frame where the echo gate opens (closes windowLength later)
  double reflection = 0;   // frames after the onset at which the first reflection begins
};

struct ClickReading {
  int64_t frames = 0;  // of the buffer
  Verdict verdict = Verdict::kNoClick;
  uint32_t warnings = kNoWarning;  // Warning bits raised by this buffer
  ChannelReading left, right;
  bool delayValid = false;
  double delayFrames = 0;  // L->R
  double delayMs = 0;
  double delayCorrelation = 0;
  double windowLength = 0;  // frames of the echo gate
  // How far what precedes the two clicks and repeats from click to click (the
  // room's reverberation of the steady cycle) may move the delay: one standard
  // deviation in frames, of an accepted click. More clicks do not average it away.
  double repeatedFrames = 0;
};

struct RunSummary {
  int64_t buffers = 0;   // analysed since the reset
  int64_t accepted = 0;  // with the verdict kAccepted
  int64_t rejected = 0;
  Summary left, right, delay;      // milliseconds
  uint32_t warnings = kNoWarning;  // every warning raised since the reset
  bool driftValid = false;
  double driftPpm = 0, driftUncertaintyPpm = 0;
  // The clicks' repeatedFrames as one standard deviation of the mean delay, in
  // milliseconds; delay.sem includes it, since more clicks do not reduce it.
  double repeatedMs = 0;
};

// One thread at a time (the GUI thread in the program). Analyse allocates
// nothing but the growth of the run's value lists.
class Engine {
 public:
  explicit Engine(const EngineConfig& config = EngineConfig());

  const EngineConfig& Config() const { return config_; }
  // False when the configuration is unusable (a sample rate outside 4 kHz to
  // 768 kHz); every buffer is then judged kNoClick.
  bool Usable() const { return usable_; }

  // One recorded buffer of interleaved 16-bit stereo frames (left first); the
  // click was played at frame 0 of the matching output buffer. Any frame count,
  // also 0; a null pointer counts as an empty buffer.
  const ClickReading& Analyse(const int16_t* interleaved, int64_t frames);
  const ClickReading& Last() const { return reading_; }

  // O(n log n) in the number of buffers of the run.
  RunSummary Summarise() const;
  const Quantity& LeftArrivals() const { return arrivals_[0]; }  // ms
  const Quantity& Delays() const { return delays_; }

  // Starts a new run: statistics, warnings, trends. Keeps the learnt click, so
  // that arrivals in the new run are timed against the same shape.
  void Reset();
  // Also forgets the learnt click (another device, another microphone).
  void Forget();

 private:
  static constexpr int kLevels = 16;

  struct Channel {
    ClickTemplate shape;
    std::vector<float> stretch;
    std::array<double, kLevels> levels{};  // of the last kLevels clicks, in a ring
    int64_t levelsSeen = 0;
    int unlikeInARow = 0;
    double lastLag = NAN;  // of the last click matched, a guess for the next
    Channel(const GateWindow& window, int clicks) : shape(window, clicks) {}
  };

  void TimeChannel(int c, DirectSound& sound, const Segment& stretch, ChannelReading& out);
  bool LevelChanging(int c, double level, double background);
  // Counts what precedes an accepted click: `alike`, each channel's correlation
  // with what preceded the last click (NaN: unknown).
  void AddBackground(const PairDelay& pair, const double (&alike)[2]);
  // One standard deviation, in frames, that what repeats under every click adds
  // to the run's mean delay.
  double RepeatedFrames() const;
  // The drift is judged on the channel that has timed more clicks.
  const ClockTrend& LongerTrend() const;

  EngineConfig config_;
  bool usable_ = false;
  double levelRatio_ = 1;       // the level spread that warns, as a ratio
  GateWindow window_;           // the longest echo gate, which the learnt clicks are cut with
  LagEstimator estimator_;      // against the learnt clicks
  LagEstimator pairEstimator_;  // between the channels, gated before the first reflection
  std::vector<float> scratch_;
  Channel channels_[2];
  ClickReading reading_;

  Quantity arrivals_[2];
  Quantity delays_;
  // What precedes the accepted clicks, per channel: how much of it repeats from
  // click to click, and how far it moves the delay.
  struct Background {
    double correlation = 0;  // summed over the clicks it is known for
    double squares = 0;      // ... of its squares
    int64_t correlated = 0;
    double variance = 0;  // frames^2, summed over the accepted clicks
  };
  RepeatedBackground repeated_;
  Background background_[2];
  int64_t backgroundClicks_ = 0;
  ClockTrend trend_[2];
  double lastDelay_ = NAN;  // frames, a guess for the next buffer's
  // The RMS at the end of the last buffer on each channel: what precedes a click
  // that arrives at the very start of the next one (the recording runs on).
  double tail_[2] = {NAN, NAN};
  int64_t buffers_ = 0, accepted_ = 0;
  double time_ = 0;  // frames recorded since the reset, at the start of the current buffer
  uint32_t warnings_ = kNoWarning;
};

}  // namespace measure
