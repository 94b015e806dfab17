// SPDX-License-Identifier: GPL-3.0-or-later
// libsndfile's virtual I/O over a file descriptor that this object owns. Going
// through our own calls instead of sf_open_fd lets the reader see whether the
// library ran into the end of the file while it parsed a header (a file cut
// short), and lets the writer keep the errno of a failed write, whose text we
// give in English whatever the locale.
//
// Threads: one object is used by one thread at a time.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>

namespace soundfile::detail {

class DescriptorIo {
 public:
  // Takes `fd` (open for reading, or for writing on an empty file) and closes it
  // when destroyed. `length` is the file's length in bytes.
  DescriptorIo(int fd, int64_t length);
  ~DescriptorIo();
  DescriptorIo(const DescriptorIo&) = delete;
  DescriptorIo& operator=(const DescriptorIo&) = delete;

  // sf_open_virtual on this file. On failure returns null with libsndfile's
  // error code (SF_ERR_...) and text in `code` and `text`. libsndfile keeps the
  // error of a failed open in one process-wide variable, so opens through here
  // are serialised to read it back safely.
  SNDFILE* Open(int mode, SF_INFO* info, int* code, std::string* text);

  // Reads up to `count` bytes at the current position and moves past them;
  // returns the number read (fewer at the end of the file or on an error).
  int64_t ReadBytes(void* data, int64_t count);
  // Writes `count` bytes at the current position; returns the number written.
  int64_t WriteBytes(const void* data, int64_t count);
  // Moves to `offset` from SEEK_SET, SEEK_CUR or SEEK_END; -1 if it would lie
  // before the start.
  int64_t SeekTo(int64_t offset, int whence);

  int64_t Length() const { return length_; }
  // True once a read has asked for bytes up to or beyond the end of the file.
  bool ReachedEnd() const { return reachedEnd_; }
  void ForgetReachedEnd() { reachedEnd_ = false; }
  // The errno of the last failed read or write, 0 when none failed.
  int LastError() const { return lastError_; }
  // Closes the descriptor now; returns the errno of a failing close, else 0.
  int Close();

 private:
  static SF_VIRTUAL_IO* Callbacks();
  static sf_count_t GetLength(void* self);
  static sf_count_t Seek(sf_count_t offset, int whence, void* self);
  static sf_count_t Read(void* data, sf_count_t count, void* self);
  static sf_count_t Write(const void* data, sf_count_t count, void* self);
  static sf_count_t Tell(void* self);

  int fd_;
  int64_t length_;
  int64_t position_ = 0;
  bool reachedEnd_ = false;
  int lastError_ = 0;
};

}  // namespace soundfile::detail
