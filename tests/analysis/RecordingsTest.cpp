// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings in the analysis window: a two-channel file opened and shown like a
// live run (the result and the zoom stepping through its clicks), files that
// cannot be used refused with a sentence, and the raw recording of a
// measurement kept while the measurement goes on, also when writing fails.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <cmath>
#include <string>
#include <vector>

#include "app/analysis/NumberField.h"
#include "app/analysis/SteadyLabel.h"
#include "app/analysis/model/RecordingClicks.h"
#include "platform/soundfile/RecordingWriter.h"
#include "platform/soundfile/SoundFile.h"
#include "tests/analysis/AnalysisFixture.h"
#include "tests/measure/Signals.h"

namespace analysis::test {
namespace {

using measure::test::Gabor;
using measure::test::Source;

constexpr int kFileRate = 48000;
// Not a whole number of frames, so the analysis has to resolve fractions of one: 23.61 / 48000 s
// is about 0.4919 ms.
constexpr double kFileDelay = 23.61;  // frames, L->R
constexpr int kFileClicks = 6;

// A two-channel 16-bit WAV file at 48 kHz with a click every 0.2 s that the
// right channel hears `kFileDelay` frames after the left.
void WriteClicks(const QString& path, int channels = 2, bool silent = false, int rate = kFileRate,
                 double leftAmplitude = 0.4) {
  std::vector<Source> left, right;
  const auto pulse = Gabor(2500, 0.2, kFileRate);
  // Clicks stand at 0.1, 0.3 and so on to 1.1 s, in a file of 1.3 s. With `silent` none are placed
  // and only the faint noise is left.
  for (int i = 0; i < kFileClicks && !silent; ++i) {
    const double at = (0.1 + 0.2 * i) * kFileRate;
    left.push_back({pulse, at, leftAmplitude});
    right.push_back({pulse, at + kFileDelay, 0.25});
  }
  const int frames = int((0.1 + 0.2 * kFileClicks) * kFileRate);
  std::vector<int16_t> samples = measure::test::Stereo(frames, left, right, 0.0005, 11);
  if (channels == 1) {
    // Keeps the left channel, in place. The read index 2f is never behind the write index f, so no
    // sample is overwritten before it is read.
    for (int f = 0; f < frames; ++f) samples[size_t(f)] = samples[size_t(2 * f)];
    samples.resize(size_t(frames));
  }
  soundfile::RecordingWriter writer;
  // `rate` only goes into the file; the samples are always made for `kFileRate`. At 2000 the same
  // samples simply claim to be slower. A failed assertion leaves this function alone, and the
  // calling test goes on.
  ASSERT_TRUE(writer.Open(path.toStdString(), rate, channels)) << writer.Status().error;
  // The length is in frames, not samples, so it is the same for one and two channels.
  writer.Write(samples.data(), size_t(frames));
  writer.Stop();
}

class Recordings : public AnalysisOnBench {
 protected:
  // Opens `path` through the dialog as a user does and waits for the analysis.
  QString Open(const QString& path) {
    // The spy must exist before the click. wait() only counts signals that arrive while it waits,
    // so the analysis has to report from the event loop, after the click has returned.
    QSignalSpy done(Analysis.get(), &TAnalysisWindow::AnalysisDone);
    // The answer has to be in place before the click, which is what asks for the file.
    Dialogs->Answers = {path};
    QTest::mouseClick(Analysis->OpenButton, Qt::LeftButton);
    EXPECT_TRUE(done.wait(20000)) << "no analysis of " << path.toStdString();
    EXPECT_FALSE(Analysis->LoadingRecording());
    // The signal's first argument is the sentence shown to the user, also for a refused file.
    // After a timeout there is no signal to take it from, and the empty text makes the caller's
    // checks fail.
    return done.isEmpty() ? QString() : done.first().first().toString();
  }
};

TEST_F(Recordings, AFileIsShownLikeALiveRunWithTheZoomSteppingThroughItsClicks) {
  const QString path = Folder.filePath("klicks.wav");
  WriteClicks(path);
  const QString message = Open(path);
  EXPECT_EQ(message, QStringLiteral("klicks.wav: 6 Klicks gefunden, 6 davon gültig."));
  EXPECT_EQ(Analysis->FileStatus->text(), message);
  ASSERT_TRUE(Analysis->ShowingRecording());
  const measure::RecordingAnalysis* found = Analysis->Recording();
  ASSERT_EQ(found->transients.size(), size_t(kFileClicks));

  const ResultData& shown = Analysis->Result->Shown();
  ASSERT_TRUE(shown.delay.valid);
  // The tolerance of 0.0005 ms is about 0.024 frames at 48 kHz.
  EXPECT_NEAR(shown.delay.mean, kFileDelay / kFileRate * 1000, 0.0005);
  EXPECT_EQ(shown.accepted, kFileClicks);
  EXPECT_TRUE(shown.fromRecording);
  EXPECT_FALSE(Analysis->Result->ResetButton->isEnabled()) << "the reset is the live run's";
  // 0.17 m in 0.4919 ms gives about 346 m/s.
  Analysis->Result->Distance->Edit->setText(QStringLiteral("0,17"));
  EXPECT_TRUE(Analysis->Result->SpeedNow().speed.valid) << "c from the recording's delay";

  EXPECT_TRUE(
      Analysis->ZoomCaption->text().startsWith(QStringLiteral("klicks.wav: Klick 1 von 6 bei ")));
  EXPECT_FALSE(Analysis->PreviousClick->isEnabled());
  ASSERT_TRUE(Analysis->NextClick->isVisible());
  QTest::mouseClick(Analysis->NextClick, Qt::LeftButton);
  // The index counts from 0, the caption from 1.
  EXPECT_EQ(Analysis->CurrentClick(), 1);
  EXPECT_TRUE(Analysis->ZoomCaption->text().contains(QStringLiteral("Klick 2 von 6")));
  const ClickTrace& trace = Analysis->Trace();
  EXPECT_NEAR(trace.rightArrival - trace.leftArrival, found->transients[1].delay.frames, 1e-9);
  // Arrivals count from the first frame of the stretch, so adding `firstFrame` gives the place in
  // the file. The second click was put at 0.1 + 0.2 = 0.3 s, frame 14400, and may be found up to
  // 0.4 ms or 19.2 frames away.
  EXPECT_NEAR(trace.firstFrame + trace.leftArrival, 0.3 * kFileRate, 0.4 * kFileRate / 1000);
  // More presses than there are clicks left: from index 1 four reach the last, and the rest must
  // change nothing.
  for (int i = 0; i < 10; ++i) QTest::mouseClick(Analysis->NextClick, Qt::LeftButton);
  EXPECT_EQ(Analysis->CurrentClick(), kFileClicks - 1);
  EXPECT_FALSE(Analysis->NextClick->isEnabled());
  SavePicture(*Analysis, "analysis-recording.png");

  // Buffers of a run still count, and the way back shows them.
  StartOnTheLeftChannel();
  EXPECT_FALSE(Analysis->ShowingRecording()) << "a new run is what the window shows";
  // Opened again while the run started above is still going, so that the live button has a run to
  // go back to.
  ASSERT_TRUE(Open(path).contains(QStringLiteral("6 Klicks")));
  ASSERT_TRUE(Analysis->ShowingRecording());
  QTest::mouseClick(Analysis->LiveButton, Qt::LeftButton);
  EXPECT_FALSE(Analysis->ShowingRecording());
  EXPECT_FALSE(Analysis->NextClick->isVisible());
}

// A file's click is judged with the advice for a recording: the volume of a
// recording made earlier cannot be turned down, it is recorded again.
TEST_F(Recordings, AClippedFileAdvisesRecordingAgain) {
  const QString path = Folder.filePath("laut.wav");
  // 3.0 overdrives the left channel while the right stays at 0.25, so the verdict must name the
  // left one only.
  WriteClicks(path, 2, false, kFileRate, 3.0);
  Open(path);
  ASSERT_TRUE(Analysis->ShowingRecording());
  const QString verdict = Analysis->Verdict->text();
  EXPECT_TRUE(verdict.startsWith(QStringLiteral("Der linke Kanal ist übersteuert")))
      << verdict.toStdString();
  EXPECT_TRUE(verdict.contains(QStringLiteral("mit niedrigerem Aufnahmepegel neu auf")))
      << verdict.toStdString();
  // Advice about the volume belongs to a live run and must not appear here.
  EXPECT_FALSE(verdict.contains(QStringLiteral("Lautstärke"))) << verdict.toStdString();
  SavePicture(*Analysis, "analysis-recording-clipped.png");
}

struct BadFileCase {
  // Serves as file name, test name and choice of the file's content at once. A name without a
  // branch in the test writes no file at all, which is what "missing" relies on; a renamed row
  // needs its branch renamed too.
  const char* name;
  const char* expected;  // the start of the sentence
};

// `Recordings` already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadFiles : public Recordings, public testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFiles, AreRefusedWithASentenceAndTheLiveRunStays) {
  const BadFileCase& c = GetParam();
  const QString path = Folder.filePath(QString::fromLatin1(c.name) + ".wav");
  const std::string kind = c.name;
  if (kind == "text") {
    // Closed at the end of this block, so the text is on disk before the window opens the file.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Messprotokoll: 0,5 m\n");
  } else if (kind == "mono") {
    WriteClicks(path, 1);
  } else if (kind == "silence") {
    WriteClicks(path, 2, true);
  } else if (kind == "slow") {
    WriteClicks(path, 2, false, 2000);  // readable, but too slow to time a click
  }
  const QString message = Open(path);
  EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.expected))) << message.toStdString();
  EXPECT_EQ(Analysis->FileStatus->text(), message);
  EXPECT_FALSE(Analysis->ShowingRecording());
  EXPECT_TRUE(Analysis->OpenButton->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadFiles,
    testing::Values(BadFileCase{"missing", "Die Datei missing.wav gibt es nicht."},
                    BadFileCase{"text", "text.wav ist keine Aufnahme"},
                    BadFileCase{"mono", "Die Aufnahme mono.wav hat nur einen Kanal"},
                    BadFileCase{"silence", "In der Aufnahme silence.wav ist kein Klick zu finden."},
                    BadFileCase{"slow", "Die Aufnahme slow.wav hat eine Abtastrate, bei der"}),
    [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

// ---- The raw recording --------------------------------------------------------------------

TEST_F(Recordings, TheRawRecordingHoldsEveryBufferAndGivesTheLiveDelay) {
  StartOnTheLeftChannel();
  // These two buffers come before the raw recording starts and must not be in the file.
  Record(2);
  const QString path = Folder.filePath("roh.wav");
  Dialogs->Answers = {path};
  QTest::mouseClick(Analysis->RecordButton, Qt::LeftButton);
  EXPECT_TRUE(Analysis->RecordStatus->text().startsWith(QStringLiteral("Rohaufnahme läuft")));
  // The reset makes the live result start with the same buffer as the file. Without it the two
  // earlier buffers would count in the live mean only, and the comparison at the end would be
  // between different clicks.
  QTest::mouseClick(Analysis->Result->ResetButton, Qt::LeftButton);
  Record(10);
  // A copy, taken before the run is paused.
  const measure::Summary live = Analysis->Result->Shown().delay;
  // Pausing also ends the raw recording, so the file is complete before it is read back.
  QTest::mouseClick(Form->PauseButton, Qt::LeftButton);
  EXPECT_TRUE(
      Analysis->RecordStatus->text().startsWith(QStringLiteral("Rohaufnahme gespeichert: roh.wav")))
      << Analysis->RecordStatus->text().toStdString();

  const soundfile::ReadResult read = soundfile::ReadRecording(path.toStdString());
  ASSERT_TRUE(read.Ok()) << read.message;
  EXPECT_EQ(read.recording.sampleRate, 44100);
  // Exactly the ten buffers recorded after the button was pressed, none lost and none doubled.
  EXPECT_EQ(read.recording.Frames(), 10 * kFrames);
  const measure::RecordingAnalysis found = AnalyseClicks(read.recording);
  EXPECT_GE(found.accepted, 9);
  ASSERT_TRUE(found.delay.valid);
  ASSERT_TRUE(live.valid);
  // 0.0002 ms is less than a hundredth of a frame at 44.1 kHz.
  EXPECT_NEAR(found.delay.mean, live.mean, 0.0002) << "the same clicks, the same estimator";
}

TEST_F(Recordings, AFileThatCannotBeCreatedIsSaidAndTheMeasurementGoesOn) {
  StartOnTheLeftChannel();
  // The folder "fehlt" is never made, so the file cannot be created in it.
  Dialogs->Answers = {Folder.filePath("fehlt/roh.wav")};
  QTest::mouseClick(Analysis->RecordButton, Qt::LeftButton);
  EXPECT_TRUE(Analysis->RecordStatus->text().startsWith(
      QStringLiteral("Die Rohaufnahme kann nicht angelegt werden")));
  Record(3);
  EXPECT_GE(Analysis->Result->Shown().accepted, 2);
}

TEST_F(Recordings, AWriteFailureMidwayIsShownBesideTheButtonAndTheMeasurementGoesOn) {
  soundfile::WriterLimits limits;
  // A frame takes 4 bytes, two channels of 16 bits. The first buffer fits and the second goes over
  // the limit, so writing fails in the middle of the run and not at the start.
  limits.maxDataBytes = 3 * kFrames * 4 / 2;  // one and a half buffers
  Analysis->SetRecordingLimits(limits);
  StartOnTheLeftChannel();
  Dialogs->Answers = {Folder.filePath("voll.wav")};
  QTest::mouseClick(Analysis->RecordButton, Qt::LeftButton);
  Record(4);
  // The failure need not show as soon as the buffers are recorded, so the window is refreshed and
  // asked again for up to 5 s.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        Analysis->RefreshNow();
        return Analysis->RecordStatus->text().startsWith(
            QStringLiteral("Die Rohaufnahme ist abgebrochen"));
      },
      5000))
      << Analysis->RecordStatus->text().toStdString();
  EXPECT_TRUE(Analysis->RecordStatus->text().endsWith(QStringLiteral("Die Messung läuft weiter.")));
  Record(3);
  // Seven buffers were recorded in all, far more than the file could take, so six accepted clicks
  // show that the measurement did not stop with the writing.
  EXPECT_GE(Analysis->Result->Shown().accepted, 6) << "every buffer still measured";
  // After a failure the button still stands for the running recording. This press ends it, keeps
  // the word that the file is incomplete and brings back the label for starting a new one.
  QTest::mouseClick(Analysis->RecordButton, Qt::LeftButton);  // the user ends it
  EXPECT_TRUE(Analysis->RecordStatus->text().contains(QStringLiteral("unvollständig")));
  EXPECT_EQ(Analysis->RecordButton->text(), QStringLiteral("Roh&aufnahme speichern…"));
}

TEST_F(Recordings, TheRawRecordingWaitsForAMeasurement) {
  QTest::mouseClick(Analysis->RecordButton, Qt::LeftButton);
  EXPECT_TRUE(Analysis->RecordStatus->text().contains(QStringLiteral("drücken Sie zuerst Start")));
  // No dialog was opened: the hint comes before the user is asked for a file name.
  EXPECT_TRUE(Dialogs->OpenedAt.isEmpty());
}

}  // namespace
}  // namespace analysis::test
