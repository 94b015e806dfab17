// Shared set-up of the stream tests: the fault-injecting device (the bench on its
// manual clock), an owner object, and helpers that run the clock and count the
// callback objects.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>
#include <vector>

#include "audio/AudioIO.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Fault.h"
#include "platform/wave/Wave.h"

// Frames of one buffer with the measurement settings (16384 bytes, 4-byte frames).
constexpr int kFrames = 4096;
constexpr int32_t kBytes = 16384;

// Records every open/close notification the owner receives.
struct NotifyLog {
  std::vector<QObject*> starts;
  std::vector<QObject*> stops;
  TNotifyEvent Start() {
    return [this](QObject* sender) { starts.push_back(sender); };
  }
  TNotifyEvent Stop() {
    return [this](QObject* sender) { stops.push_back(sender); };
  }
};

// Event filter that evaluates a condition before every wave notification its
// object receives, and counts the times it held.
class StateProbe : public QObject {
 public:
  explicit StateProbe(std::function<bool()> condition) : condition_(std::move(condition)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() > QEvent::User) {
      ++seen;
      if (condition_()) ++flagged;
    }
    return false;
  }
  int seen = 0;
  int flagged = 0;

 private:
  std::function<bool()> condition_;
};

class StreamTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wave::SelectBackend(wave::Backend::Fault));
    wave::fault::Clear();
    wave::bench::Settings settings;
    settings.noise = 0;
    wave::bench::Configure(settings);
  }
  void TearDown() override {
    wave::fault::Clear();
    delete Owner;  // the components and every callback object
    Owner = nullptr;
    Pump();
  }

  // Applies the measurement window's settings.
  static void Configure(TAudioIO* io) {
    io->SetBufferSize(kBytes);
    io->SetFrameRate(44100);
    io->SetStereo(true);
    io->SetWaveDevice(0);
  }

  // Delivers every notification that is due, and the deferred deletions.
  static void Pump() {
    wave::bench::Advance(0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Runs the bench clock for `buffers` buffers, then delivers what is due.
  static void Run(int buffers) {
    for (int i = 0; i < buffers; ++i) wave::bench::Advance(kFrames);
    Pump();
  }

  template <typename Window>
  int CountChildren() const {
    return static_cast<int>(Owner->findChildren<Window*>(Qt::FindDirectChildrenOnly).size());
  }

  QObject* Owner = new QObject;
  NotifyLog Log;
};
