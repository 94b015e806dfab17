// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the raw recording of a measurement: every recorded buffer as the device
// delivered it (both channels, 16 bits, the device's rate) goes to a WAV file,
// written off the caller's thread. A failure to write is said once, and the
// measurement goes on without the file.
//
// GUI thread (the thread that receives the recorded buffers), one thread
// throughout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/soundfile/RecordingWriter.h"

class RawRecording {
 public:
  // Creates the file, with `limits` on the writing. Returns false, with the
  // English reason in `error`, when it cannot be created or a recording runs
  // already; nothing is recorded then.
  bool Start(const std::string& path, int sampleRate, std::string* error,
             const soundfile::WriterLimits& limits = {});
  // Between a successful Start and Stop.
  bool Active() const { return active_; }

  // Queues one recorded buffer of interleaved stereo frames. Returns the reason
  // the first time writing has failed, "" otherwise.
  std::string Add(const int16_t* interleaved, int32_t frames);

  // Writes what is queued and finishes the file. Returns a failure that Add has
  // not reported yet, "" otherwise.
  std::string Stop();

  const std::string& Path() const { return path_; }
  // The latest recording's writing: frames fed and written, and a failure.
  soundfile::WriterStatus Status() const;
  // Frames in the file (after Stop: all of them).
  int64_t FramesWritten() const { return Status().framesWritten; }

 private:
  std::string TakeFailure();

  std::unique_ptr<soundfile::RecordingWriter> writer_;
  std::string path_;
  bool active_ = false;
  bool reported_ = false;
};
