// SPDX-License-Identifier: GPL-3.0-or-later
// A CSV text as a test reads it: its rows split into cells, and a cell read as
// a number with "." as the decimal point (failing the test when it is none).
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cmath>
#include <string>
#include <vector>

#include "platform/numbers/Numbers.h"

inline std::vector<QStringList> Rows(const std::string& csv) {
  std::vector<QStringList> rows;
  for (const QString& line : QString::fromStdString(csv).split('\n', Qt::SkipEmptyParts)) {
    rows.push_back(line.split(','));
  }
  return rows;
}

inline double Number(const QString& text) {
  double value = NAN;
  EXPECT_TRUE(numbers::ParseNumber(text.toStdString(), &value)) << text.toStdString();
  return value;
}
