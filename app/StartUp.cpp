#include "app/StartUp.h"

#include <QEventLoop>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <string>

#include "app/Main.h"
#include "app/plot/TracePlot.h"
#include "audio/AudioIO.h"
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

int RunUnattendedMeasurement(TForm1& form, double seconds, const QString& snapshotPath,
                             std::ostream& out) {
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
  if (!form.grab().save(snapshotPath, "PNG")) {
    out << "Could not write " << snapshotPath.toStdString() << "\n";
  } else {
    out << "Picture of the window: " << snapshotPath.toStdString() << "\n";
  }
  if (form.PauseButton->isVisible()) form.PauseButton->click();
  in->SetOnBufferFilled(handler);
  return plotted;
}
