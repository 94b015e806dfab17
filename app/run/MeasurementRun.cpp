// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run/MeasurementRun.h"

#include "app/run/AudioBackend.h"
#include "app/run/Click.h"
#include "audio/AudioIO.h"

namespace {

// Feeds what a recording stream delivers to a measurement engine and a raw recording, and tells
// observers by signals. Start only launches the streams; a run begins when the input reports
// StreamStarted, each BufferFilled then passes through Analyse, and StreamStopped leads to End.
// Observed and owned streams share this path. The summary is cached, and dropped wherever the
// engine is fed, reset or replaced.
std::unique_ptr<measure::Engine> EngineAt(int sampleRate) {
  measure::EngineConfig config;
  config.sampleRate = sampleRate;
  return std::make_unique<measure::Engine>(config);
}

void SetStreamFormat(TAudioIO& stream) {
  stream.SetBufferSize(kStreamBufferBytes);
  stream.SetFrameRate(kStreamFrameRate);
  stream.SetStereo(true);
}

}  // namespace

MeasurementRun::MeasurementRun(TAudioOut& output, TAudioIn& input, QObject* parent)
    : QObject(parent), output_(&output), input_(&input) {
  Observe();
}

MeasurementRun::MeasurementRun(QObject* parent) : QObject(parent), ownStreams_(true) {
  output_ = new TAudioOut(this);
  input_ = new TAudioIn(this);
  // The format must be set before Observe, which takes the engine's rate from the input stream.
  SetStreamFormat(*output_);
  SetStreamFormat(*input_);
  output_->SetOnFillBuffer([](void* buffer, int32_t& size) {
    // The size is in bytes: 16384 of them make 4096 frames.
    WriteClick(buffer, size / kBytesPerFrame, true, false);
    return true;
  });
  Observe();
}

MeasurementRun::~MeasurementRun() = default;

void MeasurementRun::Observe() {
  engineRate_ = input_->FrameRate();
  // Made before any run starts, so that Last and Summary have an engine to ask.
  engine_ = EngineAt(engineRate_);
  connect(input_, &TAudioIO::StreamStarted, this, &MeasurementRun::InputStarted);
  connect(input_, &TAudioIO::StreamStopped, this, &MeasurementRun::InputStopped);
  connect(input_, &TAudioIn::BufferFilled, this, &MeasurementRun::Analyse);
}

bool MeasurementRun::Start(uint32_t inputDevice, uint32_t outputDevice, std::string* why) {
  if (!ownStreams_ || running_) return false;
  input_->SetWaveDevice(static_cast<int32_t>(inputDevice));
  output_->SetWaveDevice(static_cast<int32_t>(outputDevice));
  // Recording opens first. If playback then fails, the input is halted again so that nothing is
  // left running.
  if (!input_->Launch(nullptr)) {
    if (why) *why = "the recording could not start: " + input_->FailureText;
    return false;
  }
  if (!output_->Launch(nullptr)) {
    if (why) *why = "the click could not be played: " + output_->FailureText;
    input_->HaltNow();
    return false;
  }
  return true;
}

void MeasurementRun::Stop() {
  if (!ownStreams_) return;
  input_->HaltNow();
  output_->HaltNow();
}

bool MeasurementRun::OnTheBench() const {
  return MeasuringOnTheBench();
}

int MeasurementRun::SampleRate() const {
  // The stream pointers are QPointers and turn null when their stream is destroyed, hence the
  // fallback.
  return input_ ? input_->FrameRate() : kStreamFrameRate;
}

int MeasurementRun::InputDevice() const {
  return input_ ? input_->WaveDevice() : 0;
}

const measure::RunSummary& MeasurementRun::Summary() const {
  // Worked out on the first call after a change; later calls reuse it until the cache is reset.
  if (!summary_) summary_ = engine_->Summarise();
  return *summary_;
}

void MeasurementRun::ResetStatistics() {
  engine_->Reset();
  summary_.reset();
  emit SummaryChanged();
}

// A new run keeps the click learnt from the same microphones at the same rate;
// another device or rate hears another click.
void MeasurementRun::PrepareEngine(int sampleRate, int device) {
  if (sampleRate != engineRate_) {
    engineRate_ = sampleRate;
    engine_ = EngineAt(sampleRate);
  } else if (device != engineDevice_) {
    engine_->Forget();
  } else {
    engine_->Reset();
  }
  engineDevice_ = device;
  summary_.reset();
  buffers_ = 0;
}

void MeasurementRun::InputStarted() {
  // A start that arrives during a run closes that run first, so each Started is preceded by the
  // Stopped of the run before it.
  if (running_) End();
  running_ = true;
  PrepareEngine(input_->FrameRate(), input_->WaveDevice());
  emit Started(input_->FrameRate(), input_->WaveDevice());
}

void MeasurementRun::InputStopped() {
  if (running_) End();
}

void MeasurementRun::End() {
  // Cleared before the signals go out, so a slot that asks Running already gets false. The
  // recording is stopped before Stopped is emitted, so its file is finished by then.
  running_ = false;
  ReportRecordingFailure(recording_.Stop());
  emit Stopped(QString::fromStdString(input_->FailureText));
}

void MeasurementRun::ReportRecordingFailure(const std::string& failure) {
  if (!failure.empty()) emit RecordingFailed(QString::fromStdString(failure));
}

void MeasurementRun::Analyse(const void* buffer, int32_t bytes) {
  if (!running_) return;
  // A null or empty buffer becomes zero frames but still counts as a buffer. Bytes short of a
  // whole frame are dropped: 10 bytes give 2 frames.
  const int32_t frames = buffer != nullptr && bytes > 0 ? bytes / kBytesPerFrame : 0;
  samples_.resize(size_t(kStreamChannels) * size_t(frames));
  LoadFrames(buffer, frames, samples_.data());
  ++buffers_;
  const measure::ClickReading& reading = engine_->Analyse(samples_.data(), frames);
  // Dropped before BufferAnalysed is emitted, so a slot that asks for Summary gets one with this
  // buffer in it.
  summary_.reset();
  ReportRecordingFailure(recording_.Add(samples_.data(), frames));
  emit BufferAnalysed(reading, samples_.data(), frames);
}
