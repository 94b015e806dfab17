// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine says about a recorded click: a verdict that accepts or rejects
// it, the state of each channel, and warnings that do not reject it.
#pragma once

#include <cstdint>

namespace measure {

// The verdict on one buffer (or one transient). The numbers are stable: they are
// printed and stored.
enum class Verdict : int {
  kAccepted = 0,
  kNoClick = 1,           // neither channel holds anything like the click
  kClipped = 2,           // a channel reached full scale at the click
  kTooWeak = 3,           // the click stands too little above the noise
  kOneChannelSilent = 4,  // one channel heard the click, the other nothing
  kAtEdge = 5,            // the click's window does not fit inside the buffer
  kChannelsDiffer = 6,    // the two channels' clicks are too unlike to compare
  kInReverberation = 7,   // the click stands too little above the reverberation of earlier clicks
};

// The state of one channel's click.
enum class ChannelState : int {
  kOk = 0,
  kSilent = 1,   // nothing above the noise
  kClipped = 2,  // full scale at the click
  kWeak = 3,     // below the level or signal-to-noise limit
  kAtEdge = 4,   // too close to the start or end of the buffer
  kUnlike = 5,   // does not look like the click learnt from the run
  kDrowned = 6,  // below the level limit, and what precedes it is the room's reverberation;
                 // or heard first as a later reflection over the click's own sound
};

// Warnings, as bits: they do not reject a buffer.
enum Warning : uint32_t {
  kNoWarning = 0,
  kIdenticalChannels = 1u << 0,  // both channels carry the same samples (mono duplicated)
  kLevelChanging = 1u << 1,      // the click's level changes from click to click (gain control)
  kClockDrift = 1u << 2,         // playback and recording clocks drift apart
  kEchoClose = 1u << 3,          // a reflection follows within the shortest echo gate
  kDirectWeak = 1u << 4,         // a later reflection is stronger than the direct sound
  kTwoGroups = 1u << 5,          // the run's delays fall into two groups (an outlier group)
  // the reverberation under every click, alike in each, may move the mean delay 1 us or more
  kRepeatedBackground = 1u << 6,
};
constexpr uint32_t kAllWarnings = kIdenticalChannels | kLevelChanging | kClockDrift | kEchoClose |
                                  kDirectWeak | kTwoGroups | kRepeatedBackground;

// Short English descriptions for the command line; never null.
const char* Describe(Verdict verdict);
const char* Describe(ChannelState state);
const char* Describe(Warning warning);  // a single bit; "unknown warning" otherwise

// Maps the two channels' states to the verdict on the L->R delay: the first
// reason in the order of the enumeration of reasons that applies.
Verdict VerdictFor(ChannelState left, ChannelState right);

}  // namespace measure
