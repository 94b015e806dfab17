// SPDX-License-Identifier: GPL-3.0-or-later
// A widget that keeps its picture: its canvas can be drawn on at any time, and a
// drawing becomes visible with one copy to the screen. When the window system or
// the program asks for a repaint, it is first erased to the paint box's colour and
// its OnPaint runs.
//
// All methods are called on the GUI thread only.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/drawing/Canvas.h"

class TPaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit TPaintBox(QWidget* parent = nullptr);
  ~TPaintBox() override;

  // The canvas over the retained picture; the picture follows the widget's size.
  TCanvas& Canvas();
  TColor Color = clWhite;
  // The font the canvas gets at the start of every Repaint.
  TFont Font;
  std::function<void(QObject* sender)> OnPaint;

  // Sets the canvas font to Font and its brush to solid Color, erases the
  // picture to Color, runs OnPaint and shows the result at once. A Repaint asked
  // for from inside OnPaint is ignored (the paint running already shows it).
  void Repaint();
  // The retained picture, as it would be on the screen (RGB32, the widget's size).
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  class BoxCanvas;
  // Reallocates the picture when the widget's size has changed (a hidden widget
  // gets its resize event only when shown).
  void FitPicture();

  QImage picture_;
  std::unique_ptr<TCanvas> canvas_;
  bool repainting_ = false;
};
