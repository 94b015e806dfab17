// SPDX-License-Identifier: GPL-3.0-or-later
// `zerdak measure` and `zerdak analyse` started as a user starts them: on the
// simulated bench, whose exact answers the results are checked against; as JSON
// read back by a JSON parser; under a German locale; interrupted; with a raw
// recording that `zerdak analyse` then measures to the same delay; and with
// recordings made by the test, good and bad.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "measure/Air.h"
#include "platform/wave/Bench.h"
#include "tests/measure/RecordingSignals.h"
#include "tests/program/ProgramRunner.h"
#include "tests/support/CaseName.h"
#include "tests/support/GermanLocale.h"

namespace {

// The tests start the built program as a separate process, mostly through RunOnBench or
// RunProgram, and judge it by its exit status, standard error and output. Text output is taken
// apart with regular expressions, JSON by ParseObject. The expected delay comes either from
// ExactDelayMs, which asks the bench's own code about the same room text, or from frame positions
// that a test wrote into a WAV file itself. Failures are kept in tables, one row per bad input.
// Files made by a test live in its own QTemporaryDir, so no test depends on another or on their
// order.
constexpr double kRate = 44100;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Taken by value because the two bench variables are added to the caller's map. ZERDAK_AUDIO is
// overwritten whatever the caller passed; with an empty room ZERDAK_BENCH is left alone, so a
// value in the test's own environment would still reach the program.
ProgramResult RunOnBench(const QStringList& args, const QString& room = "",
                         std::map<QString, QString> set = {}) {
  set["ZERDAK_AUDIO"] = "bench";
  if (!room.isEmpty()) set["ZERDAK_BENCH"] = room;
  return RunProgram(args, NoDisplayEnvironment(set));
}

// The bench's exact L->R delay in ms for the room `text`.
double ExactDelayMs(const std::string& room) {
  wave::bench::Settings settings;
  std::string error;
  // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that returns
  // void.
  EXPECT_TRUE(wave::bench::ParseSettings(room, &settings, &error)) << error;
  // Frames to milliseconds: 30 frames at 44100 per second are 30 / 44100 * 1000 = 0.680 ms.
  return wave::bench::LeftToRightFrames(settings, kRate) / kRate * 1000;
}

// On text that is no JSON object this records the failures and returns an empty object. Callers
// then go on reading keys that are not there, which is why several of them pass a default such as
// -1 that cannot be a right answer.
QJsonObject ParseObject(const std::string& text) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n"
                                                   << text;
  EXPECT_TRUE(doc.isObject()) << text;
  return doc.object();
}

// Comparing whole sets makes an unexpected key fail just as a missing one does, while the order of
// the keys does not matter.
std::set<std::string> Keys(const QJsonObject& o) {
  std::set<std::string> keys;
  for (const QString& k : o.keys()) keys.insert(k.toStdString());
  return keys;
}

// {"mean": .., "std": .., "sem": .., "outliers": ..}, all numbers, the spread small
// and not negative, the count of outliers left out a whole number.
void ExpectStatistics(const QJsonObject& parent, const char* key) {
  // Ends only this helper, not the calling test, which goes on to its next check.
  ASSERT_TRUE(parent[key].isObject()) << key;
  const QJsonObject s = parent[key].toObject();
  EXPECT_EQ(Keys(s), (std::set<std::string>{"mean", "std", "sem", "outliers"})) << key;
  EXPECT_TRUE(s["outliers"].isDouble() && s["outliers"].toDouble() >= 0 &&
              s["outliers"].toDouble() == std::floor(s["outliers"].toDouble()))
      << key;
  // Also refuses null, which is what analyse writes for a mean when it accepted no click.
  for (const char* k : {"mean", "std", "sem"}) EXPECT_TRUE(s[k].isDouble()) << key << "." << k;
  EXPECT_GE(s["std"].toDouble(), 0.0);
  // Equality is allowed, as when both are zero.
  EXPECT_LE(s["sem"].toDouble(), s["std"].toDouble());
}

