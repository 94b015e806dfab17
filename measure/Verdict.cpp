// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Verdict.h"

namespace measure {

const char* Describe(Verdict verdict) {
  switch (verdict) {
    case Verdict::kAccepted:
      return "accepted";
    case Verdict::kNoClick:
      return "no click found";
    case Verdict::kClipped:
      return "clipped: the click reaches full scale";
    case Verdict::kTooWeak:
      return "too weak: the click is below the level or signal-to-noise limit";
    case Verdict::kOneChannelSilent:
      return "one channel silent";
    case Verdict::kAtEdge:
      return "the click is too close to the edge of the buffer";
    case Verdict::kChannelsDiffer:
      return "the clicks on the two channels are too unlike to compare";
    case Verdict::kInReverberation:
      return "lost in reverberation: the click stands too little above the echoes of the clicks "
             "before it";
  }
  return "unknown verdict";
}

const char* Describe(ChannelState state) {
  switch (state) {
    case ChannelState::kOk:
      return "ok";
    case ChannelState::kSilent:
      return "silent";
    case ChannelState::kClipped:
      return "clipped";
    case ChannelState::kWeak:
      return "too weak";
    case ChannelState::kAtEdge:
      return "at the edge of the buffer";
    case ChannelState::kUnlike:
      return "unlike the learnt click";
    case ChannelState::kDrowned:
      return "lost in reverberation";
  }
  return "unknown state";
}

const char* Describe(Warning warning) {
  switch (warning) {
    case kIdenticalChannels:
      return "both channels are identical (a mono input duplicated)";
    case kLevelChanging:
      return "the level changes from click to click (automatic gain control?)";
    case kClockDrift:
      return "the playback and recording clocks drift apart";
    case kEchoClose:
      return "an echo follows close behind the direct sound";
    case kDirectWeak:
      return "the direct sound is weaker than an echo";
    case kTwoGroups:
      return "the delays fall into two groups";
    case kRepeatedBackground:
      return "the reverberation under every click limits the accuracy";
    default:
      return "unknown warning";
  }
}

Verdict VerdictFor(ChannelState left, ChannelState right) {
  auto either = [&](ChannelState s) { return left == s || right == s; };
  const bool leftGone = left == ChannelState::kSilent || left == ChannelState::kUnlike;
  const bool rightGone = right == ChannelState::kSilent || right == ChannelState::kUnlike;
  if (leftGone && rightGone) return Verdict::kNoClick;
  if (either(ChannelState::kSilent)) return Verdict::kOneChannelSilent;
  if (either(ChannelState::kUnlike)) return Verdict::kNoClick;
  if (either(ChannelState::kClipped)) return Verdict::kClipped;
  if (either(ChannelState::kAtEdge)) return Verdict::kAtEdge;
  if (either(ChannelState::kWeak)) return Verdict::kTooWeak;
  if (either(ChannelState::kDrowned)) return Verdict::kInReverberation;
  return Verdict::kAccepted;
}

}  // namespace measure
