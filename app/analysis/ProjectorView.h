// SPDX-License-Identifier: GPL-3.0-or-later
// The projector view: one number (the speed of sound, or the delay while no
// distance is set) full screen, in digits that can be read from the back of a
// classroom, its uncertainty and unit under it, what it is above it and the
// number of clicks at the bottom. Updated live by the analysis window; Escape
// returns to it.
//
// GUI thread.
#pragma once

#include <QWidget>

class QLabel;

class TProjectorView : public QWidget {
  Q_OBJECT
 public:
  explicit TProjectorView(QWidget* parent = nullptr);

  QLabel* Caption = nullptr;
  QLabel* Value = nullptr;        // the digits, as large as the screen allows
  QLabel* Uncertainty = nullptr;  // "± 0,7 m/s" under them
  QLabel* Detail = nullptr;

  void SetReading(const QString& caption, const QString& value, const QString& uncertainty,
                  const QString& detail);

 signals:
  void Left();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The largest font that shows the value within the window.
  void FitValue();
};
