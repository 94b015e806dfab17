// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated acoustic bench: a room with one loudspeaker and two microphones,
// run on one clock for every open bench device.
//
// Each tick the room advances the input clock from T0 to T1. The loudspeaker
// signal is the sum of the channels of every open output device, kept in a long
// history. A microphone at r metres hears g * speaker(t - D) with
// g = 0.05 * gain * level / r and D = latency + r / c frames: gain is the
// microphone's sensitivity, level the scale of the speaker response (1 for the
// ideal one). A wall adds a second path, 2 * wall - r metres long, with
// g = 0.05 * gain * level * reflect / path. The fractional part of a delay is
// applied with a windowed-sinc interpolator of kTaps taps; it needs speaker
// samples up to kHalfWidth frames ahead of t, so output is consumed that far
// ahead of the input clock. Output frame j of a device that starts at bench time
// s still sounds at exactly s + j: a device that had nothing to play picks up at
// the start of the tick in which its next buffer arrives.
//
// In a room (the classroom, or a room file) each microphone instead hears the
// loudspeaker through its impulse response: the loudspeaker signal is first
// taken onto the recording clock (latency frames behind, and, since a response
// starts room::kResponseLead frames before the emission, that many ahead), then
// convolved (Convolver.h), then scaled by gain * level. Output is consumed
// kHalfWidth + kResponseLead frames ahead then.
#include "platform/wave/Bench.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "measure/Pi.h"
#include "platform/wave/BandLimited.h"
#include "platform/wave/Device.h"
#include "platform/wave/RoomModel.h"

namespace wave::detail {

namespace {

using bench::Settings;

constexpr int kHalfWidth = kBandLimitedHalfWidth;  // interpolator half-width = free-field lookahead
constexpr int kTaps = kBandLimitedTaps;            // taps of the fractional-delay filter
constexpr int kChunk = 256;                        // frames per tick
// Output frames one tick may play: a tick's frames at the fastest playback clock
// (1 % fast; kChunk / 50 leaves room for 2 %), the largest lookahead, and rounding.
constexpr int kScratchFrames = kChunk + kChunk / 50 + kHalfWidth + room::kResponseLead + 2;
constexpr int kMaxDevices = 8;         // open devices per direction
constexpr int64_t kHistory = 1 << 20;  // speaker history, frames (power of two)
constexpr uint32_t kMinRate = 8000, kMaxRate = 192000;

constexpr int kPhases = 256;  // fractional positions tabulated for a drifting clock

// One way from the loudspeaker to a microphone: direct, or by the wall.
struct Path {
  float gain = 0;
  double delay = 0;                 // frames
  int64_t whole = 0;                // whole frames of the delay
  std::array<float, kTaps> taps{};  // mic(t) = sum over k of speaker(t - whole - 16 + k) * taps[k]
};

// A second-order filter section, transposed direct form II.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;
  double Run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// A small loudspeaker and microphone: high-pass at 150 Hz, a resonance near 3 kHz
// that rings for about a millisecond, low-pass at 8 kHz (the cookbook biquads).
constexpr int kSections = 3;
std::array<Biquad, kSections> SpeakerResponse(double rate) {
  auto section = [rate](int type, double hz, double q, double gainDb) {
    const double w = 2 * measure::kPi * std::min(hz, 0.45 * rate) / rate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2 * q), a = std::pow(10, gainDb / 40);
    double b0, b1, b2, a0, a1, a2;
    if (type == 0) {  // high-pass
      b0 = b2 = (1 + cw) / 2, b1 = -(1 + cw), a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
    } else if (type == 1) {  // peak
      b0 = 1 + alpha * a, b1 = -2 * cw, b2 = 1 - alpha * a;
      a0 = 1 + alpha / a, a1 = -2 * cw, a2 = 1 - alpha / a;
    } else {  // low-pass
      b0 = b2 = (1 - cw) / 2, b1 = 1 - cw, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
    }
    Biquad s;
    s.b0 = b0 / a0, s.b1 = b1 / a0, s.b2 = b2 / a0, s.a1 = a1 / a0, s.a2 = a2 / a0;
    return s;
  };
  return {section(0, 150, M_SQRT1_2, 0), section(1, 3000, 2.5, 12), section(2, 8000, M_SQRT1_2, 0)};
}

// The gain that makes the response's answer to the click +1, 0, -1 peak at 1, as
// the ideal response's does.
double SpeakerLevel(std::array<Biquad, kSections> response) {
  double peak = 0;
  for (int i = 0; i < 4096; ++i) {
    double v = i == 0 ? 1.0 : (i == 2 ? -1.0 : 0.0);
    for (Biquad& b : response) v = b.Run(v);
    peak = std::max(peak, std::fabs(v));
  }
  return peak > 0 ? 1.0 / peak : 1.0;
}

struct Mic {
  Path paths[2];  // direct, and the echo when there is a wall
  int pathCount = 1;
  std::array<Biquad, kSections> response;
};

class Room final : public Engine {
 public:
  Room()
      : speaker_(kHistory, 0.0f),
        scratch_(size_t{kScratchFrames} * 4),
        phaseTaps_(size_t{kPhases + 1} * kTaps) {
    // Taps for a point f = phase / kPhases past a frame: speaker(ip - 15 + j) * taps[j].
    for (int phase = 0; phase <= kPhases; ++phase) {
      const double f = double(phase) / kPhases;
      float* taps = &phaseTaps_[size_t(phase) * kTaps];
      double sum = 0;
      for (int j = 0; j < kTaps; ++j) sum += BandLimitedKernel(f + (kHalfWidth - 1) - j);
      for (int j = 0; j < kTaps; ++j)
        taps[j] = float(BandLimitedKernel(f + (kHalfWidth - 1) - j) / sum);
    }
    std::string error;
    settingsValid_ = bench::SettingsFromEnvironment(&settings_, &error);
    if (!settingsValid_) settingsError_ = error;
  }

