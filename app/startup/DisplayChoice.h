// SPDX-License-Identifier: GPL-3.0-or-later
// Which Qt platform the window opens on, decided before Qt is asked, so that
// the program never aborts for want of a display.
#pragma once

#include <string>

struct DisplayChoice {
  // The value for QT_QPA_PLATFORM: empty when the user has set it (left as it
  // is), "offscreen" without any display (the unattended measurement), else X
  // or Wayland (natively, else X through XWayland).
  std::string platform;
  std::string display;  // what the user's environment names, for messages
};

// From the values of QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY (null or
// empty when unset), and the system's own desktop where it always has one
// (SystemDesktop(): Windows), which then needs no choice.
DisplayChoice ChooseDisplay(const char* qpaPlatform, const char* x11Display,
                            const char* waylandDisplay, const char* systemDesktop = nullptr);

// The one sentence for standard error when the chosen display cannot be opened.
std::string DisplayFailureText(const DisplayChoice& choice);
