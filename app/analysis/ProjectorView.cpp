// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/ProjectorView.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

class AnalysisProjectorTexts {
  Q_DECLARE_TR_FUNCTIONS(AnalysisProjectorTexts)
};

// The floor of 8 pixels matters because QFont::setPixelSize refuses zero or less, and FitValue's
// divisions can reach 0 in a very low or narrow window.
void SetPixelSize(QLabel* label, int pixels, bool bold) {
  QFont font = label->font();
  font.setPixelSize(std::max(pixels, 8));
  font.setBold(bold);
  label->setFont(font);
}

}  // namespace

TProjectorView::TProjectorView(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("ProjectorView"));
  setWindowTitle(AnalysisProjectorTexts::tr("Zerdak – Projektor"));
  // Qt does not count this window among those that keep the application running, so one left open
  // does not hold it up once the others are closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::black);
  colours.setColor(QPalette::WindowText, Qt::white);
  setPalette(colours);
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  // With the default constraint the labels' large texts would set the window's minimum size, and
  // it could not be made smaller again.
  layout->setSizeConstraint(QLayout::SetNoConstraint);  // it fills the screen
  Caption = new QLabel(this);
  Value = new QLabel(this);
  Uncertainty = new QLabel(this);
  Detail = new QLabel(this);
  for (QLabel* label : {Caption, Value, Uncertainty, Detail}) {
    label->setAlignment(Qt::AlignCenter);
    label->setPalette(colours);
  }
  Detail->setWordWrap(true);
  layout->addStretch(1);
  layout->addWidget(Caption);
  layout->addWidget(Value, 4);
  layout->addWidget(Uncertainty, 2);
  layout->addWidget(Detail);
  layout->addStretch(1);
}

void TProjectorView::SetReading(const QString& caption, const QString& value,
                                const QString& uncertainty, const QString& detail) {
  Caption->setText(caption);
  Detail->setText(detail);
  // The sizes depend on the window and these two texts alone, so a new caption or detail needs no
  // fitting, and an unchanged reading measures no fonts.
  if (Value->text() != value || Uncertainty->text() != uncertainty) {
    Value->setText(value);
    Uncertainty->setText(uncertainty);
    FitValue();
  }
}

void TProjectorView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TProjectorView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitValue();
}

void TProjectorView::hideEvent(QHideEvent* event) {
  // Closing hides the window too, so Left is emitted for Escape and for the title bar's close
  // button alike.
  QWidget::hideEvent(event);
  emit Left();
}

namespace {

// The largest size up to `most` pixels at which `text` fits `width` pixels;
// measured at 100 pixels, a text's width grows in proportion to its size.
int FittingSize(const QLabel* label, const QString& text, bool bold, int width, int most) {
  QFont probe = label->font();
  probe.setPixelSize(100);
  probe.setBold(bold);
  // An empty text is 0 wide; the 1 avoids dividing by zero. A text 460 wide at 100 pixels fits 920
  // at size 200.
  const int widthAt100 = std::max(1, QFontMetrics(probe).horizontalAdvance(text));
  return std::min(width * 100 / widthAt100, most);
}

}  // namespace

void TProjectorView::FitValue() {
  // In a window of 1000 x 700 the caption gets 50 pixels and the detail 33; the value gets at most
  // 280 and the uncertainty at most 116, each less if its text would exceed 920 pixels in width.
  const int lines = height() / 14;
  SetPixelSize(Caption, lines, false);
  SetPixelSize(Detail, lines * 2 / 3, false);
  const int usable = width() * 92 / 100;
  SetPixelSize(Value, FittingSize(Value, Value->text(), true, usable, height() * 2 / 5), true);
  SetPixelSize(Uncertainty,
               FittingSize(Uncertainty, Uncertainty->text(), false, usable, height() / 6), false);
}
