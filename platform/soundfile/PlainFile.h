// SPDX-License-Identifier: GPL-3.0-or-later
// The few file calls the sound-file code makes, on file descriptors, with
// UTF-8 paths on every system: POSIX calls on Linux, the C runtime's
// wide-character calls on Windows (where a path like "Messung Schüler ä.wav"
// must not go through the ANSI code page). Failures set errno, as the POSIX
// calls do. Internal to platform/soundfile.
//
// Threads: any; one descriptor is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace soundfile::detail {

// What a descriptor refers to.
enum class FileKind { Plain, Folder, Other };

// Opens an existing file for reading without blocking on a pipe or a device;
// -1 (with errno) if it cannot be opened.
int OpenForReading(const std::string& path);
// Creates `path`, or empties it, for writing; -1 (with errno) on failure.
int CreateForWriting(const std::string& path);
// What `fd` refers to and its length in bytes; 0, or the errno of a failure.
int Inspect(int fd, FileKind* kind, int64_t* length);
// Reads or writes at most `count` bytes at `offset`: the number done, 0 at the
// end of the file, -1 with errno on a failure (EINTR included).
int64_t ReadAt(int fd, void* data, size_t count, int64_t offset);
int64_t WriteAt(int fd, const void* data, size_t count, int64_t offset);
// Closes `fd`; 0, or the errno of a failing close.
int CloseFile(int fd);

// The system's text for errno value `error` in English whatever the
// language, e.g. "No space left on device": on Linux the C locale's messages
// (whatever LC_MESSAGES says), on Windows the C runtime's, which are English.
std::string ErrorText(int error);

}  // namespace soundfile::detail
