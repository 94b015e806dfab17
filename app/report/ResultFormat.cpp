// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report/ResultFormat.h"

#include <cmath>

#include "app/report/Json.h"
#include "platform/numbers/Numbers.h"

namespace {

using measure::Verdict;

constexpr int kMsDecimals = 4;  // 0.1 microseconds
// The measurement window's run summary: milliseconds to the nanosecond.
constexpr int kRunSummaryMsDecimals = 6;

std::string Ms(double value) {
  return numbers::FormatNumber(value, kMsDecimals) + " ms";
}

using messages::MessageId;

// Falls back to the entry of kNoClick for an id the table does not hold. That entry itself is
// dereferenced unchecked, so the table must always contain it.
const messages::Message& Entry(MessageId id) {
  const messages::Message* message = messages::FindMessage(id);
  return message ? *message : *messages::FindMessage(MessageId::kNoClick);
}

size_t Index(MessageId id) {
  return static_cast<size_t>(id);
}

// Starts with a comma so that it can be appended inside the brackets of a statistics line; empty
// when nothing was left out.
std::string Outliers(const measure::Summary& s) {
  if (s.outliers == 0) return "";
  return ", " + std::to_string(s.outliers) + (s.outliers == 1 ? " outlier" : " outliers") +
         " left out";
}

// Decimals of ms that show `sem` with two significant digits: 4 (0.1 us) at least,
// 7 at most.
int DecimalsFor(double sem) {
  // Adds decimals until sem is at least ten units of the last one: 0.000021 is below 0.001 at 4
  // decimals and below 0.0001 at 5, but not below 0.00001 at 6, so 6 it is. A sem of zero keeps 4.
  int decimals = kMsDecimals;
  while (decimals < 7 && sem > 0 && sem < 10 * std::pow(10.0, -decimals)) ++decimals;
  return decimals;
}

// "1.456723 ms ± 0.000021 ms (std 0.000047 ms, n 5)"
std::string Statistics(const measure::Summary& s) {
  if (!s.valid) return "none measured";
  if (!s.spread) return Ms(s.mean) + " (n 1: no spread yet" + Outliers(s) + ")";
  // The mean and both spreads share the decimals chosen from the standard error, so their digits
  // line up and the mean shows no more than its uncertainty supports.
  const int d = DecimalsFor(s.sem);
  auto ms = [d](double v) { return numbers::FormatNumber(v, d) + " ms"; };
  return ms(s.mean) + " ± " + ms(s.sem) + " (std " + ms(s.std) + ", n " + std::to_string(s.n) +
         Outliers(s) + ")";
}

// `v` when it `holds`, else nothing (null in JSON).
std::optional<double> NumberIf(bool holds, double v) {
  return holds ? std::optional<double>(v) : std::nullopt;
}

// One valid value has a mean but no spread, so std and sem can be null beside a number; the count
// of outliers is written in any case.
void WriteSummary(JsonWriter& json, const measure::Summary& s) {
  json.BeginObject()
      .Key("mean")
      .Number(NumberIf(s.valid, s.mean))
      .Key("std")
      .Number(NumberIf(s.spread, s.std))
      .Key("sem")
      .Number(NumberIf(s.spread, s.sem))
      .Key("outliers")
      .Integer(s.outliers)
      .EndObject();
}

// A title as part of a line: "left channel clipped".
std::string Uncapitalised(std::string text) {
  // Changes an ASCII capital only; a title that starts with any other byte, such as part of a
  // UTF-8 letter, stays as it is.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = char(text[0] - 'A' + 'a');
  return text;
}

// "rejected: <verdict> (left <state>, right <state>)".
std::string Rejection(Verdict verdict, Source source, measure::ChannelState left,
                      measure::ChannelState right) {
  return "rejected: " + VerdictText(verdict, left, right, source) + " (left " +
         measure::Describe(left) + ", right " + measure::Describe(right) + ")";
}

}  // namespace

