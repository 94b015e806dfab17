// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/Desktop.h"

// Returns a fixed non-null name, whatever the session.
const char* SystemDesktop() {
  return "the Windows desktop";
}