// ---- zerdak measure on the bench ---------------------------------------------------

struct BufferLines {
  int count = 0;
  std::vector<double> delays;  // ms
};

// Finds the complete buffer lines in the output and keeps the fourth number of each, the delay, so
// count equals delays.size(). A line that has arrived only in part does not match yet, so callers
// may pass output that is still growing. The delay may be negative; the arrivals may not.
BufferLines ReadBufferLines(const std::string& out) {
  const QRegularExpression line(
      "^buffer (\\d+): left (\\d+\\.\\d{4}) ms, right (\\d+\\.\\d{4}) ms, "
      "delay (-?\\d+\\.\\d{4}) ms$",
      QRegularExpression::MultilineOption);
  BufferLines lines;
  // The loop header has no step because m.next() in the body moves on.
  for (auto m = line.globalMatch(QString::fromStdString(out)); m.hasNext();) {
    lines.delays.push_back(m.next().captured(4).toDouble());
    ++lines.count;
  }
  return lines;
}

TEST(MeasureCommand, PrintsALinePerBufferAndTheSummaryNearTheBenchsAnswer) {
  // The --distance below is the difference of the two places: 0.45 - 0.15 = 0.3 m.
  const std::string room = "left=0.15,right=0.45,response=speaker,gainr=2";
  const ProgramResult r =
      RunOnBench({"measure", "--clicks", "5", "--distance", "0.3"}, QString::fromStdString(room));
  ASSERT_TRUE(r.finished);
  EXPECT_FALSE(r.crashed);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  const BufferLines lines = ReadBufferLines(r.out);
  // Checked before the delays, because the loop over them would pass without a single line.
  EXPECT_EQ(lines.count, 5) << r.out;
  const double exact = ExactDelayMs(room);
  // The printed delay has four decimals, so rounding alone can take up 0.00005 ms of this
  // tolerance.
  for (double d : lines.delays) EXPECT_NEAR(d, exact, 0.0002) << r.out;
  EXPECT_TRUE(Contains(r.out, "Clicks: 5 accepted, 0 rejected\n")) << r.out;
  for (const char* label :
       {"Left arrival:", "Right arrival:", "L->R delay:", "Speed of sound",
        "Expected at 20 °C and 50 % humidity: 343.99 m/s", "The simulated bench's exact"}) {
    EXPECT_TRUE(Contains(r.out, label)) << label << " missing from\n" << r.out;
  }
  EXPECT_FALSE(Contains(r.out, "Warning")) << r.out;
}

