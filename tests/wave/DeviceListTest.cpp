// SPDX-License-Identifier: GPL-3.0-or-later
// The device list: the bench's and the fault device's one device, finding a
// device by number or by name, and the stderr filter that keeps the sound
// libraries' chatter off the terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/wave/Devices.h"
#include "platform/wave/LibraryChatter.h"
#include "platform/wave/Wave.h"
#include "tests/support/ListedDevice.h"

namespace wave {
namespace {

// ---- The simulated devices ----------------------------------------------------------

TEST(SimulatedDevices, BenchAndFaultDeviceListTheirOneDevice) {
  for (Backend backend : {Backend::Bench, Backend::Fault}) {
    ASSERT_TRUE(SelectBackend(backend));
    const std::vector<DeviceInfo> devices = ListDevices();
    ASSERT_EQ(devices.size(), 1u);
    const DeviceInfo& bench = devices[0];
    EXPECT_EQ(bench.number, 0u);
    EXPECT_EQ(bench.name, "Simulated bench");
    EXPECT_EQ(bench.inputChannels, 2);
    EXPECT_EQ(bench.outputChannels, 2);
    EXPECT_EQ(bench.record, FormatCheck::Supported);
    EXPECT_EQ(bench.play, FormatCheck::Supported);
    EXPECT_EQ(waveInGetNumDevs(), 1u);
    EXPECT_EQ(waveOutGetNumDevs(), 1u);

    uint32_t number = 99;
    std::string error;
    EXPECT_TRUE(FindDevice("bench", Direction::Input, &number, &error)) << error;
    EXPECT_EQ(number, 0u);
    EXPECT_FALSE(FindDevice("1", Direction::Output, &number, &error));
    EXPECT_EQ(error, "there is no device 1");
  }
}

// ---- Finding a device ---------------------------------------------------------------

using test::Device;

// A laptop with a USB sound card and a USB microphone, as PortAudio lists it
// on ALSA (device 1, the "pulse" PCM, is left out: numbers need not be dense).
const std::vector<DeviceInfo> kLaptop = {
    Device(0, "default", 32, 32),
    Device(2, "HDA Intel PCH: ALC257 Analog (hw:0,0)", 2, 2),
    Device(3, "USB Audio Device: - (hw:1,0)", 1, 2),
    Device(4, "HDA Intel PCH: HDMI 0 (hw:0,3)", 0, 8),
    Device(5, "Blue Yeti: USB Audio (hw:3,0)", 2, 0),
    Device(6, "sysdefault", 2, 2),
};

struct FindCase {
  const char* name;
  const char* text;
  Direction direction;
  int number;         // the device found, -1 for none
  const char* error;  // the whole message when none is found
  Naming naming = Naming::kTyped;
};

class FindDeviceByText : public testing::TestWithParam<FindCase> {};

TEST_P(FindDeviceByText, FindsOneDeviceOrSaysWhyNot) {
  const FindCase& c = GetParam();
  uint32_t number = 77;
  std::string error;
  const bool found = FindDevice(kLaptop, c.text, c.direction, &number, &error, c.naming);
  if (c.number >= 0) {
    EXPECT_TRUE(found) << error;
    EXPECT_EQ(number, static_cast<uint32_t>(c.number));
  } else {
    EXPECT_FALSE(found);
    EXPECT_EQ(number, 77u) << "the number was written on a failure";
    EXPECT_EQ(error, c.error);
  }
}

const FindCase kFindCases[] = {
    {"Number", "0", Direction::Input, 0, ""},
    {"NumberWithSpaces", " 3 ", Direction::Output, 3, ""},
    {"NumberLeftOut", "1", Direction::Output, -1, "there is no device 1"},
    {"NumberBeyondTheList", "4294967296", Direction::Output, -1,
     "no device is called \"4294967296\""},
    {"NumberWithoutThatDirection", "4", Direction::Input, -1,
     "device 4 (\"HDA Intel PCH: HDMI 0 (hw:0,3)\") has no input channels"},
    {"WholeName", "sysdefault", Direction::Input, 6, ""},
    {"WholeNameBeforeAPartOfAnother", "default", Direction::Output, 0, ""},
    {"NameInAnyCase", "SYSDEFAULT", Direction::Output, 6, ""},
    {"PartOfOneName", "yeti", Direction::Input, 5, ""},
    {"PartOfSeveralNames", "usb audio", Direction::Input, -1,
     "\"usb audio\" matches several devices: \"USB Audio Device: - (hw:1,0)\" (3), "
     "\"Blue Yeti: USB Audio (hw:3,0)\" (5)"},
    {"OnlyOneOfThemPlays", "usb audio", Direction::Output, 3, ""},
    {"NameWithoutThatDirection", "HDMI", Direction::Input, -1,
     "device 4 (\"HDA Intel PCH: HDMI 0 (hw:0,3)\") has no input channels"},
    {"PartThatTwoOutputsShare", "hw:0", Direction::Output, -1,
     "\"hw:0\" matches several devices: \"HDA Intel PCH: ALC257 Analog (hw:0,0)\" (2), "
     "\"HDA Intel PCH: HDMI 0 (hw:0,3)\" (4)"},
    {"UnknownName", "Scarlett", Direction::Input, -1, "no device is called \"Scarlett\""},
    {"NegativeNumberIsAName", "-1", Direction::Input, -1, "no device is called \"-1\""},
    {"Empty", "  ", Direction::Input, -1, "no device named: the name is empty"},
    // A saved name is a whole name, exactly: a device that has gone is not
    // taken for another one whose name holds it.
    {"SavedWholeName", "sysdefault", Direction::Input, 6, "", Naming::kSaved},
    {"SavedNameIsNotANumber", "3", Direction::Output, -1, "no device is called \"3\"",
     Naming::kSaved},
    {"SavedNameIsNotAPart", "Blue Yeti", Direction::Input, -1, "no device is called \"Blue Yeti\"",
     Naming::kSaved},
    {"SavedNameInAnotherCase", "SYSDEFAULT", Direction::Output, -1,
     "no device is called \"SYSDEFAULT\"", Naming::kSaved},
    {"SavedNameWithoutThatDirection", "Blue Yeti: USB Audio (hw:3,0)", Direction::Output, -1,
     "no device is called \"Blue Yeti: USB Audio (hw:3,0)\"", Naming::kSaved},
};

INSTANTIATE_TEST_SUITE_P(Table, FindDeviceByText, testing::ValuesIn(kFindCases),
                         [](const testing::TestParamInfo<FindCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- The sound libraries' chatter ----------------------------------------------------

// Standard error as a pipe for the life of the object; Take() reads what came.
class CapturedStderr {
 public:
  CapturedStderr() {
    std::fflush(stderr);
    if (::pipe(pipe_) != 0) return;
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(pipe_[1], STDERR_FILENO);
  }
  ~CapturedStderr() {
    Restore();
    ::close(pipe_[0]);
  }
  std::string Take() {
    Restore();
    std::string text;
    char chunk[4096];
    ssize_t n = 0;
    while ((n = ::read(pipe_[0], chunk, sizeof chunk)) > 0) text.append(chunk, n);
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    ::close(pipe_[1]);
    saved_ = -1;
  }
  int pipe_[2] = {-1, -1};
  int saved_ = -1;
};

TEST(LibraryChatter, OnlyTheLibrariesLinesAreDropped) {
  detail::FilterLibraryChatter();
  CapturedStderr captured;
  std::fprintf(stderr, "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM cards.pcm.rear\n");
  std::fprintf(stderr, "zerdak: our own line\n");
  // PortAudio's line in pieces, as several writes.
  std::fputs("Expr", stderr);
  std::fputs("ession 'alsa_snd_pcm_poll_descriptors_revents( self->pcm )' failed in ", stderr);
  std::fputs("'src/hostapi/alsa/pa_linux_alsa.c', line: 3665\n", stderr);
  std::fprintf(stderr, "Cannot connect to server socket err = No such file or directory\n");
  std::fprintf(stderr, "jack server is not running or cannot be started\n");
  std::fprintf(stderr, "JackShmReadWritePtr::~JackShmReadWritePtr - Init not done for -1\n");
  std::fprintf(stderr, "ALSA is not chatter, nor is Exp\n");
  std::fprintf(stderr, "Exp\n");
  std::fprintf(stderr, "two lines\nALSA lib conf.c:5180: in one write\nthe last %d\n", 3);
  std::fputs("no newline yet", stderr);
  std::fputs(", now\n", stderr);
  {
    detail::MuteLibraryChatter mute;
    std::fprintf(stderr, "anything while muted\n");
  }
  std::cerr << "ALSA lib through std::cerr is ours\n" << std::flush;
  std::fprintf(stderr, "after the mute\n");
  EXPECT_EQ(captured.Take(),
            "zerdak: our own line\n"
            "ALSA is not chatter, nor is Exp\n"
            "Exp\n"
            "two lines\n"
            "the last 3\n"
            "no newline yet, now\n"
            "ALSA lib through std::cerr is ours\n"
            "after the mute\n");
}

}  // namespace
}  // namespace wave
