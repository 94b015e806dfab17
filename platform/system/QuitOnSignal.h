// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+C and the like end the program the way closing its window does: the
// streams stop, files are finished, and the exit status is 0. On Linux these
// are SIGINT and SIGTERM, whose handler only writes to a pipe; on Windows
// Ctrl+C, Ctrl+Break and the console window closing (or the user logging off),
// whose handler thread posts to the GUI thread. The rest happens on the GUI
// thread.
#pragma once

#include <functional>

// Calls `quit` on the GUI thread at the first such request; a second one ends
// the process at once (exit status 130, as a shell gives for Ctrl+C). Call
// once, after the application object exists.
void QuitOnSignal(std::function<void()> quit);
