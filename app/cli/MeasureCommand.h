// SPDX-License-Identifier: GPL-3.0-or-later
// `zerdak measure`: the measurement without a window and without any display. It
// plays the click, hands every recorded buffer to the measurement engine until the
// clicks asked for have been judged, prints a line per buffer and the summary (or
// one JSON object), and can keep the raw recording.
#pragma once

#include "app/cli/CommandLine.h"

// Runs the measurement on a plain QCoreApplication (never a GUI platform) and
// returns the exit status: 0 done, 1 no usable click (the reason on stderr), 2 an
// audio backend that cannot be chosen or a device (--input, --output) that is not
// there. SIGINT or SIGTERM end it early with the
// summary of what was measured.
int RunMeasureCommand(int argc, char** argv, const CommandLine& command);
