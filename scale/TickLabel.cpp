// SPDX-License-Identifier: GPL-3.0-or-later
// The text of one tick label: the value rounded to a number of significant
// digits, trailing zeros dropped, written plainly or as mantissa and power of ten.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "scale/ScaleMath.h"
#include "scale/skala.h"

namespace {

// More digits than a 64-bit mantissa can carry make no sense; 20 still leaves
// the rounding in step with the digit text.
constexpr int kMinDigits = 1;
constexpr int kMaxDigits = 20;

// Removes up to `checks` trailing '0' characters, one per check.
void DropTrailingZeros(std::string& text, int checks) {
  for (int i = 0; i < checks && !text.empty(); ++i) {
    if (text.back() == '0') text.pop_back();
  }
}

}  // namespace

std::string FormatTickLabel(int Digits, char Separator, long double Value,
                            const std::string& Marker) {
  if (std::isnan(Value)) return "NaN";
  if (std::isinf(Value)) return Value < 0 ? "-Inf" : "Inf";
  if (Value == 0) return "0";  // negative zero included
  Digits = std::clamp(Digits, kMinDigits, kMaxDigits);

  const std::string sign = Value < 0 ? "-" : "";
  const long double magnitude = std::fabs(Value);

  const long double L = scale_math::Log10L(magnitude);
  int64_t decade = scale_math::DecadeOf(L);

  // The magnitude scaled to Digits digits before the point, rounded half up.
  const long double scaled =
      std::exp(std::log(10.0L) * (L - static_cast<long double>(decade) + Digits - 1));
  const long double whole = std::trunc(scaled + 0.5L);

  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0Lf", whole);
  std::string digits = buffer;
  // The scaled value never falls below 10^(Digits-1); keep the field width anyway.
  if (static_cast<int>(digits.size()) < Digits) {
    digits.insert(0, static_cast<size_t>(Digits) - digits.size(), '0');
  }
  // Rounded up into the next decade (or the logarithm came out a hair low).
  if (static_cast<int>(digits.size()) > Digits) {
    digits.resize(static_cast<size_t>(Digits));
    decade += 1;
  }

  std::string exponent = std::to_string(decade);
  if (exponent[0] != '-') exponent.insert(0, "+");

  std::string mantissa = digits;
  DropTrailingZeros(mantissa, Digits);

  const int64_t mantissaLength = static_cast<int64_t>(mantissa.size());
  std::string body;
  if (decade > Digits - 1 || mantissaLength - decade > Digits + 1) {
    body = mantissa.substr(0, 1);
    if (mantissa.size() > 1) {
      body += Separator;
      body += mantissa.substr(1);
    }
    body += Marker;
    body += exponent;
    return sign + body;
  }

  if (decade >= 0) {
    const size_t integerDigits = static_cast<size_t>(decade) + 1;  // at most Digits here
    body = digits.substr(0, integerDigits);
    body += Separator;
    body += digits.substr(integerDigits);
  } else {
    body = "0";
    body += Separator;
    body.append(static_cast<size_t>(-decade - 1), '0');  // at most Digits + 1 zeros here
    body += digits;
  }
  DropTrailingZeros(body, Digits);
  if (!body.empty() && body.back() == Separator) body.pop_back();
  return sign + body;
}
