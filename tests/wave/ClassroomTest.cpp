// SPDX-License-Identifier: GPL-3.0-or-later
// The classroom's responses against the room's own geometry, worked out here by
// hand: the direct sound, the table's, floor's and a wall's reflections, the
// loudspeaker's directivity, the tail's decay, level and band, and the rooms that
// cannot be built.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "measure/Pi.h"
#include "platform/wave/Classroom.h"

namespace wave::room {
namespace {

constexpr double kRate = 44100;
constexpr double kSpeakerHeight = 1.05;   // above the floor
constexpr double kAboveTable = 0.3;       // loudspeaker and microphones above the tabletop
constexpr double kSpeakerFromWall = 1.5;  // in front of the wall x = 0

double Frames(double metres, const Classroom& room, double rate = kRate) {
  return metres / room.speedOfSound * rate;
}

// Sabine with the same absorption on every surface.
double WallBeta(const Classroom& room) {
  const double volume = room.length * room.width * room.height;
  const double surface =
      2 * (room.length * room.width + room.length * room.height + room.width * room.height);
  return std::sqrt(1 - 0.161 * volume / (room.rt60 * surface));
}

// The loudspeaker's amplitude at `cosine` off its axis.
double Directivity(const Classroom& room, double cosine) {
  return std::pow(10.0, -room.offAxisDb * (1 - cosine) / 2 / 20);
}

// A low-pass interpolator (a Kaiser-windowed sinc, 32 frames either side) whose
// stop band starts below the placement kernel's own transition band near half the
// frame rate: the samples of a pulse placed at D carry no alias there, so their
// reconstruction is symmetric about D.
double Interpolator(double u) {
  constexpr double kHalfWidth = 32, kScale = 0.72, kBeta = 8;
  const double ratio = u / kHalfWidth;
  if (std::fabs(ratio) >= 1) return 0;
  const double x = measure::kPi * kScale * u;
  const double sinc = x == 0 ? 1.0 : std::sin(x) / x;
  return kScale * sinc * std::cyl_bessel_i(0.0, kBeta * std::sqrt(1 - ratio * ratio)) /
         std::cyl_bessel_i(0.0, kBeta);
}

// The band-limited reconstruction of the response `frames` after emission.
double At(const std::vector<float>& taps, double frames) {
  const double t = frames + kResponseLead;
  double sum = 0;
  const int centre = int(std::floor(t));
  for (int n = std::max(0, centre - 32); n <= std::min<int>(taps.size() - 1, centre + 32); ++n)
    sum += taps[n] * Interpolator(t - n);
  return sum;
}

// The reconstruction's peak within a frame of `guess`, by golden-section search.
double PeakNear(const std::vector<float>& taps, double guess) {
  double a = guess - 1, b = guess + 1;
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 60; ++i) {
    const double x = b - g * (b - a), y = a + g * (b - a);
    if (At(taps, x) > At(taps, y)) {
      b = y;
    } else {
      a = x;
    }
  }
  return (a + b) / 2;
}

// The taps within half a kernel of `frames`: a pulse's level, as the placement
// passes a steady signal at its level.
double AreaNear(const std::vector<float>& taps, double frames) {
  double sum = 0;
  const int centre = int(std::lround(frames)) + kResponseLead;
  for (int n = centre - 17; n <= centre + 17; ++n) sum += taps[n];
  return sum;
}

// Energy of the response from `from` to `to` seconds after emission.
double Energy(const std::vector<float>& taps, double from, double to, double rate = kRate) {
  double sum = 0;
  const long last = std::min<long>(taps.size(), long(to * rate) + kResponseLead);
  for (long n = long(from * rate) + kResponseLead; n < last; ++n) sum += double(taps[n]) * taps[n];
  return sum;
}

// A room with only the walls' first reflections: early paths that stand apart.
Classroom FirstOrderRoom() {
  Classroom room;
  room.order = 1;
  room.table = false;
  return room;
}

TEST(ClassroomDirectSound, ArrivesAtTheDistanceOverTheSpeedOfSoundWithTheFreeFieldGain) {
  struct Case {
    int order;
    bool table;
    double rate;
  };
  for (const Case c : {Case{0, false, kRate}, Case{3, false, kRate}, Case{3, true, 96000.0}}) {
    Classroom room;
    room.order = c.order;
    room.table = c.table;
    room.left = 0.137;
    room.right = 0.6;
    const ClassroomResponse response = MakeClassroom(room, c.rate);
    const double distances[2] = {room.left, room.right};
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE("order " + std::to_string(c.order) + " microphone " + std::to_string(m));
      const MicrophoneResponse& mic = response.microphone[m];
      const double at = Frames(distances[m], room, c.rate);
      EXPECT_NEAR(mic.direct.frames, at, 1e-9);
      EXPECT_NEAR(mic.direct.gain, 0.05 / distances[m], 1e-12);
      EXPECT_NEAR(PeakNear(mic.taps, at), at, 0.01);
      EXPECT_NEAR(AreaNear(mic.taps, at), 0.05 / distances[m], 1e-5);
    }
  }
}

