// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT and SIGTERM end the program the way closing its window does: the
// streams stop, files are finished, and the exit status is 0. The signal
// handler only writes to a pipe; the rest happens on the GUI thread.
#pragma once

#include <functional>

// Calls `quit` on the GUI thread at the first SIGINT or SIGTERM; a second one
// ends the process at once. Call once, after the application object exists.
void QuitOnSignal(std::function<void()> quit);
