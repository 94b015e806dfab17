// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/soundfile/DescriptorIo.h"

#include <cerrno>
#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END
#include <limits>
#include <mutex>

#include "platform/soundfile/PlainFile.h"

namespace soundfile::detail {

namespace {

// Serves libsndfile's virtual I/O from one descriptor. The library hands the object back as an
// untyped pointer; the static callbacks turn it into a DescriptorIo again and forward to the field
// or method that does the work. The position is kept in position_, not in the descriptor, so
// SeekTo only changes a number and the transfers pass the offset along. Failures are left in
// lastError_ for the caller to ask about, since a callback can report no more than a count.
DescriptorIo& Self(void* self) {
  return *static_cast<DescriptorIo*>(self);
}

}  // namespace

DescriptorIo::DescriptorIo(int fd, int64_t length) : fd_(fd), length_(length) {}

DescriptorIo::~DescriptorIo() {
  Close();
}

int DescriptorIo::Close() {
  if (fd_ < 0) return 0;
  const int error = CloseFile(fd_);
  // Forgotten even when the close failed, so that the destructor after an explicit Close cannot
  // close a number the system has since given to another file.
  fd_ = -1;
  return error;
}

SF_VIRTUAL_IO* DescriptorIo::Callbacks() {
  // One table serves all objects; Open passes `this` beside it to tell them apart.
  static SF_VIRTUAL_IO callbacks{&GetLength, &Seek, &Read, &Write, &Tell};
  return &callbacks;
}

SNDFILE* DescriptorIo::Open(int mode, SF_INFO* info, int* code, std::string* text) {
  static std::mutex open_mutex;
  std::lock_guard<std::mutex> lock(open_mutex);
  SNDFILE* file = sf_open_virtual(Callbacks(), mode, info, this);
  if (!file) {
    *code = sf_error(nullptr);
    *text = sf_strerror(nullptr);
  }
  return file;
}

sf_count_t DescriptorIo::GetLength(void* self) {
  return Self(self).length_;
}

sf_count_t DescriptorIo::Tell(void* self) {
  return Self(self).position_;
}

sf_count_t DescriptorIo::Seek(sf_count_t offset, int whence, void* self) {
  return Self(self).SeekTo(offset, whence);
}

sf_count_t DescriptorIo::Read(void* data, sf_count_t count, void* self) {
  return Self(self).ReadBytes(data, count);
}

sf_count_t DescriptorIo::Write(const void* data, sf_count_t count, void* self) {
  return Self(self).WriteBytes(data, count);
}

int64_t DescriptorIo::SeekTo(int64_t offset, int whence) {
  int64_t base = 0;
  switch (whence) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = position_;
      break;
    case SEEK_END:
      base = length_;
      break;
    default:
      return -1;
  }
  // A damaged header can ask for any offset; one that overflows or lies before
  // the start is refused, as lseek would.
  if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) || base + offset < 0) {
    return -1;
  }
  // Past the end is allowed: a read there returns 0. With length 100, SEEK_END and -10 give 90.
  position_ = base + offset;
  return position_;
}

int64_t DescriptorIo::ReadBytes(void* data, int64_t count) {
  if (count <= 0 || fd_ < 0) return 0;
  // Set before reading, and also by a request that ends exactly at the end: position 90, length
  // 100 and count 10 set it.
  if (position_ >= length_ || count >= length_ - position_) reachedEnd_ = true;
  int64_t done = 0;
  while (done < count) {
    const int64_t n =
        ReadAt(fd_, static_cast<char*>(data) + done, static_cast<size_t>(count - done), position_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) lastError_ = errno;
    if (n <= 0) break;
    done += n;
    position_ += n;
  }
  return done;
}

int64_t DescriptorIo::WriteBytes(const void* data, int64_t count) {
  if (count <= 0 || fd_ < 0) return 0;
  int64_t done = 0;
  while (done < count) {
    const int64_t n = WriteAt(fd_, static_cast<const char*>(data) + done,
                              static_cast<size_t>(count - done), position_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero bytes written leaves no errno, so EIO stands for it and the loop ends.
      lastError_ = n < 0 ? errno : EIO;
      break;
    }
    done += n;
    position_ += n;
  }
  // Rewriting a header at the start leaves the length alone.
  if (position_ > length_) length_ = position_;
  return done;
}

}  // namespace soundfile::detail
