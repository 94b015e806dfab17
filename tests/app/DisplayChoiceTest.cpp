// SPDX-License-Identifier: GPL-3.0-or-later
// Which Qt platform the window program asks for, from the environment and the
// system: the user's QT_QPA_PLATFORM first, then the system's own desktop
// (Windows), then Wayland, X, and offscreen without any display.
#include <gtest/gtest.h>

#include "app/startup/DisplayChoice.h"

namespace {

struct DisplayCase {
  const char* name;
  const char* qpa;
  const char* x11;
  const char* wayland;
  const char* desktop;
  const char* platform;  // expected; "" leaves Qt's own choice
  const char* display;   // expected start of the name for messages
};

class ChooseDisplayTable : public testing::TestWithParam<DisplayCase> {};

TEST_P(ChooseDisplayTable, PlatformAndName) {
  const DisplayCase& c = GetParam();
  const DisplayChoice choice = ChooseDisplay(c.qpa, c.x11, c.wayland, c.desktop);
  EXPECT_EQ(choice.platform, c.platform);
  EXPECT_EQ(choice.display.rfind(c.display, 0), 0u) << choice.display;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChooseDisplayTable,
    testing::Values(DisplayCase{"UserChoice", "offscreen", ":0", "wayland-0", "the Windows desktop",
                                "", "the Qt platform \"offscreen\""},
                    DisplayCase{"WindowsDesktop", nullptr, nullptr, nullptr, "the Windows desktop",
                                "", "the Windows desktop"},
                    DisplayCase{"WindowsDesktopWithStrayDisplay", "", ":0", nullptr,
                                "the Windows desktop", "", "the Windows desktop"},
                    DisplayCase{"Wayland", nullptr, ":0", "wayland-0", nullptr, "wayland;xcb",
                                "the Wayland display \"wayland-0\" or the X display \":0\""},
                    DisplayCase{"X", "", ":1", "", nullptr, "xcb", "the X display \":1\""},
                    DisplayCase{"NoDisplay", nullptr, nullptr, nullptr, nullptr, "offscreen",
                                "no display"}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

}  // namespace
