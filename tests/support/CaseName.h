// SPDX-License-Identifier: GPL-3.0-or-later
// Names the cases of a table of test parameters after their readable `name`,
// in the characters GoogleTest accepts in a test name.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// For INSTANTIATE_TEST_SUITE_P: the case's `name`, every character other than
// a letter or a digit turned into '_'.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    std::string name = info.param.name;
    for (char& ch : name) {
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
  }
};
