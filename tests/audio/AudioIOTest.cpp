// SPDX-License-Identifier: GPL-3.0-or-later
// The stream base: start values, property clamps and read-backs, the derived
// wave format, header and buffer memory and its failure texts.
#include <gtest/gtest.h>

#include <QObject>
#include <cstring>
#include <stdexcept>

#include "audio/AudioIO.h"

namespace {

// Makes the allocations chosen by a predicate fail while it lives.
class FailAllocations {
 public:
  // The hook belongs to the class, not to one stream, so the guard must stand before the TAudioIO
  // whose constructor is meant to fail. The predicate gets the size of a request in bytes and
  // returns true to make it fail.
  explicit FailAllocations(std::function<bool(std::size_t)> Predicate) {
    TAudioIO::AllocationFailureHook = std::move(Predicate);
  }
  // Clears the hook instead of restoring an earlier one, so two guards must not overlap. Counters
  // that a predicate captures by reference have to be declared before the guard, so that they
  // outlive it.
  ~FailAllocations() { TAudioIO::AllocationFailureHook = nullptr; }
};

// Requests carry no kind, only a size; this size is how the predicates below tell a header from a
// buffer.
constexpr std::size_t kHeaderBytes = sizeof(wave::WAVEHDR);

// The size checks together pin AlignedSize to the largest whole number of frames within
// NominalSize. With 1001 bytes and 4-byte frames, 1000 passes, while 996 fails because 996 + 4 is
// not above 1001.
void ExpectFormatConsistent(const TAudioIO& io) {
  const wave::WAVEFORMATEX& f = io.PcmFormat;
  EXPECT_EQ(f.wFormatTag, wave::WAVE_FORMAT_PCM);
  EXPECT_EQ(f.nBlockAlign, f.wBitsPerSample / 8 * f.nChannels);
  EXPECT_EQ(f.nAvgBytesPerSec, f.nBlockAlign * f.nSamplesPerSec);
  EXPECT_EQ(io.AlignedSize % f.nBlockAlign, 0);
  EXPECT_LE(io.AlignedSize, io.NominalSize);
  EXPECT_GT(io.AlignedSize + f.nBlockAlign, io.NominalSize);
  EXPECT_EQ(f.cbSize, 0);
}

TEST(AudioIO, StartValues) {
  QObject owner;
  TAudioIO io(&owner);
  EXPECT_EQ(io.parent(), &owner);
  EXPECT_EQ(io.BufferSize(), 8192);
  EXPECT_EQ(io.NumBuffers(), 4);
  EXPECT_EQ(io.FrameRate(), 22050);
  EXPECT_FALSE(io.Stereo());
  EXPECT_EQ(io.Quantization(), 16);
  EXPECT_EQ(io.WaveDevice(), -1);
  EXPECT_FALSE(io.OnStart());
  EXPECT_FALSE(io.OnStop());
  EXPECT_EQ(io.PcmFormat.nBlockAlign, 2);
  // 22050 frames a second of 2 bytes each, mono at 16 bits.
  EXPECT_EQ(io.PcmFormat.nAvgBytesPerSec, 44100u);
  EXPECT_EQ(io.NominalSize, 8192);
  EXPECT_FALSE(io.Running);
  EXPECT_FALSE(io.FPaused);
  EXPECT_TRUE(io.FailureText.empty());
  ExpectFormatConsistent(io);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(io.Headers[i], nullptr);
    ASSERT_NE(io.Buffers[i], nullptr);
    EXPECT_EQ(io.Headers[i]->lpData, io.Buffers[i]);
    EXPECT_EQ(io.Headers[i]->dwFlags, 0u);
  }
  EXPECT_EQ(io.BufferCapacity, 8192);
  // Every byte of every buffer is usable (ASan checks the bounds).
  for (int i = 0; i < 4; ++i) std::memset(io.Buffers[i], 0x55, 8192);
}

