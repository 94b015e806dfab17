// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/soundfile/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/soundfile/DescriptorIo.h"
#include "platform/soundfile/PlainFile.h"
#include "platform/soundfile/Texts.h"

namespace soundfile {

namespace {

using detail::ByteSize;
using detail::DescriptorIo;
using detail::ErrorText;
using detail::Quoted;

// Reads a whole two-channel file into memory as floats, or tells in a ReadResult why it cannot.
// The steps run in order of cost: open a plain file, compare its first bytes, let libsndfile parse
// the header, check the layout, then decode chunk by chunk. The first step that fails fills in the
// error and ends the run. One DescriptorIo serves all of them, because its errno and end-of-file
// flag tell an unreadable file from a truncated or a damaged one.
constexpr sf_count_t kChunkFrames = 16384;
// AppendFrames has left and right written out, so this number cannot be changed alone.
constexpr int kChannels = 2;
// Compressed files hold more frames than bytes; memory for more than this many
// frames per byte of file is not reserved ahead on the word of a header.
constexpr int64_t kReserveFramesPerByte = 16;

// The first bytes of the containers read: WAV (RIFF, RIFX, RF64), Sony Wave64,
// AIFF, FLAC and Ogg. Anything else is not handed to libsndfile at all, which
// also keeps its MPEG probe (and mpg123's chatter on stderr) away from
// arbitrary bytes.
constexpr std::array<const char*, 7> kSignatures = {"RIFF", "RIFX", "RF64", "riff",
                                                    "FORM", "fLaC", "OggS"};
// Must equal the length of the entries in kSignatures, as CheckSignature compares up to this many
// bytes of each.
constexpr size_t kSignatureBytes = 4;
constexpr const char* kHeaderCutShort =
    " is cut short: the file ends before its header is complete";

// Starts from a fresh result, so assigning it over an older one also discards the frames gathered
// there.
ReadResult Failure(ReadError error, const std::string& message) {
  ReadResult result;
  result.error = error;
  result.message = message;
  return result;
}

ReadResult FolderFailure(const std::string& path) {
  return Failure(ReadError::NotReadable, Quoted(path) + " is a folder, not a sound file");
}

// Opens `path` as a plain file for reading; null with `failure` set otherwise.
std::unique_ptr<DescriptorIo> OpenPlainFile(const std::string& path, ReadResult* failure) {
  const int fd = detail::OpenForReading(path);
  if (fd < 0) {
    // Copied at once, since building the messages may change errno.
    const int error = errno;
    // ENOTDIR comes from a path that goes through a file, such as "a.wav/b.wav"; nothing can exist
    // there.
    if (error == ENOENT || error == ENOTDIR) {
      *failure = Failure(ReadError::Missing, Quoted(path) + " does not exist");
    } else if (error == EISDIR) {
      *failure = FolderFailure(path);
    } else {
      *failure =
          Failure(ReadError::NotReadable, Quoted(path) + " cannot be read: " + ErrorText(error));
    }
    return nullptr;
  }
  detail::FileKind kind = detail::FileKind::Other;
  int64_t length = 0;
  const int statError = detail::Inspect(fd, &kind, &length);
  // Linux opens a folder for reading without complaint, so a folder is often recognised only here
  // and not by EISDIR above.
  if (statError != 0 || kind != detail::FileKind::Plain) {
    // No DescriptorIo owns the descriptor yet, so it has to be closed by hand on this path.
    detail::CloseFile(fd);
    if (statError != 0) {
      *failure = Failure(ReadError::NotReadable,
                         Quoted(path) + " cannot be read: " + ErrorText(statError));
    } else if (kind == detail::FileKind::Folder) {
      *failure = FolderFailure(path);
    } else {
      // A pipe or a device could block or never end.
      *failure = Failure(ReadError::NotReadable, Quoted(path) + " is not a plain file");
    }
    return nullptr;
  }
  return std::make_unique<DescriptorIo>(fd, length);
}

// Refuses, before libsndfile sees it, a file that does not start like one of
// the containers read.
bool CheckSignature(const std::string& path, DescriptorIo& io, ReadResult* failure) {
  // Tested first, because reading 0 bytes from an empty file would look like a read failure below.
  if (io.Length() == 0) {
    *failure = Failure(ReadError::NotSound, Quoted(path) + " is empty, not a sound file");
    return false;
  }
  std::array<char, kSignatureBytes> start{};
  const int64_t got = io.ReadBytes(start.data(), kSignatureBytes);
  // libsndfile must find the file at byte 0 with the flag cleared. A file of four bytes or fewer
  // sets the flag in this short read, and OpenFailure would take that for a header cut short.
  io.SeekTo(0, SEEK_SET);
  io.ForgetReachedEnd();
  if (got <= 0) {
    // A read that returns 0 although the length was not 0 leaves no errno; EIO is reported for it.
    const int error = io.LastError() != 0 ? io.LastError() : EIO;
    *failure =
        Failure(ReadError::NotReadable, Quoted(path) + " cannot be read: " + ErrorText(error));
    return false;
  }
  for (const char* signature : kSignatures) {
    // Only the bytes that were read are compared. A file holding just "RI" matches "RIFF" that far
    // and is reported as truncated, while "XY" matches nothing and is not a sound file.
    if (std::memcmp(start.data(), signature, static_cast<size_t>(got)) != 0) continue;
    if (got == static_cast<int64_t>(kSignatureBytes)) return true;
    *failure = Failure(ReadError::Truncated, Quoted(path) + kHeaderCutShort);
    return false;
  }
  *failure = Failure(ReadError::NotSound, Quoted(path) +
                                              " is not a sound file that can be read "
                                              "(WAV, FLAC, Ogg or AIFF)");
  return false;
}

ReadResult OpenFailure(const std::string& path, const DescriptorIo& io, int code,
                       const std::string& text) {
  const std::string says = " (libsndfile: " + text + ")";
  // The order matters: a failed read or an early end of the file can make libsndfile report almost
  // any code, so both are asked about before the code is looked at.
  if (io.LastError() != 0) {
    return Failure(ReadError::NotReadable,
                   Quoted(path) + " cannot be read: " + ErrorText(io.LastError()));
  }
  // The header is parsed up to the end of the file and still incomplete.
  if (io.ReachedEnd()) {
    return Failure(ReadError::Truncated, Quoted(path) + kHeaderCutShort + says);
  }
  if (code == SF_ERR_UNRECOGNISED_FORMAT) {
    return Failure(ReadError::NotSound,
                   Quoted(path) + " is not a sound file that can be read" + says);
  }
  if (code == SF_ERR_UNSUPPORTED_ENCODING) {
    return Failure(ReadError::Unsupported,
                   Quoted(path) + " uses an encoding that cannot be read" + says);
  }
  return Failure(ReadError::Damaged, Quoted(path) + " is damaged" + says);
}

// A container that passes CheckSignature, WAV for one, can still carry MPEG data, so the encoding
// has to be checked after the open as well.
bool IsMpeg(int format) {
  const int subtype = format & SF_FORMAT_SUBMASK;
  return subtype == SF_FORMAT_MPEG_LAYER_I || subtype == SF_FORMAT_MPEG_LAYER_II ||
         subtype == SF_FORMAT_MPEG_LAYER_III;
}

// A frame takes 8 bytes, two floats of 4, so a limit of 800 bytes allows 100 frames. The cap keeps
// a huge limit from turning negative in the cast.
int64_t MaxFrames(const ReadLimits& limits) {
  return static_cast<int64_t>(
      std::min<uint64_t>(limits.maxSampleBytes / (kChannels * sizeof(float)), INT64_MAX));
}

std::string TooLargeMessage(const std::string& path, int64_t frames, const ReadLimits& limits) {
  return Quoted(path) + " is too large: " + std::to_string(frames) + " frames would need " +
         ByteSize(static_cast<uint64_t>(frames) * kChannels * sizeof(float)) +
         ", more than the limit of " + ByteSize(limits.maxSampleBytes);
}

// The frame count the header declares; -1 when the header does not say.
int64_t DeclaredFrames(const SF_INFO& info) {
  // SF_COUNT_MAX is libsndfile's value for an unknown length. The -1 needs no special case in the
  // callers: it exceeds no limit, reserves no memory and is never more than the frames read.
  return info.frames >= 0 && info.frames != SF_COUNT_MAX ? info.frames : -1;
}

// Refuses what the header says that cannot be analysed.
bool CheckLayout(const std::string& path, const SF_INFO& info, const ReadLimits& limits,
                 ReadResult* failure) {
  if (IsMpeg(info.format)) {
    *failure =
        Failure(ReadError::Unsupported,
                Quoted(path) + " holds MPEG audio, which is not read; save it as WAV or FLAC");
    return false;
  }
  if (info.channels == 1) {
    *failure = Failure(ReadError::OneChannel,
                       Quoted(path) + " has one channel only; two (left and right) are needed");
    return false;
  }
  if (info.channels > kChannels) {
    *failure = Failure(ReadError::TooManyChannels,
                       Quoted(path) + " has " + std::to_string(info.channels) +
                           " channels; only files with two channels (left and right) are read");
    return false;
  }
  // Only 0 or a negative count gets this far, which no intact header gives.
  if (info.channels < 1) {
    *failure = Failure(ReadError::Damaged, Quoted(path) + " is damaged: its header gives " +
                                               std::to_string(info.channels) + " channels");
    return false;
  }
  if (info.samplerate < kMinSampleRate || info.samplerate > kMaxSampleRate) {
    *failure = Failure(ReadError::BadSampleRate,
                       Quoted(path) + " has a sample rate of " + std::to_string(info.samplerate) +
                           " Hz; " + std::to_string(kMinSampleRate) + " to " +
                           std::to_string(kMaxSampleRate) + " Hz are read");
    return false;
  }
  const int64_t declared = DeclaredFrames(info);
  // Refused before any memory is reserved. A header that gives no count, or too small a one,
  // passes here and is held to the same limit in ReadFrames.
  if (declared > MaxFrames(limits)) {
    *failure = Failure(ReadError::TooLarge, TooLargeMessage(path, declared, limits));
    return false;
  }
  return true;
}

std::string FormatName(int format) {
  std::string name;
  // Container and encoding are looked up separately, each with the other's bits masked out, and
  // joined by a comma.
  for (int part : {format & SF_FORMAT_TYPEMASK, format & SF_FORMAT_SUBMASK}) {
    SF_FORMAT_INFO info{};
    info.format = part;
    // A part libsndfile has no name for is left out; with neither known the name is empty.
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name) continue;
    if (!name.empty()) name += ", ";
    name += info.name;
  }
  return name;
}

// Appends `frames` interleaved frames to the two channels; a sample that is not
// a finite number becomes 0 and is counted in `nonFinite`.
void AppendFrames(const float* interleaved, int64_t frames, Recording* recording,
                  int64_t* nonFinite) {
  const size_t start = recording->left.size();
  recording->left.resize(start + static_cast<size_t>(frames));
  recording->right.resize(start + static_cast<size_t>(frames));
  // Taken after the resizes, which may move the samples to other memory.
  float* left = recording->left.data() + start;
  float* right = recording->right.data() + start;
  int64_t bad = 0;
  for (int64_t i = 0; i < frames; ++i) {
    const float l = interleaved[2 * i];
    const float r = interleaved[2 * i + 1];
    const bool lFinite = std::isfinite(l);
    const bool rFinite = std::isfinite(r);
    left[i] = lFinite ? l : 0.0f;
    right[i] = rFinite ? r : 0.0f;
    // Counts samples, not frames: a frame with both sides not finite adds 2.
    bad += !lFinite + !rFinite;
  }
  *nonFinite += bad;
}

// What stopped the data early, for a warning or an error.
std::string StopReason(SNDFILE* file, const DescriptorIo& io) {
  // The errno goes first as the more exact cause; libsndfile's own error may merely follow from
  // it. An empty text means the data ended without an error.
  if (io.LastError() != 0) return ErrorText(io.LastError());
  if (sf_error(file) != SF_ERR_NO_ERROR) return std::string("libsndfile: ") + sf_strerror(file);
  return "";
}

// Reads every frame after a successful open into `result.recording`, or sets
// the error of `result`.
void ReadFrames(const std::string& path, SNDFILE* file, const SF_INFO& info, DescriptorIo& io,
                const ReadLimits& limits, ReadResult& result) {
  Recording& recording = result.recording;
  const int64_t declared = DeclaredFrames(info);
  const int64_t maxFrames = MaxFrames(limits);
  if (declared > 0) {
    // A 1000-byte file that declares a billion frames gets room for 16000 per channel. This limits
    // only the reservation; the vectors still grow if more frames really come.
    const int64_t plausible = std::max<int64_t>(io.Length(), 1) * kReserveFramesPerByte;
    const auto reserve = static_cast<size_t>(std::min(declared, plausible));
    recording.left.reserve(reserve);
    recording.right.reserve(reserve);
  }
  std::vector<float> chunk(kChunkFrames * kChannels);
  int64_t frames = 0;
  int64_t nonFinite = 0;
  // Parsing the header may have touched the end of the file already; from here on the flag speaks
  // of the sound data alone.
  io.ForgetReachedEnd();
  for (;;) {
    const sf_count_t got = sf_readf_float(file, chunk.data(), kChunkFrames);
    if (got <= 0) break;
    // Checked before appending, so the recording never grows beyond the limit. With room for 20000
    // frames, a first chunk of 16384 fits and leaves 3616, and a second full chunk is refused. The
    // subtraction cannot overflow, as `frames` never exceeds `maxFrames`.
    if (got > maxFrames - frames) {
      result =
          Failure(ReadError::TooLarge, Quoted(path) + " is too large: it holds more than " +
                                           std::to_string(maxFrames) + " frames, the limit of " +
                                           ByteSize(limits.maxSampleBytes));
      return;
    }
    AppendFrames(chunk.data(), got, &recording, &nonFinite);
    frames += got;
  }
  // Asked for while `file` is still open, since the text of its error comes from the handle.
  const std::string reason = StopReason(file, io);
  if (frames == 0) {
    // Only a header that itself says 0, with no error met, counts as an empty recording. An
    // unknown count (-1) without frames goes on to the cases below.
    if (declared == 0 && reason.empty()) {
      result = Failure(ReadError::NoFrames, Quoted(path) + " contains no sound (0 frames)");
    } else if (io.ReachedEnd() && io.LastError() == 0) {
      result =
          Failure(ReadError::Truncated,
                  Quoted(path) + " is cut short or damaged: the file ends before its first frame");
    } else {
      result = Failure(ReadError::Damaged, Quoted(path) + " is damaged: no frame could be read" +
                                               (reason.empty() ? "" : " (" + reason + ")"));
    }
    return;
  }
  // Once some frames were read, a shortfall is a warning and not an error: of 1000 declared
  // frames, the 600 that arrived are kept and the user is told.
  if (declared > frames) {
    recording.warnings.push_back("the data end after " + std::to_string(frames) + " of the " +
                                 std::to_string(declared) + " frames the header declares" +
                                 (reason.empty() ? "" : " (" + reason + ")"));
  } else if (!reason.empty()) {
    // The declared count was reached or is unknown, yet an error was met.
    recording.warnings.push_back("reading stopped after " + std::to_string(frames) + " frames (" +
                                 reason + ")");
  }
  if (nonFinite > 0) {
    recording.warnings.push_back(std::to_string(nonFinite) +
                                 " samples were not finite numbers and were set to 0");
  }
  recording.sampleRate = info.samplerate;
  recording.format = FormatName(info.format);
}

}  // namespace

ReadResult ReadRecording(const std::string& path, const ReadLimits& limits) {
  ReadResult result;
  std::unique_ptr<DescriptorIo> io = OpenPlainFile(path, &result);
  // On an early return `io`, if there is one, closes the descriptor.
  if (!io || !CheckSignature(path, *io, &result)) return result;

  SF_INFO info{};
  int code = 0;
  std::string text;
  SNDFILE* file = io->Open(SFM_READ, &info, &code, &text);
  // There is no handle to close here; `io` is still needed for its errno and flag.
  if (!file) return OpenFailure(path, *io, code, text);
  // A refused layout skips the reading but not the sf_close below.
  if (CheckLayout(path, info, limits, &result)) {
    // 16-bit and 24-bit samples come out divided by 2^15 and 2^23, exactly.
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    ReadFrames(path, file, info, *io, limits, result);
  }
  // Has to come before `io` is destroyed, because the handle keeps a pointer to it for its
  // callbacks.
  sf_close(file);
  return result;
}

}  // namespace soundfile
