// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/CommandLine.h"

#include <cmath>
#include <functional>
#include <map>

#include "platform/numbers/Numbers.h"

namespace {

// One option of a mode: whether it takes a value, and what it does with it.
// The setter returns an error text, empty when the value is good.
struct Option {
  // When false, ReadOptions hands `apply` an empty text and refuses the `--name=value` form.
  bool takesValue;
  std::function<std::string(CommandLine&, const std::string&)> apply;
};

// Both limits are allowed values: 1 is good for --clicks, 0 is not. `*value` is written only on
// success, so a caller may pass a field of the command directly and keep its default after an
// error.
std::string ReadNumber(const std::string& name, const std::string& text, double low, double high,
                       double* value) {
  double v = 0;
  if (!numbers::ParseNumber(text, &v)) {
    return "bad value \"" + text + "\" for " + name + ": not a number (write e.g. 0.45)";
  }
  if (v < low || v > high) {
    return "bad value \"" + text + "\" for " + name + ": expected " + numbers::FormatNumber(low) +
           " to " + numbers::FormatNumber(high);
  }
  *value = v;
  return "";
}

// Negative distances are allowed, which puts 0 inside the range and makes the separate test
// necessary. The local `v` keeps a refused 0 out of the command.
std::string SetDistance(CommandLine& c, const std::string& text) {
  double v = 0;
  std::string error = ReadNumber("--distance", text, -kMaxDistance, kMaxDistance, &v);
  if (error.empty() && v == 0) error = "bad value \"" + text + "\" for --distance: must not be 0";
  if (error.empty()) c.distance = v;
  return error;
}

std::string SetTemperature(CommandLine& c, const std::string& text) {
  std::string error =
      ReadNumber("--temperature", text, kMinTemperature, kMaxTemperature, &c.air.temperatureC);
  // Records that the user gave the value, which the number alone cannot tell when it equals the
  // default.
  c.temperatureGiven = error.empty();
  return error;
}

std::string SetHumidity(CommandLine& c, const std::string& text) {
  std::string error = ReadNumber("--humidity", text, measure::kMinHumidityPercent,
                                 measure::kMaxHumidityPercent, &c.air.humidityPercent);
  c.humidityGiven = error.empty();
  return error;
}

std::string SetClicks(CommandLine& c, const std::string& text) {
  double v = 0;
  std::string error = ReadNumber("--clicks", text, 1, kMaxClicks, &v);
  // The range test lets 2.5 through, so whole numbers are checked separately; the cast below then
  // loses nothing.
  if (error.empty() && v != std::floor(v)) {
    error = "bad value \"" + text + "\" for --clicks: expected a whole number";
  }
  if (error.empty()) c.clicks = static_cast<int>(v);
  return error;
}

// One setter for all text options: the tables bind the field and the option's name, and leave the
// command and the text as the two arguments that `apply` passes.
std::string SetText(std::string CommandLine::*field, const char* name, CommandLine& c,
                    const std::string& text) {
  if (text.empty()) return std::string("empty value for ") + name;
  c.*field = text;
  return "";
}

std::string SetJson(CommandLine& c, const std::string&) {
  c.json = true;
  return "";
}

using OptionTable = std::map<std::string, Option>;

// The table decides what a mode accepts: a name missing here is reported as unknown for the mode,
// even if another mode has it.
OptionTable MeasureOptions() {
  using namespace std::placeholders;
  return {
      {"--clicks", {true, SetClicks}},
      {"--distance", {true, SetDistance}},
      {"--temperature", {true, SetTemperature}},
      {"--humidity", {true, SetHumidity}},
      {"--json", {false, SetJson}},
      {"--input", {true, std::bind(SetText, &CommandLine::input, "--input", _1, _2)}},
      {"--output", {true, std::bind(SetText, &CommandLine::output, "--output", _1, _2)}},
      {"--record", {true, std::bind(SetText, &CommandLine::record, "--record", _1, _2)}},
  };
}

// The recording already exists, so the options for devices and the number of clicks are absent,
// and `analyse --clicks 5` is an error.
OptionTable AnalyseOptions() {
  return {
      {"--distance", {true, SetDistance}},
      {"--temperature", {true, SetTemperature}},
      {"--humidity", {true, SetHumidity}},
      {"--json", {false, SetJson}},
  };
}

// `--output` fills `pdf` here, whereas in measure mode the same name fills `output`, the device.
OptionTable ReportOptions() {
  using namespace std::placeholders;
  return {
      {"--output", {true, std::bind(SetText, &CommandLine::pdf, "--output", _1, _2)}},
      {"--temperature", {true, SetTemperature}},
      {"--humidity", {true, SetHumidity}},
  };
}

// The one FILE of a mode that takes one; the error when there is none or more.
std::string OneFile(const std::vector<std::string>& positional, const std::string& mode,
                    std::string& file) {
  if (positional.empty()) return mode + " needs a FILE";
  // The message names the second word, the first one too many.
  if (positional.size() > 1) return "unexpected argument \"" + positional[1] + "\" for " + mode;
  file = positional[0];
  return "";
}

// Reads the options of a mode from args[first..]; plain words go to `positional`.
std::string ReadOptions(const std::vector<std::string>& args, size_t first,
                        const OptionTable& table, const std::string& mode, CommandLine& command,
                        std::vector<std::string>& positional) {
  // Keyed by the name without its value, so `--clicks=5 --clicks 6` is caught as given twice.
  std::map<std::string, bool> seen;
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only two dashes make an option: `-x` is a plain word, while a bare `--` goes on and is
    // refused as unknown.
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      positional.push_back(arg);
      continue;
    }
    const size_t eq = arg.find('=');
    // Without an equals sign `eq` is npos, and substr returns the whole word.
    const std::string name = arg.substr(0, eq);
    const auto option = table.find(name);
    if (option == table.end()) return "unknown option \"" + name + "\" for " + mode;
    if (seen[name]) return "option " + name + " given twice";
    seen[name] = true;
    std::string value;
    if (!option->second.takesValue) {
      if (eq != std::string::npos) return "option " + name + " takes no value";
    } else if (eq != std::string::npos) {
      // Split at the first equals sign only, so `--input=a=b` gives the value `a=b`.
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next word is taken whatever it begins with, which lets `--distance -0.45` work.
      // Advancing `i` keeps it from being read again as an argument.
      value = args[++i];
    } else {
      return "option " + name + " needs a value";
    }
    const std::string error = option->second.apply(command, value);
    // The first error ends the reading. Options before it are already stored in the command, so a
    // caller has to look at the error before using the command.
    if (!error.empty()) return error;
  }
  return "";
}

}  // namespace

