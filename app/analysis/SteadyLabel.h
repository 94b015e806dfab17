// SPDX-License-Identifier: GPL-3.0-or-later
// A line of text that changes with every refresh without costing the window a
// new layout: the label sits in a box of its own, of a fixed number of lines,
// so that a new text repaints the label and nothing else.
//
// GUI thread.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

class TSteadyLabel : public QWidget {
  Q_OBJECT
 public:
  explicit TSteadyLabel(QWidget* parent = nullptr, int lines = 1);

  QString text() const;
  // An unchanged text costs nothing: QLabel ignores it.
  void setText(const QString& text);
  void setBold(bool bold);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* label_;
  int lines_;
};
