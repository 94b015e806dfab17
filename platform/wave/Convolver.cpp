// SPDX-License-Identifier: GPL-3.0-or-later
// A level of block size B applies the taps [B, B + P * B) in P partitions of B
// taps. When an input block ends, the FFT of it and the block before (2B frames)
// goes into a delay line of spectra; each partition's spectrum times the spectrum
// from as many blocks back, summed and transformed back, gives in its last B
// frames (overlap-save) what the level adds to the next block's output. Taps
// from B on reach no output before the next block, so no latency arises.
#include "platform/wave/Convolver.h"

#include <fftw3.h>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace wave::detail {

namespace {

// Spectra in the delay line start on 64-byte boundaries, as the first does, so
// that the planned transforms run on every one of them.
int SpectrumStride(int block) {
  constexpr int kComplexPer64Bytes = 8;
  return (block + 1 + kComplexPer64Bytes - 1) / kComplexPer64Bytes * kComplexPer64Bytes;
}

template <typename T>
struct FftwFree {
  void operator()(T* p) const { fftwf_free(p); }
};
template <typename T>
using FftwArray = std::unique_ptr<T[], FftwFree<T>>;

FftwArray<float> Reals(size_t count) {
  FftwArray<float> array(fftwf_alloc_real(count));
  std::fill(array.get(), array.get() + count, 0.0f);
  return array;
}

FftwArray<fftwf_complex> Complexes(size_t count) {
  FftwArray<fftwf_complex> array(fftwf_alloc_complex(count));
  std::memset(array.get(), 0, count * sizeof(fftwf_complex));
  return array;
}

}  // namespace

class Convolver::Level {
 public:
  // Taps [block, end) of `taps`, with blocks of `block` frames. Owner's thread.
  Level(const std::vector<float>& taps, int block, int end)
      : block_(block),
        partitions_((end - block + block - 1) / block),
        stride_(SpectrumStride(block)),
        input_(Reals(size_t(2 * block))),
        time_(Reals(size_t(2 * block))),
        pending_(Reals(size_t(block))),
        sum_(Complexes(size_t(stride_))),
        spectra_(Complexes(size_t(stride_) * partitions_)),
        line_(Complexes(size_t(stride_) * partitions_)) {
    forward_ = fftwf_plan_dft_r2c_1d(2 * block, input_.get(), line_.get(), FFTW_ESTIMATE);
    backward_ = fftwf_plan_dft_c2r_1d(2 * block, sum_.get(), time_.get(), FFTW_ESTIMATE);
    // FFTW's round trip scales by 2B; the taps' spectra take that back.
    const float scale = 1.0f / float(2 * block);
    for (int p = 0; p < partitions_; ++p) {
      std::fill(time_.get(), time_.get() + 2 * block, 0.0f);
      const int first = block + p * block, last = std::min(first + block, end);
      for (int k = first; k < last; ++k) time_[k - first] = taps[size_t(k)] * scale;
      fftwf_execute_dft_r2c(forward_, time_.get(), Spectrum(spectra_, p));
    }
    Reset();
  }

  ~Level() {
    fftwf_destroy_plan(forward_);
    fftwf_destroy_plan(backward_);
  }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  void Reset() {
    std::fill(input_.get(), input_.get() + 2 * block_, 0.0f);
    std::fill(pending_.get(), pending_.get() + block_, 0.0f);
    std::memset(line_.get(), 0, sizeof(fftwf_complex) * size_t(stride_) * partitions_);
    position_ = 0;
    newest_ = 0;
  }

  // Takes n input frames and adds this level's part to n output frames; n does
  // not reach past the end of the level's block.
  void Push(const float* in, float* out, int n) {
    std::copy(in, in + n, input_.get() + block_ + position_);
    const float* pending = pending_.get() + position_;
    for (int i = 0; i < n; ++i) out[i] += pending[i];
    position_ += n;
    if (position_ == block_) EndBlock();
  }