  // ---- Engine ----
  uint32_t NumDevs(bool) override { return 1; }

  std::vector<DeviceInfo> Devices(bool) override {
    DeviceInfo device;
    device.name = "Simulated bench";
    device.hostApi = "Zerdak";
    device.inputChannels = 2;
    device.outputChannels = 2;
    const FormatCheck check = settingsValid_ ? FormatCheck::Supported : FormatCheck::Unavailable;
    device.record = check;
    device.play = check;
    return {device};
  }

  MMRESULT Open(Device& device, uint32_t number) override {
    if (!settingsValid_) {
      std::fprintf(stderr, "%s\n", settingsError_.c_str());
      return MMSYSERR_NODRIVER;
    }
    if (number != 0 && number != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
    const WAVEFORMATEX& f = device.Format();
    if (f.nChannels > 2 || f.nSamplesPerSec < kMinRate || f.nSamplesPerSec > kMaxRate) {
      return WAVERR_BADFORMAT;
    }
    if (open_ > 0 && f.nSamplesPerSec != rate_) return WAVERR_BADFORMAT;
    auto& table = device.IsOutput() ? outputs_ : inputs_;
    int free = -1;
    for (int i = 0; i < kMaxDevices && free < 0; ++i) {
      if (table[i].load() == nullptr) free = i;
    }
    if (free < 0) return MMSYSERR_ALLOCATED;
    if (open_ == 0) Restart(f.nSamplesPerSec);
    device.clock = std::numeric_limits<int64_t>::min();  // the first tick to find it starts it
    table[free].store(&device);
    ++open_;
    if (open_ == 1 && EffectiveMode() == bench::ClockMode::RealTime) StartThread();
    return MMSYSERR_NOERROR;
  }

  void Close(Device& device) override {
    auto& table = device.IsOutput() ? outputs_ : inputs_;
    for (auto& slot : table) {
      if (slot.load() == &device) slot.store(nullptr);
    }
    // A tick that picked the device up before it left its slot is still running.
    while (busy_.load()) std::this_thread::yield();
    if (--open_ == 0) StopThread();
  }

  // ---- Settings and clock (GUI thread) ----
  // Builds the room's model (while devices are open; otherwise the first open
  // does) and hands it to the clock with the settings. Models the clock let go
  // of are freed here, outside the lock.
  void Configure(const Settings& s) {
    std::unique_ptr<RoomModel> model = open_ > 0 ? BuildRoomModel(s, rate_) : nullptr;
    std::unique_ptr<RoomModel> unused, retired;
    {
      std::lock_guard<std::mutex> lock(settingsMutex_);
      settings_ = s;
      unused = std::move(pendingModel_);
      retired = std::move(retiredModel_);
      pendingModel_ = std::move(model);
      settingsVersion_.fetch_add(1);
    }
    settingsValid_ = true;
  }
  Settings Current() {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    return settings_;
  }
  void SetMode(bench::ClockMode mode) {
    if (open_ == 0) mode_ = mode;
  }
  void HoldManual(bool hold) {
    if (open_ == 0) manualHeld_ = hold;
  }
  bench::ClockMode EffectiveMode() const { return manualHeld_ ? bench::ClockMode::Manual : mode_; }
  int64_t Now() const { return now_.load(); }

  void Advance(int64_t frames) {
    if (EffectiveMode() != bench::ClockMode::Manual) return;
    while (frames > 0) {
      const int n = static_cast<int>(std::min<int64_t>(frames, kChunk));
      frames -= n;
      if (open_ == 0) {
        now_.fetch_add(n);
        continue;
      }
      Tick(n);
      int drained = 0;
      ForEachDevice([&drained](Device& d) { drained += d.DrainDone(); });
      if (drained > 0) QCoreApplication::sendPostedEvents();
    }
    QCoreApplication::sendPostedEvents();
  }

 private:
  void Restart(uint32_t rate) {
    rate_ = rate;
    std::fill(speaker_.begin(), speaker_.end(), 0.0f);
    speakerEnd_ = now_.load();
    noiseState_ = 0x9E3779B97F4A7C15ull;
    historyAnchor_ = double(now_.load());
    timeAnchor_ = now_.load();
    ratio_ = 1.0;
    // The filters and room for the new rate, before the first tick: no clock
    // runs yet, so this thread may wait for the lock and free the old room.
    std::unique_ptr<RoomModel> model = BuildRoomModel(Current(), rate);
    std::lock_guard<std::mutex> lock(settingsMutex_);
    pendingModel_.reset();
    retiredModel_.reset();
    model_ = std::move(model);
    modelFresh_ = true;
    ApplySettings(settings_, settingsVersion_.load());
  }

  void StartThread() {
    stop_.store(false);
    thread_ = std::thread([this] { RunClock(); });
  }
  void StopThread() {
    if (!thread_.joinable()) return;
    stop_.store(true);
    thread_.join();
  }

  void RunClock() {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    int64_t run = 0;
    while (!stop_.load()) {
      const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(double(run) / rate_));
      const auto current = Clock::now();
      if (current < due) {
        std::this_thread::sleep_until(due);
      } else if (current - due > std::chrono::milliseconds(200)) {
        start = current;  // far behind (a stalled machine): go on from here
        run = 0;
      }
      busy_.store(true);
      Tick(kChunk);
      busy_.store(false);
      run += kChunk;
    }
  }

