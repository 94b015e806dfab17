// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the raw recording of a measurement in a WAV file. The GUI thread hands
// over every recorded buffer as the device delivered it (16-bit interleaved
// frames); a thread of the writer's own writes them to disk, so that a slow disk
// never delays the plot and no sample is dropped while the disk keeps up. The
// header is rewritten after every buffer, so a file whose program was closed or
// killed mid-recording still says how many frames it holds.
//
// When writing fails (a full disk, the WAV size limit, a disk that does not keep
// up) the writer says so in its status and drops every later buffer on purpose,
// counting them; the owner keeps measuring and polls Status() or Failed().
//
// Threads: Open, Write and Stop are called on the owner's thread (the GUI
// thread; one thread throughout). Status and Failed may be called on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace soundfile {

struct WriterLimits {
  // Bytes waiting for the disk beyond this are not queued: the recording fails
  // ("the disk does not keep up") instead of eating memory. The default holds
  // about six minutes of 44100 Hz stereo.
  size_t maxQueuedBytes = size_t{64} << 20;
  // Sound data beyond this end the recording: a WAV file counts its bytes in 32
  // bits. The default leaves room for the header below 4 GiB.
  uint64_t maxDataBytes = (uint64_t{4} << 30) - (uint64_t{1} << 20);
};

struct WriterStatus {
  bool open = false;          // between a successful Open and Stop
  bool failed = false;        // writing has stopped for the reason in `error`
  std::string error;          // English; kept after Stop until the next Open
  int64_t framesFed = 0;      // handed to Write since Open
  int64_t framesWritten = 0;  // in the file, counted by its header
  int64_t framesDropped = 0;  // given up on purpose because the recording had failed
};

class RecordingWriter {
 public:
  explicit RecordingWriter(const WriterLimits& limits = {});
  // Owner's thread: Stop().
  ~RecordingWriter();
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  // Owner's thread. Creates (or empties) the file at `path` as a 16-bit PCM WAV
  // file of `channels` channels at `sampleRate` and starts the writing thread.
  // This touches the disk once, to create the file and write its header. Returns
  // false, with the reason in Status().error, when the file cannot be created or
  // the format is impossible; false without touching the status while a
  // recording is open.
  bool Open(const std::string& path, int sampleRate, int channels);

  // Owner's thread. Queues a copy of `frames` interleaved frames and returns at
  // once; it never waits for the disk. Ignored when no recording is open; once
  // the recording has failed the frames are counted as dropped.
  void Write(const int16_t* samples, size_t frames);

  // Owner's thread. Writes everything queued (waiting for the disk), finishes
  // the header, closes the file and ends the writing thread. Nothing happens when
  // no recording is open.
  void Stop();

  // Any thread. A snapshot of the recording's counters and error.
  WriterStatus Status() const;
  // Any thread. True once the recording has failed; cheap enough for every buffer.
  bool Failed() const;

 private:
  struct Shared;
  struct File;
  // Writing thread: writes queued buffers until Stop, then closes the file.
  void Run();
  // Writing thread: writes one buffer; returns the frames that reached the file.
  int64_t WriteBuffer(const int16_t* samples, int64_t frames);

  WriterLimits limits_;
  std::unique_ptr<Shared> shared_;
  std::unique_ptr<File> file_;
};

}  // namespace soundfile
