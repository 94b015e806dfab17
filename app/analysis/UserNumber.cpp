// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/UserNumber.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "platform/numbers/Numbers.h"

namespace analysis {

namespace {

class AnalysisNumberTexts {
  Q_DECLARE_TR_FUNCTIONS(AnalysisNumberTexts)
};

}  // namespace

int ShortestDecimals(double value) {
  for (int decimals = 0; decimals < 6; ++decimals) {
    if (std::fabs(std::round(value * std::pow(10.0, decimals)) - value * std::pow(10.0, decimals)) <
        1e-9) {
      return decimals;
    }
  }
  return 6;
}

QString ShowShortest(double value) {
  return ShowNumber(value, ShortestDecimals(value));
}

UserNumber ReadUserNumber(const QString& text, const NumberRange& range) {
  UserNumber result;
  QString plain = text.trimmed();
  if (plain.isEmpty()) return result;
  result.status = NumberStatus::kNotANumber;
  plain.replace(QChar(0x2212), QLatin1Char('-'));  // the typographic minus
  if (plain.count(QLatin1Char(',')) + plain.count(QLatin1Char('.')) > 1) return result;
  plain.replace(QLatin1Char(','), QLatin1Char('.'));
  // Only ASCII reaches the parser, so that no other digit or sign slips through.
  for (const QChar c : plain) {
    if (c.unicode() > 0x7F) return result;
  }
  double value = 0;
  if (!numbers::ParseNumber(plain.toStdString(), &value)) return result;
  result.value = value;
  result.status =
      value >= range.min && value <= range.max ? NumberStatus::kOk : NumberStatus::kOutOfRange;
  return result;
}

UserNumbers ReadUserNumbers(const QString& text, const NumberRange& range) {
  UserNumbers result;
  static const QRegularExpression kSeparators(QStringLiteral("[;\\s]+"));
  for (const QString& item : text.split(kSeparators, Qt::SkipEmptyParts)) {
    const UserNumber number = ReadUserNumber(item, range);
    if (number.status != NumberStatus::kOk) {
      result.status = number.status;
      result.values.clear();
      result.refused = item;
      return result;
    }
    result.status = NumberStatus::kOk;
    result.values.push_back(number.value);
  }
  return result;
}

QString RefusalText(const UserNumber& number, const NumberRange& range, const QString& unit) {
  switch (number.status) {
    case NumberStatus::kNotANumber:
      return AnalysisNumberTexts::tr("Das ist keine Zahl. Bitte eine Zahl wie %1 eingeben.")
          .arg(ShowShortest(range.example));
    case NumberStatus::kOutOfRange:
      return AnalysisNumberTexts::tr("Bitte einen Wert von %1 bis %2 %3 eingeben.")
          .arg(ShowShortest(range.min), ShowShortest(range.max), unit);
    case NumberStatus::kEmpty:
    case NumberStatus::kOk:
      break;
  }
  return QString();
}

QString ShowNumber(double value, int decimals) {
  // Without digit groups: a number shown reads back as a number typed.
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  const double scale = std::pow(10.0, decimals);
  if (std::isfinite(value) && std::round(std::fabs(value) * scale) == 0) value = 0.0;
  return locale.toString(value, 'f', decimals);
}

int DecimalsFor(double uncertainty, int fallback) {
  if (!(uncertainty > 0) || !std::isfinite(uncertainty)) return fallback;
  const int decade = static_cast<int>(std::floor(std::log10(uncertainty)));
  return std::clamp(1 - decade, 0, 9);
}

ShownValue ShowParts(double value, double uncertainty, const QString& unit, int fallbackDecimals) {
  const int decimals = DecimalsFor(uncertainty, fallbackDecimals);
  return {ShowNumber(value, decimals),
          QStringLiteral("± %1 %2").arg(ShowNumber(uncertainty, decimals), unit)};
}

QString ShowWithUncertainty(double value, double uncertainty, const QString& unit,
                            int fallbackDecimals) {
  return ShowParts(value, uncertainty, unit, fallbackDecimals).Joined();
}

}  // namespace analysis
