// Program start: one window, run until it closes. Without a display the window
// runs offscreen, measures on the simulated bench for a few seconds and reports.
#include "app/Main.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <iostream>

#include "app/StartUp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
  if (!ChooseAudioBackend(offscreen, std::cout, std::cerr)) return 2;

  TForm1 form;
  Form1 = &form;
  form.show();
  if (offscreen) {
    const char* path = std::getenv("ZERDAK_SNAPSHOT");
    RunUnattendedMeasurement(form, 4.0, QString::fromLocal8Bit(path ? path : "zerdak-window.png"),
                             std::cout);
    form.close();
    return 0;
  }
  return app.exec();
}
