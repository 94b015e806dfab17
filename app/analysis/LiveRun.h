// SPDX-License-Identifier: GPL-3.0-or-later
// What the analysis window keeps of the live measurement: the engine fed with
// every recorded buffer, a copy of the last buffer for the zoom and the export,
// and the levels for the meters.
//
// GUI thread: Feed is called in the recording component's buffer event, right
// after the measurement window has plotted the buffer; it does the engine's few
// microseconds of work and copies the buffer (no allocation once the first
// buffer of a size has been seen). Everything that draws waits for the window's
// deferred refresh.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/analysis/ClickTrace.h"
#include "app/analysis/Levels.h"
#include "measure/Engine.h"

namespace analysis {

class LiveRun {
 public:
  explicit LiveRun(double sampleRate = 44100);

  // A new run at `sampleRate` from input device `device`: the statistics start
  // again; the click learnt so far is forgotten when the rate or the device
  // changed, since another microphone hears another click.
  void Start(double sampleRate, int device);
  // The statistics start again (the learnt click stays).
  void ResetStatistics();

  // One recorded buffer of interleaved 16-bit stereo frames.
  void Feed(const int16_t* interleaved, int64_t frames);

  double SampleRate() const { return sampleRate_; }
  bool HasBuffer() const { return !buffer_.empty(); }
  const measure::ClickReading& Last() const { return engine_->Last(); }
  // O(n) in the buffers of the run, worked out once after each change of the engine.
  const measure::RunSummary& Summary() const;
  // The last buffer with its arrivals, as the zoom shows it.
  ClickTrace LastTrace() const;
  const LevelTracker& Levels() const { return levels_; }
  void ClearLevels() { levels_.Clear(); }

 private:
  double sampleRate_;
  int device_ = 0;
  std::unique_ptr<measure::Engine> engine_;
  mutable std::optional<measure::RunSummary> summary_;  // reset whenever the engine changes
  std::vector<int16_t> buffer_;
  LevelTracker levels_;
};

}  // namespace analysis
