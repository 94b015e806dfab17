// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/FileChoice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace analysis {

namespace {

constexpr char kLastFolderKey[] = "analysis/lastFolder";

// QSettings cannot be copied; returning the unnamed object builds it directly in the caller.
QSettings Settings() {
  return QSettings(QStringLiteral("Zerdak"), QStringLiteral("Zerdak"));
}

}  // namespace

QString FileDialogs::SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                  const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString FileDialogs::OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

// The stored folder may have been deleted or unmounted since the last start, so it is checked on
// each call and the home folder takes its place.
QString LastFolder() {
  const QString folder = Settings().value(QLatin1String(kLastFolderKey)).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberFolder(const QString& filePath) {
  // A cancelled dialog gives an empty name, which must not replace the remembered folder.
  if (filePath.isEmpty()) return;
  // Only the folder is kept: "/a/b.csv" stores "/a".
  Settings().setValue(QLatin1String(kLastFolderKey), QFileInfo(filePath).absolutePath());
}

}  // namespace analysis
