// SPDX-License-Identifier: GPL-3.0-or-later
// A measurement run: a recording stream and a playback stream in the stream
// format, the click played at the start of every buffer, the measurement engine
// fed with every recorded buffer, and the raw recording of it. Whoever wants to
// know what the run does observes its signals; nobody has to watch a widget or
// wrap a stream's handler.
//
// Two ways to own the streams:
// - the measurement window keeps its own streams and starts and stops them
//   with its Start and Pause buttons; the run observes those streams;
// - `zerdak measure` lets the run make its own and starts and stops it with
//   Start and Stop.
//
// GUI thread only (the thread the streams notify on).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/run/RawRecording.h"
#include "audio/AudioIO.h"
#include "measure/Engine.h"

class MeasurementRun : public QObject {
  Q_OBJECT
 public:
  // Observes streams owned elsewhere; they must outlive the run.
  MeasurementRun(TAudioOut& output, TAudioIn& input, QObject* parent = nullptr);
  // With streams of its own in the stream format, the click on the left output
  // channel only: one loudspeaker must be the one source of the sound, and the
  // simulated bench sums both output channels into its loudspeaker.
  explicit MeasurementRun(QObject* parent = nullptr);
  ~MeasurementRun() override;

  // Own streams only: opens recording from `inputDevice`, then playback on
  // `outputDevice`. False, with the English reason in `why`, when either
  // cannot start; nothing runs then.
  bool Start(uint32_t inputDevice, uint32_t outputDevice, std::string* why);
  // Own streams only: halts both streams. Not from inside BufferAnalysed: the
  // streams stop once control is back in the event loop.
  void Stop();

  bool Running() const { return running_; }
  // Whether the run measures on the simulated bench rather than a sound card.
  bool OnTheBench() const;
  int SampleRate() const;
  int InputDevice() const;
  // The recording and playback streams (observed or owned).
  TAudioIn& Input() const { return *input_; }
  TAudioOut& Output() const { return *output_; }

  // What the engine made of the run so far.
  const measure::ClickReading& Last() const { return engine_->Last(); }
  // O(n) in the buffers of the run, worked out once after each buffer.
  const measure::RunSummary& Summary() const;
  int64_t Buffers() const { return buffers_; }
  // The statistics start again; the click learnt stays.
  void ResetStatistics();

  // The raw recording of the buffers from now on (both channels as recorded);
  // it ends with the run.
  RawRecording& Recording() { return recording_; }
  const RawRecording& Recording() const { return recording_; }

 signals:
  // Recording runs at `sampleRate` from input device `device`.
  void Started(int sampleRate, int device);
  // Recording has ended: `failure` is empty when its owner halted it, and says
  // why (the stream's English failure text) when it stopped on its own.
  void Stopped(const QString& failure);
  // A recorded buffer (interleaved 16-bit stereo, valid only during the call)
  // and the engine's reading of it.
  void BufferAnalysed(const measure::ClickReading& reading, const int16_t* samples, int64_t frames);
  // The statistics changed other than by a buffer (a reset).
  void SummaryChanged();
  // The raw recording could not be written on (English reason); the run goes on.
  void RecordingFailed(const QString& reason);

 private:
  void Observe();
  void InputStarted();
  void InputStopped();
  void End();
  void ReportRecordingFailure(const std::string& failure);
  void Analyse(const void* buffer, int32_t bytes);
  void PrepareEngine(int sampleRate, int device);

  QPointer<TAudioOut> output_;
  QPointer<TAudioIn> input_;
  bool ownStreams_ = false;
  bool running_ = false;
  int engineRate_ = 0;
  int engineDevice_ = 0;
  std::unique_ptr<measure::Engine> engine_;
  mutable std::optional<measure::RunSummary> summary_;  // reset whenever the engine changes
  std::vector<int16_t> samples_;
  int64_t buffers_ = 0;
  RawRecording recording_;
};
