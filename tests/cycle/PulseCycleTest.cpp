// SPDX-License-Identifier: GPL-3.0-or-later
// The whole measurement through the sound server: the window plays its click
// into the null sink and records the sink's monitor.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <memory>
#include <vector>

#include "app/scope/Main.h"
#include "audio/AudioIO.h"
#include "platform/wave/Wave.h"
#include "tests/support/PulseServer.h"

namespace {

TEST(PulseMeasurement, EveryBufferTriggersAtTheSameTime) {
  ZERDAK_REQUIRE_PULSE_SERVER();
  ASSERT_TRUE(wave::SelectBackend(wave::Backend::PortAudio));
  auto form = std::make_unique<TForm1>();
  form->show();

  std::vector<float> triggers;
  const TBufferEvent plot = form->AudioIn1->OnBufferFilled();
  form->AudioIn1->SetOnBufferFilled([&](void* Buffer, int32_t& Size) {
    const bool result = plot(Buffer, Size);
    triggers.push_back(form->TriggerTime);
    return result;
  });

  QTest::mouseClick(form->StartButton, Qt::LeftButton);
  ASSERT_TRUE(form->PauseButton->isVisible())
      << "recording did not start: " << form->AudioIn1->FailureText;
  ASSERT_TRUE(form->AudioOut1->IsOpen) << form->AudioOut1->FailureText;

  // Let the streams settle (the first stream after an idle sink can stall),
  // then watch 30 more buffers.
  const std::size_t settle = 6, watched = 30;
  QElapsedTimer timer;
  timer.start();
  while (triggers.size() < settle + watched && timer.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  QTest::mouseClick(form->PauseButton, Qt::LeftButton);
  EXPECT_TRUE(form->StartButton->isVisible());
  EXPECT_FALSE(form->AudioIn1->IsOpen);
  EXPECT_FALSE(form->AudioOut1->IsOpen);

  ASSERT_GE(triggers.size(), settle + watched) << "too few buffers recorded";
  const float first = triggers[settle];
  EXPECT_NE(first, -999.0f) << "the click never came back";
  for (std::size_t i = settle; i < settle + watched; ++i) {
    EXPECT_EQ(triggers[i], first) << "buffer " << i;
  }
  QElapsedTimer drain;
  drain.start();
  while (drain.elapsed() < 200) QCoreApplication::processEvents();
}

}  // namespace
