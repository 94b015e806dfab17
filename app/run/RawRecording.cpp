// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run/RawRecording.h"

bool RawRecording::Start(const std::string& path, int sampleRate, std::string* error) {
  path_ = path;
  reported_ = false;
  active_ = writer_.Open(path, sampleRate, 2);
  if (!active_ && error) *error = writer_.Status().error;
  return active_;
}

std::string RawRecording::Add(const int16_t* interleaved, int32_t frames) {
  if (!active_ || frames <= 0) return "";
  writer_.Write(interleaved, static_cast<size_t>(frames));
  return TakeFailure();
}

std::string RawRecording::Stop() {
  if (!active_) return "";
  writer_.Stop();
  active_ = false;
  return TakeFailure();
}

std::string RawRecording::TakeFailure() {
  if (reported_ || !writer_.Failed()) return "";
  reported_ = true;
  return writer_.Status().error;
}