// The first word chooses the mode, and the rest is read with that mode's option table. An empty
// `error` in the result means success. No arguments at all leave the command at its defaults
// without an error.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  CommandLine& c = result.command;
  if (args.empty()) return result;
  const std::string& first = args[0];
  const std::map<std::string, Mode> single = {{"--help", Mode::Help},
                                              {"-h", Mode::Help},
                                              {"--version", Mode::Version},
                                              {"--list-devices", Mode::ListDevices}};
  // These words stand alone: anything after them is an error, though the mode is set all the same.
  if (const auto it = single.find(first); it != single.end()) {
    c.mode = it->second;
    if (args.size() > 1) result.error = "unexpected argument \"" + args[1] + "\" after " + first;
    return result;
  }
  std::vector<std::string> positional;
  if (first == "measure") {
    c.mode = Mode::Measure;
    // Starts at 1 to skip the mode word.
    result.error = ReadOptions(args, 1, MeasureOptions(), "measure", c, positional);
    // Measure takes no plain words. They are reported only if the options were good, so the first
    // error is the one shown.
    if (result.error.empty() && !positional.empty()) {
      result.error = "unexpected argument \"" + positional[0] + "\" for measure";
    }
  } else if (first == "analyse" || first == "analyze") {
    // Both spellings lead here, and messages use `analyse` for either.
    c.mode = Mode::Analyse;
    result.error = ReadOptions(args, 1, AnalyseOptions(), "analyse", c, positional);
    if (result.error.empty()) result.error = OneFile(positional, "analyse", c.file);
  } else if (first == "report") {
    c.mode = Mode::Report;
    result.error = ReadOptions(args, 1, ReportOptions(), "report", c, positional);
    if (result.error.empty()) result.error = OneFile(positional, "report", c.file);
  } else {
    // Options before the mode word end here too: `--json measure` is refused because of `--json`.
    result.error = "unknown command or option \"" + first + "\"";
  }
  return result;
}

std::string UsageText() {
  // The defaults in brackets, the humidity range and the exit statuses are plain text here, so a
  // change to any of them in the code has to be repeated by hand.
  return "Usage:\n"
         "  zerdak                  the measurement window\n"
         "  zerdak measure [--clicks N] [--distance M] [--temperature C]\n"
         "                 [--humidity PERCENT] [--json]\n"
         "                 [--input DEVICE] [--output DEVICE] [--record FILE]\n"
         "                          measure without a window: N recorded clicks (30),\n"
         "                          the L->R delay, and with --distance (the distance\n"
         "                          difference between the microphones, m) the speed\n"
         "                          of sound, compared with the value expected in air\n"
         "                          at C degrees (20) and PERCENT relative humidity\n"
         "                          (0 to 100, 50)\n"
         "  zerdak analyse FILE [--distance M] [--temperature C] [--humidity PERCENT]\n"
         "                 [--json]\n"
         "                          the same for a two-channel recording (WAV, FLAC, Ogg)\n"
         "  zerdak report SERIES.csv [--output FILE.pdf] [--temperature C]\n"
         "                 [--humidity PERCENT]\n"
         "                          the lab report on a distance series saved by the\n"
         "                          analysis window, as a PDF (FILE.pdf, else the CSV's\n"
         "                          name with .pdf) in the windows' language\n"
         "  zerdak --list-devices   the sound devices and whether they can measure\n"
         "  zerdak --version        the version\n"
         "  zerdak --help           this text\n"
         "\n"
         "Numbers are written with a decimal point (0.45), whatever the language.\n"
         "Environment: ZERDAK_AUDIO=portaudio|bench,\n"
         "  ZERDAK_BENCH=left=0.10,right=0.60,...,room=free|classroom|FILE (see the README)\n"
         "Exit status: 0 done, 1 nothing usable was measured, 2 bad argument or file.\n";
}