TEST(ClassroomDirectSound, OrderZeroHearsNothingElse) {
  Classroom room;
  room.order = 0;
  const MicrophoneResponse mic = MakeClassroom(room, kRate).microphone[1];
  EXPECT_EQ(mic.firstReflection.frames, -1);
  EXPECT_EQ(mic.strongestReflection.frames, -1);
  const double at = Frames(room.right, room);
  EXPECT_EQ(mic.taps.size(), size_t(kResponseLead) + size_t(std::ceil(at)) + 17);
  EXPECT_EQ(Energy(mic.taps, (at + 18) / kRate, 1.0), 0.0);
}

// The tabletop's specular reflection for microphones in line with the loudspeaker
// (the reflection point half-way, 0.3 m down), and the floor's without the table.
TEST(ClassroomReflections, TheTableAnswersFirstAndTheFloorWithoutIt) {
  for (const double d : {0.1, 0.6, 1.5}) {
    SCOPED_TRACE("microphone at " + std::to_string(d) + " m");
    Classroom room;
    room.right = d;
    const double tablePath = 2 * std::hypot(kAboveTable, d / 2);
    const MicrophoneResponse withTable = MakeClassroom(room, kRate).microphone[1];
    EXPECT_NEAR(withTable.firstReflection.frames, Frames(tablePath, room), 1e-9);
    EXPECT_NEAR(withTable.firstReflection.gain,
                0.05 * 0.9 / tablePath * Directivity(room, d / tablePath), 1e-12);

    room.table = false;
    const double floorPath = 2 * std::hypot(kSpeakerHeight, d / 2);
    const MicrophoneResponse bare = MakeClassroom(room, kRate).microphone[1];
    EXPECT_NEAR(bare.firstReflection.frames, Frames(floorPath, room), 1e-9);
    EXPECT_NEAR(bare.firstReflection.gain,
                0.05 * WallBeta(room) / floorPath * Directivity(room, d / floorPath), 1e-12);
  }
}

// The table spans 0.3 m behind to 2.1 m ahead of the loudspeaker and 0.6 m to
// either side of its line: beyond that, the floor answers first.
TEST(ClassroomReflections, TheTableAnswersOnlyWhereItsTopIs) {
  struct Case {
    double angle, distance;
    bool onTable;
  };
  for (const Case c : {Case{0, 4.1, true}, Case{0, 4.3, false}, Case{90, 1.1, true},
                       Case{90, 1.3, false}, Case{180, 0.5, true}, Case{180, 0.7, false}}) {
    SCOPED_TRACE(std::to_string(c.angle) + " degrees, " + std::to_string(c.distance) + " m");
    Classroom room;
    room.angleDegrees = c.angle;
    room.right = c.distance;
    const double path = 2 * std::hypot(c.onTable ? kAboveTable : kSpeakerHeight, c.distance / 2);
    EXPECT_NEAR(MakeClassroom(room, kRate).microphone[1].firstReflection.frames, Frames(path, room),
                1e-9);
  }
}

// The wall behind the loudspeaker (x = 0): the image 1.5 m behind it, the sound
// leaving the loudspeaker straight backwards.
TEST(ClassroomReflections, TheWallBehindTheLoudspeakerAnswersFromItsMirrorImage) {
  for (const double rt60 : {0.3, 1.2}) {
    Classroom room = FirstOrderRoom();
    room.rt60 = rt60;
    const ClassroomResponse response = MakeClassroom(room, kRate);
    const double distances[2] = {room.left, room.right};
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE("rt60 " + std::to_string(rt60) + " microphone " + std::to_string(m));
      const double path = 2 * kSpeakerFromWall + distances[m];
      const double at = Frames(path, room);
      const std::vector<float>& taps = response.microphone[m].taps;
      EXPECT_NEAR(PeakNear(taps, at), at, 0.01);
      EXPECT_NEAR(AreaNear(taps, at), 0.05 * WallBeta(room) / path * Directivity(room, -1), 1e-5);
    }
  }
}

