// SPDX-License-Identifier: GPL-3.0-or-later
// How the analysis window asks for file names: the system's file dialogs in the
// program, a stand-in that answers at once in tests. Either way the folder of
// the last file chosen is remembered across starts (QSettings), so that the
// next dialog opens there.
//
// GUI thread.
#pragma once

#include <QString>

class QWidget;

namespace analysis {

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The file to write, starting at `suggested` (a full path); empty when cancelled.
  virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                               const QString& filter);
  // The file to read, starting in `folder`; empty when cancelled.
  virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter);
};

// The folder of the last file chosen, or the home folder.
QString LastFolder();
// Remembers the folder of `filePath`.
void RememberFolder(const QString& filePath);

}  // namespace analysis
