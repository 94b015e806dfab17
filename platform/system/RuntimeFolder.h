// SPDX-License-Identifier: GPL-3.0-or-later
// Qt on Linux wants a private runtime folder; a process started without a
// session (no display, a container) has none, so it gets one of its own for
// its lifetime:
// made in the temporary folder (TMPDIR, else /tmp), named in XDG_RUNTIME_DIR,
// and removed however the program ends. A fatal message from Qt ends it without
// running destructors: by abort (qFatal, or a warning with QT_FATAL_WARNINGS
// set), which the folder watches for, or by the program's own _Exit, which
// calls RemoveNow first. Windows has no such folder: there it does nothing.
#pragma once

class RuntimeFolder {
 public:
  // Makes the folder unless XDG_RUNTIME_DIR already names one.
  RuntimeFolder();
  ~RuntimeFolder();
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

  // Removes the folder (if one was made and is still there) at once.
  static void RemoveNow();

 private:
  bool made_ = false;
};
