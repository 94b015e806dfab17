// SPDX-License-Identifier: GPL-3.0-or-later
// The classroom's responses: paths (the direct one, the walls' mirror images and
// the table's reflection) placed band-limited into each microphone's taps, then the
// diffuse tail added after the mixing time.
#include "platform/wave/Classroom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "measure/Pi.h"
#include "platform/numbers/Numbers.h"
#include "platform/wave/BandLimited.h"

namespace wave::room {

namespace {

constexpr double kMinSize = 2.0, kMaxSize = 50.0;
constexpr double kMinRt60 = 0.1, kMaxRt60 = 5.0;
constexpr int kMaxOrder = 6;
constexpr double kMaxOffAxisDb = 60.0;
constexpr double kMaxAngle = 180.0;
constexpr double kMinDistance = 0.01;
constexpr double kMinSpeed = 200.0, kMaxSpeed = 500.0;
constexpr double kMinRate = 8000.0, kMaxRate = 192000.0;

constexpr double kSabine = 0.161;         // seconds per metre: T60 = 0.161 V / A
constexpr double kGainAtOneMetre = 0.05;  // the bench's free-field convention, 0.05 / r
constexpr double kSpeakerX = 1.5, kSpeakerZ = 1.05;
constexpr double kTableTop = 0.75, kTableBehindSpeaker = 0.3;
constexpr double kTableLength = 2.4, kTableWidth = 1.2;
constexpr double kTableBeta = 0.9;

constexpr double kDecadeDb = 60.0;           // the fall that defines rt60
constexpr double kTailFallDb = 70.0;         // the tail's fall at the end of the response
constexpr double kCriticalDistance = 0.057;  // r_c = 0.057 sqrt(Q V / rt60) metres
constexpr double kFadeSeconds = 0.005;       // the tail's fade-in
// The tail's low-pass is centred here (fraction of the frame rate); its Kaiser
// window's transition band then ends before 0.45 of the frame rate.
constexpr double kTailCutoff = 0.38;

struct Vec {
  double x = 0, y = 0, z = 0;
};

Vec operator-(const Vec& a, const Vec& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(const Vec& a, const Vec& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Norm(const Vec& a) {
  return std::sqrt(Dot(a, a));
}

double Radians(double degrees) {
  return degrees * measure::kPi / 180.0;
}

double Volume(const Classroom& room) {
  return room.length * room.width * room.height;
}

double Surface(const Classroom& room) {
  return 2.0 * (room.length * room.width + room.length * room.height + room.width * room.height);
}

// The shortest rt60 the room can have: every surface absorbing all (alpha = 1).
double SabineLimit(const Classroom& room) {
  return kSabine * Volume(room) / Surface(room);
}

// The reflection factor of walls, floor and ceiling for the room's rt60.
double WallBeta(const Classroom& room) {
  const double alpha = SabineLimit(room) / room.rt60;
  return std::sqrt(std::max(0.0, 1.0 - alpha));
}

Vec Speaker(const Classroom& room) {
  return {kSpeakerX, room.width / 2.0, kSpeakerZ};
}

// The horizontal unit vector turned `degrees` from +x towards +y.
Vec Heading(double degrees) {
  return {std::cos(Radians(degrees)), std::sin(Radians(degrees)), 0};
}

double MicrophoneAngle(const Classroom& room, int microphone) {
  return microphone == 0 ? 0.0 : room.angleDegrees;
}

Vec Microphone(const Classroom& room, int microphone) {
  const Vec heading = Heading(MicrophoneAngle(room, microphone));
  const double metres = microphone == 0 ? room.left : room.right;
  const Vec speaker = Speaker(room);
  return {speaker.x + metres * heading.x, speaker.y + metres * heading.y, speaker.z};
}

// Metres from the loudspeaker to the walls, horizontally, `degrees` from +x.
double RoomAlong(const Classroom& room, double degrees) {
  const Vec heading = Heading(degrees);
  const Vec speaker = Speaker(room);
  double reach = HUGE_VAL;
  if (heading.x > 0) reach = std::min(reach, (room.length - speaker.x) / heading.x);
  if (heading.x < 0) reach = std::min(reach, speaker.x / -heading.x);
  if (heading.y > 0) reach = std::min(reach, (room.width - speaker.y) / heading.y);
  return reach;
}

Vec AimAxis(const Classroom& room) {
  switch (room.aim) {
    case Aim::Left:
      return Heading(0.0);
    case Aim::Right:
      return Heading(room.angleDegrees);
    case Aim::None:
      break;
  }
  return Heading(room.angleDegrees / 2.0);
}

// The loudspeaker's amplitude towards `leaving`, relative to its axis.
double Directivity(const Classroom& room, const Vec& leaving) {
  const double cosine = Dot(leaving, AimAxis(room)) / Norm(leaving);
  const double fallDb = room.offAxisDb * (1.0 - cosine) / 2.0;
  return std::pow(10.0, -fallDb / 20.0);
}

// The loudspeaker's directivity factor Q: its intensity on the axis over its mean
// over all directions. Its power pattern exp(-k (1 - cos theta)) averages
// (1 - exp(-2k)) / 2k over the sphere. A loudspeaker that sends less sound to the
// sides and back feeds the room's reverberation with less power for the same
// level on its axis.
double DirectivityFactor(const Classroom& room) {
  const double k = room.offAxisDb * std::log(10.0) / 20.0;
  return k > 0 ? 2.0 * k / -std::expm1(-2.0 * k) : 1.0;
}

struct Path {
  double metres = 0;
  double gain = 0;
};

Path MakePath(const Classroom& room, double metres, double beta, const Vec& leaving) {
  return {metres, kGainAtOneMetre * beta * Directivity(room, leaving) / metres};
}

Path DirectPath(const Classroom& room, int microphone) {
  const Vec way = Microphone(room, microphone) - Speaker(room);
  return MakePath(room, Norm(way), 1.0, way);
}

// Reflections counted on one axis for image index m and mirror flag p (Allen and
// Berkley): the image stands at (1 - 2p) s + 2 m L.
int AxisReflections(int m, int p) {
  return std::abs(m - p) + std::abs(m);
}

double ImageCoordinate(double source, double size, int m, int p) {
  return (1 - 2 * p) * source + 2.0 * m * size;
}

// The walls' mirror images of orders 1 to room.order, as paths to `mic`.
void AddImagePaths(const Classroom& room, const Vec& mic, std::vector<Path>* paths) {
  const Vec s = Speaker(room);
  const double beta = WallBeta(room);
  const int n = room.order;
  for (int px = 0; px <= 1; ++px)
    for (int py = 0; py <= 1; ++py)
      for (int pz = 0; pz <= 1; ++pz)
        for (int mx = -n; mx <= n; ++mx)
          for (int my = -n; my <= n; ++my)
            for (int mz = -n; mz <= n; ++mz) {
              const int order =
                  AxisReflections(mx, px) + AxisReflections(my, py) + AxisReflections(mz, pz);
              if (order == 0 || order > n) continue;
              const Vec image = {ImageCoordinate(s.x, room.length, mx, px),
                                 ImageCoordinate(s.y, room.width, my, py),
                                 ImageCoordinate(s.z, room.height, mz, pz)};
              const Vec way = mic - image;
              // An odd number of mirrorings on an axis turns that coordinate around.
              const Vec leaving = {px ? -way.x : way.x, py ? -way.y : way.y, pz ? -way.z : way.z};
              paths->push_back(MakePath(room, Norm(way), std::pow(beta, order), leaving));
            }
}

bool OnTable(const Classroom& room, const Vec& point) {
  const double start = kSpeakerX - kTableBehindSpeaker;
  return point.x >= start && point.x <= start + kTableLength &&
         std::fabs(point.y - room.width / 2.0) <= kTableWidth / 2.0;
}

// The tabletop's specular reflection to `mic`, when it falls on the table.
void AddTablePath(const Classroom& room, const Vec& mic, std::vector<Path>* paths) {
  const Vec s = Speaker(room);
  const Vec image = {s.x, s.y, 2.0 * kTableTop - s.z};
  const Vec way = mic - image;
  const double along = (kTableTop - image.z) / way.z;  // where the path crosses the tabletop
  const Vec bounce = {image.x + along * way.x, image.y + along * way.y, kTableTop};
  if (!OnTable(room, bounce)) return;
  paths->push_back(MakePath(room, Norm(way), kTableBeta, bounce - s));
}

std::vector<Path> Reflections(const Classroom& room, int microphone) {
  std::vector<Path> paths;
  if (room.order == 0) return paths;
  const Vec mic = Microphone(room, microphone);
  AddImagePaths(room, mic, &paths);
  if (room.table) AddTablePath(room, mic, &paths);
  return paths;
}

// Frames from emission at which each microphone's tail starts.
double TailStart(const Classroom& room, double directFrames, double frameRate) {
  return directFrames + std::sqrt(Volume(room)) * 1e-3 * frameRate;
}

double TailFrames(const Classroom& room, double frameRate) {
  return kTailFallDb / kDecadeDb * room.rt60 * frameRate;
}

// The taps both microphones' responses need: up to the later tail's end, or with
// order 0 up to the later direct sound's last tap.
size_t ResponseSize(const Classroom& room, double frameRate, const double directFrames[2]) {
  const double later = std::max(directFrames[0], directFrames[1]);
  const double end = room.order == 0
                         ? later + kBandLimitedHalfWidth
                         : TailStart(room, later, frameRate) + TailFrames(room, frameRate);
  return size_t(kResponseLead) + size_t(std::ceil(end)) + 1;
}

// Adds a path `frames` after emission, band-limited; false when it does not fit.
bool Place(double frames, double gain, std::vector<float>* taps) {
  const double whole = std::floor(frames);
  const long first = long(whole) + kResponseLead - (kBandLimitedHalfWidth - 1);
  if (first < 0 || first + kBandLimitedTaps > long(taps->size())) return false;
  const auto delay = BandLimitedDelay(frames - whole);
  for (int i = 0; i < kBandLimitedTaps; ++i) (*taps)[first + i] += float(gain * delay[i]);
  return true;
}

// Gaussian noise from a generator whose sequence the C++ standard fixes, by
// Box and Muller, so that every build makes the same tail.
class Noise {
 public:
  explicit Noise(uint32_t seed) : bits_(seed) {}
  double Next() {
    if (hasSpare_) {
      hasSpare_ = false;
      return spare_;
    }
    const double radius = std::sqrt(-2.0 * std::log(Uniform()));
    const double turn = 2.0 * measure::kPi * Uniform();
    spare_ = radius * std::sin(turn);
    hasSpare_ = true;
    return radius * std::cos(turn);
  }

 private:
  double Uniform() { return (double(bits_()) + 0.5) / 4294967296.0; }  // in (0, 1)
  std::mt19937 bits_;
  double spare_ = 0;
  bool hasSpare_ = false;
};

// A zero-phase low-pass centred on kTailCutoff of the frame rate: the shared
// kernel stretched, so that its window spans more taps.
std::vector<double> TailLowPass() {
  const double scale = 2.0 * kTailCutoff;
  const int half = int(std::ceil(kBandLimitedHalfWidth / scale)) - 1;
  std::vector<double> filter(size_t(2 * half + 1));
  for (int j = -half; j <= half; ++j)
    filter[size_t(j + half)] = scale * BandLimitedKernel(scale * j);
  return filter;
}

// The tail's raw noise under its envelope for the frames `first` to `end` after
// emission (the exponential decay from `start`, faded in over kFadeSeconds), with
// `margin` zeros on either side for the low-pass.
std::vector<double> EnvelopedNoise(const Classroom& room, double frameRate, double start,
                                   long first, long end, long margin, uint32_t seed) {
  const double fadeFrames = kFadeSeconds * frameRate;
  // The amplitude falls kDecadeDb in rt60: by a factor of 1000 for 60 dB.
  const double perFrame = kDecadeDb / 20.0 * std::log(10.0) / (room.rt60 * frameRate);
  const double fallPerFrame = std::exp(-perFrame);
  double decay = std::exp(-perFrame * (double(first) - start));
  Noise noise(seed);
  std::vector<double> raw(size_t(end - first + 2 * margin), 0.0);
  for (long n = first; n < end; ++n, decay *= fallPerFrame) {
    const double t = double(n) - start;
    const double fade = t < fadeFrames ? 0.5 - 0.5 * std::cos(measure::kPi * t / fadeFrames) : 1.0;
    raw[size_t(n - first + margin)] = noise.Next() * fade * decay;
  }
  return raw;
}

// Adds the diffuse tail to `taps`, from the mixing time after `directFrames`.
void AddTail(const Classroom& room, double frameRate, double directFrames, uint32_t seed,
             std::vector<float>* taps) {
  const double start = TailStart(room, directFrames, frameRate);
  const long first = long(std::ceil(start));  // frames after emission
  const long end = long(taps->size()) - kResponseLead;
  if (first >= end) return;
  const std::vector<double> filter = TailLowPass();
  const long half = long(filter.size() / 2);
  // raw[i] is frame first - 2 * half + i, so that every output frame from
  // first - half on finds all its inputs.
  const std::vector<double> raw =
      EnvelopedNoise(room, frameRate, start, first, end, 2 * half, seed);
  const long from = std::max(first - half, -long(kResponseLead));
  std::vector<double> tail(size_t(end - from));
  double energy = 0;
  for (long n = from; n < end; ++n) {
    const double* in = &raw[size_t(n - (first - 2 * half) - half)];
    double sum = 0;
    for (size_t k = 0; k < filter.size(); ++k) sum += filter[k] * in[filter.size() - 1 - k];
    tail[size_t(n - from)] = sum;
    energy += sum * sum;
  }
  const double criticalDistance =
      kCriticalDistance * std::sqrt(DirectivityFactor(room) * Volume(room) / room.rt60);
  const double scale = energy > 0 ? kGainAtOneMetre / criticalDistance / std::sqrt(energy) : 0.0;
  for (long n = from; n < end; ++n)
    (*taps)[size_t(n + kResponseLead)] += float(scale * tail[size_t(n - from)]);
}

Arrival ToArrival(const Path& path, double framesPerMetre) {
  return {path.metres * framesPerMetre, path.gain};
}

MicrophoneResponse MakeMicrophone(const Classroom& room, double frameRate, int microphone,
                                  size_t size) {
  const double framesPerMetre = frameRate / room.speedOfSound;
  MicrophoneResponse response;
  response.taps.assign(size, 0.0f);
  const Path direct = DirectPath(room, microphone);
  response.direct = ToArrival(direct, framesPerMetre);
  Place(response.direct.frames, direct.gain, &response.taps);
  for (const Path& path : Reflections(room, microphone)) {
    const Arrival arrival = ToArrival(path, framesPerMetre);
    if (!Place(arrival.frames, arrival.gain, &response.taps)) continue;  // beyond the end
    Arrival& first = response.firstReflection;
    if (first.frames < 0 || arrival.frames < first.frames) first = arrival;
    Arrival& strongest = response.strongestReflection;
    if (strongest.frames < 0 || arrival.gain > strongest.gain) strongest = arrival;
  }
  if (room.order > 0)
    AddTail(room, frameRate, response.direct.frames, room.tailSeeds[microphone], &response.taps);
  return response;
}

bool Within(double value, double low, double high) {
  return value >= low && value <= high;
}

// A limit for a reason's text, to the millimetre or millisecond.
std::string Limit(double value) {
  return numbers::FormatNumber(std::round(value * 1e3) / 1e3);
}

// The reason `room` cannot be built, or an empty string.
std::string Refusal(const Classroom& room) {
  const std::string sizes = "expected 2 to 50 metres";
  if (!Within(room.length, kMinSize, kMaxSize)) return "length: " + sizes;
  if (!Within(room.width, kMinSize, kMaxSize)) return "width: " + sizes;
  if (!Within(room.height, kMinSize, kMaxSize)) return "height: " + sizes;
  if (!Within(room.rt60, kMinRt60, kMaxRt60)) return "rt60: expected 0.1 to 5 seconds";
  if (room.rt60 < SabineLimit(room))
    return "rt60: expected at least " + Limit(SabineLimit(room)) +
           " seconds in this room, where every surface would absorb all";
  if (room.order < 0 || room.order > kMaxOrder) return "order: expected 0 to 6";
  if (room.aim != Aim::None && room.aim != Aim::Left && room.aim != Aim::Right)
    return "aim: expected none, left or right";
  if (!Within(room.offAxisDb, 0.0, kMaxOffAxisDb)) return "offAxisDb: expected 0 to 60 dB";
  if (!Within(room.angleDegrees, 0.0, kMaxAngle)) return "angleDegrees: expected 0 to 180 degrees";
  const char* names[2] = {"left", "right"};
  const double distances[2] = {room.left, room.right};
  for (int m = 0; m < 2; ++m) {
    const double reach = RoomAlong(room, MicrophoneAngle(room, m));
    if (!Within(distances[m], kMinDistance, reach) || distances[m] == reach)
      return std::string(names[m]) + ": expected 0.01 metres up to the wall, less than " +
             Limit(reach) + " metres";
  }
  if (!Within(room.speedOfSound, kMinSpeed, kMaxSpeed))
    return "speedOfSound: expected 200 to 500 metres per second";
  return "";
}

}  // namespace

bool CheckClassroom(const Classroom& room, std::string* reason) {
  const std::string refusal = Refusal(room);
  if (reason) *reason = refusal;
  return refusal.empty();
}

ClassroomResponse MakeClassroom(const Classroom& room, double frameRate) {
  ClassroomResponse response;
  if (!CheckClassroom(room, nullptr) || !Within(frameRate, kMinRate, kMaxRate)) return response;
  const double framesPerMetre = frameRate / room.speedOfSound;
  const double directFrames[2] = {DirectPath(room, 0).metres * framesPerMetre,
                                  DirectPath(room, 1).metres * framesPerMetre};
  const size_t size = ResponseSize(room, frameRate, directFrames);
  for (int m = 0; m < 2; ++m) response.microphone[m] = MakeMicrophone(room, frameRate, m, size);
  return response;
}

}  // namespace wave::room