TEST(MeasureCommand, JsonHoldsTheListedKeysAsNumbers) {
  const std::string room = "left=0.10,right=0.60";
  const ProgramResult r = RunOnBench({"measure", "--clicks", "5", "--json", "--distance", "0.5",
                                      "--temperature", "25", "--humidity", "30"},
                                     QString::fromStdString(room));
  ASSERT_TRUE(r.finished);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line of JSON only:\n" << r.out;
  const QJsonObject o = ParseObject(r.out);
  EXPECT_EQ(Keys(o), (std::set<std::string>{"clicks", "rejected", "left_ms", "right_ms", "delay_ms",
                                            "reverberation_uncertainty_ms", "warnings",
                                            "speed_of_sound", "bench_delay_ms"}));
  // The free field has no reverberation that repeats under every click.
  EXPECT_EQ(o["reverberation_uncertainty_ms"].toDouble(-1), 0.0) << r.out;
  EXPECT_EQ(o["clicks"].toInt(-1), 5);
  EXPECT_EQ(o["rejected"].toInt(-1), 0);
  for (const char* key : {"left_ms", "right_ms", "delay_ms"}) ExpectStatistics(o, key);
  EXPECT_TRUE(o["warnings"].isArray() && o["warnings"].toArray().isEmpty()) << r.out;

  const double exact = ExactDelayMs(room);
  const double delay = o["delay_ms"].toObject()["mean"].toDouble();
  EXPECT_NEAR(delay, exact, 0.0005) << "within 0.5 microseconds";
  // Both sides come from the same bench calculation; the tiny tolerance is for the number's way
  // through decimal text and back.
  EXPECT_NEAR(o["bench_delay_ms"].toDouble(), exact, 1e-12);
  // Arrivals after the start of a 4096-frame buffer, the nearer microphone first.
  const double left = o["left_ms"].toObject()["mean"].toDouble();
  const double right = o["right_ms"].toObject()["mean"].toDouble();
  EXPECT_GT(left, 0.0);
  EXPECT_GT(right, left);
  // 4096 frames at 44100 per second last about 92.9 ms.
  EXPECT_LT(right, 4096 / kRate * 1000);

  const QJsonObject c = o["speed_of_sound"].toObject();
  EXPECT_EQ(Keys(c), (std::set<std::string>{"value", "uncertainty", "expected", "temperature_c",
                                            "humidity_percent", "deviation_percent"}));
  EXPECT_EQ(c["temperature_c"].toDouble(), 25.0);
  EXPECT_EQ(c["humidity_percent"].toDouble(), 30.0);
  // Recalculated from the mean the program reported, so this checks the arithmetic alone: metres
  // divided by the delay in seconds.
  EXPECT_NEAR(c["value"].toDouble(), 0.5 / (delay / 1000), 1e-9);
  // The room sets nothing about the air, so sound on the bench travels at the speed of the default
  // settings. The --temperature and --humidity given above must change only the expected value,
  // not the measured one.
  EXPECT_NEAR(c["value"].toDouble(), wave::bench::SpeedOfSound(wave::bench::Settings{}), 0.1);
  // 1 mm in 500 mm is 0.2 %, and 0.2 % of some 340 m/s is about 0.68 m/s.
  EXPECT_GT(c["uncertainty"].toDouble(), 0.6);  // the 1 mm of the distance at least
  measure::Air air;
  air.temperatureC = 25;
  air.humidityPercent = 30;
  EXPECT_NEAR(c["expected"].toDouble(), measure::SpeedOfSound(air), 1e-9);
  // Relative to the expected speed and signed: a value of 344 against an expected 346 gives about
  // -0.58 %.
  EXPECT_NEAR(c["deviation_percent"].toDouble(),
              (c["value"].toDouble() / c["expected"].toDouble() - 1) * 100, 1e-9);
}

// Numbers in and out with "." under the locale German users have.
TEST(MeasureCommand, NumbersKeepTheirPointUnderAGermanLocale) {
  {
    ZERDAK_USE_GERMAN_LOCALE(german);  // only to see that the locale exists
  }
  // The empty LC_ALL removes that variable from the program's environment; if it were set, it
  // would override LANG and the program would not run under the German locale.
  const std::map<QString, QString> german = {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}};
  const ProgramResult text =
      RunOnBench({"measure", "--clicks", "3", "--distance", "0.5"}, "left=0.10,right=0.60", german);
  ASSERT_EQ(text.exitCode, 0) << text.out << text.err;
  EXPECT_EQ(ReadBufferLines(text.out).count, 3) << text.out;
  EXPECT_TRUE(Contains(text.out, "m/s")) << text.out;
  // Looks for a comma between two digits, as in "0,45". The commas that separate the parts of a
  // buffer line are followed by a space and do not match.
  EXPECT_FALSE(QString::fromStdString(text.out).contains(QRegularExpression("\\d,\\d")))
      << text.out;

  const ProgramResult json = RunOnBench({"measure", "--clicks", "3", "--json", "--distance", "0.5"},
                                        "left=0.10,right=0.60", german);
  ASSERT_EQ(json.exitCode, 0) << json.out << json.err;
  const QJsonObject o = ParseObject(json.out);
  EXPECT_NEAR(o["delay_ms"].toObject()["mean"].toDouble(), ExactDelayMs("left=0.10,right=0.60"),
              0.0005);
}

