// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "platform/soundfile/PlainFile.h"

namespace soundfile::detail {

// Maps the file calls onto POSIX ones: the opens and transfers leave the reason of a failure in
// errno, to be read before another call changes it, while Inspect and CloseFile return it.
// Transfers name their offset and do not move the descriptor's own position.
int OpenForReading(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

int CreateForWriting(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int Inspect(int fd, FileKind* kind, int64_t* length) {
  struct stat info {};
  // On this path `kind` and `length` keep the caller's values.
  if (::fstat(fd, &info) != 0) return errno;
  *kind = S_ISREG(info.st_mode)   ? FileKind::Plain
          : S_ISDIR(info.st_mode) ? FileKind::Folder
                                  : FileKind::Other;
  *length = static_cast<int64_t>(info.st_size);
  return 0;
}

int64_t ReadAt(int fd, void* data, size_t count, int64_t offset) {
  return ::pread(fd, data, count, static_cast<off_t>(offset));
}

int64_t WriteAt(int fd, const void* data, size_t count, int64_t offset) {
  return ::pwrite(fd, data, count, static_cast<off_t>(offset));
}

int CloseFile(int fd) {
  return ::close(fd) == 0 ? 0 : errno;
}

std::string ErrorText(int error) {
  // Made once, on the first call, and kept for the life of the program.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  if (c_locale != locale_t{}) return strerror_l(error, c_locale);
  return "error " + std::to_string(error);
}

}  // namespace soundfile::detail
