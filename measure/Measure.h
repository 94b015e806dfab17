// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement unit: include this for all of it.
//  Engine.h      per recorded buffer: arrivals, L->R delay, verdict, warnings; run statistics
//  Delay.h       the L->R delay of any transient in a recording, with the same gate
//  Transients.h  every click or other sharp transient in a recording, and its delay
//  Verdict.h     verdicts, channel states, warnings and their descriptions
//  Statistics.h  n, mean, standard deviation and error, robust outlier rejection
//  Speed.h       the speed of sound from a delay, and the value expected at a temperature
//  Series.h      a least-squares line over distances: c, offset, R², a point far off
//  PlannedSeries.h  the entries of a series: distances planned, points measured
//  SeriesAssistant.h  measures a planned series by itself, seeing the microphone moved
//                 (PositionWatch.h)
//  InputCheck.h  what the first clicks of a run tell of the inputs
#pragma once

#include "measure/Delay.h"
#include "measure/Engine.h"
#include "measure/InputCheck.h"
#include "measure/PlannedSeries.h"
#include "measure/PositionWatch.h"
#include "measure/Series.h"
#include "measure/SeriesAssistant.h"
#include "measure/Speed.h"
#include "measure/Statistics.h"
#include "measure/Transients.h"
#include "measure/Verdict.h"
