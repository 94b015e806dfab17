// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/soundfile/RecordingWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/soundfile/DescriptorIo.h"
#include "platform/soundfile/PlainFile.h"
#include "platform/soundfile/Texts.h"

namespace soundfile {

using detail::ByteSize;
using detail::ErrorText;
using detail::Quoted;

namespace {

constexpr int kMaxChannels = 64;
// Emptied buffers kept for reuse, so that a steady recording stops allocating.
constexpr size_t kSpareBuffers = 16;

using Buffer = std::vector<int16_t>;

}  // namespace

// What the owner's thread and the writing thread share, under `mutex`.
struct RecordingWriter::Shared {
  mutable std::mutex mutex;
  std::condition_variable wake;  // a buffer was queued, or Stop was called
  std::deque<Buffer> queue;
  std::vector<Buffer> spare;
  size_t queuedBytes = 0;
  bool accepting = false;    // Write queues; false once stopping or failed
  bool writeFailed = false;  // the writing thread drops what it takes
  bool stopping = false;
  WriterStatus status;
  std::atomic<bool> failed{false};  // status.failed, for Failed() without the lock

  // Under `mutex`: the recording fails for `error` (the first reason is kept).
  void Fail(const std::string& error) {
    accepting = false;
    if (status.failed) return;
    status.failed = true;
    status.error = error;
    failed.store(true, std::memory_order_release);
  }
};

// The open file and its thread; only the writing thread touches `io` and
// `sndfile` between Open and the end of Stop.
struct RecordingWriter::File {
  std::string path;
  int channels = 0;
  int64_t maxFrames = 0;
  int64_t framesInFile = 0;
  std::unique_ptr<detail::DescriptorIo> io;
  SNDFILE* sndfile = nullptr;
  std::thread thread;
};

RecordingWriter::RecordingWriter(const WriterLimits& limits)
    : limits_(limits), shared_(std::make_unique<Shared>()) {}

RecordingWriter::~RecordingWriter() {
  Stop();
}

bool RecordingWriter::Open(const std::string& path, int sampleRate, int channels) {
  if (file_) return false;
  auto refuse = [&](const std::string& error) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->status = WriterStatus{};
    shared_->Fail(error);
    return false;
  };
  if (channels < 1 || channels > kMaxChannels || sampleRate < 1) {
    return refuse("cannot record " + std::to_string(channels) + " channels at " +
                  std::to_string(sampleRate) + " Hz");
  }
  const int fd = detail::CreateForWriting(path);
  if (fd < 0) return refuse("cannot create " + Quoted(path) + ": " + ErrorText(errno));

  auto file = std::make_unique<File>();
  file->path = path;
  file->channels = channels;
  file->maxFrames = static_cast<int64_t>(
      std::min<uint64_t>(limits_.maxDataBytes / (sizeof(int16_t) * channels), INT64_MAX));
  file->io = std::make_unique<detail::DescriptorIo>(fd, 0);
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  int code = 0;
  std::string text;
  file->sndfile = file->io->Open(SFM_WRITE, &info, &code, &text);
  // libsndfile does not always fail an open whose header could not be written.
  if (!file->sndfile || file->io->LastError() != 0) {
    const int error = file->io->LastError();
    if (file->sndfile) sf_close(file->sndfile);
    return refuse("cannot write " + Quoted(path) + ": " +
                  (error != 0 ? ErrorText(error) : "libsndfile: " + text));
  }
  // The header follows every write, so that a killed program leaves a file
  // whose header counts the frames written so far.
  sf_command(file->sndfile, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);

  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->status = WriterStatus{};
    shared_->status.open = true;
    shared_->failed.store(false, std::memory_order_release);
    shared_->accepting = true;
    shared_->writeFailed = false;
    shared_->stopping = false;
    shared_->queuedBytes = 0;
  }
  file_ = std::move(file);
  try {
    file_->thread = std::thread(&RecordingWriter::Run, this);
  } catch (const std::system_error& e) {
    sf_close(file_->sndfile);
    file_.reset();
    return refuse(std::string("cannot start the writing thread: ") + e.what());
  }
  return true;
}