// One row of the table: exit status 1 stands for a run that found no usable click, 2 for an
// argument or a room that was refused.
struct MeasureFailure {
  const char* name;
  QStringList args;
  // Empty where the row is about an argument, which leaves ZERDAK_BENCH unset by this test.
  QString room;
  int exitCode;
  std::string err;  // expected part of standard error
};

class MeasureFailures : public testing::TestWithParam<MeasureFailure> {};

TEST_P(MeasureFailures, SayWhyWithTheirExitStatus) {
  const MeasureFailure& c = GetParam();
  const ProgramResult r = RunOnBench(c.args, c.room);
  // Fatal, because the exit status of a run that did not finish says nothing.
  ASSERT_TRUE(r.finished) << c.name;
  EXPECT_FALSE(r.crashed);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
  EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
}

// The row with "50%" names a.wav, which the test does not make: the bad option has to be reported,
// not the file. The clipping row asks for JSON and still expects its advice on standard error.
const MeasureFailure kMeasureFailures[] = {
    {"nothing heard", {"measure", "--clicks", "3"}, "gainl=0,gainr=0", 1, "no click was heard"},
    {"one microphone",
     {"measure", "--clicks", "3"},
     "gainr=0",
     1,
     "no usable click (right channel silent)"},
    {"clipping", {"measure", "--clicks", "2", "--json"}, "gainl=3", 1, "Turn the volume"},
    {"a malformed room", {"measure"}, "left=abc", 2, "\"abc\""},
    {"a bad distance", {"measure", "--distance", "x"}, "", 2, "--distance"},
    {"a humidity above 100 %", {"measure", "--humidity", "120"}, "", 2, "--humidity"},
    {"a negative humidity", {"measure", "--humidity=-1"}, "", 2, "expected 0 to 100"},
    {"a humidity that is no number",
     {"analyse", "a.wav", "--humidity", "50%"},
     "",
     2,
     "not a number"},
    {"a humidity without a value", {"measure", "--humidity"}, "", 2, "--humidity needs a value"},
    {"a negative count", {"measure", "--clicks", "-3"}, "", 2, "--clicks"},
};

// googletest takes only letters, digits and underscores in the name of a parameterised test, and
// the rows' names contain spaces, so the names are supplied by CaseName. They must also stay
// distinct within the table.
INSTANTIATE_TEST_SUITE_P(Table, MeasureFailures, testing::ValuesIn(kMeasureFailures), CaseName{});

// SIGINT ends a long run early, with the summary of what was measured.
TEST(MeasureCommand, AnInterruptStillPrintsTheSummary) {
  // Started directly because RunProgram returns only once the program has ended, and this test has
  // to act while it runs.
  QProcess program;
  program.setProcessEnvironment(NoDisplayEnvironment({{"ZERDAK_AUDIO", "bench"}}));
  // Enough clicks that the run should still be going when the signal is sent.
  program.start(QStringLiteral(ZERDAK_PROGRAM), {"measure", "--clicks", "100000"});
  ASSERT_TRUE(program.waitForStarted(10000));
  std::string out;
  QElapsedTimer clock;
  clock.start();
  // Counts over all the output so far, not over the latest piece, so a line split between two
  // reads is counted once its rest has arrived. The clock ends the wait if three lines never come.
  while (ReadBufferLines(out).count < 3 && clock.elapsed() < 20000) {
    program.waitForReadyRead(200);
    out += program.readAllStandardOutput().toStdString();
  }
  ASSERT_GE(ReadBufferLines(out).count, 3) << out;
  // QProcess itself can only send SIGTERM or SIGKILL, so SIGINT goes to the process id.
  kill(static_cast<pid_t>(program.processId()), SIGINT);
  ASSERT_TRUE(program.waitForFinished(20000));
  // Adds what came after the last read in the loop: possibly further buffer lines, and the
  // summary.
  out += program.readAllStandardOutput().toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << out << program.readAllStandardError().toStdString();
  EXPECT_TRUE(Contains(out, "Interrupted.\nClicks: ")) << out;
  // Counted again, since buffers may have been finished between the loop and the signal. The
  // summary must agree with the lines printed, whatever their number.
  const int lines = ReadBufferLines(out).count;
  EXPECT_TRUE(Contains(out, "Clicks: " + std::to_string(lines) + " accepted")) << out;
}

