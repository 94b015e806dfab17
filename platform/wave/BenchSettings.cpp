// SPDX-License-Identifier: GPL-3.0-or-later
// The bench's settings as ZERDAK_BENCH gives them, and the exact answers of the
// room they describe.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "measure/Air.h"
#include "platform/numbers/Numbers.h"
#include "platform/wave/Bench.h"
#include "platform/wave/ResponseFile.h"
#include "platform/wave/Trim.h"

namespace wave::bench {

namespace {

constexpr double kMinDistance = 0.01, kMaxDistance = 100.0;
constexpr double kMinTemp = -50.0, kMaxTemp = 100.0;
constexpr double kMaxHumidity = 100.0;
constexpr long kMaxLatency = 100000;
constexpr double kMaxNoise = 1.0;
constexpr double kMaxGain = 100.0;
constexpr double kMaxWall = 1000.0;
constexpr double kMaxDrift = 10000.0;

using detail::Trim;

// The keys, in the order of kKeys.
enum Key {
  kLeft,
  kRight,
  kTemp,
  kLatency,
  kNoise,
  kResponse,
  kGainLeft,
  kGainRight,
  kWall,
  kReflect,
  kDrift,
  kMono,
  kRoom,
  kRh,
  kRt60,
  kTable,
  kAim,
  kOffAxis,
  kAngle,
  kOrder,
  kSize,
  kKeyCount
};
constexpr const char* kKeys[kKeyCount] = {"left",  "right", "temp", "latency", "noise", "response",
                                          "gainl", "gainr", "wall", "reflect", "drift", "mono",
                                          "room",  "rh",    "rt60", "table",   "aim",   "offaxis",
                                          "angle", "order", "size"};
// The keys that describe the classroom, and those of the free field's wall.
constexpr Key kClassroomKeys[] = {kRt60, kTable, kAim, kOffAxis, kAngle, kOrder, kSize};
constexpr Key kWallKeys[] = {kWall, kReflect};

std::string KnownKeys() {
  std::string list;
  for (const char* key : kKeys) list += list.empty() ? key : std::string(", ") + key;
  return list;
}

// Whole decimal numbers with an optional sign, read without the process locale.
bool ParseInt(const std::string& text, long* value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, *value);
  return error == std::errc() && stop == end;
}

// "LxWxH" in metres.
bool ParseSize(const std::string& text, room::Classroom* c) {
  std::stringstream stream(text);
  std::string part;
  double* sizes[3] = {&c->length, &c->width, &c->height};
  int count = 0;
  while (std::getline(stream, part, 'x')) {
    if (count == 3 || !numbers::ParseNumber(part, sizes[count])) return false;
    ++count;
  }
  return count == 3 && text.back() != 'x';
}

// Reads a word from `words` into `value`; false when it is none of them.
template <typename T, size_t N>
bool ParseWord(const std::string& text, const char* const (&words)[N], const T (&values)[N],
               T* value) {
  for (size_t i = 0; i < N; ++i) {
    if (text == words[i]) {
      *value = values[i];
      return true;
    }
  }
  return false;
}

// Reads the room: free, classroom, or a file read and checked here.
std::string ReadRoom(const std::string& value, Settings* s) {
  if (value == "free" || value == "classroom") {
    s->room = value == "free" ? RoomKind::Free : RoomKind::Classroom;
    return "";
  }
  if (value.empty()) return "expected free, classroom or the path of a two-channel response file";
  std::string reason;
  s->responseFile = ReadResponseFile(value, &reason);
  if (!s->responseFile) return reason;
  s->room = RoomKind::File;
  return "";
}

// Reads the keys that take words rather than numbers; false for the others.
bool ReadWordValue(Key key, const std::string& value, Settings* s, std::string* reason) {
  switch (key) {
    case kLatency: {
      long frames = 0;
      if (!ParseInt(value, &frames) || frames < 0 || frames > kMaxLatency)
        *reason = "expected whole frames from 0 to 100000";
      s->latency = static_cast<int>(frames);
      return true;
    }
    case kOrder: {
      long order = 0;
      if (!ParseInt(value, &order) || order < INT_MIN || order > INT_MAX)
        *reason = "expected a whole number of reflections";
      s->classroom.order = static_cast<int>(order);
      return true;
    }
    case kResponse:
      if (!ParseWord(value, {"ideal", "speaker"}, {Response::Ideal, Response::Speaker},
                     &s->response))
        *reason = "expected ideal or speaker";
      return true;
    case kAim:
      if (!ParseWord(value, {"none", "left", "right"},
                     {room::Aim::None, room::Aim::Left, room::Aim::Right}, &s->classroom.aim))
        *reason = "expected none, left or right";
      return true;
    case kMono:
    case kTable:
      if (!ParseWord(value, {"0", "1"}, {false, true},
                     key == kMono ? &s->mono : &s->classroom.table))
        *reason = "expected 0 or 1";
      return true;
    case kSize:
      if (value.empty() || !ParseSize(value, &s->classroom))
        *reason = "expected length x width x height in metres, e.g. 8x6x3";
      return true;
    case kRoom:
      *reason = ReadRoom(value, s);
      return true;
    case kWall:
      if (value != "none") return false;
      s->wall = 0.0;
      return true;
    default:
      return false;
  }
}

// Reads `value` for `key` into `s`; returns the reason it is refused, or an
// empty string.
std::string ReadValue(Key key, const std::string& value, Settings* s) {
  std::string reason;
  if (ReadWordValue(key, value, s, &reason)) return reason;
  double v = 0;
  if (!numbers::ParseNumber(value, &v))
    return key == kWall ? "expected none or a distance" : "not a number";
  switch (key) {
    case kLeft:
    case kRight:
      if (v < kMinDistance || v > kMaxDistance)
        return "expected a distance from 0.01 to 100 metres";
      (key == kLeft ? s->left : s->right) = v;
      return "";
    case kTemp:
      if (v < kMinTemp || v > kMaxTemp) return "expected -50 to 100 degrees Celsius";
      s->temp = v;
      return "";
    case kRh:
      if (v < 0 || v > kMaxHumidity) return "expected a relative humidity from 0 to 100 %";
      s->humidity = v;
      return "";
    case kNoise:
      if (v < 0 || v > kMaxNoise) return "expected a level from 0 to 1";
      s->noise = v;
      return "";
    case kGainLeft:
    case kGainRight:
      if (v < 0 || v > kMaxGain) return "expected a sensitivity from 0 to 100";
      (key == kGainLeft ? s->gainLeft : s->gainRight) = v;
      return "";
    case kWall:
      if (v < kMinDistance || v > kMaxWall)
        return "expected none or a distance from 0.01 to 1000 metres";
      s->wall = v;
      return "";
    case kReflect:
      if (v < 0 || v > 1) return "expected a reflection coefficient from 0 to 1";
      s->reflect = v;
      return "";
    case kDrift:
      if (v < -kMaxDrift || v > kMaxDrift) return "expected -10000 to 10000 ppm";
      s->driftPpm = v;
      return "";
    case kRt60:
      s->classroom.rt60 = v;  // the classroom's check says what it takes
      return "";
    case kOffAxis:
      s->classroom.offAxisDb = v;
      return "";
    default:
      s->classroom.angleDegrees = v;
      return "";
  }
}

std::string BadValue(const std::string& value, Key key, const std::string& reason) {
  return "bad value \"" + value + "\" for " + kKeys[key] + ": " + reason;
}

// The keys that belong to another room than `s`'s and were given; the first one
// in `keys` is refused.
template <size_t N>
std::string KeyOutOfPlace(const Key (&keys)[N], const bool* seen, const char* place) {
  for (Key key : keys) {
    if (seen[key]) return std::string("key \"") + kKeys[key] + "\" applies to " + place + " only";
  }
  return "";
}

// The classroom's `reason` without the name of its field in front ("rt60: ",
// "offAxisDb: ") when that name begins with `key`, which the message names already.
std::string WithoutField(const std::string& reason, const std::string& key) {
  const size_t colon = reason.find(": ");
  if (colon == std::string::npos || colon < key.size()) return reason;
  for (size_t i = 0; i < key.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(reason[i])) != key[i]) return reason;
  }
  return reason.substr(colon + 2);
}

