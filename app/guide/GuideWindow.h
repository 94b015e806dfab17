// SPDX-License-Identifier: GPL-3.0-or-later
// The guide window: the guide in a text browser, with its contents as links,
// and the about box (version and licence) a button away. It stays open beside
// the measurement, which goes on meanwhile.
//
// GUI thread.
#pragma once

#include <QWidget>

class QPushButton;
class QTextBrowser;

class TGuideWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TGuideWindow(QWidget* parent = nullptr);

  // Shows the guide from its beginning and brings it to the front.
  void ShowFromStart();
  // The about box; it stays open beside the guide.
  void ShowAbout();

  QTextBrowser* Text = nullptr;
  QPushButton* ContentsButton = nullptr;
  QPushButton* AboutButton = nullptr;
  QPushButton* CloseButton = nullptr;
};
