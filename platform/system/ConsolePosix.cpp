// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/Console.h"

// Hands argv through unchanged; the output streams need no preparation here.
std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void UseStartingConsole() {}
