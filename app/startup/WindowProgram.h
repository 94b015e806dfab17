// SPDX-License-Identifier: GPL-3.0-or-later
// The program with its window: the display chosen without ever aborting, and
// the unattended offscreen measurement when there is no display.
#pragma once

int RunWindowProgram(int argc, char** argv);
