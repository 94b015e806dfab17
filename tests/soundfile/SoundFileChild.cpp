// The sound-file tests' helper process.
//
//   soundfile_test_child read PATH     prints "<error kind> <message>" for ReadRecording(PATH)
//
// It runs as the user "nobody" when started as root, since root is not stopped
// by file permissions.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/soundfile/SoundFile.h"

namespace {

constexpr uid_t kNobody = 65534;

bool DropRoot() {
  if (::geteuid() != 0) return true;
  return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

int Read(const std::string& path) {
  const soundfile::ReadResult result = soundfile::ReadRecording(path);
  std::printf("%d %s\n", static_cast<int>(result.error), result.message.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s read PATH\n", argv[0]);
    return 2;
  }
  const std::string command = argv[1];
  const std::string path = argv[2];
  if (!DropRoot()) {
    std::fprintf(stderr, "cannot run as nobody: %s\n", std::strerror(errno));
    return 2;
  }
  if (command == "read") return Read(path);
  std::fprintf(stderr, "unknown command %s\n", command.c_str());
  return 2;
}