// ---- The raw recording and zerdak analyse ------------------------------------------

TEST(RecordThenAnalyse, TheRecordingGivesTheLiveRunsDelay) {
  QTemporaryDir dir;
  const QString file = dir.filePath("run.wav");
  const QString room = "left=0.20,right=0.50,response=speaker,gainr=3,noise=0.0005";
  const ProgramResult live =
      RunOnBench({"measure", "--clicks", "8", "--json", "--record", file}, room);
  ASSERT_EQ(live.exitCode, 0) << live.out << live.err;
  EXPECT_EQ(live.err, "");
  const QJsonObject measured = ParseObject(live.out);

  // No bench is set here: analyse has only the file to go by.
  const ProgramResult analysed = RunProgram({"analyse", file, "--json"}, NoDisplayEnvironment());
  ASSERT_EQ(analysed.exitCode, 0) << analysed.out << analysed.err;
  EXPECT_EQ(analysed.err, "");
  const QJsonObject o = ParseObject(analysed.out);
  // Unlike the JSON of measure, this has no left_ms and right_ms; the set comparison would also
  // catch them being added.
  EXPECT_EQ(Keys(o), (std::set<std::string>{"file", "sample_rate", "clicks", "rejected", "delay_ms",
                                            "warnings"}));
  EXPECT_EQ(o["file"].toString(), file);
  EXPECT_EQ(o["sample_rate"].toInt(), 44100);
  EXPECT_EQ(o["clicks"].toInt(), 8);
  EXPECT_EQ(o["rejected"].toInt(), 0);
  ExpectStatistics(o, "delay_ms");
  // Compared with the live result rather than with ExactDelayMs, because the noise of the room
  // affects both runs alike and would only widen the tolerance.
  EXPECT_NEAR(o["delay_ms"].toObject()["mean"].toDouble(),
              measured["delay_ms"].toObject()["mean"].toDouble(), 0.0001)
      << "within 0.1 microseconds";
}

TEST(RecordThenAnalyse, AFileThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  const ProgramResult r =
      RunOnBench({"measure", "--clicks", "2", "--record", "/nonexistent-zerdak-folder/run.wav"});
  ASSERT_TRUE(r.finished);
  // The lost recording is reported on standard error, yet the status stays 0 because the
  // measurement itself succeeded.
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.err, "/nonexistent-zerdak-folder/run.wav")) << r.err;
  EXPECT_TRUE(Contains(r.err, "No such file or directory")) << r.err;
  EXPECT_TRUE(Contains(r.out, "Clicks: 2 accepted")) << r.out;
  EXPECT_FALSE(Contains(r.out, "Recording kept")) << r.out;
}

