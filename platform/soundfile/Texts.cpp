// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/soundfile/Texts.h"

#include "platform/numbers/Numbers.h"

namespace soundfile::detail {

// Turns paths and byte counts into text that fits inside a message sentence.
std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

std::string ByteSize(uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = double(bytes) / 1024;
  int unit = 0;
  // 8000 bytes become 7.8125 and stay in KiB; unit stops at 3, so larger sizes remain in TiB.
  for (; value >= 1024 && unit < 3; ++unit) value /= 1024;
  return numbers::FormatNumber(value, 1) + " " + units[unit];
}

}  // namespace soundfile::detail
