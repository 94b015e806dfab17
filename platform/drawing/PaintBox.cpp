// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/PaintBox.h"

#include <QPaintEvent>
#include <QPainter>

#include "platform/drawing/QtConvert.h"

// The paint box's canvas: every drawing schedules one update of the widget, so a
// burst of drawing reaches the screen with a single copy.
class TPaintBox::BoxCanvas : public TCanvas {
 public:
  BoxCanvas(QImage* picture, TPaintBox* box) : TCanvas(picture), box_(box) {}
  void Changed() override { box_->update(); }

 private:
  TPaintBox* box_;
};

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
  // paintEvent covers every pixel from the picture, so Qt need not erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  canvas_ = std::make_unique<BoxCanvas>(&picture_, this);
  FitPicture();
}

TPaintBox::~TPaintBox() = default;

void TPaintBox::FitPicture() {
  const QSize wanted = size().expandedTo(QSize(0, 0));
  if (picture_.size() == wanted && !picture_.isNull()) return;
  // A new picture: nothing drawn before is on it.
  if (canvas_) canvas_->TargetChanged();
  if (wanted.isEmpty()) {
    picture_ = QImage();
    return;
  }
  picture_ = QImage(wanted, QImage::Format_RGB32);
  picture_.fill(ToQRgb(Color));
}

TCanvas& TPaintBox::Canvas() {
  FitPicture();
  return *canvas_;
}

void TPaintBox::Repaint() {
  if (repainting_) return;
  repainting_ = true;
  struct Guard {  // clears the flag however OnPaint ends
    bool& flag;
    ~Guard() { flag = false; }
  } guard{repainting_};
  FitPicture();
  canvas_->Font = Font;
  canvas_->Brush.Color = Color;
  canvas_->Brush.Style = TBrushStyle::bsSolid;
  picture_.fill(ToQRgb(Color));
  canvas_->TargetChanged();  // erased: the next bitmap copy is a whole one
  if (OnPaint) OnPaint(this);
  repaint();
}

void TPaintBox::paintEvent(QPaintEvent* event) {
  FitPicture();
  QPainter painter(this);
  const QRect area = event->rect() & picture_.rect();
  if (!area.isEmpty()) painter.drawImage(area, picture_, area);
}

void TPaintBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitPicture();
  Repaint();
}

void TPaintBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Repaint();
}