// A 16-bit PCM WAV file as bytes.
QByteArray Wav(int channels, int rate, const std::vector<int16_t>& interleaved) {
  QByteArray b;
  // WAV stores its numbers with the lowest byte first, so the bytes are taken out by shifting and
  // do not depend on the machine's own byte order.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
  };
  // Two bytes per sample, counted over both channels because the samples are interleaved.
  const uint32_t data = uint32_t(interleaved.size() * 2);
  b.append("RIFF");
  // The size of the file after its first 8 bytes: the header is 44 bytes long, and 44 - 8 = 36.
  u32(36 + data);
  // append() stops at the terminating zero, so exactly 8 characters go in. The space belongs to
  // the chunk's name, which must have four characters.
  b.append("WAVEfmt ");
  u32(16);
  // Format 1 is uncompressed PCM.
  u16(1);
  u16(uint16_t(channels));
  u32(uint32_t(rate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 44100 * 2 * 2 = 176400 and 2 * 2
  // = 4.
  u32(uint32_t(rate * channels * 2));
  u16(uint16_t(channels * 2));
  u16(16);
  b.append("data");
  u32(data);
  // The conversion to unsigned keeps the bits of a negative sample: -2 becomes 0xFFFE and is
  // written as FE FF.
  for (int16_t s : interleaved) u16(uint16_t(s));
  return b;
}

// Puts left before right in each frame, the order Wav expects. The length of p.left drives the
// loop, so p.right must be at least as long. Samples must lie from -1 to just below 1: 0.5 becomes
// 16384, but 1.0 would become 32768, one more than int16_t holds.
std::vector<int16_t> Interleaved(const measure::test::Planar& p) {
  std::vector<int16_t> out;
  for (size_t i = 0; i < p.left.size(); ++i) {
    out.push_back(int16_t(std::lrint(p.left[i] * 32768.0f)));
    out.push_back(int16_t(std::lrint(p.right[i] * 32768.0f)));
  }
  return out;
}

// Returns the full path for the command line. The file is closed when f goes out of scope, so its
// bytes are written out before the program is started on it. The caller must keep dir alive while
// the path is in use, because its destructor deletes the folder.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  QFile f(dir.filePath(name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return f.fileName();
}

// Claps (not our click) at 48 kHz with a known fractional delay and unequal gains.
TEST(AnalyseCommand, MeasuresEveryClapOfARecordingMadeElsewhere) {
  // The fraction of a frame is deliberate: 31.37 / 48 = 0.6535 ms cannot be met by counting whole
  // frames.
  const double rate = 48000, delay = 31.37;  // frames
  std::vector<measure::test::Source> left, right;
  for (int k = 0; k < 6; ++k) {
    const auto clap = measure::test::Clap(rate, 20 + k);
    // Both channels get the same clap, the right one later and weaker. The claps start 0.35 s
    // apart, from 0.2 s to 0.2 + 0.35 * 5 = 1.95 s, inside the 2.4 s recorded.
    left.push_back({clap, (0.2 + 0.35 * k) * rate, 0.5});
    right.push_back({clap, (0.2 + 0.35 * k) * rate + delay, 0.2});
  }
  QTemporaryDir dir;
  const QString file = WriteFile(
      dir, "claps.wav",
      Wav(2, int(rate),
          Interleaved(measure::test::Record(int64_t(2.4 * rate), rate, left, right, 2e-4))));

  const ProgramResult text =
      RunProgram({"analyse", file, "--distance", "0.225"}, NoDisplayEnvironment());
  ASSERT_EQ(text.exitCode, 0) << text.out << text.err;
  const QRegularExpression line("^click (\\d) at (\\d+\\.\\d{4}) s: delay (\\d+\\.\\d{4}) ms$",
                                QRegularExpression::MultilineOption);
  int count = 0;
  // count doubles as the index of the clap, so the lines must come in the order of the recording:
  // 0.2 s, 0.55 s, 0.9 s and so on.
  for (auto m = line.globalMatch(QString::fromStdString(text.out)); m.hasNext(); ++count) {
    const QRegularExpressionMatch match = m.next();
    EXPECT_NEAR(match.captured(2).toDouble(), 0.2 + 0.35 * count, 0.002) << text.out;
    // At 48000 Hz there are 48 frames in a millisecond.
    EXPECT_NEAR(match.captured(3).toDouble(), delay / 48, 0.0002) << text.out;
  }
  EXPECT_EQ(count, 6) << text.out;
  EXPECT_TRUE(Contains(text.out, "Recording: " + file.toStdString() + " (48000 Hz, 2.400 s"))
      << text.out;
  EXPECT_TRUE(Contains(text.out, "Clicks: 6 accepted, 0 rejected")) << text.out;

  const ProgramResult json = RunProgram(
      {"analyse", file, "--json", "--distance", "0.225", "--humidity=0"}, NoDisplayEnvironment());
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const QJsonObject o = ParseObject(json.out);
  EXPECT_EQ(o["sample_rate"].toInt(), 48000);
  EXPECT_NEAR(o["delay_ms"].toObject()["mean"].toDouble(), delay / 48, 0.0001);
  // 0.225 m in 31.37 / 48000 s is about 344.3 m/s.
  EXPECT_NEAR(o["speed_of_sound"].toObject()["value"].toDouble(), 0.225 / (delay / 48000), 0.5);
  // Zero is the lower end of the accepted range and must be kept as given; the default of -1 tells
  // it from a missing key.
  EXPECT_EQ(o["speed_of_sound"].toObject()["humidity_percent"].toDouble(-1), 0.0);
  EXPECT_NEAR(o["speed_of_sound"].toObject()["expected"].toDouble(), 343.359, 1e-3)
      << "dry air at 20 °C";
}

