// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces of the English messages of the sound-file layer.
//
// Threads: any.
#pragma once

#include <cstdint>
#include <string>

namespace soundfile::detail {

// A path as messages show it: in single quotes.
std::string Quoted(const std::string& path);

// A size for a person, with "." as the decimal point whatever the locale:
// "512 bytes", "7.8 KiB", "64.0 MiB", "2.0 GiB".
std::string ByteSize(uint64_t bytes);

}  // namespace soundfile::detail