// A written size is first raised to at least 512 and then cut to whole frames: 1003 with 2-byte
// frames gives 1002, and -5 gives 512.
TEST(AudioIO, BufferSizeReadsBackWholeFrames) {
  struct Case {
    bool stereo;
    uint16_t bits;
    int32_t written;
    int32_t expected;
  };
  const Case cases[] = {
      {true, 16, 100, 512},    {true, 16, 1001, 1000}, {false, 8, 1001, 1001},
      {false, 16, 1001, 1000}, {true, 8, 1003, 1002},  {true, 16, 16384, 16384},
      {false, 8, -5, 512},     {true, 16, 512, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "stereo " << c.stereo << " bits " << c.bits << " size " << c.written);
    TAudioIO io(nullptr);
    // The format goes first because only the size write allocates; in the other order
    // BufferCapacity would still reflect the old frame size.
    io.SetStereo(c.stereo);
    io.SetQuantization(c.bits);
    io.SetBufferSize(c.written);
    EXPECT_EQ(io.BufferSize(), c.expected);
    // The nominal size keeps the request after the lower limit but before the cut to frames, so
    // 1001 stays 1001 here even where BufferSize reads 1000.
    EXPECT_EQ(io.NominalSize, c.written < 512 ? 512 : c.written);
    EXPECT_EQ(io.BufferCapacity, c.expected);
    ExpectFormatConsistent(io);
    for (int i = 0; i < io.NumBuffers(); ++i) {
      ASSERT_NE(io.Buffers[i], nullptr);
      EXPECT_EQ(io.Headers[i]->lpData, io.Buffers[i]);
      std::memset(io.Buffers[i], 0, static_cast<std::size_t>(c.expected));
    }
  }
}

TEST(AudioIO, NumBuffersIsLimitedToTwoToFour) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 2}, {1, 2}, {2, 2},   {3, 3},
                                               {4, 4}, {5, 4}, {100, 4}, {-7, 2}};
  for (const auto& [written, expected] : cases) {
    SCOPED_TRACE(written);
    TAudioIO io(nullptr);
    io.SetNumBuffers(written);
    EXPECT_EQ(io.NumBuffers(), expected);
  }
}

// Anything up to 8 becomes 8 and anything above becomes 16, so 9 already counts as 16 and 24 is
// brought down.
TEST(AudioIO, QuantizationIsEightOrSixteen) {
  const std::pair<uint16_t, uint16_t> cases[] = {{0, 8},   {8, 8},   {9, 16},
                                                 {12, 16}, {16, 16}, {24, 16}};
  for (const auto& [written, expected] : cases) {
    SCOPED_TRACE(written);
    TAudioIO io(nullptr);
    io.SetQuantization(written);
    EXPECT_EQ(io.Quantization(), expected);
    ExpectFormatConsistent(io);
  }
}

TEST(AudioIO, MeasurementSettingsGiveFourByteFrames) {
  TAudioIO io(nullptr);
  // The order in which the measurement window applies them.
  io.SetBufferSize(16384);
  // Rate and channels may follow the size here without losing bytes, since 16384 is a multiple of
  // the final 4-byte frame and holds 4096 of them.
  io.SetFrameRate(44100);
  io.SetStereo(true);
  io.SetWaveDevice(0);
  EXPECT_EQ(io.PcmFormat.nBlockAlign, 4);
  EXPECT_EQ(io.PcmFormat.nAvgBytesPerSec, 176400u);
  EXPECT_EQ(io.PcmFormat.nChannels, 2);
  EXPECT_TRUE(io.Stereo());
  EXPECT_EQ(io.BufferSize(), 16384);
  EXPECT_EQ(io.BufferSize() / io.PcmFormat.nBlockAlign, 4096);
  EXPECT_EQ(io.WaveDevice(), 0);
  ExpectFormatConsistent(io);
}

