// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/model/LiveRun.h"

#include "app/run/MeasurementRun.h"

namespace analysis {

// Keeps the last recorded buffer and the meter levels, while readings and statistics are fetched
// from the observed run whenever they are asked for. Start sets the sample rate that LastTrace and
// the levels use, so it belongs before the first Feed at a new rate.
LiveRun::LiveRun(double sampleRate) : sampleRate_(sampleRate), levels_(sampleRate) {}

void LiveRun::Start(double sampleRate) {
  if (sampleRate != sampleRate_) {
    sampleRate_ = sampleRate;
    // The tracker turns its hold times into frames when it is built, so a new rate needs a new
    // one.
    levels_ = LevelTracker(sampleRate);
  }
  buffer_.clear();
  levels_.Clear();
}

void LiveRun::Feed(const int16_t* interleaved, int64_t frames) {
  // With 0 frames the assign below empties the buffer, and HasBuffer turns false.
  if (interleaved == nullptr || frames < 0) frames = 0;
  buffer_.assign(interleaved, interleaved + 2 * frames);
  levels_.Feed(interleaved, frames);
}

const measure::ClickReading& LiveRun::Last() const {
  // Static, since the caller gets a reference that must outlive this call.
  static const measure::ClickReading kNothing{};
  return run_ ? run_->Last() : kNothing;
}

const measure::RunSummary& LiveRun::Summary() const {
  static const measure::RunSummary kNothing{};
  return run_ ? run_->Summary() : kNothing;
}

ClickTrace LiveRun::LastTrace() const {
  return TraceOfBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size() / 2), sampleRate_,
                       Last());
}

}  // namespace analysis
