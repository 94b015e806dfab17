// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numbers/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace numbers {

namespace {

// Converts between text and double with from_chars and to_chars, which ignore the locale. Reading
// first checks the whole text against a plain decimal grammar, then converts it and refuses
// results out of range. Writing handles non-finite values first, formats into a fixed buffer and
// finally drops the sign of a zero.
constexpr int kMaxDecimals = 17;

// from_chars takes no leading "+" and accepts "inf", "nan" and hexadecimal
// floats under some formats; the grammar here is plain decimal only.
bool IsPlainDecimal(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "-" do
  // not.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

}  // namespace

bool ParseNumber(std::string_view text, double* value) {
  if (!IsPlainDecimal(text)) return false;
  // The grammar check has ruled out empty text, so front() is valid, and "+-5" never gets here.
  if (text.front() == '+') text.remove_prefix(1);
  double parsed = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  // "1e999" fits the grammar but fails here as out of range.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed)) {
    return false;
  }
  if (value) *value = parsed;
  return true;
}

std::string FormatNumber(double value, int decimals) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // Fixed notation of the largest double needs 309 digits before the point.
  char text[400];
  std::to_chars_result result;
  if (decimals < 0) {
    result = std::to_chars(text, text + sizeof text, value);
  } else {
    // A sign, 309 digits, the point and at most 17 decimals make 328 characters, which fit the
    // buffer.
    result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                           std::min(decimals, kMaxDecimals));
  }
  std::string written(text, result.ptr);
  // -0.004 with 2 decimals is written "-0.00" and becomes "0.00"; "-0.01" has a digit other than 0
  // and keeps its sign.
  const bool negativeZero = written.size() > 1 && written[0] == '-' &&
                            written.find_first_not_of("0.", 1) == std::string::npos;
  return negativeZero ? written.substr(1) : written;
}

}  // namespace numbers
