// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/model/RecordingClicks.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

// Hands a sound file's two channels to the transient analysis and cuts the stretch around one
// found transient into a ClickTrace. Positions in the readings count from the start of the
// recording, those in the trace from its own first sample, so the start of the cut is subtracted
// from each arrival.
constexpr double kTraceBeforeMs = 5.0;
constexpr double kTraceAfterMs = 20.0;

int64_t Frames(double ms, double sampleRate) {
  return static_cast<int64_t>(std::ceil(ms * sampleRate / 1000.0));
}

}  // namespace

measure::RecordingAnalysis AnalyseClicks(const soundfile::Recording& recording,
                                         const measure::TransientOptions& options) {
  // Only frames present in both channels are analysed.
  const int64_t frames =
      static_cast<int64_t>(std::min(recording.left.size(), recording.right.size()));
  return measure::AnalyseRecording(recording.left.data(), recording.right.data(), frames,
                                   recording.sampleRate, options);
}

ClickTrace TraceOfClick(const soundfile::Recording& recording,
                        const measure::TransientReading& click) {
  ClickTrace trace;
  const double rate = recording.sampleRate > 0 ? recording.sampleRate : 44100.0;
  trace.sampleRate = rate;
  const int64_t position = click.transient.frame;
  const int64_t frames =
      static_cast<int64_t>(std::min(recording.left.size(), recording.right.size()));
  // At 44100 Hz, 5 ms is 220.5 frames, rounded up to 221. A transient at frame 100 therefore
  // begins at 0 instead of -121, and firstMs becomes about -2.27.
  const int64_t begin = std::clamp<int64_t>(position - Frames(kTraceBeforeMs, rate), 0, frames);
  // With begin as the lower bound the stretch can be empty but never reversed.
  const int64_t end = std::clamp<int64_t>(position + Frames(kTraceAfterMs, rate), begin, frames);
  trace.left.assign(recording.left.begin() + begin, recording.left.begin() + end);
  trace.right.assign(recording.right.begin() + begin, recording.right.begin() + end);
  trace.firstFrame = begin;
  trace.firstMs = double(begin - position) / rate * 1000.0;
  const measure::DelayReading& r = click.delay;
  // A channel in another state keeps NaN, which FocusOnArrivals skips.
  if (r.left.state == measure::ChannelState::kOk) trace.leftArrival = r.left.onset - double(begin);
  if (r.right.state == measure::ChannelState::kOk) {
    trace.rightArrival = r.right.onset - double(begin);
  }
  // The measured delay places the right arrival exactly behind the left one.
  if (r.valid) trace.rightArrival = trace.leftArrival + r.frames;
  // Without any arrival the focus falls on the transient itself.
  FocusOnArrivals(trace, double(position - begin));
  return trace;
}

}  // namespace analysis
