// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/BenchClickRun.h"

#include <QCoreApplication>
#include <QObject>
#include <vector>

#include "app/run/Click.h"
#include "platform/wave/Wave.h"

namespace wave::bench {

namespace {

// Plays a click over and over on the bench backend and passes the recorded buffers to a callback.
// RecordClicks chooses the backend, the manual clock and the settings before ClickRun opens the
// devices. Run then advances the clock, and the notifications reach event(), which keeps both
// queues filled and counts the recorded buffers until enough have arrived.
constexpr int kQueued = 4;
constexpr uint32_t kBufferBytes = kStreamBufferBytes;

// Receives the devices' notifications: requeues every played buffer as it is
// (the click stays at its start) and hands over every recorded one.
class ClickRun : public QObject {
 public:
  ClickRun(int buffers, const std::function<void(const int16_t*, int)>& onBuffer,
           uint32_t frameRate)
      : wanted_(buffers), frameRate_(frameRate), onBuffer_(onBuffer) {}

  bool Open() {
    const WAVEFORMATEX format = Pcm(2, 16, frameRate_);
    // A false return may leave one device open; the destructor closes whichever handle is set.
    if (waveOutOpen(&out_, 0, &format, this, 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) return false;
    if (waveInOpen(&in_, 0, &format, this, 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) return false;
    for (int i = 0; i < kQueued; ++i) {
      WriteClick(play_[i].data(), kClickRunFrames, true, false);
      Point(&playHeaders_[i], &play_[i]);
      Point(&recHeaders_[i], &rec_[i]);
      waveOutPrepareHeader(out_, &playHeaders_[i], kWaveHdrSize);
      waveInPrepareHeader(in_, &recHeaders_[i], kWaveHdrSize);
      waveInAddBuffer(in_, &recHeaders_[i], kWaveHdrSize);
    }
    // Recording starts before the first click is queued for playing, so its beginning is not
    // missed.
    waveInStart(in_);
    for (int i = 0; i < kQueued; ++i) waveOutWrite(out_, &playHeaders_[i], kWaveHdrSize);
    return true;
  }

  // recorded_ changes only in event(), so the loop ends only if notifications are delivered during
  // Advance. Zero or fewer wanted buffers end it at once.
  void Run() {
    while (recorded_ < wanted_) Advance(kClickRunFrames);
  }

  ~ClickRun() override {
    closing_ = true;  // buffers given back by the resets are not queued again
    if (out_ != nullptr) waveOutReset(out_);
    if (in_ != nullptr) waveInReset(in_);
    // Delivers the notifications of the resets while the headers and buffers they point to still
    // exist. The call after the closes does the same for theirs.
    QCoreApplication::sendPostedEvents();
    if (out_ != nullptr) waveOutClose(out_);
    if (in_ != nullptr) waveInClose(in_);
    QCoreApplication::sendPostedEvents();
  }

 protected:
  bool event(QEvent* e) override {
    auto* w = dynamic_cast<WaveEvent*>(e);
    if (w == nullptr) return QObject::event(e);
    if (closing_) return true;
    if (w->Message() == MM_WOM_DONE) waveOutWrite(out_, w->Header(), kWaveHdrSize);
    if (w->Message() == MM_WIM_DATA) {
      // One Advance may complete more buffers than are wanted; the surplus is counted but not
      // handed over.
      if (recorded_ < wanted_) {
        // A frame is two 16-bit samples, 4 bytes, so 4000 recorded bytes are 1000 frames. The
        // callback must be done with the samples when it returns, as the buffer is queued again
        // right after.
        onBuffer_(reinterpret_cast<const int16_t*>(w->Header()->lpData),
                  static_cast<int>(w->Header()->dwBytesRecorded / 4));
      }
      ++recorded_;
      waveInAddBuffer(in_, w->Header(), kWaveHdrSize);
    }
    return true;
  }

 private:
  static void Point(WAVEHDR* header, std::vector<int16_t>* samples) {
    header->lpData = reinterpret_cast<char*>(samples->data());
    header->dwBufferLength = kBufferBytes;
  }

  const int wanted_;
  const uint32_t frameRate_;
  int recorded_ = 0;
  bool closing_ = false;
  // Held by reference, so the caller's function must outlive the run.
  const std::function<void(const int16_t*, int)>& onBuffer_;
  HWAVEOUT out_ = nullptr;
  HWAVEIN in_ = nullptr;
  std::vector<std::vector<int16_t>> play_ =
      std::vector<std::vector<int16_t>>(kQueued, std::vector<int16_t>(2 * kClickRunFrames, 0));
  // Copies the silent play_ buffers, so it must be declared after them. None of these vectors may
  // be resized once Open has given out pointers into them.
  std::vector<std::vector<int16_t>> rec_ = play_;
  std::vector<WAVEHDR> playHeaders_ = std::vector<WAVEHDR>(kQueued);
  std::vector<WAVEHDR> recHeaders_ = std::vector<WAVEHDR>(kQueued);
};

}  // namespace

// Returns false if the backend cannot be selected or a device does not open; the callback has then
// not been called. Backend, clock mode and settings stay as set here after the return.
bool RecordClicks(const Settings& settings, int buffers,
                  const std::function<void(const int16_t* samples, int frames)>& onBuffer,
                  uint32_t frameRate) {
  if (!SelectBackend(Backend::Bench)) return false;
  SetClockMode(ClockMode::Manual);
  Configure(settings);
  ClickRun run(buffers, onBuffer, frameRate);
  if (!run.Open()) return false;
  run.Run();
  return true;
}

}  // namespace wave::bench
