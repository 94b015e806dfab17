// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as programs and files read and write them: always with "." as the
// decimal point, whatever the process locale says. Environment values,
// command-line arguments, JSON, CSV and the terminal lines of the command-line
// modes go through these two functions; numbers for a person on screen follow
// the locale instead (QLocale).
//
// Plain C++, no locale, no allocation beyond the returned string; any thread.
#pragma once

#include <string>
#include <string_view>

namespace numbers {

// Reads all of `text` as a finite decimal number: an optional sign, digits with
// an optional "." and fraction, an optional exponent ("1e-3"). No spaces, no
// comma, no hexadecimal, no "inf" or "nan", nothing after the number; a value
// beyond the range of double (too large, or too small to be told from zero) is
// refused. Returns false and leaves `value` alone
// when the text is not such a number.
bool ParseNumber(std::string_view text, double* value);

// Writes `value` with "." as the decimal point: with `decimals` >= 0 in fixed
// notation with exactly that many decimals (at most 17; halves as the exact binary
// value decides), with `decimals` < 0 the shortest text that reads back as the
// same double. A value that would print as "-0.00" loses its sign. Non-finite
// values give "nan", "inf" or "-inf", which ParseNumber refuses.
std::string FormatNumber(double value, int decimals = -1);

}  // namespace numbers