void VerdictTally::Add(Verdict verdict, measure::ChannelState left, measure::ChannelState right) {
  const size_t index = Index(messages::VerdictMessage(verdict, left, right));
  // An id beyond the array is dropped rather than written out of bounds; if the messages outgrow
  // the array, it must grow too.
  if (index < counts_.size()) ++counts_[index];
}

MessageId VerdictTally::MostFrequentRejection() const {
  // Starting from kNoClick gives the answer for an empty tally, and the strict comparison settles
  // ties: kNoClick wins against an equal count, and among the others the lowest id does.
  size_t best = Index(MessageId::kNoClick);
  for (size_t v = 0; v < counts_.size(); ++v) {
    if (v != Index(MessageId::kAccepted) && counts_[v] > counts_[best]) best = v;
  }
  return static_cast<MessageId>(best);
}

SpeedReport SpeedOf(const RunReport& report) {
  SpeedReport r;
  if (report.distance && report.delay.valid) {
    // With a single delay there is no standard error; 0.0 is passed on in its place and this flag
    // tells the writers not to print the result as an exact speed.
    r.uncertain = !report.delay.spread;
    r.speed = measure::SpeedFromDelay(*report.distance, report.delay.mean,
                                      report.delay.spread ? report.delay.sem : 0.0);
  }
  // Runs even when no speed was computed, because the summary states the expected value beside a
  // missing speed as well.
  r.expectation = measure::Compare(r.speed, report.air);
  return r;
}

// Follows the order WarningMessages returns. Figures are appended only when `run` is given and
// holds them; with a null `run` the table's sentence stands alone.
std::vector<std::string> WarningSentences(uint32_t warnings, const measure::RunSummary* run) {
  std::vector<std::string> out;
  for (MessageId id : messages::WarningMessages(warnings)) {
    std::string sentence = Entry(id).text;
    if (id == MessageId::kClockDrift && run && run->driftValid) {
      sentence += " The clocks differ by " + numbers::FormatNumber(run->driftPpm, 1) + " ppm.";
    }
    if (id == MessageId::kRepeatedBackground && run && run->repeatedMs > 0) {
      // Milliseconds to microseconds: 0.0021 ms reads as 2.1 µs.
      sentence += " Here it is " + numbers::FormatNumber(run->repeatedMs * 1000, 1) +
                  " \u00b5s (one standard deviation).";
    }
    out.push_back(sentence);
  }
  return out;
}

std::string RejectionSentence(const VerdictTally& tally, int64_t rejected, int64_t judged,
                              Source source) {
  // An empty string means no warning; CompleteReport tests for it before adding the sentence.
  if (rejected <= 0) return "";
  const messages::Message& most = Entry(tally.MostFrequentRejection());
  const std::string what = source == Source::Live ? "clicks" : "sounds";
  return std::to_string(rejected) + " of " + std::to_string(judged) + " " + what +
         " were rejected, most often as \"" + Uncapitalised(most.Title(source)) + "\". " +
         most.Text(source);
}

std::string SpeedProblem(const RunReport& report) {
  // Without a valid delay the summary already says that none was measured, so this is not reported
  // a second time as a problem of the speed.
  if (!report.distance || !report.delay.valid) return "";
  const SpeedReport s = SpeedOf(report);
  if (s.speed.valid) return s.expectation.farOff ? Entry(MessageId::kSpeedFarOff).text : "";
  std::string sentence = "The speed of sound cannot be given: ";
  sentence += measure::Describe(s.speed.status);
  // Opposite signs usually come from a distance entered the wrong way round, so the sentence goes
  // on to say how the option counts it.
  if (s.speed.status == measure::SpeedStatus::kOppositeSigns) {
    sentence += ". --distance is the right microphone's distance minus the left one's";
  }
  return sentence + ".";
}

void CompleteReport(RunReport& report, const VerdictTally& tally, int64_t judged, Source source,
                    std::optional<double> distance, const measure::Air& air) {
  // Distance and air must be set before SpeedProblem is called below, since SpeedOf reads both
  // from the report. Called twice on one report, this would add its warnings twice.
  report.distance = distance;
  report.air = air;
  const std::string rejections = RejectionSentence(tally, report.rejected, judged, source);
  if (!rejections.empty()) report.warnings.push_back(rejections);
  const std::string speed = SpeedProblem(report);
  if (!speed.empty()) report.warnings.push_back(speed);
}

