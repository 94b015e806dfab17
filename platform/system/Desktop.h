// SPDX-License-Identifier: GPL-3.0-or-later
// Whether windows always have a desktop to appear on. On Windows they do; on
// Linux that depends on the session (an X or Wayland display, or none).
#pragma once

// The system's own desktop, named for messages ("the Windows desktop"), or
// null where the session decides.
const char* SystemDesktop();
