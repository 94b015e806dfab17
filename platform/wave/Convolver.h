// SPDX-License-Identifier: GPL-3.0-or-later
// Convolution of a stream with a long impulse response, without latency: the
// first block of taps directly, every later part by uniformly partitioned
// overlap-save through FFTW, in levels of growing block size, so that a response
// of seconds costs little per frame.
//
// Threads: construct and destroy on one thread (the GUI thread, since FFTW's
// planner is not thread-safe); Process and Reset may then run on another (the
// bench's clock), one at a time, without allocating or locking.
#pragma once

#include <memory>
#include <vector>

namespace wave::detail {

class Convolver {
 public:
  // The block sizes of the levels, each a multiple of the one before: taps
  // [0, blocks[0]) are applied directly, taps [blocks[i], blocks[i+1]) with
  // blocks of blocks[i] frames, and the rest with the last block size.
  static std::vector<int> DefaultBlocks() { return {256, 4096, 65536}; }

  explicit Convolver(const std::vector<float>& taps,
                     const std::vector<int>& blocks = DefaultBlocks());
  ~Convolver();
  Convolver(const Convolver&) = delete;
  Convolver& operator=(const Convolver&) = delete;

  // out[i] = sum over k of taps[k] * x(t + i - k), where x is every input so
  // far followed by in[0..n); any n, also 0. `in` and `out` must not overlap.
  void Process(const float* in, float* out, int n);
  // Forgets every input: the stream starts again from silence.
  void Reset();

 private:
  class Level;
  void ProcessWithinBlock(const float* in, float* out, int n);

  std::vector<float> head_;     // the directly applied taps
  std::vector<float> history_;  // the last head_.size() - 1 inputs, then the current ones
  int block_ = 1;               // the first level's block: Process works within one
  int position_ = 0;            // frames into the current first-level block
  std::vector<std::unique_ptr<Level>> levels_;
};

}  // namespace wave::detail
