/*
 * Turns an interleaved 16-bit stereo buffer and the click reading taken from it into two float
 * channels, and picks the stretch of frames a zoomed plot shows. TraceOfBuffer stores the sample
 * rate, the channels and the accepted arrivals before it calls FocusOnArrivals, which works from
 * those fields alone and a fallback position.
 */
#include "app/analysis/ClickTrace.h"

#include <algorithm>

namespace analysis {

namespace {

constexpr double kBeforeMs = 1.0;
constexpr double kAfterMs = 2.0;

}  // namespace

ClickTrace TraceOfBuffer(const int16_t* interleaved, int64_t frames, double sampleRate,
                         const measure::ClickReading& reading) {
  ClickTrace trace;
  // A zero, negative or non-finite rate becomes 44100, which keeps the frames per millisecond in
  // FocusOnArrivals positive.
  trace.sampleRate = sampleRate > 0 && std::isfinite(sampleRate) ? sampleRate : 44100.0;
  const int64_t count = interleaved != nullptr ? std::max<int64_t>(frames, 0) : 0;
  trace.left.resize(static_cast<size_t>(count));
  trace.right.resize(static_cast<size_t>(count));
  for (int64_t f = 0; f < count; ++f) {
    trace.left[f] = static_cast<float>(interleaved[2 * f] / 32768.0);
    trace.right[f] = static_cast<float>(interleaved[2 * f + 1] / 32768.0);
  }
  if (reading.left.valid) trace.leftArrival = reading.left.arrivalFrames;
  if (reading.right.valid) trace.rightArrival = reading.right.arrivalFrames;
  // Without an accepted arrival the zoom still shows where a click began.
  double fallback = 0;
  if (reading.left.state != measure::ChannelState::kSilent) {
    fallback = reading.left.onset;
  } else if (reading.right.state != measure::ChannelState::kSilent) {
    fallback = reading.right.onset;
  }
  FocusOnArrivals(trace, fallback);
  return trace;
}

void FocusOnArrivals(ClickTrace& trace, double fallback) {
  const double perMs = trace.sampleRate / 1000.0;
  double first = fallback, last = fallback;
  const bool left = std::isfinite(trace.leftArrival), right = std::isfinite(trace.rightArrival);
  if (left || right) {
    // With one arrival missing, both arguments are the other one, so a non-finite value never
    // enters the comparison. At 44100 frames per second, arrivals at 1000 and 1100 give a window
    // from 955.9 to 1188.2.
    first = std::min(left ? trace.leftArrival : trace.rightArrival,
                     right ? trace.rightArrival : trace.leftArrival);
    last = std::max(left ? trace.leftArrival : trace.rightArrival,
                    right ? trace.rightArrival : trace.leftArrival);
  }
  if (!std::isfinite(first)) first = last = 0;
  double begin = first - kBeforeMs * perMs;
  double end = last + kAfterMs * perMs;
  const double frames = static_cast<double>(trace.Frames());
  // Shift the window back inside the trace, keeping its width where it fits.
  if (end > frames) {
    begin -= end - frames;
    end = frames;
  }
  if (begin < 0) {
    // begin is negative here, so the part before frame 0 is added at the end: -10 to 50 becomes 0
    // to 60, or less in a shorter trace.
    end = std::min(frames, end - begin);
    begin = 0;
  }
  trace.focusBegin = begin;
  trace.focusEnd = std::max(begin, end);
}

}  // namespace analysis
