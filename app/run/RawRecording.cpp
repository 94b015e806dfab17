// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run/RawRecording.h"

// Runs one recording at a time on a soundfile writer: Start opens it, Add feeds it and Stop
// finishes it. The writer is kept after Stop so that Status can still answer. A write failure is
// returned once per recording, by whichever of Add and Stop meets it first.
bool RawRecording::Start(const std::string& path, int sampleRate, std::string* error,
                         const soundfile::WriterLimits& limits) {
  if (active_) {
    if (error) *error = "a raw recording is running already";
    return false;
  }
  path_ = path;
  reported_ = false;
  writer_ = std::make_unique<soundfile::RecordingWriter>(limits);
  active_ = writer_->Open(path, sampleRate, 2);
  if (!active_ && error) *error = writer_->Status().error;
  return active_;
}

std::string RawRecording::Add(const int16_t* interleaved, int32_t frames) {
  if (!active_ || frames <= 0) return "";
  writer_->Write(interleaved, static_cast<size_t>(frames));
  return TakeFailure();
}

std::string RawRecording::Stop() {
  if (!active_) return "";
  writer_->Stop();
  active_ = false;
  return TakeFailure();
}

soundfile::WriterStatus RawRecording::Status() const {
  return writer_ ? writer_->Status() : soundfile::WriterStatus{};
}

std::string RawRecording::TakeFailure() {
  // Needs a writer; Add and Stop ensure that by returning early unless a recording is active.
  if (reported_ || !writer_->Failed()) return "";
  reported_ = true;
  return writer_->Status().error;
}
