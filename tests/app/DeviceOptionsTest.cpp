// SPDX-License-Identifier: GPL-3.0-or-later
// `--input` and `--output` of `zerdak measure` as device numbers, on the fault
// device (whose one device is the bench's).
#include <gtest/gtest.h>

#include <string>

#include "app/devices/DeviceOptions.h"
#include "platform/wave/Wave.h"

namespace {

TEST(DeviceOptions, NamesAndNumbersBecomeDeviceNumbersOrAMessageNamingTheOption) {
  ASSERT_TRUE(wave::SelectBackend(wave::Backend::Fault));
  struct Case {
    const char* input;
    const char* output;
    bool found;
    const char* error;
  };
  const Case cases[] = {
      {"", "", true, ""},
      {"0", "simulated BENCH", true, ""},
      {"Yeti", "", false,
       "--input \"Yeti\": no device is called \"Yeti\" (zerdak --list-devices shows them)"},
      {"", "2", false, "--output \"2\": there is no device 2 (zerdak --list-devices shows them)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " / " + c.output);
    uint32_t in = 7, out = 7;
    std::string error;
    EXPECT_EQ(DeviceNumbersFromOptions(c.input, c.output, &in, &out, &error), c.found);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(in, c.found ? 0u : 7u);
    EXPECT_EQ(out, c.found ? 0u : 7u);
  }
}

}  // namespace