TEST(ClassroomDirectivity, TheLoudspeakerIsQuieterOffItsAxis) {
  struct Case {
    Aim aim;
    double angle;
    double fallDb[2];  // left, right
  };
  const double at45 = 20 * (1 - std::cos(measure::kPi / 4)) / 2;
  const Case cases[] = {
      {Aim::Left, 90, {0, 10}},   {Aim::Right, 90, {10, 0}}, {Aim::None, 90, {at45, at45}},
      {Aim::None, 180, {10, 10}}, {Aim::Left, 180, {0, 20}}, {Aim::None, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    Classroom room;
    room.aim = c.aim;
    room.angleDegrees = c.angle;
    room.offAxisDb = 20;
    const ClassroomResponse response = MakeClassroom(room, kRate);
    const double distances[2] = {room.left, room.right};
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE("aim " + std::to_string(int(c.aim)) + ", " + std::to_string(c.angle) +
                   " degrees, microphone " + std::to_string(m));
      EXPECT_NEAR(response.microphone[m].direct.gain,
                  0.05 / distances[m] * std::pow(10.0, -c.fallDb[m] / 20), 1e-12);
    }
  }
}

TEST(ClassroomDirectivity, AReflectionCanOutshineTheDirectSoundBehindTheLoudspeaker) {
  Classroom room;
  room.aim = Aim::Left;
  room.angleDegrees = 180;
  room.offAxisDb = 30;
  const MicrophoneResponse behind = MakeClassroom(room, kRate).microphone[1];
  EXPECT_GT(behind.strongestReflection.gain, behind.direct.gain);
  const MicrophoneResponse ahead = MakeClassroom(room, kRate).microphone[0];
  EXPECT_LT(ahead.strongestReflection.gain, ahead.direct.gain);
}

// Window energies of the tail, in dB, after the first reflections have passed.
std::vector<double> WindowLevels(const std::vector<float>& taps, double from, double window) {
  std::vector<double> levels;
  const double end = double(taps.size() - kResponseLead) / kRate;
  for (double t = from; t + window <= end; t += window)
    levels.push_back(10 * std::log10(Energy(taps, t, t + window)));
  return levels;
}

TEST(ClassroomTail, FallsSixtyDecibelsPerReverberationTime) {
  constexpr double kWindow = 0.05;
  for (const double rt60 : {0.3, 0.6, 1.0}) {
    Classroom room = FirstOrderRoom();
    room.rt60 = rt60;
    const ClassroomResponse response = MakeClassroom(room, kRate);
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE("rt60 " + std::to_string(rt60) + " microphone " + std::to_string(m));
      const std::vector<double> levels = WindowLevels(response.microphone[m].taps, 0.06, kWindow);
      ASSERT_GE(levels.size(), 4u);
      // The least-squares slope of level against window number.
      const double n = double(levels.size()), middle = (n - 1) / 2;
      double num = 0, den = 0;
      for (size_t i = 0; i < levels.size(); ++i) {
        num += (double(i) - middle) * levels[i];
        den += (double(i) - middle) * (double(i) - middle);
      }
      EXPECT_NEAR(-num / den * rt60 / kWindow, 60.0, 2.0);
    }
  }
}

// The loudspeaker's directivity factor: its intensity on the axis over its mean
// over the sphere, summed here in rings of equal width in cos theta.
double DirectivityFactor(const Classroom& room) {
  constexpr int kRings = 20000;
  double mean = 0;
  for (int i = 0; i < kRings; ++i) {
    const double cosine = -1 + (i + 0.5) * 2.0 / kRings;
    mean += std::pow(Directivity(room, cosine), 2) / kRings;
  }
  return 1 / mean;
}

