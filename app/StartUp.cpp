// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartUp.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/Main.h"
#include "app/analysis/AnalysisWindow.h"
#include "app/analysis/NumberField.h"
#include "app/plot/TracePlot.h"
#include "audio/AudioIO.h"
#include "measure/Measure.h"
#include "platform/Numbers.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Wave.h"

bool ChooseAudioBackend(bool noDisplay, std::ostream& out, std::ostream& err) {
  wave::Backend backend = wave::Backend::PortAudio;
  std::string error;
  if (!wave::BackendFromEnvironment(&backend, &error)) {
    err << error << "\n";
    return false;
  }
  const char* named = std::getenv("ZERDAK_AUDIO");
  const bool chosen = named != nullptr && named[0] != '\0';
  if (noDisplay && !chosen) {
    out << "No display: measuring on the simulated bench.\n";
    backend = wave::Backend::Bench;
  } else if (backend == wave::Backend::PortAudio) {
    wave::SelectBackend(wave::Backend::PortAudio);
    if (wave::waveInGetNumDevs() == 0) {
      out << "No sound input device found: measuring on the simulated bench.\n";
      backend = wave::Backend::Bench;
    }
  }
  if (backend == wave::Backend::Bench) {
    wave::bench::Settings settings;
    if (!wave::bench::SettingsFromEnvironment(&settings, &error)) {
      err << error << "\n";
      return false;
    }
    wave::bench::Configure(settings);
  }
  return wave::SelectBackend(backend);
}

namespace {

// Milliseconds to the nanosecond.
constexpr int kMsDecimals = 6;

void SavePicture(QWidget& window, const QString& path, const char* what, std::ostream& out) {
  if (!window.grab().save(path, "PNG")) {
    out << "Could not write " << path.toStdString() << "\n";
  } else {
    out << "Picture of the " << what << ": " << path.toStdString() << "\n";
  }
}

}  // namespace

QString AnalysisSnapshotPath(const QString& snapshotPath) {
  return QFileInfo(snapshotPath).absoluteDir().filePath(QStringLiteral("zerdak-analysis.png"));
}

double BenchDelayMs(double frameRate) {
  const wave::bench::Settings room = wave::bench::Current();
  if (!wave::bench::ExactDelayKnown(room)) return NAN;
  return wave::bench::LeftToRightFrames(room, frameRate) / frameRate * 1000.0;
}

void WriteRunSummary(std::ostream& out, const measure::RunSummary& summary, double exactDelayMs) {
  out << "Run summary: " << summary.buffers << " buffers, " << summary.accepted << " accepted, "
      << summary.rejected << " rejected\n";
  const measure::Summary& delay = summary.delay;
  if (delay.valid) {
    out << "L->R delay: " << numbers::FormatNumber(delay.mean, kMsDecimals) << " ms ± "
        << numbers::FormatNumber(delay.spread ? delay.sem : 0.0, kMsDecimals)
        << " ms (standard error), n = " << delay.n << "\n";
  } else {
    out << "L->R delay: no valid click\n";
  }
  for (uint32_t bit = 1; bit & measure::kAllWarnings; bit <<= 1) {
    if (summary.warnings & bit) {
      out << "Warning: " << measure::Describe(static_cast<measure::Warning>(bit)) << "\n";
    }
  }
  if (std::isfinite(exactDelayMs)) {
    out << "Exact L->R delay of the simulated bench: "
        << numbers::FormatNumber(exactDelayMs, kMsDecimals) << " ms\n";
  }
}

int RunUnattendedMeasurement(TForm1& form, TAnalysisWindow* analysis, double seconds,
                             const QString& snapshotPath, std::ostream& out) {
  int plotted = 0;
  // Watch every recorded buffer on its way to the window's own handler.
  TAudioIn* in = form.AudioIn1;
  const TBufferEvent handler = in->OnBufferFilled();
  in->SetOnBufferFilled([&](void* Buffer, int32_t& Size) {
    const bool result = handler(Buffer, Size);
    ++plotted;
    out << "buffer " << plotted << ": ";
    if (form.TriggerTime == plot::kNoTrigger) {
      out << "no trigger\n";
    } else {
      const double relative = static_cast<double>(form.TriggerTime - form.ZeroOffset);
      out << "trigger at " << numbers::FormatNumber(relative, 2) << " ms\n";
    }
    out << std::flush;
    return result;
  });

  // The bench's loudspeaker plays the sum of both output channels, so the click on
  // both (the window's default) reaches the left microphone at full scale, and
  // the analysis window advises to play it on one channel only. On the bench the
  // run follows that advice, as a user would, so that its summary shows a real
  // measurement; and it types in how much farther the right microphone stands.
  const bool bench = wave::CurrentBackend() == wave::Backend::Bench;
  if (bench) {
    form.CheckBoxR->setChecked(false);
    if (analysis) {
      const wave::bench::Settings room = wave::bench::Current();
      analysis->Result->Distance->SetValue(room.right - room.left, 3);
    }
  }
  form.StartButton->click();
  if (form.StartButton->isVisible()) {
    const std::string& why =
        in->FailureText.empty() ? form.AudioOut1->FailureText : in->FailureText;
    out << "The measurement did not start: " << why << "\n";
  }
  const bool started = form.PauseButton->isVisible();
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  if (started && form.StartButton->isVisible()) {
    const std::string& played = form.AudioOut1->FailureText;
    out << "The measurement stopped on its own: " << in->FailureText;
    if (!played.empty() && played != in->FailureText) out << "; " << played;
    out << "\n";
  }
  SavePicture(form, snapshotPath, "window", out);
  if (analysis) {
    analysis->RefreshNow();
    QCoreApplication::sendPostedEvents(nullptr,
                                       QEvent::LayoutRequest);  // new texts take their room
    SavePicture(*analysis, AnalysisSnapshotPath(snapshotPath), "analysis window", out);
  }
  if (form.PauseButton->isVisible()) form.PauseButton->click();
  in->SetOnBufferFilled(handler);
  if (analysis) {
    const double exact = bench ? BenchDelayMs(form.AudioIn1->FrameRate()) : NAN;
    WriteRunSummary(out, analysis->Live().Summary(), exact);
  }
  return plotted;
}
