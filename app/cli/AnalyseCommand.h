// SPDX-License-Identifier: GPL-3.0-or-later
// `zerdak analyse FILE`: the measurement of a two-channel recording made anywhere
// (our raw recording, a phone, a field recorder): every click or other sharp
// transient in it, the L->R delay of each, the summary and the speed of sound,
// in the same shape as `zerdak measure`.
#pragma once

#include <ostream>

#include "app/cli/CommandLine.h"

// Returns the exit status: 0 done, 1 a readable recording with nothing to
// measure, 2 a file that cannot be used (the reader's message on `err`). Needs no
// application object and no display.
int RunAnalyseCommand(const CommandLine& command, std::ostream& out, std::ostream& err);
