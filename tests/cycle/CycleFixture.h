// SPDX-License-Identifier: GPL-3.0-or-later
// A measurement window on the simulated bench's manual clock, for the tests of
// the measurement cycle.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <memory>
#include <string>
#include <vector>

#include "app/scope/Main.h"
#include "audio/AudioIO.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Fault.h"
#include "platform/wave/Wave.h"

namespace cycle {

constexpr int kFrames = 4096;
constexpr int32_t kBytes = 16384;
constexpr double kRate = 44100.0;

// Sample i of a 16-bit stereo buffer: channel 0 left, 1 right.
inline int16_t SampleAt(const std::vector<char>& bytes, int frame, int channel) {
  const auto lo = static_cast<unsigned char>(bytes[frame * 4 + channel * 2]);
  const auto hi = static_cast<unsigned char>(bytes[frame * 4 + channel * 2 + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

inline void PutSample(std::vector<char>& bytes, int frame, int channel, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  bytes[frame * 4 + channel * 2] = static_cast<char>(bits & 0xFF);
  bytes[frame * 4 + channel * 2 + 1] = static_cast<char>(bits >> 8);
}

// What a user sees: the window under a strip with its title, and its
// sound-device message (if any) over its middle, written to the test output
// folder as `name`.png.
inline void SaveWhatTheUserSees(TForm1& form, const std::string& name) {
  constexpr int kTitleBar = 24;
  const QImage window = form.grab().toImage();
  QImage picture(window.width(), window.height() + kTitleBar, QImage::Format_RGB32);
  picture.fill(QColor(0xDD, 0xDD, 0xDD));
  QPainter painter(&picture);
  painter.drawText(QRect(0, 0, picture.width(), kTitleBar), Qt::AlignCenter, form.windowTitle());
  painter.drawImage(0, kTitleBar, window);
  if (QMessageBox* box = form.AudioMessage.data()) {
    const QPixmap message = box->grab();
    const QRect place((picture.width() - message.width()) / 2,
                      (picture.height() - message.height()) / 2, message.width(), message.height());
    painter.drawPixmap(place.topLeft(), message);
    painter.setPen(Qt::darkGray);
    painter.drawRect(place.adjusted(0, 0, -1, -1));
  }
  painter.end();
  picture.save(QDir(ZERDAK_TEST_OUTPUT_DIR).filePath(QString::fromStdString(name) + ".png"));
}

// The window on the fault device (the bench on its manual clock), noise off.
class WindowOnBench : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wave::SelectBackend(wave::Backend::Fault));
    wave::fault::Clear();
    Room.noise = 0;
    wave::bench::Configure(Room);
    Form = std::make_unique<TForm1>();
    Form->show();
  }
  void TearDown() override {
    if (Form) {
      Form->AudioIn1->HaltNow();
      Form->AudioOut1->HaltNow();
    }
    Pump();
    Form.reset();
    Pump();
    wave::fault::Clear();
  }
  static void Pump() {
    wave::bench::Advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Logs, in StopLog, the order in which the streams report their close.
  void WatchStops() {
    Form->AudioIn1->SetOnStop([this](QObject*) { StopLog += "in "; });
    Form->AudioOut1->SetOnStop([this](QObject*) { StopLog += "out "; });
  }

  wave::bench::Settings Room;
  std::string StopLog;
  std::unique_ptr<TForm1> Form;
};

}  // namespace cycle