  // Picks up changed settings and their room without waiting for the GUI
  // thread: while that holds the lock, the old filters serve this tick. The room
  // let go of is left to the GUI thread to free (Configure), which always does
  // before it hands over the next one.
  void RefreshFilters() {
    if (settingsVersion_.load() == seenVersion_) return;
    std::unique_lock<std::mutex> lock(settingsMutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    retiredModel_ = std::move(model_);
    model_ = std::move(pendingModel_);
    modelFresh_ = true;
    ApplySettings(settings_, settingsVersion_.load());
  }

  // Builds the noise, clock ratio and filters of `s`, settings version `version`.
  // Clock thread, or the GUI thread before the clock runs; under the settings
  // lock. Allocates nothing.
  void ApplySettings(const Settings& s, int version) {
    seenVersion_ = version;
    noise_ = static_cast<float>(s.noise * std::sqrt(3.0));  // uniform noise of that RMS
    mono_ = s.mono;
    // The playback clock's rate in recording frames; a change keeps the history
    // position of the present.
    const double ratio = 1.0 + s.driftPpm * 1e-6;
    if (ratio != ratio_) {
      const int64_t t0 = now_.load();
      historyAnchor_ = HistoryAt(t0);
      timeAnchor_ = t0;
      ratio_ = ratio;
    }
    const bool speaker = s.response == bench::Response::Speaker;
    const std::array<Biquad, kSections> response = SpeakerResponse(rate_);
    const double level = speaker ? SpeakerLevel(response) : 1.0;
    const double distances[2] = {s.left, s.right};
    const double sensitivities[2] = {s.gainLeft, s.gainRight};
    for (int m = 0; m < 2; ++m) {
      Mic& mic = mics_[m];
      const double direct = 0.05 * sensitivities[m] * level / distances[m];
      SetPath(mic.paths[0], direct, bench::DelayFrames(s, distances[m], rate_));
      mic.pathCount = 1;
      const double echo = bench::EchoDelayFrames(s, distances[m], rate_);
      if (echo >= 0) {
        const double path = bench::EchoPathMetres(s, distances[m]);
        SetPath(mic.paths[1], 0.05 * sensitivities[m] * level * s.reflect / path, echo);
        mic.pathCount = 2;
      }
      mic.response = response;  // new settings start the response at rest
      roomGain_[m] = static_cast<float>(sensitivities[m] * level);
    }
    speakerResponse_ = speaker;
    roomHeard_ = s.room != bench::RoomKind::Free;
    lookahead_ = kHalfWidth + (roomHeard_ ? room::kResponseLead : 0);
    // The rooms' responses start kResponseLead frames before the emission.
    SetPath(feedPath_, 1.0, double(s.latency) - room::kResponseLead);
  }

  void SetPath(Path& path, double gain, double delay) const {
    path.gain = static_cast<float>(gain);
    path.delay = delay;
    path.whole = static_cast<int64_t>(std::floor(delay));
    const double frac = delay - double(path.whole);
    // mic(t) = sum over k of speaker(t - whole + k) * h(-frac - k), k = -16..15.
    double sum = 0;
    for (int k = -kHalfWidth; k < kHalfWidth; ++k) sum += BandLimitedKernel(-frac - k);
    for (int k = -kHalfWidth; k < kHalfWidth; ++k) {
      path.taps[k + kHalfWidth] = static_cast<float>(BandLimitedKernel(-frac - k) / sum);
    }
  }

  // Where in the speaker history (playback frames) the loudspeaker stands at
  // recording frame t.
  double HistoryAt(int64_t t) const { return historyAnchor_ + double(t - timeAnchor_) * ratio_; }

  // Where in the speaker history the sample that `path` brings to recording
  // frame t left the loudspeaker; only wanted while the clocks drift.
  double PathPosition(const Path& path, int64_t t, bool steady) const {
    return steady ? 0.0 : historyAnchor_ + (double(t - timeAnchor_) - path.delay) * ratio_;
  }

  // The path's contribution to recording frame t0 + i, heard at the history
  // position `position`: fixed taps while both clocks agree, tabulated ones for
  // the fraction of every frame when they drift.
  float Hear(const Path& path, int64_t t, double position, bool steady) {
    float acc = 0.0f;
    if (steady) {
      const int64_t base = t - path.whole - kHalfWidth;
      for (int k = 0; k < kTaps; ++k) acc += At(base + k) * path.taps[k];
      return acc;
    }
    const double floorPos = std::floor(position);
    const double phase = (position - floorPos) * kPhases;
    const int row = std::min(static_cast<int>(phase), kPhases - 1);
    const float w = static_cast<float>(phase - row);
    const float* lo = &phaseTaps_[size_t(row) * kTaps];
    const float* hi = lo + kTaps;
    const int64_t base = static_cast<int64_t>(floorPos) - (kHalfWidth - 1);
    for (int j = 0; j < kTaps; ++j) acc += At(base + j) * (lo[j] + w * (hi[j] - lo[j]));
    return acc;
  }

  float Noise() {
    // xorshift64*: a fixed seed per room start, so runs repeat exactly.
    noiseState_ ^= noiseState_ >> 12;
    noiseState_ ^= noiseState_ << 25;
    noiseState_ ^= noiseState_ >> 27;
    const uint64_t r = noiseState_ * 0x2545F4914F6CDD1Dull;
    const double unit = double(r >> 11) * (1.0 / 9007199254740992.0);  // [0, 1)
    return static_cast<float>((2.0 * unit - 1.0) * noise_);
  }

  float& At(int64_t t) { return speaker_[static_cast<size_t>(t & (kHistory - 1))]; }

  void Tick(int n) {
    RefreshFilters();
    const int64_t t0 = now_.load();
    const int64_t t1 = t0 + n;
    const int64_t start = static_cast<int64_t>(std::floor(HistoryAt(t0)));
    const int64_t target = static_cast<int64_t>(std::ceil(HistoryAt(t1))) + lookahead_;
    for (int64_t t = speakerEnd_; t < target; ++t) At(t) = 0.0f;
    speakerEnd_ = std::max(speakerEnd_, target);

    for (int slot = 0; slot < kMaxDevices; ++slot) {
      Device* d = outputs_[slot].load();
      if (d == nullptr) continue;
      // Just opened, or idle: the next buffer starts in this tick.
      if (d->clock < start) d->clock = start;
      // A drifting playback clock plays a little more than a tick's frames.
      const int64_t frames = std::min<int64_t>(target - d->clock, kScratchFrames);
      if (frames <= 0) continue;
      const uint32_t played = d->Render(scratch_.data(), static_cast<uint32_t>(frames));
      AddToSpeaker(*d, played);
      d->clock += played;
    }

    const bool steady = ratio_ == 1.0 && historyAnchor_ == double(timeAnchor_);
    if (roomHeard_) HearRoom(t0, n, steady);
    for (int m = 0; m < (mono_ ? 1 : 2); ++m) {
      Mic& mic = mics_[m];
      for (int i = 0; i < n; ++i) {
        double v = roomHeard_ ? heard_[m][i] : HearFreeField(mic, t0 + i, steady);
        if (speakerResponse_) {
          for (Biquad& b : mic.response) v = b.Run(v);
        }
        const float sample = static_cast<float>(v) + Noise();
        micSamples_[m][i] =
            static_cast<int16_t>(std::lrint(std::clamp(sample * 32768.0f, -32768.0f, 32767.0f)));
      }
    }
    if (mono_) std::copy(micSamples_[0], micSamples_[0] + n, micSamples_[1]);

    for (auto& slot : inputs_) {
      Device* d = slot.load();
      if (d == nullptr) continue;
      FillInput(*d, n);
      d->Capture(scratch_.data(), static_cast<uint32_t>(n));
    }
    now_.store(t1);
  }

  // What the microphone hears of its paths at recording frame t.
  double HearFreeField(const Mic& mic, int64_t t, bool steady) {
    double v = 0;
    for (int p = 0; p < mic.pathCount; ++p) {
      const Path& path = mic.paths[p];
      v += path.gain * Hear(path, t, PathPosition(path, t, steady), steady);
    }
    return v;
  }

  // What the microphones hear of the room in recording frames t0 .. t0 + n,
  // into heard_: the loudspeaker on the recording clock (latency behind, the
  // responses' lead ahead), through each microphone's response.
  void HearRoom(int64_t t0, int n, bool steady) {
    if (!model_) {
      for (auto& heard : heard_) std::fill(heard.begin(), heard.begin() + n, 0.0f);
      return;
    }
    // A room that starts hears the loudspeaker's lead frames that earlier ticks
    // read ahead, so that nothing played after its start is lost.
    if (modelFresh_) {
      modelFresh_ = false;
      ConvolveRoom(t0 - room::kResponseLead, room::kResponseLead, steady);
    }
    ConvolveRoom(t0, n, steady);
    for (int m = 0; m < 2; ++m) {
      for (int i = 0; i < n; ++i) heard_[m][i] *= roomGain_[m];
    }
  }

  // Runs recording frames t0 .. t0 + n of the loudspeaker through the room's
  // responses into heard_.
  void ConvolveRoom(int64_t t0, int n, bool steady) {
    for (int i = 0; i < n; ++i) {
      const int64_t t = t0 + i;
      feed_[i] = Hear(feedPath_, t, PathPosition(feedPath_, t, steady), steady);
    }
    for (int m = 0; m < (mono_ ? 1 : 2); ++m) {
      model_->microphones[m]->Process(feed_.data(), heard_[m].data(), n);
    }
  }

  void AddToSpeaker(const Device& d, uint32_t frames) {
    const WAVEFORMATEX& f = d.Format();
    const uint8_t* p = scratch_.data();
    for (uint32_t j = 0; j < frames; ++j) {
      float sum = 0.0f;
      for (int c = 0; c < f.nChannels; ++c) {
        if (f.wBitsPerSample == 16) {
          int16_t s;
          std::memcpy(&s, p, 2);
          sum += s * (1.0f / 32768.0f);
          p += 2;
        } else {
          sum += (int(*p) - 128) * (1.0f / 128.0f);
          p += 1;
        }
      }
      At(d.clock + j) += sum;
    }
  }

  void FillInput(const Device& d, int n) {
    const WAVEFORMATEX& f = d.Format();
    uint8_t* p = scratch_.data();
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < f.nChannels; ++c) {
        const int16_t s = micSamples_[c][i];
        if (f.wBitsPerSample == 16) {
          std::memcpy(p, &s, 2);
          p += 2;
        } else {
          *p++ = static_cast<uint8_t>(128 + (s >> 8));
        }
      }
    }
  }

