// SPDX-License-Identifier: GPL-3.0-or-later
// The figures the analysis window shows of a live run or a recording.
#pragma once

#include <cstdint>

#include "measure/Measure.h"

namespace analysis {

// What the panel shows, from the live run or from a recording.
struct ResultData {
  bool fromRecording = false;    // a recording has no arrival times, only delays
  measure::Summary left, right;  // arrival times after the click, ms (live runs only)
  measure::Summary delay;        // L->R, ms
  int64_t accepted = 0;
  int64_t rejected = 0;
};

}  // namespace analysis
