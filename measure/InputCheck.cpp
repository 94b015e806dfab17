// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/InputCheck.h"

#include <algorithm>
#include <cmath>

#include "measure/EchoGate.h"

namespace measure {

namespace {

// Gathers readings of the first clicks of a run and turns them into findings. Feed stores readings
// until Complete, and Findings and ReferenceChannel then work on the whole set, so neither gives a
// result before that; Restart empties it for the next run. A fault of the connection must show in
// at least half of the clicks, while a single clipped or level-changing click is reported. The
// reference search uses only clicks timed on both channels, and one of these that contradicts a
// channel rules it out.
bool Accepted(const ClickReading& r) {
  return r.verdict == Verdict::kAccepted && r.delayValid && r.left.valid && r.right.valid;
}

const ChannelReading& Channel(const ClickReading& r, int channel) {
  return channel == 0 ? r.left : r.right;
}

// 1.4826 median absolute deviations: the standard deviation of normal values.
double RobustSpread(std::vector<double> values) {
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    // For an even count this is the upper of the two middle values: of 8 values, the fifth
    // smallest. An empty vector has no such element, so callers must pass at least one value.
    return v[v.size() / 2];
  };
  const double middle = median(values);
  for (double& v : values) v = std::fabs(v - middle);
  return 1.4826 * median(values);
}

}  // namespace

InputCheck::InputCheck(InputSetup setup, const EngineConfig& engine, const InputCheckLimits& limits)
    : setup_(setup), limits_(limits) {
  const GateWindow longest = MakeGateWindow(engine.sampleRate, engine.estimator.echoGateMs);
  // The frames of the longest gate after its lead, the value that IsReference compares each
  // reflection with.
  noReflectionFrames_ = longest.length - longest.lead;
  // With a limit of zero Complete would hold without a reading, half in Findings would be 0, and
  // every count would reach it.
  limits_.clicks = std::max(limits_.clicks, 1);
  readings_.reserve(size_t(limits_.clicks));
}

void InputCheck::Restart() {
  readings_.clear();
}

void InputCheck::Feed(const ClickReading& reading) {
  // Readings past the limit are dropped, so the findings stay as they are until Restart.
  if (!Complete()) readings_.push_back(reading);
}

// A plain function pointer takes only lambdas without captures; CountState needs the channel and
// state, so it does its own counting.
int InputCheck::Count(bool (*test)(const ClickReading&)) const {
  return int(std::count_if(readings_.begin(), readings_.end(), test));
}

int InputCheck::CountState(int channel, ChannelState state) const {
  return int(std::count_if(readings_.begin(), readings_.end(), [&](const ClickReading& r) {
    return Channel(r, channel).state == state;
  }));
}

std::vector<InputFinding> InputCheck::Findings() const {
  std::vector<InputFinding> found;
  if (!Complete()) return found;
  // Half rounded up: 4 of 8 clicks, 3 of 5.
  const int half = (Seen() + 1) / 2;
  const bool identical =
      Count([](const ClickReading& r) { return (r.warnings & kIdenticalChannels) != 0; }) >= half;
  const bool noClick =
      Count([](const ClickReading& r) { return r.verdict == Verdict::kNoClick; }) >= half;
  if (identical) found.push_back(InputFinding::kIdenticalChannels);
  if (noClick) {
    found.push_back(InputFinding::kNoClick);
  } else {
    // Silence is looked at per channel only when clicks were found, since kNoClick already covers
    // both channels.
    if (CountState(0, ChannelState::kSilent) >= half) found.push_back(InputFinding::kLeftSilent);
    if (CountState(1, ChannelState::kSilent) >= half) found.push_back(InputFinding::kRightSilent);
  }
  // A clipped click is rejected, so that one is worth saying.
  if (CountState(0, ChannelState::kClipped) > 0) found.push_back(InputFinding::kLeftClipped);
  if (CountState(1, ChannelState::kClipped) > 0) found.push_back(InputFinding::kRightClipped);
  if (Count([](const ClickReading& r) { return (r.warnings & kLevelChanging) != 0; }) > 0)
    found.push_back(InputFinding::kLevelChanging);
  // This has to come before the reference is added, so that kInputOk can stand together with a
  // reference finding, even kNoReference.
  if (found.empty()) found.push_back(InputFinding::kInputOk);
  if (setup_ == InputSetup::kReference && !identical && !noClick) {
    const int reference = ReferenceChannel();
    found.push_back(reference == 0   ? InputFinding::kReferenceLeft
                    : reference == 1 ? InputFinding::kReferenceRight
                                     : InputFinding::kNoReference);
  }
  return found;
}

int InputCheck::ReferenceChannel() const {
  if (setup_ != InputSetup::kReference || !Complete()) return -1;
  // With a floor of zero or more at most one channel can pass, since the delay cannot have both
  // signs; the order of the two does not matter.
  for (int channel : {0, 1}) {
    if (IsReference(channel)) return channel;
  }
  return -1;
}

// In at least half of the clicks both channels were timed, and in every one of
// those `channel` came first by more than the floor, without a reflection in
// its gate, at an arrival steady to within the floor.
bool InputCheck::IsReference(int channel) const {
  std::vector<double> arrivals;
  const double earlier = channel == 0 ? 1.0 : -1.0;  // the sign of the L->R delay
  for (const ClickReading& r : readings_) {
    if (!Accepted(r)) continue;
    const ChannelReading& c = Channel(r, channel);
    // Written as a negated comparison so that a NaN delay fails too. For the right channel a delay
    // of -0.5 ms becomes 0.5, which exceeds the default floor of 0.003.
    if (!(earlier * r.delayMs > limits_.floorMs)) return false;
    // The half frame lets a value pass that differs from noReflectionFrames_ only by rounding.
    if (c.reflection < noReflectionFrames_ - 0.5) return false;
    arrivals.push_back(c.arrivalMs);
  }
  // Once the check is complete the half is at least 1, so this also keeps an empty vector from
  // RobustSpread.
  if (int(arrivals.size()) < (Seen() + 1) / 2) return false;
  // Arrivals of 1.000, 1.001, 1.001 and 1.002 ms have a median deviation of 0.001, a spread of
  // about 0.0015, and pass the default floor.
  return RobustSpread(arrivals) <= limits_.floorMs;
}

const char* Describe(InputFinding finding) {
  switch (finding) {
    case InputFinding::kIdenticalChannels:
      return "both channels carry the same samples";
    case InputFinding::kNoClick:
      return "no click on either channel";
    case InputFinding::kLeftSilent:
      return "the left channel is silent";
    case InputFinding::kRightSilent:
      return "the right channel is silent";
    case InputFinding::kLeftClipped:
      return "the left channel clips";
    case InputFinding::kRightClipped:
      return "the right channel clips";
    case InputFinding::kLevelChanging:
      return "the level changes from click to click";
    case InputFinding::kInputOk:
      return "the input is fine";
    case InputFinding::kReferenceLeft:
      return "the reference is on the left channel";
    case InputFinding::kReferenceRight:
      return "the reference is on the right channel";
    case InputFinding::kNoReference:
      return "no reference channel found";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from an int.
  return "unknown finding";
}

}  // namespace measure
