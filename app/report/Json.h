// SPDX-License-Identifier: GPL-3.0-or-later
// JSON for the command-line modes: one object written front to back. Numbers get
// "." as the decimal point whatever the locale (numbers::FormatNumber), and a
// number that is not finite is written as null; strings are escaped, and bytes
// that are not UTF-8 (a file name can hold any) become U+FFFD, so that the text is
// always valid JSON.
//
// Plain C++; any thread, one writer per thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The name of the next value inside an object.
  JsonWriter& Key(std::string_view name);
  JsonWriter& Number(double value);
  JsonWriter& Number(std::optional<double> value);  // null when empty
  JsonWriter& Integer(int64_t value);
  JsonWriter& String(std::string_view text);
  JsonWriter& Null();

  const std::string& Text() const { return text_; }

 private:
  void BeforeValue();

  std::string text_;
  std::vector<bool> first_;  // per open object or array: no element written yet
  bool afterKey_ = false;
};
