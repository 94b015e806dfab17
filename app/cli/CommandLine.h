// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: which mode the program runs in and its options. Pure
// parsing, no I/O; the texts are English, as everything on the terminal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "measure/Air.h"

enum class Mode {
  Window,       // no arguments: the measurement window
  Help,         // --help
  Version,      // --version
  ListDevices,  // --list-devices
  Measure,      // measure [options]
  Analyse,      // analyse FILE [options]
  Report,       // report SERIES.csv [options]
};

struct CommandLine {
  Mode mode = Mode::Window;
  int clicks = 30;                 // measure: recorded buffers to judge
  std::optional<double> distance;  // m: the distance difference between the microphones
  measure::Air air;                // temperature and humidity, for the expected speed of sound
  bool temperatureGiven = false;   // --temperature was given (not the default)
  bool humidityGiven = false;      // --humidity was given
  bool json = false;
  std::string input;   // measure: input device, a number or a name ("" = default)
  std::string output;  // measure: output device, likewise
  std::string record;  // measure: file to keep the raw recording in ("" = none)
  std::string file;    // analyse: the recording; report: the series' CSV
  std::string pdf;     // report: the PDF to write ("" = the CSV's name with .pdf)
};

struct ParseResult {
  CommandLine command;
  std::string error;  // empty when the arguments are good
};

// Reads the arguments after the program name. A bad argument gives `error`
// naming it; the caller then prints it with the usage hint and exits with 2.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// The text of --help.
std::string UsageText();

// Bounds the options accept, for the messages and the tests.
constexpr int kMaxClicks = 100000;
constexpr double kMaxDistance = 100.0;     // m
constexpr double kMinTemperature = -50.0;  // degrees Celsius
constexpr double kMaxTemperature = 100.0;
