// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/MeasureCommand.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "app/devices/DeviceOptions.h"
#include "app/report/ResultFormat.h"
#include "app/run/AudioBackend.h"
#include "app/run/MeasurementRun.h"
#include "measure/Measure.h"
#include "platform/system/QuitOnSignal.h"
#include "platform/wave/Wave.h"

namespace {

// Buffers without any click before the first one: playback has not started (it
// may start a buffer or two after recording). More than this many means nothing
// is heard at all.
constexpr int kMaxWaitingBuffers = 20;
// A recording that delivers no buffer for this long has stopped.
constexpr int kStalledMs = 10000;

enum class Ending { Running, Done, Interrupted, NothingHeard, Stalled };

// One measurement from start to summary, on the GUI thread of a QCoreApplication.
class MeasureRun {
 public:
  MeasureRun(const CommandLine& command, uint32_t inputDevice, uint32_t outputDevice,
             std::ostream& out, std::ostream& err)
      : command_(command),
        inputDevice_(inputDevice),
        outputDevice_(outputDevice),
        out_(out),
        err_(err) {}

  // Opens the streams and the raw recording. False, with the reason on `err`,
  // when the measurement cannot run.
  bool Start();
  // Ends the run; the streams stop once control is back in the event loop.
  void End(Ending ending);
  // Prints the summary (or the JSON object) and returns the exit status.
  int Finish();

 private:
  void OnBuffer(const measure::ClickReading& reading);
  void ReportRecordingFailure(const QString& failure);
  RunReport Report() const;
  std::string Reason() const;

  const CommandLine& command_;
  const uint32_t inputDevice_, outputDevice_;  // from --input and --output
  std::ostream& out_;
  std::ostream& err_;
  MeasurementRun run_;
  QTimer stalled_;
  VerdictTally tally_;
  int64_t buffers_ = 0, judged_ = 0;
  Ending ending_ = Ending::Running;
};

bool MeasureRun::Start() {
  QObject::connect(&run_, &MeasurementRun::BufferAnalysed, &run_,
                   [this](const measure::ClickReading& reading) { OnBuffer(reading); });
  QObject::connect(&run_, &MeasurementRun::RecordingFailed, &run_,
                   [this](const QString& failure) { ReportRecordingFailure(failure); });
  if (!command_.record.empty()) {
    std::string error;
    if (!run_.Recording().Start(command_.record, run_.SampleRate(), &error)) {
      err_ << "zerdak: the recording is not kept: " << error << "\n";
    }
  }
  std::string why;
  if (!run_.Start(inputDevice_, outputDevice_, &why)) {
    err_ << "zerdak: " << why << "\n";
    return false;
  }
  stalled_.setSingleShot(true);
  QObject::connect(&stalled_, &QTimer::timeout, [this] { End(Ending::Stalled); });
  stalled_.start(kStalledMs);
  return true;
}

void MeasureRun::End(Ending ending) {
  if (ending_ != Ending::Running) return;
  ending_ = ending;
  stalled_.stop();
  // Not from inside a buffer handler: the streams stop once it has returned.
  QTimer::singleShot(0, &run_, [this] {
    run_.Stop();
    QCoreApplication::quit();
  });
}

void MeasureRun::OnBuffer(const measure::ClickReading& reading) {
  if (ending_ != Ending::Running) return;
  stalled_.start(kStalledMs);
  ++buffers_;
  const bool text = !command_.json;
  // Until the first click is heard, every buffer so far has been one without.
  if (judged_ == 0 && reading.verdict == measure::Verdict::kNoClick) {
    if (text) out_ << WaitingLine(buffers_) << std::endl;
    if (buffers_ >= kMaxWaitingBuffers) End(Ending::NothingHeard);
    return;
  }
  ++judged_;
  tally_.Add(reading.verdict, reading.left.state, reading.right.state);
  if (text) out_ << BufferLine(buffers_, reading) << std::endl;
  if (judged_ >= command_.clicks) End(Ending::Done);
}

void MeasureRun::ReportRecordingFailure(const QString& failure) {
  err_ << "zerdak: the recording is no longer kept: " << failure.toStdString() << "\n";
}

RunReport MeasureRun::Report() const {
  const measure::RunSummary& summary = run_.Summary();
  RunReport report;
  report.clicks = summary.accepted;
  report.rejected = judged_ - summary.accepted;
  report.arrivals = true;
  report.left = summary.left;
  report.right = summary.right;
  report.delay = summary.delay;
  report.repeatedMs = summary.repeatedMs;
  report.warnings = WarningSentences(summary.warnings, &summary);
  CompleteReport(report, tally_, judged_, Source::Live, command_.distance, command_.air);
  if (wave::CurrentBackend() == wave::Backend::Bench) {
    const double exact = BenchDelayMs(run_.SampleRate());
    if (std::isfinite(exact)) report.benchDelayMs = exact;
  }
  return report;
}

std::string MeasureRun::Reason() const {
  switch (ending_) {
    case Ending::NothingHeard:
      return "no click was heard in " + std::to_string(kMaxWaitingBuffers) +
             " buffers: check that the loudspeaker plays the click (on the left output "
             "channel) and that the microphones are connected";
    case Ending::Stalled:
      return "the sound input delivered no recording for " + std::to_string(kStalledMs / 1000) +
             " s";
    case Ending::Interrupted:
      if (judged_ == 0) return "interrupted before any click was heard";
      break;
    default:
      break;
  }
  return NothingUsableReason(tally_, Source::Live);
}

int MeasureRun::Finish() {
  // The recording ends with the run; one that is still open (a run that never
  // started) is closed here.
  const std::string failure = run_.Recording().Stop();
  if (!failure.empty()) ReportRecordingFailure(QString::fromStdString(failure));
  const RunReport report = Report();
  if (command_.json) {
    out_ << ReportJson(report) << std::endl;
  } else {
    if (ending_ == Ending::Interrupted) out_ << "Interrupted.\n";
    out_ << SummaryText(report);
    if (run_.Recording().FramesWritten() > 0) {
      out_ << "Recording kept in " << run_.Recording().Path() << "\n";
    }
    out_ << std::flush;
  }
  const bool complete = ending_ == Ending::Done || ending_ == Ending::Interrupted;
  if (complete && report.clicks > 0) return 0;
  err_ << "zerdak: " << Reason() << "\n";
  return 1;
}

}  // namespace

int RunMeasureCommand(int argc, char** argv, const CommandLine& command) {
  QCoreApplication app(argc, argv);
  std::ostream& notices = command.json ? std::cerr : std::cout;
  if (!ChooseAudioBackend(false, notices, std::cerr)) return 2;
  uint32_t inputDevice = 0, outputDevice = 0;
  std::string error;
  if (!DeviceNumbersFromOptions(command.input, command.output, &inputDevice, &outputDevice,
                                &error)) {
    std::cerr << "zerdak: " << error << "\n";
    return 2;
  }
  MeasureRun run(command, inputDevice, outputDevice, std::cout, std::cerr);
  QuitOnSignal([&run] { run.End(Ending::Interrupted); });
  if (!run.Start()) return 1;
  app.exec();
  return run.Finish();
}
