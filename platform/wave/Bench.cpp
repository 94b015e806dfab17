// The simulated acoustic bench: a room with one loudspeaker and two microphones,
// run on one clock for every open bench device.
//
// Each tick the room advances the input clock from T0 to T1. The loudspeaker
// signal is the sum of the channels of every open output device, kept in a long
// history. A microphone at r metres hears g * speaker(t - D) with g = 0.05 / r and
// D = latency + r / c frames, where the fractional part of D is applied with a
// windowed-sinc interpolator of kTaps taps; it needs speaker samples up to
// kHalfWidth frames ahead of t, so output is consumed that far ahead of the input
// clock. Output frame j of a device that starts at bench time s still sounds at
// exactly s + j: a device that had nothing to play picks up at the start of the
// tick in which its next buffer arrives.
#include "platform/wave/Bench.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/Numbers.h"
#include "platform/wave/Device.h"

namespace wave::bench {

namespace {

constexpr double kMinDistance = 0.01, kMaxDistance = 100.0;
constexpr double kMinTemp = -50.0, kMaxTemp = 100.0;
constexpr long kMaxLatency = 100000;
constexpr double kMaxNoise = 1.0;

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Whole decimal numbers with an optional sign, read without the process locale.
bool ParseInt(const std::string& text, long* value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, *value);
  return error == std::errc() && stop == end;
}

}  // namespace

bool ParseSettings(const std::string& text, Settings* settings, std::string* error) {
  Settings result;
  bool seen[5] = {};
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) {
    if (settings) *settings = result;
    return true;
  }
  if (trimmed.back() == ',') return fail("empty entry at the end of \"" + text + "\"");
  std::stringstream stream(text);
  std::string item;
  while (std::getline(stream, item, ',')) {
    item = Trim(item);
    if (item.empty()) return fail("empty entry in \"" + text + "\"");
    const size_t eq = item.find('=');
    if (eq == std::string::npos)
      return fail("entry \"" + item + "\" has no '=' (expected key=value)");
    const std::string key = Trim(item.substr(0, eq));
    const std::string value = Trim(item.substr(eq + 1));
    const char* keys[] = {"left", "right", "temp", "latency", "noise"};
    int index = -1;
    for (int i = 0; i < 5; ++i) {
      if (key == keys[i]) index = i;
    }
    if (index < 0) {
      return fail("unknown key \"" + key + "\" (known: left, right, temp, latency, noise)");
    }
    if (seen[index]) return fail("key \"" + key + "\" given twice");
    seen[index] = true;
    const std::string bad = "bad value \"" + value + "\" for " + key + ": ";
    if (index == 3) {
      long frames = 0;
      if (!ParseInt(value, &frames) || frames < 0 || frames > kMaxLatency) {
        return fail(bad + "expected whole frames from 0 to 100000");
      }
      result.latency = static_cast<int>(frames);
      continue;
    }
    double v = 0;
    if (!numbers::ParseNumber(value, &v)) return fail(bad + "not a number");
    switch (index) {
      case 0:
      case 1:
        if (v < kMinDistance || v > kMaxDistance) {
          return fail(bad + "expected a distance from 0.01 to 100 metres");
        }
        (index == 0 ? result.left : result.right) = v;
        break;
      case 2:
        if (v < kMinTemp || v > kMaxTemp) return fail(bad + "expected -50 to 100 degrees Celsius");
        result.temp = v;
        break;
      default:
        if (v < 0 || v > kMaxNoise) return fail(bad + "expected a level from 0 to 1");
        result.noise = v;
        break;
    }
  }
  if (settings) *settings = result;
  return true;
}

bool SettingsFromEnvironment(Settings* settings, std::string* error) {
  const char* value = std::getenv("ZERDAK_BENCH");
  std::string message;
  if (ParseSettings(value ? value : "", settings, &message)) return true;
  if (error) *error = "ZERDAK_BENCH: " + message;
  return false;
}

double SpeedOfSound(double tempC) {
  return 331.3 * std::sqrt(1.0 + tempC / 273.15);
}

double DelayFrames(const Settings& settings, double metres, double frameRate) {
  return settings.latency + metres / SpeedOfSound(settings.temp) * frameRate;
}

}  // namespace wave::bench

