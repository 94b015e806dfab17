// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/WindowProgram.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/analysis/AnalysisWindow.h"
#include "app/run/AudioBackend.h"
#include "app/scope/Main.h"
#include "app/startup/AnalysisHookup.h"
#include "app/startup/DisplayChoice.h"
#include "app/startup/UnattendedRun.h"
#include "app/texts/Language.h"
#include "platform/system/Desktop.h"
#include "platform/system/QuitOnSignal.h"
#include "platform/system/RuntimeFolder.h"

namespace {

constexpr double kUnattendedSeconds = 4.0;

DisplayChoice g_display;
bool g_starting = false;

// While the application object starts, Qt's own messages (plugin probing, the
// display it could not reach) stay off the terminal, and the fatal message that
// would abort the process becomes one sentence and exit status 1.
void StartMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (!g_starting) return;
  if (type == QtFatalMsg) {
    RuntimeFolder::RemoveNow();
    std::fprintf(stderr, "%s\n", DisplayFailureText(g_display).c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
}

// Offscreen, Qt's platform notes what it cannot do for a window (a message
// box asks to keep its size); they say nothing about the program.
QtMessageHandler g_qtHandler = nullptr;
void OffscreenMessageHandler(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) {
    return;
  }
  if (g_qtHandler) g_qtHandler(type, context, message);
}

int RunUnattended(TForm1& form, TAnalysisWindow& analysis) {
  const char* path = std::getenv("ZERDAK_SNAPSHOT");
  RunUnattendedMeasurement(form, &analysis, kUnattendedSeconds,
                           QString::fromLocal8Bit(path ? path : "zerdak-window.png"), std::cout);
  form.close();
  return 0;
}

}  // namespace

int RunWindowProgram(int argc, char** argv) {
  g_display = ChooseDisplay(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                            std::getenv("WAYLAND_DISPLAY"), SystemDesktop());
  if (!g_display.platform.empty()) qputenv("QT_QPA_PLATFORM", g_display.platform.c_str());
  RuntimeFolder runtime;

  g_starting = true;
  const QtMessageHandler previous = qInstallMessageHandler(StartMessageHandler);
  // On Wayland the compositor matches the window to its menu entry and icon by
  // the desktop file's name.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zerdak.Zerdak"));
  QApplication app(argc, argv);
  g_starting = false;
  qInstallMessageHandler(previous);
  // The windows close as with their close buttons (streams halted, files
  // finished); the loop then ends even if a window opened meanwhile or one
  // stays open.
  QuitOnSignal([] {
    QApplication::closeAllWindows();
    QCoreApplication::quit();
  });
  QString notice;
  const Language language =
      ChooseLanguage(qEnvironmentVariable("ZERDAK_LANG"), QLocale::system(), &notice);
  if (!notice.isEmpty()) std::cerr << "zerdak: " << notice.toStdString() << "\n";
  if (!InstallTranslation(app, language)) {
    std::cerr << "zerdak: " << MissingTranslationNotice(language) << "\n";
  }

  const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
  if (offscreen) g_qtHandler = qInstallMessageHandler(OffscreenMessageHandler);
  if (!ChooseAudioBackend(offscreen, std::cout, std::cerr)) return 2;

  TForm1 form;
  form.show();
  // The analysis window opens beside the measurement window. Declared after
  // it, it is destroyed first, and its connections to the run with it.
  TAnalysisWindow analysis;
  ConnectAnalysisWindow(form, analysis);
  PlaceAnalysisWindow(form, analysis);
  analysis.show();
  if (offscreen) return RunUnattended(form, analysis);
  return app.exec();
}
