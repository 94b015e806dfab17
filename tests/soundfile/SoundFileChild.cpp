// SPDX-License-Identifier: GPL-3.0-or-later
// The sound-file tests' helper process.
//
//   soundfile_test_child read PATH     prints "<error kind> <message>" for ReadRecording(PATH)
//   soundfile_test_child create PATH   prints "opened", or "refused <error>" for a recording
//   soundfile_test_child record PATH   records the test pattern into PATH until it is killed,
//                                      printing "written <frames>" whenever the file grew
//
// read and create run as the user "nobody" when started as root, since root is
// not stopped by file permissions.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "RecordingPattern.h"
#include "platform/soundfile/RecordingWriter.h"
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

int Create(const std::string& path) {
  soundfile::RecordingWriter writer;
  if (writer.Open(path, 44100, 2)) {
    std::printf("opened\n");
  } else {
    std::printf("refused %s\n", writer.Status().error.c_str());
  }
  return 0;
}

int Record(const std::string& path) {
  soundfile::RecordingWriter writer;
  if (!writer.Open(path, 44100, 2)) {
    std::printf("refused %s\n", writer.Status().error.c_str());
    return 1;
  }
  const auto& sizes = soundfile::test::FeedSizes();
  int64_t fed = 0;
  int64_t reported = 0;
  for (size_t i = 0;; ++i) {
    const int64_t frames = sizes[i % sizes.size()];
    const auto samples = soundfile::test::PatternFrames(fed, frames, 2);
    writer.Write(samples.data(), static_cast<size_t>(frames));
    fed += frames;
    const int64_t written = writer.Status().framesWritten;
    if (written != reported) {
      std::printf("written %lld\n", static_cast<long long>(written));
      std::fflush(stdout);
      reported = written;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s read|create|record PATH\n", argv[0]);
    return 2;
  }
  const std::string command = argv[1];
  const std::string path = argv[2];
  if (command == "record") return Record(path);
  if (!DropRoot()) {
    std::fprintf(stderr, "cannot run as nobody: %s\n", std::strerror(errno));
    return 2;
  }
  if (command == "read") return Read(path);
  if (command == "create") return Create(path);
  std::fprintf(stderr, "unknown command %s\n", command.c_str());
  return 2;
}
