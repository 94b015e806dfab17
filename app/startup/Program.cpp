// SPDX-License-Identifier: GPL-3.0-or-later
// Program start: the command line decides between the measurement window and
// the modes that run without one (and without any display).
#include <iostream>
#include <string>
#include <vector>

#include "app/Version.h"
#include "app/cli/AnalyseCommand.h"
#include "app/cli/CommandLine.h"
#include "app/cli/MeasureCommand.h"
#include "app/devices/DeviceListing.h"
#include "app/startup/ReportProgram.h"
#include "app/startup/WindowProgram.h"
#include "platform/system/Console.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = CommandLineArguments(argc, argv);
  const ParseResult parsed = ParseCommandLine(
      std::vector<std::string>(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()));
  if (!parsed.error.empty() || parsed.command.mode != Mode::Window) UseStartingConsole();
  if (!parsed.error.empty()) {
    std::cerr << "zerdak: " << parsed.error << "\nTry 'zerdak --help'.\n";
    return 2;
  }
  switch (parsed.command.mode) {
    case Mode::Help:
      std::cout << UsageText();
      return 0;
    case Mode::Version:
      std::cout << "zerdak " << kZerdakVersion << "\n";
      return 0;
    case Mode::Window:
      return RunWindowProgram(argc, argv);
    case Mode::ListDevices:
      return RunListDevices(std::cout, std::cerr);
    case Mode::Measure:
      return RunMeasureCommand(argc, argv, parsed.command);
    case Mode::Analyse:
      return RunAnalyseCommand(parsed.command, std::cout, std::cerr);
    case Mode::Report:
      return RunReportProgram(argv[0], parsed.command);
  }
  // Every mode has returned above; one added to Mode but not here is a -Wswitch
  // warning.
  return 2;
}
