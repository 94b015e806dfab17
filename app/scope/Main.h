// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement window: its controls, the measurement state behind them, the
// small handlers that change that state, and the trace plot.
//
// Everything here runs on the GUI thread.
#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/scope/plot/TracePlot.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Graphics.h"
#include "platform/drawing/PaintBox.h"
#include "scale/skala.h"

class QCheckBox;
class QCloseEvent;
class QLabel;
class QMessageBox;
class QScrollBar;
class QShowEvent;
class QToolButton;
class TAudioOut;
class TAudioIn;
class MeasurementRun;

// What went wrong with a stream of the measurement, for the message that says so.
enum class TAudioFailure { InputStart, OutputStart, InputLost, OutputLost, BothLost };

// A push button whose caption wraps onto several lines. text() keeps the caption
// exactly as set, ampersand included, and the ampersand still gives the button its
// keyboard mnemonic.
class TWrapButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TWrapButton(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  // Builds every control of the window and then runs FormCreate.
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls and components of the window, under their own names. There is
  // no member for the visual-styles manifest: on Linux the themed look comes from
  // the system's Qt style, and the desktop entry with its icon
  // (resources/io.github.zerdak.Zerdak.desktop) is what a manifest and main icon
  // are elsewhere.
  TAudioOut* AudioOut1 = nullptr;
  TAudioIn* AudioIn1 = nullptr;
  QToolButton* StartButton = nullptr;
  QToolButton* PauseButton = nullptr;
  QLabel* Label1 = nullptr;
  QCheckBox* CheckBoxL = nullptr;
  QCheckBox* CheckBoxR = nullptr;
  QCheckBox* CheckBoxMicR = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TWrapButton* Button1 = nullptr;
  QScrollBar* ScrollBarShift = nullptr;
  QLabel* Label2 = nullptr;
  TWrapButton* Button2 = nullptr;

  // The measurement run that Start and Pause drive, for whoever observes it.
  MeasurementRun* Run = nullptr;

  // Handlers bound to the controls and the audio components.
  bool AudioIn1BufferFilled(void* Buffer, int32_t& Size);
  void StartButtonClick(QObject* Sender);
  bool AudioOut1FillBuffer(void* Buffer, int32_t& Size);
  void FormCloseQuery(QObject* Sender, bool& CanClose);
  void FormCreate(QObject* Sender);
  // Renders the plot from the sample rings and shows it on PaintBox1.
  void paintData();
  void PaintBox1Paint(QObject* Sender);
  void Button1Click(QObject* Sender);
  void ScrollBarShiftChange(QObject* Sender);
  void Button2Click(QObject* Sender);

  // The two halves of paintData: drawing the plot with its trigger label into
  // PlotBitmap (the plot library also finds the trigger), and the one copy of
  // the bitmap onto PaintBox1.
  void RenderPlot();
  void CopyPlotToScreen();
  // "Trigger: " with TriggerTime - ZeroOffset in ms and " ms", as the plot writes
  // it, with the decimal point of the default locale (QLocale()).
  std::string TriggerLabelText() const;

  // The sound devices around the measurement (SoundDevices.cpp).
  // Halts recording, then playback, and shows the start button again.
  void StopStreams();
  // Before a start: the title, and the chosen devices given to the streams
  // (the default device, with a message, for one that is not there).
  void PrepareStart();
  // "Zerdak", or "Zerdak – simulierte Messstrecke" on the simulated bench.
  void UpdateWindowTitle();
  // A stream's close notification: the close of its latest opening while the
  // window measures is a stream that stopped on its own. A halt of the window's
  // own is not taken for one: its close is posted, and arrives only once
  // StopStreams has shown the start button. The message names the streams that
  // are closed, one or both; the close of a playback that never started says
  // nothing.
  void AudioStreamStopped(bool LatestOpening);
  // Says in a message box that does not block the audio notifications what
  // went wrong, with the streams' FailureText; replaces an earlier message.
  void ShowAudioFailure(TAudioFailure Failure, const std::string& FailureText);
  void ShowAudioMessage(const QString& Text, const QString& Detail);
  QPointer<QMessageBox> AudioMessage;  // the latest such message while it is open
  bool PlaybackStarted = false;        // whether the latest start got playback going

  // The measurement state. Row r of PlotBitmap starts at PlotRows[r]; only the
  // entries 0 to the bitmap's height - 1 are filled.
  std::array<uint8_t*, 4096> PlotRows{};
  std::unique_ptr<TBitmap> PlotBitmap;
  std::array<TPaletteEntry, 256> PlotPalette{};
  // Both input channels in percent of full scale, one entry per recorded frame.
  plot::Samples LeftSamples{};
  plot::Samples RightSamples{};
  std::unique_ptr<Tscale> AmplitudeScale;
  std::unique_ptr<Tscale> TimeScale;
  float TriggerTime = 0;         // ms; plot::kNoTrigger when the last plot found none
  int32_t TriggerThreshold = 0;  // percent of full scale
  int32_t ShiftMs = 0;           // shift of the recorded samples in the rings, ms
  float ZeroOffset = 0;          // ms that the time scale shows as 0

  // Outer size of the window, frame included.
  static constexpr int kOuterWidth = 943;
  static constexpr int kOuterHeight = 363;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Creates AudioOut1 and AudioIn1 with their settings, binds their events, and
  // creates the run over them.
  void CreateAudioComponents();
  void BuildControls();
  // Once the window system reports the real frame, makes the outer size 943 x 363.
  void FitFrame();

  bool frameFitted_ = false;
};

// A time in ms rounded to at most four significant digits and to two decimals
// (halves away from zero), always written with two decimals and `point` between
// them; "-" only for a negative value that does not round to zero.
std::string FormatTriggerMs(long double value, const std::string& point);
