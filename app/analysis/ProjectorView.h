// The projector view: one number (the speed of sound, or the delay while no
// distance is set) full screen, in digits that can be read from the back of a
// classroom, with what it is above and the number of clicks below. Updated
// live by the analysis window; Escape returns to it.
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
  QLabel* Value = nullptr;
  QLabel* Detail = nullptr;

  void SetReading(const QString& caption, const QString& value, const QString& detail);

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
