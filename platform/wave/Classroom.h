// SPDX-License-Identifier: GPL-3.0-or-later
// The impulse responses of a synthetic classroom from a loudspeaker to the
// bench's two microphones: the direct sound, mirror images of the loudspeaker in
// the walls, floor and ceiling (Allen and Berkley's image-source method for a
// shoebox), a table's reflection, and a diffuse tail of decaying noise.
//
// Geometry (metres): the floor is z = 0 and the room spans 0..length in x,
// 0..width in y and 0..height in z. The loudspeaker stands at (1.5, width / 2,
// 1.05), 0.3 m above a tabletop at z = 0.75. The table is 2.4 m long and 1.2 m
// wide: it reaches from 0.3 m behind the loudspeaker along +x (x = 1.2 to 3.6),
// centred on y = width / 2. The microphones are at the loudspeaker's height: the
// left one `left` metres along +x, the right one `right` metres in the horizontal
// direction turned `angleDegrees` from +x towards +y.
//
// Every path's gain is 0.05 / (its length) times the reflection factors of what it
// meets and the loudspeaker's directivity for the direction in which it leaves the
// loudspeaker. Walls, floor and ceiling all absorb alike, as Sabine's formula
// needs for the room's rt60: beta = sqrt(1 - alpha). The tabletop reflects with
// beta 0.9 and only where the specular reflection point lies on it; it is not
// combined with the walls' images. Each path is placed band-limited at its exact
// fractional delay (BandLimited.h).
//
// The diffuse tail is noise under the envelope exp(-6.91 t / rt60), faded in at
// the mixing time sqrt(V) ms after the direct sound, with as much energy as the
// direct sound on the loudspeaker's axis at the critical distance
// 0.057 sqrt(Q V / rt60) m, where Q is the loudspeaker's directivity factor (its
// intensity on the axis over its mean over all directions), low-passed below 0.45
// of the frame rate. The response
// ends where the tail has fallen 70 dB (about 1.17 * rt60 after it starts).
// Order 0 leaves the direct sound alone: no table, no tail, and the response
// ends with the direct sound.
//
// Pure computation: no Qt, no I/O; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wave::room {

// Where the loudspeaker points.
enum class Aim { None, Left, Right };

// A shoebox classroom: the loudspeaker and two microphones at the height of the
// loudspeaker, 0.3 m above a table, the left microphone straight ahead of the
// loudspeaker, the right one `angleDegrees` to the side (0: all three in a line).
struct Classroom {
  double length = 8.0, width = 6.0, height = 3.0;  // metres
  double rt60 = 0.6;    // seconds, sets the walls' absorption (Sabine, the same on every surface)
  bool table = true;    // a table under the loudspeaker and microphones
  int order = 3;        // image sources up to this reflection order (0: direct sound only)
  Aim aim = Aim::None;  // None: the loudspeaker points between the two microphones
  double offAxisDb = 10.0;    // the loudspeaker's front-to-back ratio in dB (its level falls by
                              // offAxisDb * (1 - cos theta) / 2 at theta off its axis)
  double angleDegrees = 0.0;  // between the two microphones, seen from the loudspeaker
  double left = 0.10, right = 0.60;  // metres from the loudspeaker to each microphone
  double speedOfSound = 343.36;      // metres per second
  // The draws of the left and the right microphone's diffuse tails: a room
  // like this one whose reverberation differs in its detail.
  uint32_t tailSeeds[2] = {0x7a11, 0x7a12};
};

// The first sample of a response is this many frames before the emission, so
// that the band-limited placement of the direct sound fits.
constexpr int kResponseLead = 16;

struct Arrival {
  double frames = -1;  // after emission; -1 when there is none
  double gain = 0;     // amplitude, direct sound of the free-field convention 0.05 / r
};

struct MicrophoneResponse {
  // taps[k] is the response (k - kResponseLead) frames after emission: the
  // microphone hears sum_k taps[k] * speaker(t - k + kResponseLead).
  std::vector<float> taps;
  Arrival direct;               // the straight path
  Arrival firstReflection;      // the earliest other path (table, floor, a wall)
  Arrival strongestReflection;  // the loudest other path
};

struct ClassroomResponse {
  MicrophoneResponse microphone[2];  // left, right
};

// False with a reason for a room that cannot be built: sizes 2-50 m, rt60 0.1-5 s
// (and at least what the room's Sabine limit allows with alpha <= 1), order 0-6,
// offAxisDb 0-60, angle 0-180, distances 0.01 m up to what fits in the room,
// speed 200-500 m/s. The reason is one English phrase, e.g. "rt60: expected 0.1 to 5 seconds".
bool CheckClassroom(const Classroom& room, std::string* reason);

// Both microphones' responses at `frameRate` (8 kHz to 192 kHz). Deterministic
// (the tails drawn from the room's tailSeeds). Only for rooms that CheckClassroom accepts: any
// other room, or another frame rate, gives empty taps and no arrivals.
ClassroomResponse MakeClassroom(const Classroom& room, double frameRate);

}  // namespace wave::room
