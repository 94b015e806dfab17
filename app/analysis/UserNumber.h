// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers a person types into the analysis window and numbers shown to them:
// typed with "," or "." as the decimal point, shown with the locale's.
//
// GUI thread (QLocale's default is read).
#pragma once

#include <QString>
#include <vector>

namespace analysis {

// The values a field accepts, both ends included.
struct NumberRange {
  double min = 0;
  double max = 0;
  double example = 0;  // a typical value, shown when a text is refused
};

enum class NumberStatus {
  kEmpty,       // nothing typed (spaces only)
  kOk,          // a finite number within the range
  kNotANumber,  // anything else that is not a plain decimal number
  kOutOfRange,  // a number outside the range
};

struct UserNumber {
  NumberStatus status = NumberStatus::kEmpty;
  double value = 0;  // only with kOk
};

// Reads `text` as one decimal number: spaces around it are ignored, the decimal
// point may be "," or "." (one of them, once), the minus may be "-" or "−", an
// exponent ("1e-3") is allowed. Digit groups ("1.000,5"), units, "inf" and "nan"
// are not numbers.
UserNumber ReadUserNumber(const QString& text, const NumberRange& range);

// Numbers typed one after another, as a list of distances.
struct UserNumbers {
  NumberStatus status = NumberStatus::kEmpty;  // kOk, or the first refusal
  std::vector<double> values;                  // with kOk, in the order typed
  QString refused;                             // the text of the first number refused
};

// Reads `text` as numbers separated by ";" or spaces (a "," is a decimal
// point), each as ReadUserNumber reads one: kEmpty when there is none.
UserNumbers ReadUserNumbers(const QString& text, const NumberRange& range);

// The sentence shown beside a field whose text was refused: what is wrong and an
// example of what is accepted. Empty for kEmpty and kOk.
QString RefusalText(const UserNumber& number, const NumberRange& range, const QString& unit);

// `value` with `decimals` decimals and the locale's decimal point, without
// digit groups ("1013,25"); a value that rounds to zero has no minus sign.
QString ShowNumber(double value, int decimals);

// `value` as a person writes it: as few decimals as it needs (at most 6).
QString ShowShortest(double value);
int ShortestDecimals(double value);

// Decimals that show an uncertainty with two significant digits (0 to 9);
// `fallback` when it is not a positive finite number.
int DecimalsFor(double uncertainty, int fallback);

// A value and its uncertainty as shown: "343,21" and "± 0,83 m/s", both with the
// decimals of the uncertainty (`fallbackDecimals` without one).
struct ShownValue {
  QString value;
  QString uncertainty;  // with the unit

  QString Joined() const {
    return value.isEmpty() ? QString() : value + QLatin1Char(' ') + uncertainty;
  }
};
ShownValue ShowParts(double value, double uncertainty, const QString& unit, int fallbackDecimals);

// "value ± uncertainty unit": ShowParts joined.
QString ShowWithUncertainty(double value, double uncertainty, const QString& unit,
                            int fallbackDecimals);

}  // namespace analysis
