// SPDX-License-Identifier: GPL-3.0-or-later
// The errors of many estimates against an exact answer: their bias, root mean
// square and spread, for the accuracy tables of the benchmarks.
#pragma once

#include <algorithm>
#include <cmath>

struct Errors {
  int n = 0;
  double sum = 0, squares = 0;
  void Add(double e) {
    ++n;
    sum += e;
    squares += e * e;
  }
  double Bias() const { return n ? sum / n : 0; }
  double Rms() const { return n ? std::sqrt(squares / n) : 0; }
  double Spread() const {
    return n > 1 ? std::sqrt(std::max(0.0, (squares - sum * sum / n) / (n - 1))) : 0;
  }
};
