// SPDX-License-Identifier: GPL-3.0-or-later
// The input check that the series assistant says first: what the first clicks
// of a run tell of the inputs. Both channels carrying the same samples (a mono
// input doubled), a silent channel, clipping, a level that changes from click to
// click (automatic gain control), and, where one input carries the
// loudspeaker's electrical signal as the reference, which channel that is.
//
// The reference is told from what the engine measures of every click. An
// electrical click reaches its input without air between, so it comes first;
// it is locked to the sound card's clock, so its arrival stands still to within
// the floor; and no room is in it, so no reflection begins within its echo gate.
// The arrival's absolute time is not used: on a sound card it counts from a
// recording buffer's start, which lies an unknown latency after the played
// click. A microphone close to the loudspeaker in a free field looks the same,
// so a reference is only looked for where the user says there is one.
//
// Plain C++; one thread at a time (the GUI thread in the program).
#pragma once

#include <vector>

#include "measure/Engine.h"

namespace measure {

// How the inputs are connected.
enum class InputSetup : int {
  kTwoMicrophones = 0,  // two microphones: the series is of the L->R delay
  kReference = 1,       // one microphone and the loudspeaker's signal on the other input
};

// What the check finds, in the order it is said: a doubled mono input first,
// since nothing else can be measured with it.
enum class InputFinding : int {
  kIdenticalChannels = 0,
  kNoClick = 1,
  kLeftSilent = 2,
  kRightSilent = 3,
  kLeftClipped = 4,
  kRightClipped = 5,
  kLevelChanging = 6,
  kInputOk = 7,  // none of the above
  kReferenceLeft = 8,
  kReferenceRight = 9,
  kNoReference = 10,
};

struct InputCheckLimits {
  int clicks = 8;          // buffers the check is made over
  double floorMs = 0.003;  // the steadiness of a reference, and how much earlier it must come
};

class InputCheck {
 public:
  explicit InputCheck(InputSetup setup = InputSetup::kTwoMicrophones,
                      const EngineConfig& engine = EngineConfig(),
                      const InputCheckLimits& limits = InputCheckLimits());

  // A new run: the check starts again.
  void Restart();
  // One buffer's reading; those after the check is complete are not looked at.
  void Feed(const ClickReading& reading);

  InputSetup Setup() const { return setup_; }
  bool Complete() const { return int(readings_.size()) >= limits_.clicks; }
  int Seen() const { return int(readings_.size()); }
  int Needed() const { return limits_.clicks; }
  // What was found, in the order it is said; empty until Complete.
  std::vector<InputFinding> Findings() const;
  // With kReference: 0 or 1 for the channel found to carry the reference, -1
  // while none is found (and with kTwoMicrophones).
  int ReferenceChannel() const;

 private:
  int Count(bool (*test)(const ClickReading&)) const;
  int CountState(int channel, ChannelState state) const;
  bool IsReference(int channel) const;

  InputSetup setup_;
  double noReflectionFrames_;  // a channel's reflection when none begins within its echo gate
  InputCheckLimits limits_;
  std::vector<ClickReading> readings_;
};

const char* Describe(InputFinding finding);

}  // namespace measure
