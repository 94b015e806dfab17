// SPDX-License-Identifier: GPL-3.0-or-later
// Unit AudioIO: two non-visual streaming components on the wave-device layer.
//
// TAudioOut plays a ring of 2 to 4 PCM buffers that its owner fills through
// OnFillBuffer; TAudioIn records into such a ring and hands every full buffer to
// its owner through OnBufferFilled. Both share the base TAudioIO (settings, wave
// format, headers and buffers, ring position, counters, failure text).
//
// The device's notifications arrive on the GUI thread as Qt events at a callback
// object (TCallBackWinOut / TCallBackWinIn) created at every opening; it reaches
// the component through the owner's variable whose address was given to Launch.
// Failures are not thrown: operations return false and leave FailureText. The
// steps both streams take on their device are written once, in StreamDevice.h.
//
// Everything here runs on the GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/wave/Wave.h"

// The buffer event of both streams: Buffer is the first byte of a buffer, Size its
// length in bytes (the owner may change it), the result says whether the owner
// filled (playback) or is done with (recording) the buffer. Empty = unassigned.
using TBufferEvent = std::function<bool(void* Buffer, int32_t& Size)>;
// Open and close notifications; Sender is the callback object of that opening.
using TNotifyEvent = std::function<void(QObject* Sender)>;

// Texts of a result code of the wave output / input operations (at most 255
// characters).
std::string DescribeOutputError(wave::MMRESULT Code);
std::string DescribeInputError(wave::MMRESULT Code);

class TAudioIO : public QObject {
  Q_OBJECT

 public:
  // The owner becomes the parent. Headers and buffers are allocated at once;
  // an allocation failure only leaves its text in FailureText.
  explicit TAudioIO(QObject* Owner);
  ~TAudioIO() override;

  // ---- Published properties ------------------------------------------------
  // While a device is open the writes of BufferSize, NumBuffers, FrameRate,
  // Stereo and Quantization are held back and applied when it closes (the
  // device owns the buffers and the ring until then); the getters read the
  // settings in use.
  int32_t BufferSize() const { return AlignedSize; }
  void SetBufferSize(int32_t Value);
  int32_t NumBuffers() const { return FNumBuffers; }
  void SetNumBuffers(int32_t Value);
  int32_t FrameRate() const { return static_cast<int32_t>(PcmFormat.nSamplesPerSec); }
  // Throws std::out_of_range for a negative value, before anything is stored.
  void SetFrameRate(int32_t Value);
  bool Stereo() const { return PcmFormat.nChannels == 2; }
  void SetStereo(bool Value);
  uint16_t Quantization() const { return PcmFormat.wBitsPerSample; }
  void SetQuantization(uint16_t Value);
  int32_t WaveDevice() const { return FWaveDevice; }
  void SetWaveDevice(int32_t Value) { FWaveDevice = Value; }
  const TNotifyEvent& OnStart() const { return FOnStart; }
  void SetOnStart(TNotifyEvent Value) { FOnStart = std::move(Value); }
  const TNotifyEvent& OnStop() const { return FOnStop; }
  void SetOnStop(TNotifyEvent Value) { FOnStop = std::move(Value); }

  // Stop at once / stop handing out buffers and let the queue drain.
  virtual void HaltNow();
  virtual void HaltAfterQueued();

  void DeriveFormat();
  void ResetHeaders();
  bool AcquireHeaders();
  void ReleaseHeaders();
  bool AcquireBuffers();
  void ReleaseBuffers();

  // Test seam: when set, every header or buffer allocation first asks it and
  // counts as failed when it returns true (argument: the bytes requested).
  static std::function<bool(std::size_t Bytes)> AllocationFailureHook;

  // ---- Fields ----------------------------------------------------------------
  int32_t AlignedSize = 0;  // bytes of each buffer in use, whole frames
  int32_t NominalSize = 0;  // last BufferSize written, at least 512
  int32_t FNumBuffers = 4;  // buffers in the ring, 2..4
  bool FPaused = false;     // storage of TAudioOut's Paused
  wave::WAVEFORMATEX PcmFormat;
  TNotifyEvent FOnStart;
  TNotifyEvent FOnStop;
  int32_t FWaveDevice = -1;
  std::array<wave::WAVEHDR*, 4> HeaderBlocks{};  // owned header blocks, null where none
  std::array<wave::WAVEHDR*, 4> Headers{};       // the headers in use
  std::array<char*, 4> Buffers{};                // the sample buffers in use
  std::array<char*, 4> BufferBlocks{};           // owned buffer blocks, null where none
  int32_t NextSlot = 0;
  bool Feeding = false;
  std::string FailureText;
  bool Running = false;
  int32_t FillCount = 0;
  int32_t InFlight = 0;
  int32_t ReturnedCount = 0;
  // Bytes each allocated buffer holds (the AlignedSize it was allocated with).
  int32_t BufferCapacity = 0;

