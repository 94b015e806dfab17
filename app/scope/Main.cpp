// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement window: construction, the one-time set-up and the handlers that
// change the measurement state from the controls.
#include "app/scope/Main.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <string>

#include "app/scope/PlotMenu.h"
#include "app/scope/plot/TracePlot.h"

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  BuildControls();
  UpdateWindowTitle();
  InstallPlotMenu(*this);
  FormCreate(this);
}

TForm1::~TForm1() {
  // The paint box outlives the scales and the bitmap (children go last).
  if (PaintBox1) PaintBox1->OnPaint = nullptr;
}

void TForm1::FormCreate(QObject* /*Sender*/) {
  TriggerThreshold = 20;

  AmplitudeScale = std::make_unique<Tscale>();
  TimeScale = std::make_unique<Tscale>();
  AmplitudeScale->Canvas = &PaintBox1->Canvas();
  TimeScale->Canvas = &PaintBox1->Canvas();
  AmplitudeScale->Orientation = 3;  // left of the plot
  TimeScale->Orientation = 1;       // below the plot
  TimeScale->TitleGap = 25;
  AmplitudeScale->TitleGap = 35;
  AmplitudeScale->Visible = true;
  TimeScale->Visible = true;
  AmplitudeScale->ValueMin = -100.0;
  AmplitudeScale->ValueMax = 100.0;
  TimeScale->ValueMin = 0.0;
  TimeScale->ValueMax = static_cast<double>(plot::kTimeRangeMs);
  AmplitudeScale->Title = tr("Auslenkung in %").toStdString();
  TimeScale->Title = tr("Zeit in ms").toStdString();
  AmplitudeScale->Area = TRect{0, 5, 50, 205};
  TimeScale->Area = TRect{50, 205, PaintBox1->width(), PaintBox1->height()};

  // High nibble: red level, low nibble: blue level, green: the bits both share.
  // ANDing pixel values then mixes the colours like inks.
  for (int i = 0; i < 256; ++i) {
    const int high = i >> 4;
    const int low = i & 15;
    PlotPalette[i].Red = static_cast<uint8_t>(high * 165 / 10);
    PlotPalette[i].Blue = static_cast<uint8_t>(low * 165 / 10);
    PlotPalette[i].Green = static_cast<uint8_t>((low & high) * 165 / 10);
    PlotPalette[i].Reserved = 0;
  }

  PlotBitmap = std::make_unique<TBitmap>();
  PlotBitmap->SetWidth(PaintBox1->width() - 50);
  PlotBitmap->SetHeight(202);
  // The bitmap is never resized again, so the row addresses stay valid.
  for (int r = 0; r < PlotBitmap->Height() && r < static_cast<int>(PlotRows.size()); ++r) {
    PlotRows[r] = PlotBitmap->ScanLine(r);
  }
  PlotBitmap->SetColorTable(0, 256, PlotPalette.data());
}

void TForm1::Button1Click(QObject* /*Sender*/) {
  ZeroOffset = 0.0f;
  if (TriggerTime != plot::kNoTrigger) {
    ZeroOffset = TriggerTime;
  }
  TimeScale->ValueMin = static_cast<double>(0.0L - ZeroOffset);
  TimeScale->ValueMax = static_cast<double>(plot::kTimeRangeMs - ZeroOffset);
  PaintBox1->Repaint();
}

void TForm1::Button2Click(QObject* /*Sender*/) {
  TriggerThreshold *= 2;
  if (TriggerThreshold > 80) {
    TriggerThreshold = 10;
  }
  Button2->setText(tr("&Triggerschwelle bei %1%").arg(TriggerThreshold));
}

void TForm1::ScrollBarShiftChange(QObject* /*Sender*/) {
  ShiftMs = ScrollBarShift->value() * 5;
  if (ShiftMs > 90) {
    ShiftMs = 0;
  }
  Label1->setText(tr("%1 ms").arg(ShiftMs));
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool CanClose = true;
  FormCloseQuery(this, CanClose);
  if (CanClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (frameFitted_) return;
  // The frame is known only once the window manager has decorated the window,
  // which may be a little after the first show.
  for (int delay : {0, 100, 500, 1500}) {
    QTimer::singleShot(delay, this, [this] { FitFrame(); });
  }
}

void TForm1::FitFrame() {
  if (frameFitted_ || !isVisible()) return;
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  const int extraW = frame.width() - client.width();
  const int extraH = frame.height() - client.height();
  if (extraW <= 0 && extraH <= 0) return;  // no frame reported (yet)
  frameFitted_ = true;
  resize(kOuterWidth - extraW, kOuterHeight - extraH);
}
