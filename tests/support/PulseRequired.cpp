// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <string>

#include "tests/support/PulseServer.h"

namespace zerdak::test {

bool PulseRequired() {
  const char* value = std::getenv("ZERDAK_REQUIRE_PULSE");
  return value != nullptr && std::string(value) == "1";
}

}  // namespace zerdak::test