namespace wave::detail {

namespace {

using bench::Settings;

constexpr int kHalfWidth = 16;         // interpolator half-width = output lookahead
constexpr int kTaps = 2 * kHalfWidth;  // taps of the fractional-delay filter
constexpr int kChunk = 256;            // frames per tick
constexpr int kMaxDevices = 8;         // open devices per direction
constexpr int64_t kHistory = 1 << 20;  // speaker history, frames (power of two)
constexpr uint32_t kMinRate = 8000, kMaxRate = 192000;
constexpr double kKaiserBeta = 8.0;

double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

// Windowed sinc at offset u (|u| < kHalfWidth).
double Kernel(double u) {
  const double ratio = u / kHalfWidth;
  if (std::fabs(ratio) >= 1.0) return 0.0;
  const double window =
      BesselI0(kKaiserBeta * std::sqrt(1.0 - ratio * ratio)) / BesselI0(kKaiserBeta);
  const double sinc = u == 0.0 ? 1.0 : std::sin(M_PI * u) / (M_PI * u);
  return sinc * window;
}

struct Mic {
  double gain = 0;
  int64_t whole = 0;  // whole frames of the delay
  std::array<float, kTaps> taps{};
};

class Room final : public Engine {
 public:
  Room() : speaker_(kHistory, 0.0f), scratch_(size_t{kChunk + kHalfWidth} * 4) {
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
    device.clock = now_.load();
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
  void Configure(const Settings& s) {
    {
      std::lock_guard<std::mutex> lock(settingsMutex_);
      settings_ = s;
    }
    settingsValid_ = true;
    settingsVersion_.fetch_add(1);
  }
  Settings Current() {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    return settings_;
  }
  void SetMode(bench::ClockMode mode) {
    if (open_ == 0) mode_ = mode;
  }
  bench::ClockMode Mode() const { return mode_; }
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
    seenVersion_ = -1;  // recompute the filters for the new rate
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

  // Picks up changed settings without waiting for the GUI thread.
  void RefreshFilters() {
    const int version = settingsVersion_.load();
    if (version == seenVersion_) return;
    std::unique_lock<std::mutex> lock(settingsMutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
      if (seenVersion_ >= 0) return;  // keep the old filters for this tick
      lock.lock();                    // first tick after a restart: must have them
    }
    const Settings s = settings_;
    lock.unlock();
    seenVersion_ = version;
    noise_ = static_cast<float>(s.noise * std::sqrt(3.0));  // uniform noise of that RMS
    const double distances[2] = {s.left, s.right};
    for (int m = 0; m < 2; ++m) {
      Mic& mic = mics_[m];
      mic.gain = 0.05 / distances[m];
      const double delay = bench::DelayFrames(s, distances[m], rate_);
      mic.whole = static_cast<int64_t>(std::floor(delay));
      const double frac = delay - double(mic.whole);
      // mic(t) = sum over k of speaker(t - whole + k) * h(-frac - k), k = -16..15.
      double sum = 0;
      for (int k = -kHalfWidth; k < kHalfWidth; ++k) sum += Kernel(-frac - k);
      for (int k = -kHalfWidth; k < kHalfWidth; ++k) {
        mic.taps[k + kHalfWidth] = static_cast<float>(Kernel(-frac - k) / sum);
      }
    }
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
    const int64_t target = t1 + kHalfWidth;
    for (int64_t t = speakerEnd_; t < target; ++t) At(t) = 0.0f;
    speakerEnd_ = std::max(speakerEnd_, target);

    for (auto& slot : outputs_) {
      Device* d = slot.load();
      if (d == nullptr) continue;
      if (d->clock < t0) d->clock = t0;  // idle: the next buffer starts in this tick
      const int64_t frames = target - d->clock;
      if (frames <= 0) continue;
      const uint32_t played = d->Render(scratch_.data(), static_cast<uint32_t>(frames));
      AddToSpeaker(*d, played);
      d->clock += played;
    }

    for (int m = 0; m < 2; ++m) {
      const Mic& mic = mics_[m];
      for (int i = 0; i < n; ++i) {
        const int64_t base = t0 + i - mic.whole - kHalfWidth;
        float acc = 0.0f;
        for (int k = 0; k < kTaps; ++k) acc += At(base + k) * mic.taps[k];
        const float v = static_cast<float>(mic.gain) * acc + Noise();
        micSamples_[m][i] =
            static_cast<int16_t>(std::lrint(std::clamp(v * 32768.0f, -32768.0f, 32767.0f)));
      }
    }

    for (auto& slot : inputs_) {
      Device* d = slot.load();
      if (d == nullptr) continue;
      FillInput(*d, n);
      d->Capture(scratch_.data(), static_cast<uint32_t>(n));
    }
    now_.store(t1);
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
  std::atomic<int> settingsVersion_{0};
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

  // Clock thread (the GUI thread on the manual clock).
  std::vector<float> speaker_;
  int64_t speakerEnd_ = 0;
  std::vector<uint8_t> scratch_;
  int16_t micSamples_[2][kChunk] = {};
  Mic mics_[2];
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
