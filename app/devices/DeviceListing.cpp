// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/devices/DeviceListing.h"

#include <algorithm>
#include <sstream>

#include "platform/wave/Wave.h"

namespace {

// Formats sound devices as an aligned text table and prints it for the backend in use. DeviceTable
// goes through the devices twice, first to find the column widths and then to write the rows, with
// the padding helpers counting characters instead of bytes. RunListDevices has to select the
// backend before it asks for the devices.
const char* Word(wave::FormatCheck check) {
  switch (check) {
    case wave::FormatCheck::Supported:
      return "yes";
    case wave::FormatCheck::Unsupported:
      return "no";
    case wave::FormatCheck::Unavailable:
      return "busy";
    case wave::FormatCheck::NoChannels:
      return "-";
  }
  return "?";
}

// Columns on the terminal: UTF-8 continuation bytes take none.
size_t Width(const std::string& text) {
  // Counts each byte that is not of the form 10xxxxxx. "ä" is 0xC3 0xA4: the first byte masks to
  // 0xC0 and counts, the second to 0x80 and does not, so the width is 1.
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Padded(const std::string& text, size_t width) {
  // The comparison comes first because size_t cannot go negative: a text wider than its column
  // would make the difference wrap to a huge number. Such a text is kept whole.
  return text + std::string(width > Width(text) ? width - Width(text) : 0, ' ');
}

std::string RightAligned(const std::string& text, size_t width) {
  return std::string(width > Width(text) ? width - Width(text) : 0, ' ') + text;
}

}  // namespace

std::string DeviceTable(const std::vector<wave::DeviceInfo>& devices) {
  if (devices.empty()) return "No sound devices found.\n";
  // Starting from the headings keeps a column at least as wide as its title, even when all names
  // are shorter.
  size_t nameWidth = Width("Name"), hostWidth = Width("Host API");
  for (const wave::DeviceInfo& device : devices) {
    nameWidth = std::max(nameWidth, Width(device.name));
    hostWidth = std::max(hostWidth, Width(device.hostApi));
  }
  std::ostringstream table;
  table << "Number  " << Padded("Name", nameWidth) << "  " << Padded("Host API", hostWidth)
        << "   In  Out  Record  Play\n";
  for (const wave::DeviceInfo& device : devices) {
    // The fixed widths follow the heading: 6 for "Number" and "Record", 3 for "Out" and for " In"
    // with its leading space. Changing a title means changing these too.
    table << RightAligned(std::to_string(device.number), 6) << "  "
          << Padded(device.name, nameWidth) << "  " << Padded(device.hostApi, hostWidth) << "  "
          << RightAligned(std::to_string(device.inputChannels), 3) << "  "
          << RightAligned(std::to_string(device.outputChannels), 3) << "  "
          << Padded(Word(device.record), 6) << "  " << Word(device.play) << "\n";
  }
  table << "\nNumber 0 is the system's default device. Record and Play: whether the device\n"
           "opens 44.1 kHz 16-bit stereo (busy: in use, or its sound server does not answer).\n"
           "Choose one with: zerdak measure --input NUMBER|NAME --output NUMBER|NAME\n";
  return table.str();
}

int RunListDevices(std::ostream& out, std::ostream& err) {
  wave::Backend backend = wave::Backend::PortAudio;
  std::string error;
  if (!wave::BackendFromEnvironment(&backend, &error)) {
    err << "zerdak: " << error << "\n";
    return 2;
  }
  wave::SelectBackend(backend);
  out << DeviceTable(wave::ListDevices(true));
  return 0;
}
