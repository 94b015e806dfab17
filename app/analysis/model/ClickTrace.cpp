// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/model/ClickTrace.h"

#include <algorithm>
#include <initializer_list>

namespace analysis {

namespace {

constexpr double kBeforeMs = 1.0;
constexpr double kAfterMs = 2.0;

// The earliest and latest of the frames given that are numbers.
void Span(std::initializer_list<double> frames, double& first, double& last) {
  first = last = NAN;
  for (double f : frames) {
    if (!std::isfinite(f)) continue;
    first = std::isfinite(first) ? std::min(first, f) : f;
    last = std::isfinite(last) ? std::max(last, f) : f;
  }
}

}  // namespace

ClickTrace TraceOfBuffer(const int16_t* interleaved, int64_t frames, double sampleRate,
                         const measure::ClickReading& reading) {
  ClickTrace trace;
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
  // A click that was heard but not accepted (clipped, weak) is shown too, so
  // that the zoom shows what the verdict speaks of.
  const auto heard = [](const measure::ChannelReading& c) {
    return c.state != measure::ChannelState::kSilent ? c.onset : NAN;
  };
  double first = NAN, last = NAN;
  Span({trace.leftArrival, trace.rightArrival, heard(reading.left), heard(reading.right)}, first,
       last);
  FocusOn(trace, first, last);
  return trace;
}

void FocusOnArrivals(ClickTrace& trace, double fallback) {
  double first = NAN, last = NAN;
  Span({trace.leftArrival, trace.rightArrival}, first, last);
  if (!std::isfinite(first)) first = last = fallback;
  FocusOn(trace, first, last);
}

void FocusOn(ClickTrace& trace, double first, double last) {
  const double perMs = trace.sampleRate / 1000.0;
  if (!std::isfinite(first) || !std::isfinite(last)) first = last = 0;
  double begin = first - kBeforeMs * perMs;
  double end = last + kAfterMs * perMs;
  const double frames = static_cast<double>(trace.Frames());
  // Shift the window back inside the trace, keeping its width where it fits.
  if (end > frames) {
    begin -= end - frames;
    end = frames;
  }
  if (begin < 0) {
    end = std::min(frames, end - begin);
    begin = 0;
  }
  trace.focusBegin = begin;
  trace.focusEnd = std::max(begin, end);
}

}  // namespace analysis