// Why the classroom of `s` cannot be built, blaming the classroom key whose
// value alone makes it fail, or an empty string.
std::string ClassroomProblem(const Settings& s, const bool* seen, const std::string* values) {
  std::string reason;
  if (room::CheckClassroom(ClassroomFor(s), &reason)) return "";
  for (Key key : kClassroomKeys) {
    if (!seen[key]) continue;
    Settings alone = s;
    alone.classroom = room::Classroom();
    ReadValue(key, values[key], &alone);
    std::string why;
    if (!room::CheckClassroom(ClassroomFor(alone), &why))
      return BadValue(values[key], key, WithoutField(why, kKeys[key]));
  }
  return BadValue("classroom", kRoom, reason);
}

// What is wrong with the settings as a whole, or an empty string.
std::string CombinationProblem(const Settings& s, const bool* seen, const std::string* values) {
  if (s.room != RoomKind::Free) {
    const std::string misplaced = KeyOutOfPlace(kWallKeys, seen, "the free field (room=free)");
    if (!misplaced.empty()) return misplaced + ", not to a room";
  }
  if (s.room != RoomKind::Classroom) {
    const std::string misplaced = KeyOutOfPlace(kClassroomKeys, seen, "room=classroom");
    if (!misplaced.empty()) return misplaced;
  }
  if (s.room == RoomKind::Classroom) return ClassroomProblem(s, seen, values);
  // The wall stands beyond both microphones, so that each hears it after the click.
  const double farther = std::max(s.left, s.right);
  if (s.wall > 0 && s.wall <= farther) {
    return BadValue(values[kWall], kWall,
                    "expected a distance beyond both microphones (more than " +
                        numbers::FormatNumber(farther) + " metres)");
  }
  return "";
}

}  // namespace

