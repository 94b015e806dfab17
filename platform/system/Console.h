// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal modes' command line and console. On Linux both are what the
// process was given. On Windows the arguments come from the wide-character
// command line (argv holds them in the ANSI code page, which cannot spell
// every file name), and the text goes to the console the program was started
// from, in UTF-8: the window program has no console of its own, so it
// attaches to its parent's when it runs a terminal mode.
#pragma once

#include <string>
#include <vector>

// The program's arguments in UTF-8, the program's name first.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Before the first output of a terminal mode: standard output and error reach
// the console the program was started from (unless they were redirected),
// and that console shows UTF-8 until the program ends.
void UseStartingConsole();
