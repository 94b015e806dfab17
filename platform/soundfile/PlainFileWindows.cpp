// SPDX-License-Identifier: GPL-3.0-or-later
// The C runtime's descriptors, opened by wide-character path and in binary
// mode. Windows has no pread or pwrite: a seek and a read or write do the same
// for a descriptor that only one thread uses at a time.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/soundfile/PlainFile.h"

namespace soundfile::detail {

namespace {

// `path` as UTF-16; empty (with errno EINVAL) if it is not valid UTF-8.
std::wstring Wide(const std::string& path) {
  if (path.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                       static_cast<int>(path.size()), nullptr, 0);
  if (size <= 0) {
    errno = EINVAL;
    return {};
  }
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                      wide.data(), size);
  return wide;
}

int OpenWide(const std::string& path, int flags) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) {
    if (path.empty()) errno = ENOENT;
    return -1;
  }
  const int fd = ::_wopen(wide.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  // Windows refuses to open a folder as a file; say what it is, as Linux does.
  if (fd < 0 && errno == EACCES) {
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      errno = EISDIR;
    }
  }
  return fd;
}

}  // namespace

int OpenForReading(const std::string& path) {
  return OpenWide(path, _O_RDONLY);
}

int CreateForWriting(const std::string& path) {
  return OpenWide(path, _O_WRONLY | _O_CREAT | _O_TRUNC);
}

int Inspect(int fd, FileKind* kind, int64_t* length) {
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0) return errno;
  *kind = (info.st_mode & _S_IFMT) == _S_IFREG   ? FileKind::Plain
          : (info.st_mode & _S_IFMT) == _S_IFDIR ? FileKind::Folder
                                                 : FileKind::Other;
  *length = static_cast<int64_t>(info.st_size);
  return 0;
}

int64_t ReadAt(int fd, void* data, size_t count, int64_t offset) {
  if (::_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return ::_read(fd, data, static_cast<unsigned>(count > INT_MAX ? INT_MAX : count));
}

int64_t WriteAt(int fd, const void* data, size_t count, int64_t offset) {
  if (::_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return ::_write(fd, data, static_cast<unsigned>(count > INT_MAX ? INT_MAX : count));
}

int CloseFile(int fd) {
  return ::_close(fd) == 0 ? 0 : errno;
}

std::string ErrorText(int error) {
  // The C runtime keeps the text per thread.
  return std::strerror(error);
}

}  // namespace soundfile::detail