std::string NothingUsableReason(const VerdictTally& tally, Source source) {
  const messages::Message& most = Entry(tally.MostFrequentRejection());
  return "no usable click (" + Uncapitalised(most.Title(source)) + "). " + most.Text(source);
}

// Takes its title through VerdictMessage as VerdictTally::Add does, so a rejected line and the
// sentence on the most frequent rejection use the same words.
std::string VerdictText(Verdict verdict, measure::ChannelState left, measure::ChannelState right,
                        Source source) {
  return Uncapitalised(Entry(messages::VerdictMessage(verdict, left, right)).Title(source));
}

std::string BufferLine(int64_t index, const measure::ClickReading& r) {
  std::string line = "buffer " + std::to_string(index) + ": ";
  if (r.verdict == Verdict::kAccepted) {
    return line + "left " + Ms(r.left.arrivalMs) + ", right " + Ms(r.right.arrivalMs) + ", delay " +
           Ms(r.delayMs);
  }
  return line + Rejection(r.verdict, Source::Live, r.left.state, r.right.state);
}

std::string WaitingLine(int64_t index) {
  return "buffer " + std::to_string(index) + ": no click yet (waiting for playback to start)";
}

std::string TransientLine(int64_t index, const measure::TransientReading& r) {
  std::string line = "click " + std::to_string(index) + " at " +
                     numbers::FormatNumber(r.transient.seconds, 4) + " s: ";
  // A recording has no arrival times to print, only the delay between the channels; its rejections
  // are worded for Source::Recording, those of BufferLine for Source::Live.
  if (r.delay.valid) return line + "delay " + Ms(r.delay.ms);
  return line +
         Rejection(r.delay.verdict, Source::Recording, r.delay.left.state, r.delay.right.state);
}

std::string SummaryText(const RunReport& report) {
  std::string text = "Clicks: " + std::to_string(report.clicks) + " accepted, " +
                     std::to_string(report.rejected) + " rejected\n";
  // Arrival times exist only in a live run; for a recording both lines are left out rather than
  // shown as not measured.
  if (report.arrivals) {
    text += "Left arrival:  " + Statistics(report.left) + "\n";
    text += "Right arrival: " + Statistics(report.right) + "\n";
  }
  text += "L->R delay:    " + Statistics(report.delay) + "\n";
  if (report.benchDelayMs) {
    text += "The simulated bench's exact L->R delay: " +
            numbers::FormatNumber(*report.benchDelayMs, 6) + " ms\n";
  }
  if (report.distance) {
    const SpeedReport s = SpeedOf(report);
    text += "Speed of sound over " + numbers::FormatNumber(*report.distance) + " m: ";
    if (s.speed.valid) {
      text += numbers::FormatNumber(s.speed.value, 2) + " m/s";
      text += s.uncertain ? " (one delay: no uncertainty)"
                          : " ± " + numbers::FormatNumber(s.speed.uncertainty, 2) + " m/s";
      text += "\n";
    } else if (!report.delay.valid) {
      // Tested before the status: without a valid delay SpeedOf never computed a speed, and its
      // status would explain nothing.
      text += "none (no delay measured)\n";
    } else {
      text += std::string("none (") + measure::Describe(s.speed.status) + ")\n";
    }
    text += "Expected at " + numbers::FormatNumber(report.air.temperatureC) + " °C and " +
            numbers::FormatNumber(report.air.humidityPercent) +
            " % humidity: " + numbers::FormatNumber(s.expectation.expected, 2) + " m/s";
    if (s.speed.valid) {
      const double d = s.expectation.deviationPercent;
      // Adds the plus sign that a formatted positive number lacks, so that the direction of the
      // deviation is visible either way.
      text += ", deviation " + std::string(d > 0 ? "+" : "") + numbers::FormatNumber(d, 2) + " %";
    }
    text += "\n";
  }
  for (const std::string& w : report.warnings) text += "Warning: " + w + "\n";
  return text;
}