// The tail carries the energy of the direct sound on the loudspeaker's axis at
// the critical distance 0.057 sqrt(Q V / rt60); from 0.1 s on it holds
// exp(-13.8 (0.1 - start) / rt60) of it. A loudspeaker that sends less to the
// sides feeds the reverberation with less power: 4 dB less at the default
// front-to-back ratio of 10 dB, 11 dB less at 60 dB, whichever way it points.
TEST(ClassroomTail, CarriesTheDirectEnergyOnTheAxisAtTheCriticalDistance) {
  struct Case {
    double offAxisDb;
    Aim aim;
    double qDb;  // 10 log10 Q, for the record
  } cases[] = {{0, Aim::None, 0.0}, {10, Aim::None, 4.1}, {60, Aim::Left, 11.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE("offaxis " + std::to_string(c.offAxisDb));
    Classroom room = FirstOrderRoom();
    room.rt60 = 1.0;
    room.offAxisDb = c.offAxisDb;
    room.aim = c.aim;
    room.angleDegrees = 90;
    const double q = DirectivityFactor(room);
    EXPECT_NEAR(10 * std::log10(q), c.qDb, 0.05);
    const double volume = room.length * room.width * room.height;
    const double critical = 0.057 * std::sqrt(q * volume / room.rt60);
    const MicrophoneResponse mic = MakeClassroom(room, kRate).microphone[0];
    const double start = room.left / room.speedOfSound + std::sqrt(volume) * 1e-3;
    const double expected =
        std::pow(0.05 / critical, 2) * std::exp(-2 * std::log(1000.0) * (0.1 - start) / room.rt60);
    EXPECT_NEAR(10 * std::log10(Energy(mic.taps, 0.1, 10.0) / expected), 0.0, 0.5);
  }
}

// The response lasts until the tail has fallen 70 dB: 7/6 rt60 after the mixing
// time sqrt(V) ms after the later direct sound.
TEST(ClassroomTail, EndsSeventyDecibelsDown) {
  Classroom room;
  room.rt60 = 0.9;
  const double start =
      room.right / room.speedOfSound + std::sqrt(room.length * room.width * room.height) * 1e-3;
  const ClassroomResponse response = MakeClassroom(room, kRate);
  for (const MicrophoneResponse& mic : response.microphone)
    EXPECT_NEAR(double(mic.taps.size()), (start + 7.0 / 6 * room.rt60) * kRate + kResponseLead,
                2.0);
}

// The tail's share above 0.45 of the frame rate, in a Blackman-Harris window.
double ShareAboveBand(const std::vector<float>& taps, long first, int count) {
  std::vector<double> x(count);
  double total = 0;
  for (int n = 0; n < count; ++n) {
    const double p = 2 * measure::kPi * n / (count - 1);
    const double w =
        0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
    x[n] = w * taps[first + n];
    total += x[n] * x[n];
  }
  double above = 0;
  for (int k = int(std::ceil(0.45 * count)); k <= count / 2; ++k) {
    double re = 0, im = 0;
    for (int n = 0; n < count; ++n) {
      re += x[n] * std::cos(2 * measure::kPi * k * n / count);
      im -= x[n] * std::sin(2 * measure::kPi * k * n / count);
    }
    above += (k == count / 2 ? 1 : 2) * (re * re + im * im) / count;
  }
  return above / total;
}

TEST(ClassroomTail, HasNoEnergyAboveTheBand) {
  const Classroom room = FirstOrderRoom();
  for (const double rate : {kRate, 96000.0}) {
    const MicrophoneResponse mic = MakeClassroom(room, rate).microphone[1];
    EXPECT_LT(ShareAboveBand(mic.taps, long(0.06 * rate), 2048), 1e-6) << rate;
  }
}

TEST(ClassroomTail, IsTheSameEveryTimeAndDiffersBetweenMicrophones) {
  const Classroom room;
  const ClassroomResponse a = MakeClassroom(room, kRate), b = MakeClassroom(room, kRate);
  for (int m = 0; m < 2; ++m) EXPECT_EQ(a.microphone[m].taps, b.microphone[m].taps);
  // Independent tails: their correlation over the late part is small.
  const std::vector<float>&left = a.microphone[0].taps, &right = a.microphone[1].taps;
  double lr = 0, ll = 0, rr = 0;
  for (size_t n = size_t(0.1 * kRate); n < left.size(); ++n) {
    lr += double(left[n]) * right[n];
    ll += double(left[n]) * left[n];
    rr += double(right[n]) * right[n];
  }
  EXPECT_LT(std::fabs(lr) / std::sqrt(ll * rr), 0.1);
}

TEST(ClassroomCheck, RefusesEachValueOutOfRangeWithItsName) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    void (*spoil)(Classroom&, double);
    double value;
  };
  const Case cases[] = {
      {"length", [](Classroom& r, double v) { r.length = v; }, 1.99},
      {"length", [](Classroom& r, double v) { r.length = v; }, 50.01},
      {"width", [](Classroom& r, double v) { r.width = v; }, 1.0},
      {"width", [](Classroom& r, double v) { r.width = v; }, nan},
      {"height", [](Classroom& r, double v) { r.height = v; }, 51},
      {"rt60", [](Classroom& r, double v) { r.rt60 = v; }, 0.09},
      {"rt60", [](Classroom& r, double v) { r.rt60 = v; }, 5.1},
      {"rt60", [](Classroom& r, double v) { r.rt60 = v; }, nan},
      {"rt60", [](Classroom& r, double v) { r.rt60 = v; }, 0.12},  // under Sabine's limit 0.129
      {"order", [](Classroom& r, double v) { r.order = int(v); }, -1},
      {"order", [](Classroom& r, double v) { r.order = int(v); }, 7},
      {"aim", [](Classroom& r, double v) { r.aim = Aim(int(v)); }, 3},
      {"offAxisDb", [](Classroom& r, double v) { r.offAxisDb = v; }, -0.1},
      {"offAxisDb", [](Classroom& r, double v) { r.offAxisDb = v; }, 61},
      {"angleDegrees", [](Classroom& r, double v) { r.angleDegrees = v; }, -1},
      {"angleDegrees", [](Classroom& r, double v) { r.angleDegrees = v; }, 180.5},
      {"left", [](Classroom& r, double v) { r.left = v; }, 0.009},
      {"right", [](Classroom& r, double v) { r.right = v; }, nan},
      {"speedOfSound", [](Classroom& r, double v) { r.speedOfSound = v; }, 199},
      {"speedOfSound", [](Classroom& r, double v) { r.speedOfSound = v; }, 501},
  };
  for (const Case& c : cases) {
    Classroom room;
    c.spoil(room, c.value);
    std::string reason;
    EXPECT_FALSE(CheckClassroom(room, &reason)) << c.what << " " << c.value;
    EXPECT_EQ(reason.rfind(std::string(c.what) + ": expected", 0), 0u) << reason;
    EXPECT_TRUE(MakeClassroom(room, kRate).microphone[0].taps.empty()) << c.what;
  }
}