bool ParseSettings(const std::string& text, Settings* settings, std::string* error) {
  Settings result;
  bool seen[kKeyCount] = {};
  std::string values[kKeyCount];
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) {
    if (settings) *settings = result;
    return true;
  }
  if (trimmed.back() == ',') return fail("empty entry at the end of \"" + text + "\"");
  std::stringstream stream(text);
  std::string item;
  while (std::getline(stream, item, ',')) {
    item = Trim(item);
    if (item.empty()) return fail("empty entry in \"" + text + "\"");
    const size_t eq = item.find('=');
    if (eq == std::string::npos)
      return fail("entry \"" + item + "\" has no '=' (expected key=value)");
    const std::string name = Trim(item.substr(0, eq));
    const std::string value = Trim(item.substr(eq + 1));
    const auto found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                    [&name](const char* known) { return name == known; });
    if (found == std::end(kKeys))
      return fail("unknown key \"" + name + "\" (known: " + KnownKeys() + ")");
    const Key key = static_cast<Key>(found - std::begin(kKeys));
    if (seen[key]) return fail("key \"" + name + "\" given twice");
    seen[key] = true;
    values[key] = value;
    const std::string reason = ReadValue(key, value, &result);
    if (!reason.empty()) return fail(BadValue(value, key, reason));
  }
  const std::string problem = CombinationProblem(result, seen, values);
  if (!problem.empty()) return fail(problem);
  if (settings) *settings = result;
  return true;
}

bool SettingsFromEnvironment(Settings* settings, std::string* error) {
  const char* value = std::getenv("ZERDAK_BENCH");
  std::string message;
  if (ParseSettings(value ? value : "", settings, &message)) return true;
  if (error) *error = "ZERDAK_BENCH: " + message;
  return false;
}

double SpeedOfSound(const Settings& settings) {
  return measure::SpeedOfSound(measure::Air{settings.temp, settings.humidity});
}

room::Classroom ClassroomFor(const Settings& settings) {
  room::Classroom classroom = settings.classroom;
  classroom.left = settings.left;
  classroom.right = settings.right;
  classroom.speedOfSound = SpeedOfSound(settings);
  return classroom;
}

double DelayFrames(const Settings& settings, double metres, double frameRate) {
  return settings.latency + metres / SpeedOfSound(settings) * frameRate;
}

double MicrophoneDistance(const Settings& settings, int channel) {
  return channel == 0 || settings.mono ? settings.left : settings.right;
}

double ArrivalFrames(const Settings& settings, double metres, double emitted, double frameRate) {
  return emitted / (1.0 + settings.driftPpm * 1e-6) + DelayFrames(settings, metres, frameRate);
}

bool ExactDelayKnown(const Settings& settings) {
  return settings.room != RoomKind::File;
}

double LeftToRightFrames(const Settings& settings, double frameRate) {
  const double difference = MicrophoneDistance(settings, 1) - MicrophoneDistance(settings, 0);
  return difference / SpeedOfSound(settings) * frameRate;
}

double EchoPathMetres(const Settings& settings, double metres) {
  return std::max(2.0 * settings.wall - metres, metres);
}

double EchoDelayFrames(const Settings& settings, double metres, double frameRate) {
  if (!(settings.wall > 0)) return -1.0;
  return DelayFrames(settings, EchoPathMetres(settings, metres), frameRate);
}

}  // namespace wave::bench
