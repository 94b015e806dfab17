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

#include "platform/Canvas.h"

class TPaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit TPaintBox(QWidget* parent = nullptr);
  ~TPaintBox() override;

  TCanvas& Canvas();
  TColor Color = clWhite;
  std::function<void(QObject* sender)> OnPaint;

  // Erases the picture, runs OnPaint and shows the result at once.
  void Repaint();
  // The retained picture, as it would be on the screen.
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage picture_;
  std::unique_ptr<TCanvas> canvas_;
};
