// SPDX-License-Identifier: GPL-3.0-or-later
// What the command-line modes write: JSON that any parser reads back whatever the
// bytes and the locale, the lines and summary of a run in every state it can end
// in, and the click and frames both streams share.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/report/Json.h"
#include "app/report/ResultFormat.h"
#include "app/run/Click.h"
#include "tests/support/GermanLocale.h"

namespace {

// Plain substring search, so a check pins one fragment and leaves the rest of the output free to
// change. An empty part is found in every text.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Qt's parser serves as a reader independent of JsonWriter. Malformed text fails the test without
// ending it and yields an empty object, so later lookups then report missing values as well. The
// conversion to QByteArray keeps embedded zero bytes, where a C string would stop at the first.
QJsonObject Parse(const std::string& text) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError)
      << error.errorString().toStdString() << ": " << text;
  return doc.object();
}

// ---- JSON -------------------------------------------------------------------------

TEST(Json, AnyStringReadsBackAsValidJson) {
  struct Case {
    // Bytes that are not valid UTF-8 come back as U+FFFD (EF BF BD), one for each bad byte: the
    // cut sequence E2 82 gives two, the encoded surrogate ED A0 80 three. The case with a zero
    // byte is built with its length of 12, since a plain literal would end at the zero.
    std::string in;
    QString out;  // as a parser reads it
  } cases[] = {
      {"plain", "plain"},
      {"quote \" and backslash \\", "quote \" and backslash \\"},
      {"tab\tnewline\ncarriage\rbell\x07 del\x7f", "tab\tnewline\ncarriage\rbell\x07 del\x7f"},
      {"Größe °C ±", QString::fromUtf8("Größe °C ±")},
      {"emoji \xF0\x9F\x8E\xA4", QString::fromUtf8("emoji \xF0\x9F\x8E\xA4")},
      {"latin-1 \xE4 byte", QString::fromUtf8("latin-1 \xEF\xBF\xBD byte")},
      {"cut \xE2\x82", QString::fromUtf8("cut \xEF\xBF\xBD\xEF\xBF\xBD")},
      {"overlong \xC0\xAF", QString::fromUtf8("overlong \xEF\xBF\xBD\xEF\xBF\xBD")},
      {"surrogate \xED\xA0\x80",
       QString::fromUtf8("surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
      {std::string("nul \0 inside", 12), QString::fromUtf8("nul \0 inside", 12)},
  };
  for (const Case& c : cases) {
    JsonWriter json;
    // The same string is used as key and as value, because both have to be escaped; a writer that
    // escaped only values would fail on the quote in the key.
    json.BeginObject().Key(c.in).String(c.in).EndObject();
    const QJsonObject o = Parse(json.Text());
    ASSERT_EQ(o.keys().size(), 1) << json.Text();
    EXPECT_EQ(o.keys()[0], c.out) << json.Text();
    EXPECT_EQ(o[c.out].toString(), c.out) << json.Text();
  }
}

TEST(Json, NumbersKeepTheirPointAndNonFiniteOnesAreNull) {
  // German uses a decimal comma. A number formatted by the locale would become 0,29, which JSON
  // reads as two values.
  ZERDAK_USE_GERMAN_LOCALE(german);
  JsonWriter json;
  json.BeginObject()
      .Key("a")
      .Number(0.29)
      .Key("b")
      .Number(-1.5e-7)
      .Key("c")
      .Number(NAN)
      .Key("d")
      .Number(INFINITY)
      .Key("e")
      .Number(std::optional<double>())
      .Key("f")
      .Integer(-9007199254740993)
      .Key("list")
      .BeginArray()
      .Number(1e300)
      .BeginObject()
      .EndObject()
      .BeginArray()
      .EndArray()
      .Null()
      .EndArray()
      .EndObject();
  // Checked in the text, since a parser would also accept a longer form such as
  // 0.28999999999999998.
  EXPECT_TRUE(Contains(json.Text(), "\"a\": 0.29,")) << json.Text();
  EXPECT_TRUE(Contains(json.Text(), "-9007199254740993")) << json.Text();
  const QJsonObject o = Parse(json.Text());
  EXPECT_EQ(o["b"].toDouble(), -1.5e-7);
  // JSON has no notation for NaN or infinity. Both are written as null, as is an optional without
  // a value, so the key stays present.
  for (const char* k : {"c", "d", "e"}) EXPECT_TRUE(o[k].isNull()) << k;
  const QJsonArray list = o["list"].toArray();
  // Four elements: the number, an empty object, an empty array and null. The empty containers show
  // that the commas are right after a nested value that wrote nothing itself.
  ASSERT_EQ(list.size(), 4);
  EXPECT_EQ(list[0].toDouble(), 1e300);
  EXPECT_TRUE(list[1].isObject() && list[2].isArray() && list[3].isNull());
}

// ---- Lines and summary -------------------------------------------------------------

measure::Summary Stats(int64_t n, double mean, double std) {
  measure::Summary s;
  s.n = n;
  s.valid = n >= 1;
  // One click gives a mean, but a spread needs two. Below that the std passed in is ignored and
  // std and sem stay 0, which also keeps n = 0 away from the division.
  s.spread = n >= 2;
  s.mean = mean;
  s.std = n >= 2 ? std : 0;
  s.sem = n >= 2 ? std / std::sqrt(double(n)) : 0;
  return s;
}

TEST(ResultFormat, LinesNameTheNumbersOrWhyABufferWasRejected) {
  ZERDAK_USE_GERMAN_LOCALE(german);
  measure::ClickReading r;
  r.verdict = measure::Verdict::kAccepted;
  // The reading is filled by hand, so the three numbers have to agree: 1.74824 - 0.29143 =
  // 1.45681. Each is rounded to four decimals for the line.
  r.left.arrivalMs = 0.29143;
  r.right.arrivalMs = 1.74824;
  r.delayMs = 1.45681;
  EXPECT_EQ(BufferLine(7, r), "buffer 7: left 0.2914 ms, right 1.7482 ms, delay 1.4568 ms");
  // The arrival times from above are still in the reading. A rejected click has to show the states
  // of its channels in place of them.
  r.verdict = measure::Verdict::kOneChannelSilent;
  r.left.state = measure::ChannelState::kOk;
  r.right.state = measure::ChannelState::kSilent;
  EXPECT_EQ(BufferLine(8, r), "buffer 8: rejected: right channel silent (left ok, right silent)");
  EXPECT_EQ(WaitingLine(1), "buffer 1: no click yet (waiting for playback to start)");

  measure::TransientReading t;
  t.transient.seconds = 12.34567;
  t.delay.valid = true;
  t.delay.ms = -0.25;
  EXPECT_EQ(TransientLine(3, t), "click 3 at 12.3457 s: delay -0.2500 ms");
  // The delay of -0.25 ms stays in the struct, but with valid cleared the line has to give the
  // reason. The reason is worded for a recording; a live buffer with the same verdict is said to
  // have the click at the edge of the buffer.
  t.delay.valid = false;
  t.delay.verdict = measure::Verdict::kAtEdge;
  EXPECT_TRUE(Contains(TransientLine(4, t), "sound at the start or end of the recording"));
}

TEST(ResultFormat, SummaryShowsTheSpreadToTwoDigitsAndWhatIsMissing) {
  ZERDAK_USE_GERMAN_LOCALE(german);
  RunReport report;
  report.clicks = 30;
  report.rejected = 2;
  report.arrivals = true;
  // The standard error sets the number of decimals for the whole line: 0.00002 / sqrt(30) =
  // 0.00000365, in two digits 0.0000037, so mean and std get seven decimals as well.
  report.left = Stats(30, 0.2914312, 0.00002);
  report.right = Stats(1, 1.7482, 0);
  // Here 0.0003 / sqrt(30) = 0.0000548 becomes 0.000055, so the line has six decimals and
  // 1.4568143 is shown as 1.456814.
  report.delay = Stats(30, 1.4568143, 0.0003);
  report.delay.outliers = 2;
  report.benchDelayMs = 1.4568144;
  const std::string text = SummaryText(report);
  EXPECT_TRUE(Contains(text, "Clicks: 30 accepted, 2 rejected\n")) << text;
  EXPECT_TRUE(Contains(text, "Left arrival:  0.2914312 ms ± 0.0000037 ms (std 0.0000200 ms, n 30)"))
      << text;
  EXPECT_TRUE(Contains(text, "Right arrival: 1.7482 ms (n 1: no spread yet)")) << text;
  EXPECT_TRUE(Contains(
      text,
      "L->R delay:    1.456814 ms ± 0.000055 ms (std 0.000300 ms, n 30, 2 outliers left out)"))
      << text;
  EXPECT_TRUE(Contains(text, "exact L->R delay: 1.456814 ms")) << text;
  // No distance has been set yet, and without one the speed is not mentioned at all.
  EXPECT_FALSE(Contains(text, "Speed")) << text;

  // An empty summary has valid unset. The distance now asks for a speed, so its line appears and
  // gives the reason why there is none.
  report.delay = measure::Summary();
  report.distance = 0.5;
  const std::string none = SummaryText(report);
  EXPECT_TRUE(Contains(none, "L->R delay:    none measured")) << none;
  EXPECT_TRUE(Contains(none, "Speed of sound over 0.5 m: none (no delay measured)")) << none;
}

TEST(ResultFormat, SpeedOfSoundWithItsUncertaintyOrWhyNot) {
  RunReport report;
  // 0.5 m in 1.456814 ms is 343.2146 m/s. The standard error is 0.0002 / sqrt(25) = 0.00004 ms,
  // about 0.003 % or 0.01 m/s, so nearly all of the ± 0.69 m/s expected below comes from something
  // other than the scatter of the delay.
  report.delay = Stats(25, 1.456814, 0.0002);
  report.distance = 0.5;
  report.air.temperatureC = 20;
  report.air.humidityPercent = 50;
  const SpeedReport s = SpeedOf(report);
  ASSERT_TRUE(s.speed.valid);
  EXPECT_NEAR(s.speed.value, 343.2146, 0.001);
  EXPECT_FALSE(s.uncertain);
  EXPECT_EQ(SpeedProblem(report), "");
  std::string text = SummaryText(report);
  EXPECT_TRUE(Contains(text, "Speed of sound over 0.5 m: 343.21 m/s ± 0.69 m/s\n")) << text;
  // 343.987 m/s by Cramer's formula at 20 °C, 50 %: 0.22 % above the measured value.
  EXPECT_TRUE(Contains(text, "Expected at 20 °C and 50 % humidity: 343.99 m/s, deviation -0.22 %"))
      << text;

  JsonWriter json;
  // WriteReport adds its keys to an object that is already open, so the caller has to begin and
  // end it.
  json.BeginObject();
  WriteReport(json, report);
  json.EndObject();
  const QJsonObject c = Parse(json.Text())["speed_of_sound"].toObject();
  // The JSON carries the value in full, within 1e-9, while the summary rounds it to two decimals.
  EXPECT_NEAR(c["value"].toDouble(), s.speed.value, 1e-9);
  EXPECT_NEAR(c["uncertainty"].toDouble(), s.speed.uncertainty, 1e-9);
  EXPECT_NEAR(c["expected"].toDouble(), 343.987, 1e-3);
  EXPECT_EQ(c["temperature_c"].toDouble(), 20.0);
  EXPECT_EQ(c["humidity_percent"].toDouble(), 50.0);

  // A positive delay over a negative distance would give a negative speed. It is refused with a
  // reason, where a usable report gives an empty string.
  report.distance = -0.5;
  EXPECT_TRUE(Contains(SpeedProblem(report), "opposite signs")) << SpeedProblem(report);
  text = SummaryText(report);
  EXPECT_TRUE(Contains(text, "none (the delay and the distance difference have opposite signs)"))
      << text;

  report.distance = 0.5;
  // With a single click the speed can be computed but not its uncertainty. The JSON has to say
  // null there: 0 would claim an exact result.
  report.delay = Stats(1, 1.456814, 0);
  EXPECT_TRUE(SpeedOf(report).uncertain);
  JsonWriter one;
  one.BeginObject();
  WriteReport(one, report);
  one.EndObject();
  const QJsonObject o = Parse(one.Text());
  EXPECT_TRUE(o["speed_of_sound"].toObject()["value"].isDouble());
  EXPECT_TRUE(o["speed_of_sound"].toObject()["uncertainty"].isNull());
  EXPECT_TRUE(o["delay_ms"].toObject()["std"].isNull());
  // A value that was asked for but is unknown is null, while a section that does not apply is left
  // out altogether. The arrivals flag was never set in this report.
  EXPECT_FALSE(o.contains("left_ms")) << "no arrivals without an emission reference";
}

TEST(ResultFormat, WarningsAndRejectionsSayWhatToDo) {
  measure::RunSummary drift;
  drift.driftValid = true;
  drift.driftPpm = 52.34;
  drift.repeatedMs = 0.00274;
  // The checks below go by position, so they also fix the order of the sentences. Values from the
  // run are rounded into the text: 52.34 ppm to 52.3, and 0.00274 ms to 2.7 µs.
  const std::vector<std::string> all = WarningSentences(measure::kAllWarnings, &drift);
  ASSERT_EQ(all.size(), 7u);
  EXPECT_TRUE(Contains(all[0], "identical")) << all[0];
  EXPECT_TRUE(Contains(all[1], "automatic gain control")) << all[1];
  EXPECT_TRUE(Contains(all[2], "by 52.3 ppm")) << all[2];
  EXPECT_TRUE(Contains(all[6], "Here it is 2.7 \u00b5s")) << all[6];
  // Against the room's echoes a louder click does not help: the advice is where
  // to put the microphones.
  for (size_t i = 3; i < all.size(); ++i) {
    EXPECT_TRUE(Contains(all[i], "away from the table and the walls") ||
                Contains(all[i], "closer to it"))
        << all[i];
    EXPECT_FALSE(Contains(all[i], "volume")) << all[i];
  }
  EXPECT_TRUE(WarningSentences(measure::kNoWarning, nullptr).empty());

  using measure::ChannelState;
  VerdictTally tally;
  // Without a single rejection counted there still has to be an answer, and it is that no click
  // was found.
  EXPECT_EQ(tally.MostFrequentRejection(), messages::MessageId::kNoClick);
  tally.Add(measure::Verdict::kAccepted, ChannelState::kOk, ChannelState::kOk);
  tally.Add(measure::Verdict::kAccepted, ChannelState::kOk, ChannelState::kOk);
  tally.Add(measure::Verdict::kAccepted, ChannelState::kOk, ChannelState::kOk);
  // Clipped is counted twice and too weak once, so clipped wins, although the three accepted
  // clicks outnumber both. The weak one lies between the two clipped ones, so the result depends
  // on totals and not on a run of equal verdicts.
  tally.Add(measure::Verdict::kClipped, ChannelState::kClipped, ChannelState::kOk);
  tally.Add(measure::Verdict::kTooWeak, ChannelState::kOk, ChannelState::kWeak);
  tally.Add(measure::Verdict::kClipped, ChannelState::kClipped, ChannelState::kOk);
  EXPECT_EQ(tally.MostFrequentRejection(), messages::MessageId::kClippedLeft);
  EXPECT_EQ(RejectionSentence(tally, 3, 6, Source::Live),
            "3 of 6 clicks were rejected, most often as \"left channel clipped\". The left "
            "channel is clipped: the click reaches full scale. Turn the volume or the input "
            "level down, or play the click on one channel only (clear L or R in the "
            "measurement window).");
  // The count passed in decides here: with 0 rejected there is no sentence, even though the tally
  // still holds three rejections.
  EXPECT_EQ(RejectionSentence(tally, 0, 3, Source::Live), "");
  EXPECT_EQ(NothingUsableReason(tally, Source::Recording),
            "no usable click (left channel clipped). The left channel is clipped: the click "
            "reaches full scale. Record again with a lower input level.");
  // 20 * log10(0.01) = -40. The logarithm of 0 is minus infinity, so a level of zero gets a word
  // instead of a number.
  EXPECT_EQ(DecibelsFullScale(0.01), "-40.0 dBFS");
  EXPECT_EQ(DecibelsFullScale(0), "silence");
}

// The terminal prints the table of messages as it stands, so that it gives the
// advice the windows give: each warning as the table's sentence, each rejected
// click with the table's title, and the recording's own advice for a file.
TEST(ResultFormat, TheTerminalSaysTheTablesWords) {
  for (uint32_t bit = 1; bit <= measure::kAllWarnings; bit <<= 1) {
    messages::MessageId id;
    // A warning bit that has no entry in the table ends the test here, before the unset id could
    // be used for the lookup.
    ASSERT_TRUE(messages::WarningMessage(measure::Warning(bit), &id));
    // Without a run summary there are no measured values to work into the sentence, so it can be
    // compared with the table's text in full.
    const std::vector<std::string> sentences = WarningSentences(bit, nullptr);
    ASSERT_EQ(sentences.size(), 1u);
    EXPECT_EQ(sentences[0], messages::FindMessage(id)->text);
  }
  using measure::ChannelState;
  struct Case {
    measure::Verdict verdict;
    ChannelState left, right;
    Source source;
    const char* line;
  };
  const Case cases[] = {
      {measure::Verdict::kOneChannelSilent, ChannelState::kOk, ChannelState::kSilent, Source::Live,
       "rejected: right channel silent (left ok, right silent)"},
      {measure::Verdict::kAtEdge, ChannelState::kAtEdge, ChannelState::kOk, Source::Live,
       "rejected: click at the edge of the buffer (left at the edge of the buffer, right ok)"},
      {measure::Verdict::kAtEdge, ChannelState::kAtEdge, ChannelState::kOk, Source::Recording,
       "rejected: sound at the start or end of the recording (left at the edge of the buffer, "
       "right ok)"},
      {measure::Verdict::kInReverberation, ChannelState::kDrowned, ChannelState::kOk,
       Source::Recording,
       "rejected: click lost in reverberation (left lost in reverberation, right ok)"},
  };
  for (const Case& c : cases) {
    measure::ClickReading reading;
    reading.verdict = c.verdict;
    reading.left.state = c.left;
    reading.right.state = c.right;
    measure::TransientReading transient;
    transient.delay.verdict = c.verdict;
    transient.delay.left.state = c.left;
    transient.delay.right.state = c.right;
    const std::string line =
        c.source == Source::Live ? BufferLine(1, reading) : TransientLine(1, transient);
    EXPECT_TRUE(Contains(line, c.line)) << line;

    VerdictTally tally;
    // With one entry in the tally, the most frequent rejection is the case itself, so its table
    // message can be looked up directly for the comparison.
    tally.Add(c.verdict, c.left, c.right);
    const messages::Message* message =
        messages::FindMessage(messages::VerdictMessage(c.verdict, c.left, c.right));
    const std::string reason = NothingUsableReason(tally, c.source);
    EXPECT_TRUE(Contains(reason, message->Text(c.source))) << reason;
  }
}

// A delay that gives a speed of sound far from the expected one is most likely
// an echo timed as the direct sound (or a wrong distance): the summary says so.
TEST(ResultFormat, ASpeedFarFromTheExpectedIsWarnedOf) {
  struct Case {
    double delayMs;
    bool warned;
  };
  // Over the 1.0 m passed to CompleteReport these delays mean about 343, 323, 51 and 2000 m/s.
  // Being some 6 % slow is still accepted; far too slow and far too fast are both warned of.
  const Case cases[] = {{2.9124, false}, {3.1, false}, {19.523, true}, {0.5, true}};
  for (const Case& c : cases) {
    RunReport report;
    report.clicks = 3;
    report.delay.valid = report.delay.spread = true;
    report.delay.n = 3;
    report.delay.mean = c.delayMs;
    report.delay.sem = 0.0001;
    // The report holds only clicks and delay so far. Distance and air arrive through this call, so
    // it has to come before SummaryText.
    CompleteReport(report, VerdictTally(), 3, Source::Live, 1.0, measure::Air());
    const std::string text = SummaryText(report);
    EXPECT_EQ(Contains(text, messages::FindMessage(messages::MessageId::kSpeedFarOff)->text),
              c.warned)
        << text;
  }
}

TEST(ResultFormat, TheWindowsRunSummarySaysTheWarningsInTheWordsOfTheMeasureCommand) {
  measure::RunSummary summary;
  summary.buffers = 12;
  summary.accepted = 10;
  summary.rejected = 2;
  summary.warnings = measure::kLevelChanging | measure::kTwoGroups;
  std::ostringstream out;
  WriteRunSummary(out, summary, 0.5);
  const std::string text = out.str();
  EXPECT_TRUE(Contains(text, "Run summary: 12 buffers, 10 accepted, 2 rejected\n")) << text;
  // The delay of the summary was left empty, and that decides the line, not the ten accepted
  // buffers.
  EXPECT_TRUE(Contains(text, "L->R delay: no valid click\n")) << text;
  // The expected sentences come from WarningSentences with the same summary. Rewording the table
  // passes, while wording of the window's own would fail.
  for (const std::string& sentence : WarningSentences(summary.warnings, &summary)) {
    EXPECT_TRUE(Contains(text, "Warning: " + sentence + "\n")) << text;
  }
  EXPECT_TRUE(Contains(text, "Exact L->R delay of the simulated bench: 0.500000 ms\n")) << text;
}

// ---- The click and the frames ------------------------------------------------------

TEST(Click, OnTheChannelsAskedForAtFramesZeroAndTwo) {
  for (bool left : {false, true}) {
    for (bool right : {false, true}) {
      // The filler 0x55 shows any frame that WriteClick leaves unwritten, since the silent frames
      // have to read back as 0.
      std::vector<char> bytes(1 + 5 * kBytesPerFrame, 0x55);  // odd start: unaligned
      WriteClick(bytes.data() + 1, 5, left, right);
      std::vector<int16_t> frames(10);
      LoadFrames(bytes.data() + 1, 5, frames.data());
      // Samples are interleaved left, right, so frame 2 is at indexes 4 and 5. A channel not asked
      // for is written as silence over the whole length.
      const std::vector<int16_t> expected = {int16_t(left ? 32767 : 0),
                                             int16_t(right ? 32767 : 0),
                                             0,
                                             0,
                                             int16_t(left ? -32767 : 0),
                                             int16_t(right ? -32767 : 0),
                                             0,
                                             0,
                                             0,
                                             0};
      EXPECT_EQ(frames, expected) << left << right;
      // The byte in front of the buffer has to keep its filler.
      EXPECT_EQ(bytes[0], 0x55);
      // 32767 is 0x7FFF, so its low byte 0xFF comes first in memory; with the left channel off the
      // product is 0.
      EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFF * left) << "little-endian";
    }
  }
}

}  // namespace
