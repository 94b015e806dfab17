// SPDX-License-Identifier: GPL-3.0-or-later
// The clicks of a two-channel recording made elsewhere, for the analysis
// window's "Aufnahme öffnen…": the measurement unit finds every transient and
// measures its L->R delay with the live measurement's echo gate and
// interpolation (measure/Transients.h); here they meet the sound file and the
// zoom.
//
// Plain C++; any thread (the window runs AnalyseClicks on a worker thread).
#pragma once

#include "app/analysis/model/ClickTrace.h"
#include "measure/Transients.h"
#include "platform/soundfile/SoundFile.h"

namespace analysis {

// Every transient of the recording with its L->R delay, and their statistics.
measure::RecordingAnalysis AnalyseClicks(const soundfile::Recording& recording,
                                         const measure::TransientOptions& options = {});

// The stretch of the recording around one transient, from 5 ms before it to
// 20 ms after, with the direct sounds' arrivals, the right one the measured
// delay behind the left; time 0 is the transient's first frame.
ClickTrace TraceOfClick(const soundfile::Recording& recording,
                        const measure::TransientReading& click);

}  // namespace analysis