  // GUI thread.
  std::mutex settingsMutex_;
  Settings settings_;
  bool settingsValid_ = true;
  std::string settingsError_;
  std::atomic<int> settingsVersion_{0};  // changed under settingsMutex_
  // Under settingsMutex_: the room built for the newest settings, and the one
  // the clock let go of.
  std::unique_ptr<RoomModel> pendingModel_, retiredModel_;
  bench::ClockMode mode_ = bench::ClockMode::RealTime;
  bool manualHeld_ = false;  // the fault device runs the bench on the manual clock
  int open_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};

  // Shared.
  std::array<std::atomic<Device*>, kMaxDevices> outputs_{};
  std::array<std::atomic<Device*>, kMaxDevices> inputs_{};
  std::atomic<bool> busy_{false};
  std::atomic<int64_t> now_{0};
  uint32_t rate_ = 44100;  // written only while no device (and so no thread) runs

  // Clock thread (the GUI thread on the manual clock, and at a restart before
  // the clock runs).
  std::vector<float> speaker_;
  int64_t speakerEnd_ = 0;
  std::vector<uint8_t> scratch_;
  int16_t micSamples_[2][kChunk] = {};
  Mic mics_[2];
  std::unique_ptr<RoomModel> model_;  // the room heard through responses; null in free field
  bool roomHeard_ = false;            // whether model_ serves (otherwise the free field)
  bool modelFresh_ = false;           // model_ has heard nothing yet
  float roomGain_[2] = {1.0f, 1.0f};  // each microphone's sensitivity times the speaker level
  Path feedPath_;                     // the loudspeaker as the room's responses take it
  int lookahead_ = kHalfWidth;        // output frames consumed ahead of the input clock
  std::array<float, kChunk> feed_{};
  std::array<std::array<float, kChunk>, 2> heard_{};
  bool mono_ = false;
  bool speakerResponse_ = false;
  std::vector<float> phaseTaps_;  // (kPhases + 1) rows of kTaps
  double historyAnchor_ = 0;      // history position at recording frame timeAnchor_
  int64_t timeAnchor_ = 0;
  double ratio_ = 1.0;  // playback frames per recording frame
  float noise_ = 0.0f;
  int seenVersion_ = -1;
  uint64_t noiseState_ = 0x9E3779B97F4A7C15ull;
};

Room& TheRoom() {
  static Room* room = new Room;  // lives as long as the process; its thread is joined at close
  return *room;
}

}  // namespace

Engine* BenchEngine() {
  return &TheRoom();
}

void HoldBenchManualClock(bool hold) {
  TheRoom().HoldManual(hold);
}

}  // namespace wave::detail

namespace wave::bench {

void Configure(const Settings& settings) {
  detail::TheRoom().Configure(settings);
}
Settings Current() {
  return detail::TheRoom().Current();
}
void SetClockMode(ClockMode mode) {
  detail::TheRoom().SetMode(mode);
}
ClockMode CurrentClockMode() {
  return detail::TheRoom().EffectiveMode();
}
void Advance(int64_t frames) {
  detail::TheRoom().Advance(frames);
}
int64_t Now() {
  return detail::TheRoom().Now();
}

}  // namespace wave::bench