TEST(AudioIO, NegativeFrameRateThrowsAndLeavesTheFormat) {
  TAudioIO io(nullptr);
  io.SetFrameRate(44100);
  io.SetStereo(true);
  // A copy of the whole structure lets the comparison below catch a throw that comes after some
  // derived field has already changed.
  const wave::WAVEFORMATEX before = io.PcmFormat;
  EXPECT_THROW(io.SetFrameRate(-1), std::out_of_range);
  EXPECT_EQ(io.FrameRate(), 44100);
  EXPECT_EQ(std::memcmp(&before, &io.PcmFormat, sizeof before), 0);
  io.SetFrameRate(0);  // zero is allowed
  EXPECT_EQ(io.FrameRate(), 0);
  EXPECT_EQ(io.PcmFormat.nAvgBytesPerSec, 0u);
}

// A format write only recomputes the size; growing frames shrink it, and the
// buffers stay as large as they were allocated.
TEST(AudioIO, FormatWriteRecomputesSizeWithoutReallocating) {
  TAudioIO io(nullptr);
  io.SetQuantization(8);
  io.SetBufferSize(1001);  // mono 8-bit: 1001
  char* first = io.Buffers[0];
  io.SetStereo(true);
  io.SetQuantization(16);
  // The 1001 bytes asked for hold 250 whole frames of 4 bytes.
  EXPECT_EQ(io.BufferSize(), 1000);
  EXPECT_EQ(io.Buffers[0], first);
  EXPECT_EQ(io.BufferCapacity, 1001);
  io.SetQuantization(8);
  io.SetStereo(false);
  // Back at 1-byte frames the full 1001 returns, because the size is derived from the remembered
  // request and not from the 1000 read in between.
  EXPECT_EQ(io.BufferSize(), 1001);
}

TEST(AudioIO, ResetHeadersArmsEverySlotOfTheRing) {
  TAudioIO io(nullptr);
  io.SetNumBuffers(3);
  // All four headers are spoiled although the ring has three, so the untouched fourth shows where
  // the reset stops. It also needs the fourth header to stay allocated when the count is lowered.
  for (int i = 0; i < 4; ++i) {
    io.Headers[i]->dwFlags = 0xFF;
    io.Headers[i]->dwBytesRecorded = 7;
    io.Headers[i]->dwUser = 9;
    io.Headers[i]->dwLoops = 3;
    io.Headers[i]->dwBufferLength = 1;
  }
  io.ResetHeaders();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(io.Headers[i]->lpData, io.Buffers[i]);
    // The length comes from the current buffer size, here the initial 8192, and replaces the 1
    // written above.
    EXPECT_EQ(io.Headers[i]->dwBufferLength, 8192u);
    EXPECT_EQ(io.Headers[i]->dwFlags, 0u);
    EXPECT_EQ(io.Headers[i]->dwBytesRecorded, 0u);
    EXPECT_EQ(io.Headers[i]->dwUser, 0u);
    EXPECT_EQ(io.Headers[i]->dwLoops, 0u);
    EXPECT_EQ(io.Headers[i]->lpNext, nullptr);
  }
  EXPECT_EQ(io.Headers[3]->dwFlags, 0xFFu);  // not in the ring
}

TEST(AudioIO, HaltsOfTheBaseClearTheFlags) {
  TAudioIO io(nullptr);
  io.Running = true;
  io.Feeding = true;
  io.HaltAfterQueued();
  // The gentle halt only ends the feeding; Running stays set until something else clears it,
  // whereas HaltNow drops both at once.
  EXPECT_TRUE(io.Running);
  EXPECT_FALSE(io.Feeding);
  // Set again so that the check after HaltNow does not pass on the value left by the first halt.
  io.Feeding = true;
  io.HaltNow();
  EXPECT_FALSE(io.Running);
  EXPECT_FALSE(io.Feeding);
}

