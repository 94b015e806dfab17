// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/guide/GuideWindow.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/Version.h"
#include "app/guide/GuideText.h"
#include "app/texts/Texts.h"

namespace {

// Wide enough for the drawings (560 pixels) beside the margins, and tall
// enough for a section at a time.
constexpr int kWidth = 700;
constexpr int kHeight = 720;

}  // namespace

// Qt::Window makes this a top-level window even when it has a parent; the parent still owns it and
// deletes it with its other children.
TGuideWindow::TGuideWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Guide"));
  setWindowTitle(tr("Zerdak – Anleitung"));
  resize(kWidth, kHeight);

  auto* layout = new QVBoxLayout(this);
  Text = new QTextBrowser(this);
  Text->setObjectName(QStringLiteral("GuideText"));
  // Links to anchors within the page still work, because QTextBrowser follows those itself.
  Text->setOpenExternalLinks(false);
  // The page is put in once, here; nothing in this class builds it again, so a later change of
  // language does not reach an existing window.
  Text->setHtml(guide::GuideText::Page());
  layout->addWidget(Text, 1);

  auto* buttons = new QHBoxLayout;
  ContentsButton = new QPushButton(tr("&Inhalt"), this);
  AboutButton = new QPushButton(tr("Ü&ber Zerdak"), this);
  CloseButton = new QPushButton(tr("Schl&ießen"), this);
  buttons->addWidget(ContentsButton);
  buttons->addWidget(AboutButton);
  buttons->addStretch(1);
  buttons->addWidget(CloseButton);
  layout->addLayout(buttons);

  connect(ContentsButton, &QPushButton::clicked, this, [this] { ShowFromStart(); });
  connect(AboutButton, &QPushButton::clicked, this, [this] { ShowAbout(); });
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

// Also the slot of the contents button, so it has to work on a window that is already open: show()
// does nothing then, and raise() and activateWindow() bring it forward.
void TGuideWindow::ShowFromStart() {
  Text->verticalScrollBar()->setValue(0);
  show();
  raise();
  activateWindow();
}

// Each call makes a new box on the heap. It frees itself when closed, or goes with this window as
// its parent; show() returns at once, where exec() would hold the caller until the box is closed.
void TGuideWindow::ShowAbout() {
  auto* about = new QMessageBox(QMessageBox::Information, tr("Über Zerdak"),
                                analysis::AnalysisTexts::About(QString::fromUtf8(kZerdakVersion)),
                                QMessageBox::Ok, this);
  about->setObjectName(QStringLiteral("About"));
  about->setTextFormat(Qt::RichText);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->setModal(false);
  about->show();
}