// The loudspeaker stands 1.5 m from the wall x = 0 in the middle of the room's
// width: a microphone must stay inside, off the walls.
TEST(ClassroomCheck, KeepsTheMicrophonesInsideTheRoom) {
  struct Case {
    double angle, left, right;
    bool fits;
  };
  const Case cases[] = {
      {0, 6.49, 0.6, true},   {0, 6.5, 0.6, false},  {0, 0.1, 6.51, false},
      {90, 0.1, 2.99, true},  {90, 0.1, 3.0, false}, {180, 0.1, 1.49, true},
      {180, 0.1, 1.5, false}, {135, 0.1, 2.1, true}, {135, 0.1, 2.13, false},
  };
  for (const Case& c : cases) {
    Classroom room;
    room.angleDegrees = c.angle;
    room.left = c.left;
    room.right = c.right;
    std::string reason;
    EXPECT_EQ(CheckClassroom(room, &reason), c.fits) << c.angle << " " << c.left << " " << c.right;
    if (!c.fits) {
      EXPECT_NE(reason.find("up to the wall"), std::string::npos) << reason;
    }
  }
}

// The limits that depend on the room are written out, with "." whatever the locale.
TEST(ClassroomCheck, NamesTheLimitsThatDependOnTheRoom) {
  Classroom room;
  room.rt60 = 0.12;  // Sabine's limit for 8 x 6 x 3 m: 0.161 * 144 / 180 = 0.1288 s
  std::string reason;
  EXPECT_FALSE(CheckClassroom(room, &reason));
  EXPECT_NE(reason.find("at least 0.129 seconds"), std::string::npos) << reason;
  room = Classroom();
  room.left = 7;
  EXPECT_FALSE(CheckClassroom(room, &reason));
  EXPECT_NE(reason.find("less than 6.5 metres"), std::string::npos) << reason;
}

TEST(ClassroomCheck, AcceptsTheDefaultRoomAndRefusesFrameRatesOutOfRange) {
  const Classroom room;
  std::string reason = "unchanged";
  EXPECT_TRUE(CheckClassroom(room, &reason));
  EXPECT_EQ(reason, "");
  EXPECT_TRUE(CheckClassroom(room, nullptr));
  for (const double rate : {7999.0, 192001.0, std::numeric_limits<double>::quiet_NaN()}) {
    const ClassroomResponse response = MakeClassroom(room, rate);
    EXPECT_TRUE(response.microphone[1].taps.empty()) << rate;
    EXPECT_EQ(response.microphone[1].direct.frames, -1) << rate;
  }
  EXPECT_FALSE(MakeClassroom(room, 8000).microphone[0].taps.empty());
  EXPECT_FALSE(MakeClassroom(room, 192000).microphone[0].taps.empty());
}

}  // namespace
}  // namespace wave::room