// Each round lets a different header request fail. With failing at 2, the first two headers
// succeed and must be given back, which the null checks on both pointer arrays show.
TEST(AudioIO, HeaderAllocationFailureFreesEveryHeader) {
  for (int failing = 0; failing < 4; ++failing) {
    SCOPED_TRACE(failing);
    int headerCalls = 0;
    // The size test comes first, so requests of other sizes do not advance the counter.
    FailAllocations fail(
        [&](std::size_t bytes) { return bytes == kHeaderBytes && headerCalls++ == failing; });
    TAudioIO io(nullptr);
    EXPECT_EQ(io.FailureText, "Error allocating wave header memory");
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(io.Headers[i], nullptr);
      EXPECT_EQ(io.HeaderBlocks[i], nullptr);
    }
  }
}

TEST(AudioIO, BufferAllocationFailureFreesEveryBuffer) {
  int bufferCalls = 0;
  // The third buffer request fails after two have succeeded, so the constructor has to undo a
  // partly filled set.
  FailAllocations fail(
      [&](std::size_t bytes) { return bytes != kHeaderBytes && ++bufferCalls == 3; });
  TAudioIO io(nullptr);
  EXPECT_EQ(io.FailureText, "Error allocating wave buffer memory");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(io.Buffers[i], nullptr);
    EXPECT_EQ(io.BufferBlocks[i], nullptr);
    ASSERT_NE(io.Headers[i], nullptr);
    // The headers outlive the failed buffers, so their data pointers must be null and not point at
    // freed memory.
    EXPECT_EQ(io.Headers[i]->lpData, nullptr);
  }
  // A later BufferSize write that succeeds allocates them again; the text stays.
  TAudioIO::AllocationFailureHook = nullptr;
  // The hook is already cleared by hand at this point; the guard's destructor merely clears it
  // once more.
  io.SetBufferSize(4096);
  for (int i = 0; i < 4; ++i) EXPECT_NE(io.Buffers[i], nullptr);
  EXPECT_EQ(io.FailureText, "Error allocating wave buffer memory");
}

TEST(AudioIO, BufferSizeWriteThatFailsLeavesNoBuffers) {
  TAudioIO io(nullptr);
  // Installed after construction, so the stream starts with a full set of buffers. Matching 2048
  // exactly makes each new buffer request fail, as 2048 is already a whole number of 2-byte
  // frames.
  FailAllocations fail([](std::size_t bytes) { return bytes == 2048; });
  io.SetBufferSize(2048);
  // The new size is kept even though its memory could not be had, so a valid BufferSize does not
  // prove that buffers exist; check the pointers.
  EXPECT_EQ(io.BufferSize(), 2048);
  EXPECT_EQ(io.FailureText, "Error allocating wave buffer memory");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(io.Buffers[i], nullptr);
}

TEST(AudioIO, ErrorTextsComeFromTheLayer) {
  const wave::MMRESULT codes[] = {wave::MMSYSERR_ERROR, wave::MMSYSERR_BADDEVICEID,
                                  wave::MMSYSERR_ALLOCATED, wave::WAVERR_BADFORMAT,
                                  wave::MMSYSERR_DEVICEGONE};
  for (wave::MMRESULT code : codes) {
    SCOPED_TRACE(code);
    char text[256] = {};
    ASSERT_EQ(wave::waveOutGetErrorTextA(code, text, sizeof text), wave::MMSYSERR_NOERROR);
    // The helper must pass on the layer's text unchanged, so the expected value is fetched from
    // the layer at run time and not written out here.
    EXPECT_EQ(DescribeOutputError(code), std::string(text));
    EXPECT_FALSE(DescribeOutputError(code).empty());
    char inText[256] = {};
    ASSERT_EQ(wave::waveInGetErrorTextA(code, inText, sizeof inText), wave::MMSYSERR_NOERROR);
    EXPECT_EQ(DescribeInputError(code), std::string(inText));
    // At most 255 characters, which is what a 256-byte text buffer holds beside its terminating
    // null.
    EXPECT_LE(DescribeInputError(code).size(), 255u);
  }
  // A code the layer does not know still gets a readable text.
  EXPECT_FALSE(DescribeOutputError(0xBADC0DEu).empty());
  EXPECT_FALSE(DescribeInputError(0xBADC0DEu).empty());
}

}  // namespace
