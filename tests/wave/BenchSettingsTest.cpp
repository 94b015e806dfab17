// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the bench's settings: good strings, and every malformed one refused
// with a message that names the culprit.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/wave/Bench.h"
#include "tests/support/GermanLocale.h"

namespace wave::bench {
namespace {

struct Good {
  const char* text;
  Settings expected;
};

Settings Make(double left, double right, double temp, int latency, double noise) {
  Settings s;
  s.left = left;
  s.right = right;
  s.temp = temp;
  s.latency = latency;
  s.noise = noise;
  return s;
}

TEST(BenchSettings, GoodStringsAreRead) {
  const Good cases[] = {
      {"", Make(0.10, 0.60, 20, 0, 0.001)},
      {"left=0.10,right=0.60,temp=20,latency=0,noise=0.001", Make(0.10, 0.60, 20, 0, 0.001)},
      {"noise=0", Make(0.10, 0.60, 20, 0, 0)},
      {"temp=-12.5, left=2", Make(2, 0.60, -12.5, 0, 0.001)},
      {" latency = 250 ,right=1e-1", Make(0.10, 0.1, 20, 250, 0.001)},
      {"left=0.01,right=100,temp=-50,latency=100000,noise=1", Make(0.01, 100, -50, 100000, 1)},
      {"temp=100", Make(0.10, 0.60, 100, 0, 0.001)},
  };
  for (const Good& c : cases) {
    Settings s = Make(9, 9, 9, 9, 0.9);
    std::string error = "untouched";
    ASSERT_TRUE(ParseSettings(c.text, &s, &error)) << c.text << ": " << error;
    EXPECT_EQ(error, "untouched") << c.text;
    EXPECT_DOUBLE_EQ(s.left, c.expected.left) << c.text;
    EXPECT_DOUBLE_EQ(s.right, c.expected.right) << c.text;
    EXPECT_DOUBLE_EQ(s.temp, c.expected.temp) << c.text;
    EXPECT_EQ(s.latency, c.expected.latency) << c.text;
    EXPECT_DOUBLE_EQ(s.noise, c.expected.noise) << c.text;
  }
}

struct Bad {
  const char* text;
  const char* named;  // what the message must mention
};

// Each text is refused with a message that mentions what its case names.
template <size_t N>
void ExpectRefused(const Bad (&cases)[N]) {
  for (const Bad& c : cases) {
    Settings s;
    std::string error;
    EXPECT_FALSE(ParseSettings(c.text, &s, &error)) << c.text;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.text << " gave: " << error;
  }
}

TEST(BenchSettings, MalformedStringsAreRefusedNamingTheCulprit) {
  const Bad cases[] = {
      {"left=abc", "left"},
      {"left=abc", "abc"},
      {"right=", "right"},
      {"temp=20C", "20C"},
      {"latency=1.5", "latency"},
      {"latency=-1", "-1"},
      {"latency=100001", "latency"},
      {"noise=-0.1", "noise"},
      {"noise=2", "noise"},
      {"noise=nan", "noise"},
      {"left=0", "left"},
      {"right=-1", "right"},
      {"left=inf", "left"},
      {"right=100.5", "right"},
      {"temp=-60", "temp"},
      {"temp=1e400", "temp"},
      {"distance=3", "distance"},
      {"left", "left"},
      {"left=0.1,,right=0.2", "empty"},
      {"left=0.1,", "empty"},
      {"left=0.1,left=0.2", "left"},
      {"LEFT=0.1", "LEFT"},
  };
  for (const Bad& c : cases) {
    Settings s = Make(1, 2, 3, 4, 0.5);
    std::string error;
    EXPECT_FALSE(ParseSettings(c.text, &s, &error)) << c.text;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.text << " gave: " << error;
    // Nothing is stored from a refused string.
    EXPECT_DOUBLE_EQ(s.left, 1) << c.text;
    EXPECT_EQ(s.latency, 4) << c.text;
  }
}

TEST(BenchSettings, EnvironmentIsReadAndABadValueIsReported) {
  const char* old = std::getenv("ZERDAK_BENCH");
  const std::string saved = old ? old : "";
  Settings s;
  std::string error;
  qunsetenv("ZERDAK_BENCH");
  ASSERT_TRUE(SettingsFromEnvironment(&s, &error));
  EXPECT_DOUBLE_EQ(s.right, 0.60);
  qputenv("ZERDAK_BENCH", QByteArray("right=0.45,temp=0"));
  ASSERT_TRUE(SettingsFromEnvironment(&s, &error));
  EXPECT_DOUBLE_EQ(s.right, 0.45);
  EXPECT_DOUBLE_EQ(s.temp, 0);
  qputenv("ZERDAK_BENCH", QByteArray("right=far"));
  EXPECT_FALSE(SettingsFromEnvironment(&s, &error));
  EXPECT_NE(error.find("ZERDAK_BENCH"), std::string::npos) << error;
  EXPECT_NE(error.find("far"), std::string::npos) << error;
  if (old) {
    qputenv("ZERDAK_BENCH", QByteArray::fromStdString(saved));
  } else {
    qunsetenv("ZERDAK_BENCH");
  }
}

// The example the README gives, as a German user's process reads it.
TEST(BenchSettings, DecimalPointsAreReadUnderAGermanLocale) {
  ZERDAK_USE_GERMAN_LOCALE(german);
  Settings s;
  std::string error;
  ASSERT_TRUE(ParseSettings("left=0.10,right=0.60,temp=20,latency=0,noise=0.001", &s, &error))
      << error;
  EXPECT_DOUBLE_EQ(s.left, 0.10);
  EXPECT_DOUBLE_EQ(s.noise, 0.001);
  EXPECT_FALSE(ParseSettings("left=0,10", &s, &error));
}

// The keys of the room's acoustics: their defaults keep the plain room.
TEST(BenchSettings, RoomKeysAreReadWithDefaultsThatKeepThePlainRoom) {
  Settings plain;
  EXPECT_EQ(plain.response, Response::Ideal);
  EXPECT_DOUBLE_EQ(plain.gainLeft, 1);
  EXPECT_DOUBLE_EQ(plain.gainRight, 1);
  EXPECT_DOUBLE_EQ(plain.wall, 0);
  EXPECT_DOUBLE_EQ(plain.reflect, 0.5);
  EXPECT_DOUBLE_EQ(plain.driftPpm, 0);
  EXPECT_FALSE(plain.mono);
  Settings s;
  std::string error;
  ASSERT_TRUE(ParseSettings(
      "response=speaker,gainl=0.5,gainr=6,wall=2.5,reflect=0.8,drift=-48.5,mono=1", &s, &error))
      << error;
  EXPECT_EQ(s.response, Response::Speaker);
  EXPECT_DOUBLE_EQ(s.gainLeft, 0.5);
  EXPECT_DOUBLE_EQ(s.gainRight, 6);
  EXPECT_DOUBLE_EQ(s.wall, 2.5);
  EXPECT_DOUBLE_EQ(s.reflect, 0.8);
  EXPECT_DOUBLE_EQ(s.driftPpm, -48.5);
  EXPECT_TRUE(s.mono);
  ASSERT_TRUE(
      ParseSettings("response=ideal,wall=none,mono=0,gainr=0,reflect=0,drift=10000", &s, &error))
      << error;
  EXPECT_EQ(s.response, Response::Ideal);
  EXPECT_DOUBLE_EQ(s.wall, 0);
  EXPECT_FALSE(s.mono);
  EXPECT_DOUBLE_EQ(s.gainRight, 0);
  EXPECT_DOUBLE_EQ(s.driftPpm, 10000);
}

TEST(BenchSettings, BadRoomValuesAreRefusedNamingTheKey) {
  const Bad cases[] = {
      {"response=horn", "response"}, {"response=", "response"},
      {"gainl=-1", "gainl"},         {"gainr=101", "gainr"},
      {"gainr=x", "gainr"},          {"wall=0", "wall"},
      {"wall=far", "wall"},          {"wall=1001", "wall"},
      {"wall=0.5", "beyond"},        {"left=2,wall=1.5", "wall"},
      {"reflect=1.5", "reflect"},    {"reflect=-0.1", "reflect"},
      {"drift=20000", "drift"},      {"drift=1,5", "\"5\""},
      {"mono=yes", "mono"},          {"mono=2", "mono"},
      {"mono=1,mono=0", "twice"},    {"echo=1", "mono"},  // the list of known keys
  };
  ExpectRefused(cases);
}

TEST(BenchSettings, ExactAnswersOfTheRoom) {
  Settings s;
  s.left = 0.2;
  s.right = 0.5;
  s.latency = 5;
  const double c = SpeedOfSound(s);
  EXPECT_NEAR(LeftToRightFrames(s, 48000), 0.3 / c * 48000, 1e-9);
  EXPECT_NEAR(ArrivalFrames(s, 0.2, 4096, 48000), 4096 + 5 + 0.2 / c * 48000, 1e-9);
  EXPECT_DOUBLE_EQ(EchoDelayFrames(s, 0.2, 48000), -1.0);
  s.wall = 1.0;
  EXPECT_NEAR(EchoDelayFrames(s, 0.2, 48000), 5 + 1.8 / c * 48000, 1e-9);
  s.driftPpm = 100;
  EXPECT_NEAR(ArrivalFrames(s, 0.2, 4096, 48000), 4096 / 1.0001 + 5 + 0.2 / c * 48000, 1e-9);
  s.mono = true;
  EXPECT_DOUBLE_EQ(LeftToRightFrames(s, 48000), 0.0);
  EXPECT_DOUBLE_EQ(MicrophoneDistance(s, 1), 0.2);
}

// The rooms' keys: the classroom's are read into the classroom, and its
// distances and speed of sound are the bench's.
TEST(BenchSettings, ClassroomKeysAreReadWithTheBenchsDistancesAndAir) {
  Settings plain;
  EXPECT_EQ(plain.room, RoomKind::Free);
  EXPECT_DOUBLE_EQ(plain.humidity, 0);
  Settings s;
  std::string error;
  ASSERT_TRUE(
      ParseSettings("room=classroom,rt60=1.2,table=0,aim=right,offaxis=20,angle=45,"
                    "order=2,size=10.5x7x3.2,rh=50,left=0.2,right=0.9,temp=25",
                    &s, &error))
      << error;
  EXPECT_EQ(s.room, RoomKind::Classroom);
  const room::Classroom c = ClassroomFor(s);
  EXPECT_DOUBLE_EQ(c.rt60, 1.2);
  EXPECT_FALSE(c.table);
  EXPECT_EQ(c.aim, room::Aim::Right);
  EXPECT_DOUBLE_EQ(c.offAxisDb, 20);
  EXPECT_DOUBLE_EQ(c.angleDegrees, 45);
  EXPECT_EQ(c.order, 2);
  EXPECT_DOUBLE_EQ(c.length, 10.5);
  EXPECT_DOUBLE_EQ(c.width, 7);
  EXPECT_DOUBLE_EQ(c.height, 3.2);
  EXPECT_DOUBLE_EQ(c.left, 0.2);
  EXPECT_DOUBLE_EQ(c.right, 0.9);
  EXPECT_DOUBLE_EQ(c.speedOfSound, SpeedOfSound(s));
  EXPECT_TRUE(ExactDelayKnown(s));
  ASSERT_TRUE(ParseSettings("room=classroom", &s, &error)) << error;
  const room::Classroom defaults;
  EXPECT_DOUBLE_EQ(s.classroom.rt60, defaults.rt60);
  EXPECT_EQ(s.classroom.order, defaults.order);
  ASSERT_TRUE(ParseSettings("room=free,wall=2", &s, &error)) << error;
  EXPECT_EQ(s.room, RoomKind::Free);
}

TEST(BenchSettings, BadRoomKeysAreRefusedNamingTheKeyAndWhatIsExpected) {
  const Bad cases[] = {
      {"room=", "expected free, classroom or the path"},
      {"room=kitchen", "for room: the file does not exist"},
      {"room=classroom,rt60=0", "for rt60: expected 0.1 to 5 seconds"},
      {"room=classroom,rt60=slow", "for rt60: not a number"},
      {"room=classroom,rt60=0.1", "for rt60: expected at least 0.129 seconds"},
      {"room=classroom,table=2", "for table: expected 0 or 1"},
      {"room=classroom,table=yes", "for table: expected 0 or 1"},
      {"room=classroom,aim=up", "for aim: expected none, left or right"},
      {"room=classroom,offaxis=-1", "for offaxis: expected 0 to 60 dB"},
      {"room=classroom,offaxis=x", "for offaxis: not a number"},
      {"room=classroom,angle=181", "for angle: expected 0 to 180 degrees"},
      {"room=classroom,order=7", "for order: expected 0 to 6"},
      {"room=classroom,order=1.5", "for order: expected a whole number"},
      {"room=classroom,order=99999999999", "for order: expected a whole number"},
      {"room=classroom,size=1x6x3", "for size: length: expected 2 to 50 metres"},
      {"room=classroom,size=8x6", "for size: expected length x width x height"},
      {"room=classroom,size=8x6x3x2", "for size: expected length x width x height"},
      {"room=classroom,size=8x6x3x", "for size: expected length x width x height"},
      {"room=classroom,size=8,6,3", "bad value \"8\" for size"},
      {"room=classroom,size=", "for size: expected length x width x height"},
      {"room=classroom,size=2x2x2,right=1.5", "for size: right: expected"},
      {"room=classroom,right=7", "for room: right: expected"},
      {"room=classroom,wall=3", "\"wall\" applies to the free field"},
      {"room=classroom,reflect=0.2", "\"reflect\" applies to the free field"},
      {"rt60=1", "\"rt60\" applies to room=classroom only"},
      {"room=free,size=8x6x3", "\"size\" applies to room=classroom only"},
      {"rh=101", "for rh: expected a relative humidity from 0 to 100 %"},
      {"rh=-0.5", "for rh: expected a relative humidity"},
      {"rh=damp", "for rh: not a number"},
      {"room=classroom,room=free", "twice"},
      {"ROOM=classroom", "unknown key"},
  };
  ExpectRefused(cases);
}

// Cramer's formula at 20 degrees Celsius: 343.36 m/s in dry air, 343.99 at 50 %
// and 344.61 at 100 % relative humidity.
TEST(BenchSettings, HumidityChangesTheExactDelayAsCramerSays) {
  const struct {
    const char* text;
    double speed;
  } cases[] = {{"rh=0", 343.3595}, {"rh=50", 343.9867}, {"rh=100", 344.6132}};
  for (const auto& c : cases) {
    Settings s;
    std::string error;
    ASSERT_TRUE(ParseSettings(std::string("left=0.1,right=0.6,") + c.text, &s, &error)) << error;
    EXPECT_NEAR(SpeedOfSound(s), c.speed, 1e-3) << c.text;
    EXPECT_NEAR(LeftToRightFrames(s, 44100), 0.5 / c.speed * 44100, 1e-4) << c.text;
  }
}

// Cramer's formula in dry air: 331.45 m/s at 0 degrees Celsius, 343.36 at 20.
TEST(BenchSettings, SpeedOfSoundAndDelay) {
  Settings s = Make(0.1, 0.6, 0, 12, 0);
  EXPECT_NEAR(SpeedOfSound(s), 331.448, 0.001);
  s.temp = 20;
  EXPECT_NEAR(SpeedOfSound(s), 343.359, 0.001);
  EXPECT_NEAR(DelayFrames(s, 0.6, 44100), 12 + 77.0621, 1e-3);  // 0.6 m at 343.36 m/s
  EXPECT_NEAR(DelayFrames(s, 0, 48000), 12, 1e-12);
}

}  // namespace
}  // namespace wave::bench
