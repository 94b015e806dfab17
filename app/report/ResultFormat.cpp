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

size_t Index(Verdict verdict) {
  const int v = static_cast<int>(verdict);
  return v >= 0 && v < 8 ? size_t(v) : 1;
}

std::string Advice(Verdict verdict, Source source) {
  const bool live = source == Source::Live;
  switch (verdict) {
    case Verdict::kNoClick:
      return live ? "check that the loudspeaker plays the click (on the left output channel) "
                    "and that the microphones are connected"
                  : "check that the recording holds the clicks";
    case Verdict::kClipped:
      return live ? "turn the volume or the input level down"
                  : "record again with a lower input level";
    case Verdict::kTooWeak:
      return live ? "turn the volume or the input level up, or bring the microphones closer to "
                    "the loudspeaker"
                  : "record again with a higher input level or a louder sound";
    case Verdict::kOneChannelSilent:
      return "check that both microphones are connected and that the input is stereo";
    case Verdict::kAtEdge:
      return live ? "the click arrives at the very start or end of a buffer, where it cannot "
                    "be timed: the delay from playback to recording is almost a whole number "
                    "of buffers, or the playback and recording clocks drift apart (use one "
                    "sound card for both)"
                  : "keep some silence before and after every sound";
    case Verdict::kChannelsDiffer:
      return "use two microphones of the same kind, with nothing between either of them and the "
             "sound";
    case Verdict::kInReverberation:
      return live ? "move the microphones closer to the loudspeaker, and away from the table and "
                    "the walls; a louder click does not help, as what covers it is the room's "
                    "echo of the clicks before"
                  : "record closer to the sound, and away from the table and the walls";
    case Verdict::kAccepted:
      break;
  }
  return "";
}

std::string Outliers(const measure::Summary& s) {
  if (s.outliers == 0) return "";
  return ", " + std::to_string(s.outliers) + (s.outliers == 1 ? " outlier" : " outliers") +
         " left out";
}

// Decimals of ms that show `sem` with two significant digits: 4 (0.1 us) at least,
// 7 at most.
int DecimalsFor(double sem) {
  int decimals = kMsDecimals;
  while (decimals < 7 && sem > 0 && sem < 10 * std::pow(10.0, -decimals)) ++decimals;
  return decimals;
}

// "1.456723 ms ± 0.000021 ms (std 0.000047 ms, n 5)"
std::string Statistics(const measure::Summary& s) {
  if (!s.valid) return "none measured";
  if (!s.spread) return Ms(s.mean) + " (n 1: no spread yet" + Outliers(s) + ")";
  const int d = DecimalsFor(s.sem);
  auto ms = [d](double v) { return numbers::FormatNumber(v, d) + " ms"; };
  return ms(s.mean) + " ± " + ms(s.sem) + " (std " + ms(s.std) + ", n " + std::to_string(s.n) +
         Outliers(s) + ")";
}

// `v` when it `holds`, else nothing (null in JSON).
std::optional<double> NumberIf(bool holds, double v) {
  return holds ? std::optional<double>(v) : std::nullopt;
}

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

std::string Capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
  return text;
}

// "rejected: <verdict> (left <state>, right <state>)".
std::string Rejection(Verdict verdict, Source source, measure::ChannelState left,
                      measure::ChannelState right) {
  return "rejected: " + VerdictText(verdict, source) + " (left " + measure::Describe(left) +
         ", right " + measure::Describe(right) + ")";
}

}  // namespace

void VerdictTally::Add(Verdict verdict) {
  ++counts_[Index(verdict)];
}

Verdict VerdictTally::MostFrequentRejection() const {
  size_t best = Index(Verdict::kNoClick);
  for (size_t v = 1; v < counts_.size(); ++v) {
    if (counts_[v] > counts_[best]) best = v;
  }
  return static_cast<Verdict>(best);
}

SpeedReport SpeedOf(const RunReport& report) {
  SpeedReport r;
  if (report.distance && report.delay.valid) {
    r.uncertain = !report.delay.spread;
    r.speed = measure::SpeedFromDelay(*report.distance, report.delay.mean,
                                      report.delay.spread ? report.delay.sem : 0.0);
  }
  r.expectation = measure::Compare(r.speed, report.air);
  return r;
}

