// SPDX-License-Identifier: GPL-3.0-or-later
// Settings and device names as typed, without the blanks around them. Internal
// to platform/wave; any thread.
#pragma once

#include <string>

namespace wave::detail {

// `text` without its leading and trailing spaces and tabs.
inline std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

}  // namespace wave::detail
