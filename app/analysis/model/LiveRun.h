// SPDX-License-Identifier: GPL-3.0-or-later
// What the analysis window shows of the measurement run it observes: the run's
// reading and statistics, a copy of the last buffer for the zoom and the
// export, and the levels for the meters.
//
// GUI thread: Feed is called from the run's BufferAnalysed, right after the
// measurement window has plotted the buffer and the engine has read it; it
// copies the buffer (no allocation once the first buffer of a size has been
// seen). Everything that draws waits for the window's deferred refresh.
#pragma once

#include <cstdint>
#include <vector>

#include "app/analysis/model/ClickTrace.h"
#include "app/analysis/model/Levels.h"
#include "measure/Engine.h"

class MeasurementRun;

namespace analysis {

class LiveRun {
 public:
  explicit LiveRun(double sampleRate = 44100);

  // The run whose readings and statistics this shows (none: nothing measured).
  void Observe(const MeasurementRun* run) { run_ = run; }
  // A new run at `sampleRate`: the last buffer and the levels start again.
  void Start(double sampleRate);

  // One recorded buffer of interleaved 16-bit stereo frames.
  void Feed(const int16_t* interleaved, int64_t frames);

  double SampleRate() const { return sampleRate_; }
  bool HasBuffer() const { return !buffer_.empty(); }
  const measure::ClickReading& Last() const;
  const measure::RunSummary& Summary() const;
  // The last buffer with its arrivals, as the zoom shows it.
  ClickTrace LastTrace() const;
  const LevelTracker& Levels() const { return levels_; }
  void ClearLevels() { levels_.Clear(); }

 private:
  const MeasurementRun* run_ = nullptr;
  double sampleRate_;
  std::vector<int16_t> buffer_;
  LevelTracker levels_;
};

}  // namespace analysis