struct BadFile {
  const char* name;
  // A function rather than a path, because the temporary folder exists only once the test runs. It
  // makes the file there if the row needs one and returns the path to analyse.
  std::function<QString(const QTemporaryDir&)> make;
  // 2 for input that cannot be read as a recording to measure, 1 for one that was read but gave no
  // usable click. The rows with status 1 are the ones with json set.
  int exitCode;
  std::string err;
  bool json;  // a readable file still gives its JSON object
};

const BadFile kBadFiles[] = {
    {"missing", [](const QTemporaryDir& d) { return d.filePath("none.wav"); }, 2, "does not exist",
     false},
    {"a folder", [](const QTemporaryDir& d) { return d.path(); }, 2, "is a folder", false},
    {"text", [](const QTemporaryDir& d) { return WriteFile(d, "a.wav", "just some text\n"); }, 2,
     "is not a sound file", false},
    {"a header cut short",
     [](const QTemporaryDir& d) {
       // The 44-byte header is cut at byte 30, in the middle of the format chunk and before the
       // data chunk.
       return WriteFile(d, "cut.wav", Wav(2, 44100, std::vector<int16_t>(100)).left(30));
     },
     2, "cut short", false},
    {"one channel",
     [](const QTemporaryDir& d) {
       return WriteFile(d, "mono.wav", Wav(1, 44100, std::vector<int16_t>(44100)));
     },
     2, "one channel", false},
    {"a sample rate too low to measure",
     [](const QTemporaryDir& d) {
       // 4000 interleaved samples are 2000 frames, a full second at this rate, so the length is
       // the same as in the silent file below.
       return WriteFile(d, "slow.wav", Wav(2, 2000, std::vector<int16_t>(4000)));
     },
     2, "2000 Hz", false},
    {"silence",
     [](const QTemporaryDir& d) {
       return WriteFile(d, "quiet.wav", Wav(2, 44100, std::vector<int16_t>(88200)));
     },
     1, "nothing to measure", true},
    {"clipped claps",
     [](const QTemporaryDir& d) {
       // An amplitude of 3.0 is three times full scale. Both channels get it, because the message
       // expected names both.
       const auto clap = measure::test::Clap(44100, 4);
       return WriteFile(d, "loud.wav",
                        Wav(2, 44100,
                            Interleaved(measure::test::Record(44100, 44100, {{clap, 10000, 3.0}},
                                                              {{clap, 10010, 3.0}}, 1e-4))));
     },
     1, "no usable click (both channels clipped", true},
};

class AnalyseBadFiles : public testing::TestWithParam<BadFile> {};