// The caller must have an object open and close it afterwards. Keys that do not apply to the run
// are left out, while a statistic that could not be computed stays in as null.
void WriteReport(JsonWriter& json, const RunReport& report) {
  json.Key("clicks").Integer(report.clicks).Key("rejected").Integer(report.rejected);
  if (report.arrivals) {
    json.Key("left_ms");
    WriteSummary(json, report.left);
    json.Key("right_ms");
    WriteSummary(json, report.right);
  }
  json.Key("delay_ms");
  WriteSummary(json, report.delay);
  if (report.arrivals) json.Key("reverberation_uncertainty_ms").Number(report.repeatedMs);
  json.Key("warnings").BeginArray();
  for (const std::string& w : report.warnings) json.String(w);
  json.EndArray();
  if (report.distance) {
    // The object is written whenever a distance was given, even if no speed came out; value,
    // uncertainty and deviation are then null, while the air's figures remain.
    const SpeedReport s = SpeedOf(report);
    json.Key("speed_of_sound")
        .BeginObject()
        .Key("value")
        .Number(NumberIf(s.speed.valid, s.speed.value))
        .Key("uncertainty")
        .Number(NumberIf(s.speed.valid && !s.uncertain, s.speed.uncertainty))
        .Key("expected")
        .Number(NumberIf(s.expectation.valid, s.expectation.expected))
        .Key("temperature_c")
        .Number(report.air.temperatureC)
        .Key("humidity_percent")
        .Number(report.air.humidityPercent)
        .Key("deviation_percent")
        .Number(NumberIf(s.speed.valid && s.expectation.valid, s.expectation.deviationPercent))
        .EndObject();
  }
  if (report.benchDelayMs) json.Key("bench_delay_ms").Number(*report.benchDelayMs);
}

std::string ReportJson(const RunReport& report, const std::function<void(JsonWriter&)>& head) {
  JsonWriter json;
  json.BeginObject();
  // Runs inside the open object, so `head` must write complete pairs of key and value and close
  // whatever it opens.
  if (head) head(json);
  WriteReport(json, report);
  json.EndObject();
  return json.Text();
}

std::string DecibelsFullScale(double level) {
  // Written as a negation so that NaN, which fails every comparison, ends here along with zero and
  // negative levels instead of reaching the logarithm.
  if (!(level > 0)) return "silence";
  // Capped at full scale, so a level above 1.0 reads as 0 dBFS; a level of 0.5 gives about -6
  // dBFS.
  return numbers::FormatNumber(20.0 * std::log10(std::min(level, 1.0)), 1) + " dBFS";
}

void WriteRunSummary(std::ostream& out, const measure::RunSummary& summary, double exactDelayMs) {
  out << "Run summary: " << summary.buffers << " buffers, " << summary.accepted << " accepted, "
      << summary.rejected << " rejected\n";
  const measure::Summary& delay = summary.delay;
  if (delay.valid) {
    out << "L->R delay: " << numbers::FormatNumber(delay.mean, kRunSummaryMsDecimals) << " ms ± "
        << numbers::FormatNumber(delay.spread ? delay.sem : 0.0, kRunSummaryMsDecimals)
        << " ms (standard error), n = " << delay.n << "\n";
  } else {
    out << "L->R delay: no valid click\n";
  }
  // Passing the summary lets the sentences carry the measured clock drift and the reverberation's
  // share.
  for (const std::string& sentence : WarningSentences(summary.warnings, &summary)) {
    out << "Warning: " << sentence << "\n";
  }
  // NaN or an infinity stands for a run whose exact delay is not known, and the line is left out.
  if (std::isfinite(exactDelayMs)) {
    out << "Exact L->R delay of the simulated bench: "
        << numbers::FormatNumber(exactDelayMs, kRunSummaryMsDecimals) << " ms\n";
  }
}
