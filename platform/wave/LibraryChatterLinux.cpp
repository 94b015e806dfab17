// SPDX-License-Identifier: GPL-3.0-or-later
// The stderr stream that drops the sound libraries' chatter: a stdio stream
// whose writes come here, line by line, from whichever thread prints.
#include "platform/wave/LibraryChatter.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace wave::detail {

namespace {

// How each library's lines begin: ALSA's error handler, JACK's client when no
// JACK server runs, PortAudio's failed expressions.
constexpr const char* kChatter[] = {
    "ALSA lib ",
    "Cannot connect to server ",
    "jack server is not running",
    "JackShmReadWritePtr",
    "Expression '",
};
constexpr size_t kLongestPrefix = 32;

std::atomic<int> muted{0};

void WriteAll(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(STDERR_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Whether the `length` bytes at `line` begin as one of the libraries' chatter.
bool IsLibraryChatter(const char* line, size_t length) {
  for (const char* prefix : kChatter) {
    const size_t n = std::strlen(prefix);
    if (length >= n && std::strncmp(prefix, line, n) == 0) return true;
  }
  return false;
}

// Whether some chatter prefix starts with the `length` bytes at `text`.
bool MayBecomeChatter(const char* text, size_t length) {
  for (const char* prefix : kChatter) {
    const size_t n = std::strlen(prefix);
    if (length < n && std::strncmp(prefix, text, length) == 0) return true;
  }
  return false;
}

// The line being written. The stream's own lock guards it: stdio holds that
// lock through every call that writes to the stream.
struct LineState {
  enum { Undecided, Passing, Dropping } state = Undecided;
  char start[kLongestPrefix] = {};  // the line's first bytes while undecided
  size_t held = 0;

  void Take(const char* data, size_t size) {
    while (size > 0) {
      if (state != Undecided) {
        const void* newline = std::memchr(data, '\n', size);
        const size_t n = newline ? static_cast<const char*>(newline) - data + 1 : size;
        if (state == Passing) WriteAll(data, n);
        if (newline) state = Undecided;
        data += n;
        size -= n;
        continue;
      }
      start[held++] = *data++;
      --size;
      const bool ended = start[held - 1] == '\n';
      if (IsLibraryChatter(start, held)) {
        state = ended ? Undecided : Dropping;
        held = 0;
      } else if (ended || held == kLongestPrefix || !MayBecomeChatter(start, held)) {
        WriteAll(start, held);
        state = ended ? Undecided : Passing;
        held = 0;
      }
    }
  }
};

LineState theLine;

ssize_t WriteToStderr(void*, const char* data, size_t size) {
  if (muted.load() > 0) {
    theLine = LineState{};
  } else {
    theLine.Take(data, size);
  }
  return static_cast<ssize_t>(size);
}

}  // namespace

void FilterLibraryChatter() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  cookie_io_functions_t io{};
  io.write = &WriteToStderr;
  FILE* filtered = fopencookie(nullptr, "w", io);
  if (filtered == nullptr) return;
  std::setvbuf(filtered, nullptr, _IONBF, 0);
  std::fflush(stderr);
  // The C library lets a program set stderr; the stream stays open for good.
  stderr = filtered;
}

MuteLibraryChatter::MuteLibraryChatter() {
  muted.fetch_add(1);
}

MuteLibraryChatter::~MuteLibraryChatter() {
  std::fflush(stderr);
  muted.fetch_sub(1);
}

}  // namespace wave::detail