TEST_P(AnalyseBadFiles, SayWhatIsWrongWithTheirExitStatus) {
  const BadFile& c = GetParam();
  QTemporaryDir dir;
  // Made once, so the text run and the JSON run read the same file.
  const QString file = c.make(dir);
  for (bool json : {false, true}) {
    QStringList args = {"analyse", file};
    if (json) args << "--json";
    const ProgramResult r = RunProgram(args, NoDisplayEnvironment());
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(r.crashed) << r.err;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
    // Exactly one line, with or without --json.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    if (json && c.json) {
      const QJsonObject o = ParseObject(r.out);
      EXPECT_EQ(o["clicks"].toInt(-1), 0);
      // The key must be there and hold null: isNull() is false for a missing key, and a mean of 0
      // would look like a measured delay.
      EXPECT_TRUE(o["delay_ms"].toObject()["mean"].isNull());
    } else if (json) {
      // Without a readable file nothing may reach standard output; the error is on standard error
      // alone.
      EXPECT_EQ(r.out, "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AnalyseBadFiles, testing::ValuesIn(kBadFiles), CaseName{});

}  // namespace

// ---- Rooms on the bench ------------------------------------------------------------

// A refused ZERDAK_BENCH ends `zerdak measure` before it starts, with the reason.
TEST(MeasureCommand, ARefusedBenchSettingEndsWithStatus2AndTheReason) {
  // One row each for a room file that is missing, a key used without the room it belongs to, and a
  // value outside its range.
  const struct {
    const char* room;
    const char* reason;
  } cases[] = {
      {"room=/nonexistent-zerdak-folder/room.wav", "for room: the file does not exist"},
      {"rt60=1", "\"rt60\" applies to room=classroom only"},
      {"room=classroom,size=1x6x3", "for size: length: expected 2 to 50 metres"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = RunOnBench({"measure", "--clicks", "2"}, c.room);
    ASSERT_TRUE(r.finished) << c.room;
    EXPECT_EQ(r.exitCode, 2) << c.room << ": " << r.out << r.err;
    // A refusal may begin in two ways, about a bad value or about a key; the check of c.reason
    // below pins down which problem was found.
    EXPECT_TRUE(Contains(r.err, std::string("ZERDAK_BENCH: ") + "bad") ||
                Contains(r.err, "ZERDAK_BENCH: key"))
        << r.err;
    EXPECT_TRUE(Contains(r.err, c.reason)) << c.room << ": " << r.err;
    // No buffer may have been measured before the refusal.
    EXPECT_FALSE(Contains(r.out, "buffer 1")) << r.out;
  }
}

// Through a room file the bench does not know the exact delay (it is the file's):
// the JSON and the summary leave it out, and the measurement finds the file's.
TEST(MeasureCommand, ThroughARoomFileTheExactDelayIsLeftOut) {
  QTemporaryDir dir;
  // 400 stereo frames of silence. Frame f has its left sample at 2 * f and its right one at 2 * f
  // + 1, so the two impulses below land at 400 and 461.
  std::vector<int16_t> impulses(2 * 400, 0);
  impulses[2 * 200] = 20000;      // left, 200 frames after the click
  impulses[2 * 230 + 1] = 20000;  // right, 30 frames later
  const QString room = "room=" + WriteFile(dir, "room.wav", Wav(2, 44100, impulses));

  const ProgramResult json = RunOnBench({"measure", "--clicks", "3", "--json"}, room);
  ASSERT_EQ(json.exitCode, 0) << json.out << json.err;
  const QJsonObject o = ParseObject(json.out);
  EXPECT_FALSE(o.contains("bench_delay_ms")) << json.out;
  // 230 - 200 = 30 frames, and at 44.1 frames per millisecond that is 0.680 ms.
  EXPECT_NEAR(o["delay_ms"].toObject()["mean"].toDouble(), 30 / 44.1, 0.0005) << json.out;

  const ProgramResult text = RunOnBench({"measure", "--clicks", "3"}, room);
  ASSERT_EQ(text.exitCode, 0) << text.out << text.err;
  EXPECT_TRUE(Contains(text.out, "L->R delay:")) << text.out;
  // The measured delay is still printed, as checked above; only the line with the exact one has to
  // go.
  EXPECT_FALSE(Contains(text.out, "The simulated bench's exact")) << text.out;
}
