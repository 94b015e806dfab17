// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/EchoGate.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {

// A taper with zero first and second derivative at both ends.
double Smoother(double x) {
  return x * x * x * (10.0 + x * (-15.0 + 6.0 * x));
}

}  // namespace

double GateWindow::Weight(double t) const {
  if (!(t > 0.0) || !(t < length)) return 0.0;
  if (t < rise) return Smoother(t / rise);
  const double toEnd = length - t;
  if (toEnd < fall) return Smoother(toEnd / fall);
  return 1.0;
}

GateWindow MakeGateWindow(double sampleRate, double echoGateMs) {
  const double perMs = sampleRate / 1000.0;
  GateWindow w;
  w.lead = std::max(3.0, 0.15 * perMs);
  const double afterOnset = std::max(6.0, (echoGateMs - 0.15) * perMs);
  w.length = w.lead + afterOnset;
  w.rise = std::max(2.0, 0.10 * perMs);
  w.fall = std::max(3.0, 0.30 * perMs);
  w.shortest = std::min(afterOnset, std::max(6.0, 0.30 * perMs));
  return w;
}

GateWindow ShortenedGate(const GateWindow& longest, double afterOnset) {
  GateWindow w = longest;
  const double after = std::clamp(afterOnset, longest.shortest, longest.length - longest.lead);
  w.length = longest.lead + after;
  w.fall = std::min(longest.fall, 0.5 * after);
  return w;
}

int Span(const GateWindow& window) {
  return static_cast<int>(std::ceil(window.length)) + 1;
}

int ApplyWindow(const GateWindow& window, double start, const Segment& x, float* out,
                int64_t* first) {
  // Frames strictly inside the window, in three stretches: the rising taper, the
  // flat top and the falling taper.
  const int64_t begin = static_cast<int64_t>(std::floor(start)) + 1;
  const int64_t end = static_cast<int64_t>(std::ceil(start + window.length));  // exclusive
  const double flatFrom = start + window.rise, flatTo = start + window.length - window.fall;
  *first = begin;
  int count = 0;
  int64_t frame = begin;
  for (; frame < end && double(frame) < flatFrom; ++frame) {
    const double w = Smoother((double(frame) - start) / window.rise);
    out[count++] = static_cast<float>(w * x.At(frame));
  }
  // The flat top weighs every sample by 1: they are copied as they are.
  for (; frame < end && !(double(frame) > flatTo); ++frame) out[count++] = x.At(frame);
  for (; frame < end; ++frame) {
    const double w = Smoother((start + window.length - double(frame)) / window.fall);
    out[count++] = static_cast<float>(w * x.At(frame));
  }
  return count;
}

}  // namespace measure