 signals:
  // For any number of observers (direct connections), as the owner sees it
  // happen rather than when the device's notifications arrive (OnStart,
  // OnStop): Launch has started streaming; the device has been let go of (a
  // halt, a failure on the way, or the device gone, with FailureText saying
  // why), also after a Launch that failed half-way.
  void StreamStarted();
  void StreamStopped();

 protected:
  // True while the subclass has a device open.
  virtual bool DeviceOpen() const { return false; }
  // Makes sure headers exist and buffers cover AlignedSize for every slot of the
  // ring; used before a device is opened. False with FailureText set.
  bool EnsureMemory();
  // Applies the property writes held back while a device was open.
  void ApplyDeferredSettings();

 private:
  struct Deferred {
    std::optional<int32_t> NominalSize;
    std::optional<int32_t> NumBuffers;
    std::optional<uint32_t> FrameRate;
    std::optional<uint16_t> Channels;
    std::optional<uint16_t> Bits;
  };
  Deferred Pending;
};

class TAudioOut;
class TAudioIn;
template <typename Stream>
class TStreamDevice;

// Receives the notifications of one opening of an output device.
class TCallBackWinOut : public QObject {
  Q_OBJECT

 public:
  TCallBackWinOut(QObject* Parent, TAudioOut* Component, TAudioOut** Holder);
  bool event(QEvent* Event) override;

  TAudioOut** Holder = nullptr;  // the owner's variable that holds the component

 private:
  TAudioOut* Target() const;
  QPointer<TAudioOut> Component;  // the component that created this object
};

class TAudioOut : public TAudioIO {
  Q_OBJECT

 public:
  explicit TAudioOut(QObject* Owner);
  // Closes an open device (reset, unprepare, close) before the memory is freed.
  ~TAudioOut() override;

  bool Paused() const { return FPaused; }
  void SetPaused(bool Value);
  const TBufferEvent& OnFillBuffer() const { return FOnFillBuffer; }
  void SetOnFillBuffer(TBufferEvent Value) { FOnFillBuffer = std::move(Value); }

  // Opens, primes and starts the stream. Holder is the address of the owner's
  // variable that holds this component (null: the component itself).
  bool Launch(TAudioOut** Holder);
  void HaltNow() override;
  void HaltAfterQueued() override;

  bool FillSlot(int32_t Index, int32_t Size);
  void ReleaseDevice();
  bool EngageDevice(TAudioOut** Holder);
  bool BeginStreaming();
  bool SubmitSlot();

  bool IsOpen = false;
  QPointer<TCallBackWinOut> NotifyWindow;  // callback object of the latest opening
  TBufferEvent FOnFillBuffer;
  wave::HWAVEOUT DeviceHandle = nullptr;
  // Slots whose priming fill was accepted (the first ones of the ring).
  int32_t PrimedSlots = 0;

 protected:
  bool DeviceOpen() const override { return IsOpen; }

 private:
  friend class TCallBackWinOut;
  friend class TStreamDevice<TAudioOut>;
  void DoneStep(TCallBackWinOut* Window);
  uint64_t Opening = 0;  // counts openings, to notice one started from an event
};

// Receives the notifications of one opening of an input device.
class TCallBackWinIn : public QObject {
  Q_OBJECT

 public:
  TCallBackWinIn(QObject* Parent, TAudioIn* Component, TAudioIn** Holder);
  bool event(QEvent* Event) override;

  TAudioIn** Holder = nullptr;

 private:
  TAudioIn* Target() const;
  QPointer<TAudioIn> Component;
};

class TAudioIn : public TAudioIO {
  Q_OBJECT

 public:
  explicit TAudioIn(QObject* Owner);
  ~TAudioIn() override;

  const TBufferEvent& OnBufferFilled() const { return FOnBufferFilled; }
  void SetOnBufferFilled(TBufferEvent Value) { FOnBufferFilled = std::move(Value); }

  bool Launch(TAudioIn** Holder);
  void HaltNow() override;
  void HaltAfterQueued() override;

  bool DeliverBuffer(void* Buffer, int32_t Size);
  void ReleaseDevice();
  bool EngageDevice(TAudioIn** Holder);
  bool BeginStreaming();
  bool SubmitSlot();

  bool IsOpen = false;
  QPointer<TCallBackWinIn> NotifyWindow;
  TBufferEvent FOnBufferFilled;
  wave::HWAVEIN DeviceHandle = nullptr;

 signals:
  // Beside OnBufferFilled, for any number of observers (direct connections):
  // a recorded buffer, after OnBufferFilled has had it; valid only during the
  // call.
  void BufferFilled(const void* Buffer, int32_t Size);

 protected:
  bool DeviceOpen() const override { return IsOpen; }

 private:
  friend class TCallBackWinIn;
  friend class TStreamDevice<TAudioIn>;
  void DataStep(TCallBackWinIn* Window);
  uint64_t Opening = 0;
};