void RecordingWriter::Write(const int16_t* samples, size_t frames) {
  if (!samples || frames == 0) return;
  Shared& s = *shared_;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.status.open) return;
    s.status.framesFed += static_cast<int64_t>(frames);
    if (!s.accepting) {
      s.status.framesDropped += static_cast<int64_t>(frames);
      return;
    }
    const size_t count = frames * static_cast<size_t>(file_->channels);
    const size_t bytes = count * sizeof(int16_t);
    if (s.queuedBytes + bytes > limits_.maxQueuedBytes) {
      s.Fail("the disk does not keep up with the recording: " + ByteSize(s.queuedBytes) +
             " were waiting to be written to " + Quoted(file_->path));
      s.status.framesDropped += static_cast<int64_t>(frames);
      return;
    }
    Buffer buffer;
    if (!s.spare.empty()) {
      buffer = std::move(s.spare.back());
      s.spare.pop_back();
    }
    buffer.assign(samples, samples + count);
    s.queue.push_back(std::move(buffer));
    s.queuedBytes += bytes;
  }
  // Woken outside the lock, the writing thread does not wait for it at once.
  s.wake.notify_one();
}

void RecordingWriter::Stop() {
  if (!file_) return;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
    shared_->accepting = false;
  }
  shared_->wake.notify_one();
  file_->thread.join();
  file_.reset();
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->status.open = false;
  shared_->spare.clear();
}

WriterStatus RecordingWriter::Status() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->status;
}

bool RecordingWriter::Failed() const {
  return shared_->failed.load(std::memory_order_acquire);
}

void RecordingWriter::Run() {
  Shared& s = *shared_;
  for (;;) {
    Buffer buffer;
    bool drop = false;
    {
      std::unique_lock<std::mutex> lock(s.mutex);
      s.wake.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
      if (s.queue.empty()) break;  // stopping, and everything is written
      buffer = std::move(s.queue.front());
      s.queue.pop_front();
      drop = s.writeFailed;
    }
    const int64_t frames = static_cast<int64_t>(buffer.size()) / file_->channels;
    const int64_t written = drop ? 0 : WriteBuffer(buffer.data(), frames);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queuedBytes -= buffer.size() * sizeof(int16_t);
    s.status.framesWritten += written;
    s.status.framesDropped += frames - written;
    if (s.spare.size() < kSpareBuffers) s.spare.push_back(std::move(buffer));
  }
  // sf_close writes the header a last time; a failing close (a delayed write
  // error on some file systems) still counts.
  sf_close(file_->sndfile);
  file_->sndfile = nullptr;
  const int closeError = file_->io->Close();
  if (closeError != 0) {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.Fail("cannot finish " + Quoted(file_->path) + ": " + ErrorText(closeError));
  }
}

int64_t RecordingWriter::WriteBuffer(const int16_t* samples, int64_t frames) {
  File& f = *file_;
  const int64_t fitting = std::min(frames, f.maxFrames - f.framesInFile);
  const int64_t written = fitting > 0 ? sf_writef_short(f.sndfile, samples, fitting) : 0;
  f.framesInFile += std::max<int64_t>(written, 0);
  std::string error;
  if (written < fitting) {
    const int code = f.io->LastError();
    error = "writing " + Quoted(f.path) + " failed (" +
            (code != 0 ? ErrorText(code) : std::string(sf_strerror(f.sndfile))) +
            "); the recording stops here";
  } else if (fitting < frames) {
    error = Quoted(f.path) + " has reached the largest size of a WAV file (" +
            ByteSize(limits_.maxDataBytes) + " of sound); the recording stops here";
  }
  if (!error.empty()) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->writeFailed = true;
    shared_->Fail(error);
  }
  return std::max<int64_t>(written, 0);
}

}  // namespace soundfile
