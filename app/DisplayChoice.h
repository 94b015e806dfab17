// SPDX-License-Identifier: GPL-3.0-or-later
// Which Qt platform the window opens on, decided before Qt is asked, so that
// the program never aborts for want of a display.
#pragma once

#include <string>

struct DisplayChoice {
  enum Kind {
    UserChoice,  // QT_QPA_PLATFORM was set by the user: left as it is
    Offscreen,   // no display at all: the unattended measurement offscreen
    X11,         // DISPLAY only
    Wayland,     // WAYLAND_DISPLAY: natively, else X through XWayland
  };
  Kind kind = Offscreen;
  std::string platform;  // the value for QT_QPA_PLATFORM; empty for UserChoice
  std::string display;   // what the user's environment names, for messages
};

// From the values of QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY (null or
// empty when unset).
DisplayChoice ChooseDisplay(const char* qpaPlatform, const char* x11Display,
                            const char* waylandDisplay);

// The one sentence for standard error when the chosen display cannot be opened.
std::string DisplayFailureText(const DisplayChoice& choice);