std::vector<std::string> WarningSentences(uint32_t warnings, const measure::RunSummary* drift) {
  std::vector<std::string> out;
  if (warnings & measure::kIdenticalChannels) {
    out.push_back(
        "Both channels are identical: the sound comes from one microphone (a mono input, or one "
        "channel copied to both). Connect two microphones to a stereo input and record in "
        "stereo; identical channels always give a delay of 0.");
  }
  if (warnings & measure::kLevelChanging) {
    out.push_back(
        "The click's level changes from click to click: automatic gain control is probably on. "
        "Turn it off in the sound settings and set a fixed input level.");
  }
  if (warnings & measure::kClockDrift) {
    std::string rate;
    if (drift && drift->driftValid)
      rate = " by " + numbers::FormatNumber(drift->driftPpm, 1) + " ppm";
    out.push_back("The playback and recording clocks drift apart" + rate +
                  ": playback and recording run on different devices. Use one sound card for "
                  "both; the L->R delay is not affected, the arrival times are.");
  }
  if (warnings & measure::kEchoClose) {
    out.push_back(
        "An echo follows close behind the direct sound, or the two channels' clicks differ: the "
        "delay may be off by a few microseconds. Move the microphones away from the table and "
        "the walls.");
  }
  if (warnings & measure::kDirectWeak) {
    out.push_back(
        "An echo is louder than the direct sound: the loudspeaker does not point at the "
        "microphones, or a wall sends the sound back. Point the loudspeaker between the two "
        "microphones and bring them closer to it.");
  }
  if (warnings & measure::kTwoGroups) {
    out.push_back(
        "The delays fall into two groups: some clicks were timed at an echo instead of the "
        "direct sound, and the mean may stand for either group. Move the microphones away from "
        "the table and the walls and measure again.");
  }
  return out;
}

std::string RejectionSentence(const VerdictTally& tally, int64_t rejected, int64_t judged,
                              Source source) {
  if (rejected <= 0) return "";
  const Verdict most = tally.MostFrequentRejection();
  const std::string what = source == Source::Live ? "clicks" : "sounds";
  return std::to_string(rejected) + " of " + std::to_string(judged) + " " + what +
         " were rejected, most often as \"" + VerdictText(most, source) + "\". " +
         Capitalised(Advice(most, source)) + ".";
}

std::string SpeedProblem(const RunReport& report) {
  if (!report.distance || !report.delay.valid) return "";
  const SpeedReport s = SpeedOf(report);
  if (s.speed.valid) return "";
  std::string sentence = "The speed of sound cannot be given: ";
  sentence += measure::Describe(s.speed.status);
  if (s.speed.status == measure::SpeedStatus::kOppositeSigns) {
    sentence += ". --distance is the right microphone's distance minus the left one's";
  }
  return sentence + ".";
}

void CompleteReport(RunReport& report, const VerdictTally& tally, int64_t judged, Source source,
                    std::optional<double> distance, const measure::Air& air) {
  report.distance = distance;
  report.air = air;
  const std::string rejections = RejectionSentence(tally, report.rejected, judged, source);
  if (!rejections.empty()) report.warnings.push_back(rejections);
  const std::string speed = SpeedProblem(report);
  if (!speed.empty()) report.warnings.push_back(speed);
}

std::string NothingUsableReason(const VerdictTally& tally, Source source) {
  const Verdict most = tally.MostFrequentRejection();
  return "no usable click (" + VerdictText(most, source) + "): " + Advice(most, source);
}

std::string VerdictText(Verdict verdict, Source source) {
  if (verdict == Verdict::kAtEdge && source == Source::Recording) {
    return "the sound is too close to the start or end of the recording";
  }
  return measure::Describe(verdict);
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
  if (r.delay.valid) return line + "delay " + Ms(r.delay.ms);
  return line +
         Rejection(r.delay.verdict, Source::Recording, r.delay.left.state, r.delay.right.state);
}

std::string SummaryText(const RunReport& report) {
  std::string text = "Clicks: " + std::to_string(report.clicks) + " accepted, " +
                     std::to_string(report.rejected) + " rejected\n";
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
      text += "none (no delay measured)\n";
    } else {
      text += std::string("none (") + measure::Describe(s.speed.status) + ")\n";
    }
    text += "Expected at " + numbers::FormatNumber(report.air.temperatureC) + " °C and " +
            numbers::FormatNumber(report.air.humidityPercent) +
            " % humidity: " + numbers::FormatNumber(s.expectation.expected, 2) + " m/s";
    if (s.speed.valid) {
      const double d = s.expectation.deviationPercent;
      text += ", deviation " + std::string(d > 0 ? "+" : "") + numbers::FormatNumber(d, 2) + " %";
    }
    text += "\n";
  }
  for (const std::string& w : report.warnings) text += "Warning: " + w + "\n";
  return text;
}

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
  json.Key("warnings").BeginArray();
  for (const std::string& w : report.warnings) json.String(w);
  json.EndArray();
  if (report.distance) {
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
  if (head) head(json);
  WriteReport(json, report);
  json.EndObject();
  return json.Text();
}

std::string DecibelsFullScale(double level) {
  if (!(level > 0)) return "silence";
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
  for (const std::string& sentence : WarningSentences(summary.warnings, &summary)) {
    out << "Warning: " << sentence << "\n";
  }
  if (std::isfinite(exactDelayMs)) {
    out << "Exact L->R delay of the simulated bench: "
        << numbers::FormatNumber(exactDelayMs, kRunSummaryMsDecimals) << " ms\n";
  }
}
