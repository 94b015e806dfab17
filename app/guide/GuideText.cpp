// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/guide/GuideText.h"

#include <QFile>

#include "app/texts/Messages.h"

// The page and its drawings are resources of this static library; they are
// registered before the first read (the macro works only outside a namespace).
static void RegisterGuideResources() {
  Q_INIT_RESOURCE(guide);
}

namespace guide {

namespace {

// Where the table of messages goes in each language's page.
const char* const kMessagesMarker = "<!-- messages -->";

QString TableRows(bool warnings) {
  QString rows;
  for (const messages::Message& message : messages::Messages()) {
    if (message.warning != warnings) continue;
    rows +=
        QStringLiteral("<tr><td width=\"28%\" valign=\"top\"><b>%1</b></td><td>%2</td></tr>\n")
            .arg(analysis::Title(message).toHtmlEscaped(), analysis::Text(message).toHtmlEscaped());
  }
  return rows;
}

QString Table(const QString& heading, const QString& rows) {
  return QStringLiteral(
             "<h3>%1</h3>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"5\" "
             "width=\"100%\">\n%2</table>\n")
      .arg(heading.toHtmlEscaped(), rows);
}

}  // namespace

QString GuideText::PagePath() {
  //: The folder of the guide's page in this language: "de" or "en".
  return QStringLiteral(":/guide/%1/guide.html").arg(tr("de"));
}

QString GuideText::MessagesTable() {
  return Table(tr("Zu jedem Klick"), TableRows(false)) +
         Table(tr("Warnungen zum Lauf"), TableRows(true));
}

QString GuideText::Page() {
  RegisterGuideResources();
  QFile file(PagePath());
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QString page = QString::fromUtf8(file.readAll());
  page.replace(QLatin1String(kMessagesMarker), MessagesTable());
  return page;
}

}  // namespace guide
