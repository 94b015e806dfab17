// SPDX-License-Identifier: GPL-3.0-or-later
// The trend of the click's arrival from buffer to buffer: the playback and the
// recording clock drifting apart move it steadily.
#pragma once

#include <cstdint>

namespace measure {

class ClockTrend {
 public:
  // An arrival (frames after its buffer's start) of the buffer that starts `time`
  // frames into the run; arrivals are unwrapped by `period` frames (the buffer
  // length: the click comes once per buffer).
  void Add(double time, double arrival, double period);
  void Clear() { *this = ClockTrend(); }
  // Every arrival, past and future, moves by `delta` (a reference point that moved).
  void Shift(double delta) {
    y0_ += delta;
    last_ += delta;
  }

  int64_t Count() const { return n_; }
  // Least-squares slope as ppm of playback clock rate above the recording clock's
  // (a faster playback clock makes the click arrive earlier in each buffer).
  bool Valid() const;  // at least three buffers spread in time
  double Ppm() const;
  double PpmUncertainty() const;  // standard uncertainty; 0 with three points on a line

 private:
  int64_t n_ = 0;
  double t0_ = 0, y0_ = 0, last_ = 0;  // origin, and the last unwrapped arrival
  double st_ = 0, sy_ = 0, stt_ = 0, sty_ = 0, syy_ = 0;
};

}  // namespace measure