 private:
  fftwf_complex* Spectrum(const FftwArray<fftwf_complex>& array, int p) const {
    return array.get() + size_t(stride_) * p;
  }

  void EndBlock() {
    position_ = 0;
    newest_ = (newest_ + 1) % partitions_;
    fftwf_execute_dft_r2c(forward_, input_.get(), Spectrum(line_, newest_));
    float* sum = &sum_[0][0];
    std::fill(sum, sum + 2 * (block_ + 1), 0.0f);
    for (int p = 0; p < partitions_; ++p) {
      const float* x = &Spectrum(line_, (newest_ - p + partitions_) % partitions_)[0][0];
      const float* h = &Spectrum(spectra_, p)[0][0];
      for (int i = 0; i < 2 * (block_ + 1); i += 2) {
        sum[i] += x[i] * h[i] - x[i + 1] * h[i + 1];
        sum[i + 1] += x[i] * h[i + 1] + x[i + 1] * h[i];
      }
    }
    fftwf_execute_dft_c2r(backward_, sum_.get(), time_.get());
    std::copy(time_.get() + block_, time_.get() + 2 * block_, pending_.get());
    std::copy(input_.get() + block_, input_.get() + 2 * block_, input_.get());
  }

  const int block_, partitions_, stride_;
  FftwArray<float> input_;    // the block before and the current one
  FftwArray<float> time_;     // the backward transform's result
  FftwArray<float> pending_;  // what the level adds to the current block's output
  FftwArray<fftwf_complex> sum_;
  FftwArray<fftwf_complex> spectra_;  // of the partitions, scaled
  FftwArray<fftwf_complex> line_;     // of the last `partitions_` input windows
  fftwf_plan forward_ = nullptr, backward_ = nullptr;
  int position_ = 0;  // frames into the current block
  int newest_ = 0;    // the delay line's slot of the newest input window
};

Convolver::Convolver(const std::vector<float>& taps, const std::vector<int>& blocks) {
  assert(!blocks.empty() && blocks[0] > 0);
  block_ = blocks[0];
  const int length = static_cast<int>(taps.size());
  const int direct = std::min(length, block_);
  head_.assign(taps.begin(), taps.begin() + direct);
  history_.assign(size_t(std::max(direct - 1, 0) + block_), 0.0f);
  for (size_t i = 0; i < blocks.size(); ++i) {
    const int end = i + 1 < blocks.size() ? std::min(blocks[i + 1], length) : length;
    assert(i + 1 == blocks.size() || (blocks[i + 1] > blocks[i] && blocks[i + 1] % blocks[i] == 0));
    if (end > blocks[i]) levels_.push_back(std::make_unique<Level>(taps, blocks[i], end));
  }
}

Convolver::~Convolver() = default;

void Convolver::Reset() {
  std::fill(history_.begin(), history_.end(), 0.0f);
  position_ = 0;
  for (auto& level : levels_) level->Reset();
}

void Convolver::Process(const float* in, float* out, int n) {
  while (n > 0) {
    const int part = std::min(n, block_ - position_);
    ProcessWithinBlock(in, out, part);
    in += part;
    out += part;
    n -= part;
  }
}

void Convolver::ProcessWithinBlock(const float* in, float* out, int n) {
  const int direct = static_cast<int>(head_.size());
  const int kept = std::max(direct - 1, 0);
  float* current = history_.data() + kept + position_;
  std::copy(in, in + n, current);
  std::fill(out, out + n, 0.0f);
  // Tap by tap over the frames, which the compiler turns into vector operations.
  for (int k = 0; k < direct; ++k) {
    const float tap = head_[size_t(k)];
    const float* x = current - k;
    for (int i = 0; i < n; ++i) out[i] += tap * x[i];
  }
  for (auto& level : levels_) level->Push(in, out, n);
  position_ += n;
  if (position_ == block_) {
    position_ = 0;
    std::copy(history_.begin() + block_, history_.begin() + block_ + kept, history_.begin());
  }
}

}  // namespace wave::detail
