// SPDX-License-Identifier: GPL-3.0-or-later
// `zerdak report` as a program: an application object on Qt's offscreen
// platform (the PDF needs fonts, never a display), the windows' language for
// the PDF, then the command.
#pragma once

#include "app/cli/CommandLine.h"

// Returns the command's exit status. Main thread, before any application
// object exists.
int RunReportProgram(char* programName, const CommandLine& command);
