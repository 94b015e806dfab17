// The clicks of a two-channel recording made elsewhere, and the L->R delay of
// each, for the analysis window's "Aufnahme öffnen…".
//
// The search for transients here is a small one of the window's own: the
// measurement unit's finder of transients in recordings is to replace
// FindTransients, behind AnalyseRecording, once it is available. The delay of
// every transient found is measured by measure::DelayAround, with the same echo
// gate and interpolation as the live measurement.
//
// Plain C++; any thread (the window runs it on a worker thread).
#pragma once

#include <cstdint>
#include <vector>

#include "app/analysis/ClickTrace.h"
#include "measure/Measure.h"
#include "platform/soundfile/SoundFile.h"

namespace analysis {

struct FoundClick {
  int64_t position = 0;           // frame of the recording at which the transient rises
  measure::DelayReading reading;  // its DirectSound frames count from `position`
};

struct RecordingAnalysis {
  int sampleRate = 0;
  int64_t frames = 0;
  std::vector<FoundClick> clicks;  // every transient found, in the order of the file
  int64_t accepted = 0;
  measure::Summary delay;  // ms, over the accepted clicks
  uint32_t warnings = measure::kNoWarning;
};

// Frames at which a transient rises above the noise on either channel, at least
// `holdOffMs` apart, so that one click's ringing and echoes are not taken for
// the next. DC is ignored.
std::vector<int64_t> FindTransients(const std::vector<float>& left, const std::vector<float>& right,
                                    double sampleRate, double holdOffMs = 60.0);

// Every transient of the recording with its L->R delay, and their statistics.
RecordingAnalysis AnalyseRecording(const soundfile::Recording& recording,
                                   const measure::EstimatorOptions& options = {});

// The stretch of the recording around one click, from 5 ms before its position
// to 20 ms after, with the direct sounds' arrivals; time 0 is the position.
ClickTrace TraceOfClick(const soundfile::Recording& recording, const FoundClick& click);

}  // namespace analysis
