// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/DisplayChoice.h"

namespace {

// Turns the values of the display variables into a Qt platform and a phrase for the failure
// message. The first value set wins, in the order Qt platform, system desktop, Wayland, X, and an
// empty string counts as unset like null.
bool Set(const char* value) {
  return value != nullptr && value[0] != '\0';
}

}  // namespace

DisplayChoice ChooseDisplay(const char* qpaPlatform, const char* x11Display,
                            const char* waylandDisplay, const char* systemDesktop) {
  DisplayChoice choice;
  // Here and for the system desktop, platform stays empty, so RunWindowProgram leaves
  // QT_QPA_PLATFORM untouched.
  if (Set(qpaPlatform)) {
    choice.display = std::string("the Qt platform \"") + qpaPlatform + "\" (QT_QPA_PLATFORM)";
  } else if (Set(systemDesktop)) {
    choice.display = systemDesktop;
  } else if (Set(waylandDisplay)) {
    // Qt tries the entries in order: the native Wayland platform, then X
    // (XWayland) where the Wayland platform cannot start.
    choice.platform = "wayland;xcb";
    choice.display = std::string("the Wayland display \"") + waylandDisplay + "\"";
    // Named too because the "xcb" fallback would open this display.
    if (Set(x11Display)) choice.display += std::string(" or the X display \"") + x11Display + "\"";
  } else if (Set(x11Display)) {
    choice.platform = "xcb";
    choice.display = std::string("the X display \"") + x11Display + "\"";
  } else {
    choice.platform = "offscreen";
    choice.display = "no display";
  }
  return choice;
}

// The display text lands mid-sentence, so it must stay a noun phrase.
std::string DisplayFailureText(const DisplayChoice& choice) {
  return "zerdak: cannot open " + choice.display +
         "; start it from a desktop session, or unset DISPLAY and WAYLAND_DISPLAY to run the "
         "measurement offscreen.";
}
