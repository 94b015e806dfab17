// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/AnalyseCommand.h"

#include <string>

#include "app/report/Json.h"
#include "app/report/ResultFormat.h"
#include "measure/Measure.h"
#include "platform/numbers/Numbers.h"
#include "platform/soundfile/SoundFile.h"

namespace {

// Reads a recording, measures its transients and writes the result as JSON or text to `out`, with
// errors on `err`. RunAnalyseCommand first turns away files it cannot use, then tallies the
// verdicts of all transients. Report combines that tally with the counts, the delay and the
// warnings of both the reader and the analysis. A recording without a usable click still gets its
// full report; only the exit status and a message on `err` differ.
RunReport Report(const measure::RecordingAnalysis& analysis, const VerdictTally& tally,
                 const soundfile::Recording& recording, const CommandLine& command) {
  RunReport report;
  report.clicks = analysis.accepted;
  report.rejected = analysis.rejected;
  report.delay = analysis.delay;
  report.warnings = recording.warnings;
  for (const std::string& w : WarningSentences(analysis.warnings, nullptr)) {
    report.warnings.push_back(w);
  }
  CompleteReport(report, tally, analysis.accepted + analysis.rejected, Source::Recording,
                 command.distance, command.air);
  return report;
}

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

}  // namespace

int RunAnalyseCommand(const CommandLine& command, std::ostream& out, std::ostream& err) {
  const soundfile::ReadResult read = soundfile::ReadRecording(command.file);
  // Both exits with status 2 come before anything is written to `out`, so a script never receives
  // half a report.
  if (!read.Ok()) {
    err << "zerdak: " << read.message << "\n";
    return 2;
  }
  const soundfile::Recording& recording = read.recording;
  // Checked before the analysis and before the division by the rate that gives the length in
  // seconds.
  if (!measure::UsableSampleRate(recording.sampleRate)) {
    err << "zerdak: " << Quoted(command.file) << " has a sample rate of " << recording.sampleRate
        << " Hz; the measurement needs " << numbers::FormatNumber(measure::kMinSampleRate) << " to "
        << numbers::FormatNumber(measure::kMaxSampleRate) << " Hz\n";
    return 2;
  }
  const measure::RecordingAnalysis analysis = measure::AnalyseRecording(
      recording.left.data(), recording.right.data(), recording.Frames(), recording.sampleRate);
  VerdictTally tally;
  // Rejected transients are tallied too, because NothingUsableReason explains a failure from these
  // counts.
  for (const measure::TransientReading& t : analysis.transients)
    tally.Add(t.delay.verdict, t.delay.left.state, t.delay.right.state);
  const RunReport report = Report(analysis, tally, recording, command);

  if (command.json) {
    // The callback adds the two fields that only a recording has to the JSON document.
    out << ReportJson(report, [&](JsonWriter& json) {
      json.Key("file").String(command.file);
      json.Key("sample_rate").Integer(recording.sampleRate);
    }) << "\n";
  } else {
    const double seconds = double(recording.Frames()) / recording.sampleRate;
    out << "Recording: " << command.file << " (" << recording.sampleRate << " Hz, "
        << numbers::FormatNumber(seconds, 3) << " s, " << recording.format << ")\n";
    int64_t index = 0;
    for (const measure::TransientReading& t : analysis.transients) {
      // Incremented before use, so the lines are numbered from 1.
      out << TransientLine(++index, t) << "\n";
    }
    out << SummaryText(report);
  }
  // Flushed so that the report comes before the message on `err` when both go to one terminal.
  out.flush();
  // Tested before the accepted count, which is also 0 without transients; this case has its own
  // message with the loudest level.
  if (analysis.transients.empty()) {
    err << "zerdak: nothing to measure in " << Quoted(command.file)
        << ": no click or other sharp sound stands out of the noise (the loudest sample is at "
        << DecibelsFullScale(analysis.loudest) << ")\n";
    return 1;
  }
  if (analysis.accepted == 0) {
    err << "zerdak: " << NothingUsableReason(tally, Source::Recording) << "\n";
    return 1;
  }
  return 0;
}
