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
#include "app/run/Click.h"
#include "app/run/QuitOnSignal.h"
#include "app/run/RawRecording.h"
#include "audio/AudioIO.h"
#include "measure/Measure.h"
#include "platform/wave/Wave.h"

namespace {

// Buffers without any click before the first one: playback has not started (it
// may start a buffer or two after recording). More than this many means nothing
// is heard at all.
constexpr int kMaxWaitingBuffers = 20;
// A recording that delivers no buffer for this long has stopped.
constexpr int kStalledMs = 10000;

enum class Ending { Running, Done, Interrupted, NothingHeard, Stalled };

measure::EngineConfig EngineConfig() {
  measure::EngineConfig config;
  config.sampleRate = kStreamFrameRate;
  return config;
}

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
  bool OnBuffer(void* buffer, int32_t size);
  void ReportRecordingFailure(const std::string& failure);
  RunReport Report() const;
  std::string Reason() const;

  const CommandLine& command_;
  const uint32_t inputDevice_, outputDevice_;  // from --input and --output
  std::ostream& out_;
  std::ostream& err_;
  QObject owner_;
  TAudioOut* output_ = nullptr;
  TAudioIn* input_ = nullptr;
  QTimer stalled_;
  measure::Engine engine_{EngineConfig()};
  RawRecording recording_;
  std::vector<int16_t> samples_;
  VerdictTally tally_;
  int64_t buffers_ = 0, judged_ = 0;
  Ending ending_ = Ending::Running;
};

bool MeasureRun::Start() {
  output_ = new TAudioOut(&owner_);
  input_ = new TAudioIn(&owner_);
  for (TAudioIO* stream : {static_cast<TAudioIO*>(output_), static_cast<TAudioIO*>(input_)}) {
    stream->SetBufferSize(kStreamBufferBytes);
    stream->SetFrameRate(kStreamFrameRate);
    stream->SetStereo(true);
  }
  output_->SetWaveDevice(static_cast<int32_t>(outputDevice_));
  input_->SetWaveDevice(static_cast<int32_t>(inputDevice_));
  // The click on the left output channel only. One loudspeaker must be the one
  // source of the sound: a click on both channels of a stereo pair reaches each
  // microphone twice, from two places. And the simulated bench sums both
  // channels into its loudspeaker, so the click on both would reach a microphone
  // at 0.10 m at full scale and clip, where one channel gives it half of that.
  output_->SetOnFillBuffer([](void* buffer, int32_t& size) {
    WriteClick(buffer, size / kBytesPerFrame, true, false);
    return true;
  });
  input_->SetOnBufferFilled([this](void* buffer, int32_t& size) { return OnBuffer(buffer, size); });

  if (!command_.record.empty()) {
    std::string error;
    if (!recording_.Start(command_.record, input_->FrameRate(), &error)) {
      err_ << "zerdak: the recording is not kept: " << error << "\n";
    }
  }
  if (!input_->Launch(&input_)) {
    err_ << "zerdak: the recording could not start: " << input_->FailureText << "\n";
    return false;
  }
  if (!output_->Launch(&output_)) {
    err_ << "zerdak: the click could not be played: " << output_->FailureText << "\n";
    input_->HaltNow();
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
  QTimer::singleShot(0, &owner_, [this] {
    input_->HaltNow();
    output_->HaltNow();
    QCoreApplication::quit();
  });
}

bool MeasureRun::OnBuffer(void* buffer, int32_t size) {
  if (ending_ != Ending::Running) return true;
  stalled_.start(kStalledMs);
  ++buffers_;
  const int32_t frames = size / kBytesPerFrame;
  samples_.resize(size_t(2 * frames));
  LoadFrames(buffer, frames, samples_.data());
  ReportRecordingFailure(recording_.Add(samples_.data(), frames));

  const measure::ClickReading& reading = engine_.Analyse(samples_.data(), frames);
  const bool text = !command_.json;
  // Until the first click is heard, every buffer so far has been one without.
  if (judged_ == 0 && reading.verdict == measure::Verdict::kNoClick) {
    if (text) out_ << WaitingLine(buffers_) << std::endl;
    if (buffers_ >= kMaxWaitingBuffers) End(Ending::NothingHeard);
    return true;
  }
  ++judged_;
  tally_.Add(reading.verdict);
  if (text) out_ << BufferLine(buffers_, reading) << std::endl;
  if (judged_ >= command_.clicks) End(Ending::Done);
  return true;
}

void MeasureRun::ReportRecordingFailure(const std::string& failure) {
  if (!failure.empty()) {
    err_ << "zerdak: the recording is no longer kept: " << failure << "\n";
  }
}

RunReport MeasureRun::Report() const {
  const measure::RunSummary summary = engine_.Summarise();
  RunReport report;
  report.clicks = summary.accepted;
  report.rejected = judged_ - summary.accepted;
  report.arrivals = true;
  report.left = summary.left;
  report.right = summary.right;
  report.delay = summary.delay;
  report.warnings = WarningSentences(summary.warnings, &summary);
  CompleteReport(report, tally_, judged_, Source::Live, command_.distance, command_.air);
  if (wave::CurrentBackend() == wave::Backend::Bench) {
    const double exact = BenchDelayMs(input_->FrameRate());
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
  ReportRecordingFailure(recording_.Stop());
  const RunReport report = Report();
  if (command_.json) {
    out_ << ReportJson(report) << std::endl;
  } else {
    if (ending_ == Ending::Interrupted) out_ << "Interrupted.\n";
    out_ << SummaryText(report);
    if (recording_.FramesWritten() > 0) {
      out_ << "Recording kept in " << recording_.Path() << "\n";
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
