// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement window and the analysis window joined as the program joins
// them, on the simulated bench's manual clock (through the fault device), with
// file dialogs that answer at once and settings in a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "app/analysis/AnalysisWindow.h"
#include "app/analysis/FileChoice.h"
#include "app/analysis/NumberField.h"
#include "app/scope/Main.h"
#include "app/startup/AnalysisHookup.h"
#include "audio/AudioIO.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Fault.h"
#include "platform/wave/Wave.h"
#include "tests/support/DefaultLocale.h"

namespace analysis::test {

constexpr int kFrames = 4096;
constexpr double kRate = 44100.0;

// Answers every dialog with the next of `Answers` (cancel when none is left)
// and notes where each dialog would have opened.
class StandInDialogs : public FileDialogs {
 public:
  QStringList Answers;
  QStringList OpenedAt;  // the suggested file or folder of each dialog

  QString SaveFileName(QWidget*, const QString&, const QString& suggested,
                       const QString&) override {
    OpenedAt << suggested;
    return Answers.isEmpty() ? QString() : Answers.takeFirst();
  }
  QString OpenFileName(QWidget*, const QString&, const QString& folder, const QString&) override {
    OpenedAt << folder;
    return Answers.isEmpty() ? QString() : Answers.takeFirst();
  }
};

// Types `text` into the number field as a user does, over what it held.
inline void Type(TNumberField* field, const QString& text) {
  field->Edit->clear();
  QTest::keyClicks(field->Edit, text);
}

class AnalysisOnBench : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Folder.filePath("settings"));
    ASSERT_TRUE(wave::SelectBackend(wave::Backend::Fault));
    wave::fault::Clear();
    wave::bench::Configure(Room);
    Form = std::make_unique<TForm1>();
    Form->show();
    Analysis = std::make_unique<TAnalysisWindow>();
    auto dialogs = std::make_unique<StandInDialogs>();
    Dialogs = dialogs.get();
    Analysis->SetFileDialogs(std::move(dialogs));
    ConnectAnalysisWindow(*Form, *Analysis);
    Analysis->resize(1358, 294);
    Analysis->show();
  }

  void TearDown() override {
    if (Form) {
      Form->AudioIn1->HaltNow();
      Form->AudioOut1->HaltNow();
    }
    Pump();
    Analysis.reset();
    Form.reset();
    Pump();
    wave::fault::Clear();
    wave::bench::Configure(wave::bench::Settings());
  }

  static void Pump() {
    wave::bench::Advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Starts as a user who plays the click on the left output channel only, so
  // that the bench's left microphone does not clip.
  void StartOnTheLeftChannel() {
    Form->CheckBoxR->setChecked(false);
    QTest::mouseClick(Form->StartButton, Qt::LeftButton);
    ASSERT_TRUE(Form->PauseButton->isVisible());
  }

  // Lets the bench record `buffers` buffers and shows them.
  void Record(int buffers) {
    wave::bench::Advance(int64_t(buffers) * kFrames);
    Analysis->RefreshNow();
  }

  // Moves the right microphone to `right` metres, starts the statistics
  // anew, measures a few clicks and adds the reading as a series point with
  // the distance difference typed as `typed`.
  void MeasurePoint(double right, const QString& typed) {
    Room.right = right;
    wave::bench::Configure(Room);
    QTest::mouseClick(Analysis->Result->ResetButton, Qt::LeftButton);
    Record(6);
    Type(Analysis->Series->Distance, typed);
    QTest::mouseClick(Analysis->Series->AddButton, Qt::LeftButton);
  }

  // The delay of the right microphone behind the left in ms, as the room gives it.
  double ExactDelayMs() const {
    return wave::bench::LeftToRightFrames(wave::bench::Current(), kRate) / kRate * 1000.0;
  }

  // Writes a picture of the window for a person to look at.
  void SavePicture(QWidget& window, const char* name) {
    // Texts set since the last layout take their room first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QString path = QStringLiteral(ZERDAK_TEST_OUTPUT_DIR "/") + QLatin1String(name);
    EXPECT_TRUE(window.grab().save(path, "PNG")) << path.toStdString();
  }

  QTemporaryDir Folder;
  wave::bench::Settings Room;
  std::unique_ptr<TForm1> Form;
  std::unique_ptr<TAnalysisWindow> Analysis;
  StandInDialogs* Dialogs = nullptr;
};

}  // namespace analysis::test
