// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/AnalysisHookup.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "app/analysis/AnalysisWindow.h"
#include "app/devices/AudioSettingsDialog.h"
#include "app/scope/Main.h"
#include "platform/wave/Devices.h"

namespace {

class AnalysisMenuTexts {
  Q_DECLARE_TR_FUNCTIONS(AnalysisMenuTexts)
};

// The measurement window as designed (frame included) at its designed place,
// and what is left below it on a 1366 x 768 screen.
constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kDesignedBottom = 77 + TForm1::kOuterHeight;
// A window frame as the measurement window assumes one until the real one is
// known: 4 pixels at the sides, 30 at the top and bottom together.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 34;

}  // namespace

void RaiseAnalysisWindow(TAnalysisWindow& analysis) {
  analysis.show();
  analysis.raise();
  analysis.activateWindow();
}

namespace {

// The name of the wave device `number` of the current backend; empty for the
// system's default device and when there is none by that number.
QString DeviceName(int32_t number) {
  for (const wave::DeviceInfo& device : wave::ListDevices(false)) {
    if (static_cast<int32_t>(device.number) == number) return QString::fromStdString(device.name);
  }
  return QString();
}

}  // namespace

void ConnectAnalysisWindow(TForm1& form, TAnalysisWindow& analysis) {
  // The run says when it starts and stops and hands over every buffer after
  // the measurement window has plotted it.
  analysis.ObserveRun(*form.Run);
  QPointer<TAnalysisWindow> target(&analysis);

  analysis.SetMeasurementPicture([formPointer = QPointer<TForm1>(&form)] {
    return formPointer ? formPointer->grab().toImage() : QImage();
  });
  analysis.SetAudioSettings([](QWidget* parent) { ShowAudioSettings(parent); });
  analysis.SetDeviceNames([formPointer = QPointer<TForm1>(&form)] {
    if (!formPointer) return std::pair<QString, QString>();
    return std::pair(DeviceName(formPointer->AudioIn1->WaveDevice()),
                     DeviceName(formPointer->AudioOut1->WaveDevice()));
  });

  // The plot's context menu lists the plot's actions with their shortcuts,
  // which work anywhere in the measurement window.
  auto* show = new QAction(AnalysisMenuTexts::tr("&Auswertung anzeigen"), form.PaintBox1);
  show->setObjectName(QStringLiteral("ShowAnalysis"));
  show->setShortcut(QKeySequence(Qt::Key_F2));
  show->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(show, &QAction::triggered, &analysis, [target] {
    if (target) RaiseAnalysisWindow(*target);
  });
  form.PaintBox1->addAction(show);

  auto* guide = new QAction(AnalysisMenuTexts::tr("A&nleitung"), form.PaintBox1);
  guide->setObjectName(QStringLiteral("ShowGuide"));
  guide->setShortcut(QKeySequence::HelpContents);
  guide->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(guide, &QAction::triggered, &analysis, [target] {
    if (target) target->ShowGuide();
  });
  form.PaintBox1->addAction(guide);
}

QRect AnalysisFrame(const QRect& measurementFrame, const QRect& available) {
  const int top = measurementFrame.bottom() + 1;
  const int width = std::max(available.width(), kScreenWidth);
  const int height = std::max(available.bottom() + 1 - top, kScreenHeight - kDesignedBottom);
  return QRect(available.left(), top, width, height);
}

void PlaceAnalysisWindow(const TForm1& form, TAnalysisWindow& analysis) {
  QRect measurement = form.frameGeometry();
  // Before the window system has framed the window, its frame is assumed.
  if (measurement.height() < TForm1::kOuterHeight) {
    measurement = QRect(form.pos(), QSize(TForm1::kOuterWidth, TForm1::kOuterHeight));
  }
  const QScreen* screen = form.screen();
  const QRect available =
      screen ? screen->availableGeometry() : QRect(0, 0, kScreenWidth, kScreenHeight);
  const QRect frame = AnalysisFrame(measurement, available);
  analysis.move(frame.topLeft());
  analysis.resize(frame.width() - kFrameWidth, frame.height() - kFrameHeight);
}
