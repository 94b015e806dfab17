// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Scan.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// AVX2 where the processor has it, chosen as the program runs.
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define ZERDAK_SCAN_AVX2 1
#include <immintrin.h>
#endif

namespace measure {

namespace {

constexpr int kBlocks = BlockPeaks::kMaxBlocks;

// What a block's pass adds up besides its extremes.
enum Moments { kNone, kSums, kSquares };

struct Block {
  int64_t begin = 0, end = 0;
  int64_t sum[2] = {0, 0}, squares[2] = {0, 0};
  int max[2] = {-32768, -32768}, min[2] = {32767, 32767};
  int64_t differ = 0;  // frames with L != R
};

template <Moments kMoments = kSquares>
void AddScalar(const int16_t* s, int64_t begin, int64_t end, Block& b) {
  for (int64_t i = begin; i < end; ++i) {
    const int l = s[2 * i], r = s[2 * i + 1];
    if (kMoments != kNone) b.sum[0] += l, b.sum[1] += r;
    if (kMoments == kSquares) b.squares[0] += l * l, b.squares[1] += r * r;
    b.max[0] = std::max(b.max[0], l);
    b.min[0] = std::min(b.min[0], l);
    b.max[1] = std::max(b.max[1], r);
    b.min[1] = std::min(b.min[1], r);
    b.differ += l != r;
  }
}

#if defined(__SSE2__)
int SumOfLanes(__m128i lanes) {  // of four 32-bit lanes
  lanes = _mm_add_epi32(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
  lanes = _mm_add_epi32(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(lanes);
}

int Lane(__m128i lanes, int k) {  // 16-bit lane k, 0 or 1
  return int16_t(k == 0 ? _mm_extract_epi16(lanes, 0) : _mm_extract_epi16(lanes, 1));
}

#if defined(ZERDAK_SCAN_AVX2)
__attribute__((target("avx2"))) __m128i Half(__m256i v, int k) {  // 128-bit half k, 0 or 1
  return k == 0 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1);
}
#endif

// Extremes of 16-bit lanes that alternate left and right, into the block's.
void AddExtremes(__m128i max, __m128i min, Block& b) {
  // The left lanes' extremes in lane 0, the right lanes' in lane 1.
  max = _mm_max_epi16(max, _mm_shuffle_epi32(max, _MM_SHUFFLE(1, 0, 3, 2)));
  max = _mm_max_epi16(max, _mm_shuffle_epi32(max, _MM_SHUFFLE(2, 3, 0, 1)));
  min = _mm_min_epi16(min, _mm_shuffle_epi32(min, _MM_SHUFFLE(1, 0, 3, 2)));
  min = _mm_min_epi16(min, _mm_shuffle_epi32(min, _MM_SHUFFLE(2, 3, 0, 1)));
  for (int c = 0; c < 2; ++c) {
    b.max[c] = std::max<int>(b.max[c], Lane(max, c));
    b.min[c] = std::min<int>(b.min[c], Lane(min, c));
  }
}

// Unsigned 32-bit lanes summed into 64 bits: each 64-bit lane (hi * 2^32 + lo) is
// added whole, and its high halves apart; the low halves' sum is what the whole
// sum holds beyond 2^32 times theirs (modulo 2^64, and it is less).
class Wide {
 public:
  void Add(__m128i lanes) {
    whole_ = _mm_add_epi64(whole_, lanes);
    high_ = _mm_add_epi64(high_, _mm_srli_epi64(lanes, 32));
  }
  int64_t Total() const {
    uint64_t whole[2], high[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(whole), whole_);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(high), high_);
    const uint64_t highs = high[0] + high[1];
    return int64_t(whole[0] + whole[1] - (highs << 32) + highs);
  }

 private:
  __m128i whole_ = _mm_setzero_si128(), high_ = _mm_setzero_si128();
};

// The 16-bit lanes alternate left and right. Eight frames per step: each 32-bit
// lane pairs a left (right) sample of the first four frames with one of the
// next four, so that one _mm_madd_epi16 sums them and one sums their squares.
// Sums go through 32-bit lanes of at most 4096 steps (no overflow); squares (two
// add to at most 2^31, unsigned) into 64-bit lanes every step. Sums and squares
// only where they are asked for, the L == R test only until a frame differs.
template <Moments kMoments, bool kSame>
void AddVector(const int16_t* s, int64_t begin, int64_t end, Block& b) {
  const __m128i low = _mm_set1_epi32(0x0000FFFF), ones = _mm_set1_epi16(1);
  const __m128i zero = _mm_setzero_si128();
  __m128i max = _mm_set1_epi16(-32768), min = _mm_set1_epi16(32767);
  Wide squaresL, squaresR;
  __m128i same = zero;
  int64_t i = begin;
  auto load = [s](int64_t frame) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * frame));
  };
  while (end - i >= 8) {
    const int64_t steps = std::min<int64_t>((end - i) / 8, 4096);
    __m128i sumL = zero, sumR = zero;
    for (int64_t k = 0; k < steps; ++k, i += 8) {
      const __m128i a = load(i), b = load(i + 4);
      max = _mm_max_epi16(max, _mm_max_epi16(a, b));
      min = _mm_min_epi16(min, _mm_min_epi16(a, b));
      if constexpr (kMoments != kNone) {
        const __m128i l = _mm_or_si128(_mm_and_si128(a, low), _mm_slli_epi32(b, 16));
        const __m128i r = _mm_or_si128(_mm_srli_epi32(a, 16), _mm_andnot_si128(low, b));
        sumL = _mm_add_epi32(sumL, _mm_madd_epi16(l, ones));
        sumR = _mm_add_epi32(sumR, _mm_madd_epi16(r, ones));
        if constexpr (kMoments == kSquares) {
          squaresL.Add(_mm_madd_epi16(l, l));
          squaresR.Add(_mm_madd_epi16(r, r));
        }
      }
      if constexpr (kSame) {
        // L == R in a frame: the frame's 32 bits equal themselves swapped by halves.
        const __m128i sa = _mm_or_si128(_mm_srli_epi32(a, 16), _mm_slli_epi32(a, 16));
        const __m128i sb = _mm_or_si128(_mm_srli_epi32(b, 16), _mm_slli_epi32(b, 16));
        same = _mm_sub_epi32(same, _mm_cmpeq_epi32(a, sa));
        same = _mm_sub_epi32(same, _mm_cmpeq_epi32(b, sb));
      }
    }
    if constexpr (kMoments != kNone) {
      b.sum[0] += SumOfLanes(sumL);
      b.sum[1] += SumOfLanes(sumR);
    }
  }
  AddExtremes(max, min, b);
  if constexpr (kMoments == kSquares) {
    b.squares[0] += squaresL.Total();
    b.squares[1] += squaresR.Total();
  }
  const int64_t vectorFrames = (i - begin);
  b.differ += kSame ? vectorFrames - SumOfLanes(same) : vectorFrames;
  if (i < end) AddScalar<kMoments>(s, i, end, b);
}

#if defined(ZERDAK_SCAN_AVX2)
// The same pass with AVX2, sixteen frames a step, where the processor has it:
// each 128-bit half does what an SSE2 vector does, and the halves are folded
// into one before the lanes are gathered. Extremes and sums only (the squares,
// wanted for the first buffer of a run, go through SSE2); sums over at most
// 2048 steps, so that the eight lanes add to less than 2^31. The frames short
// of a step go through the SSE2 pass.
template <Moments kMoments, bool kSame>
__attribute__((target("avx2"))) void AddVectorAvx2(const int16_t* s, int64_t begin, int64_t end,
                                                   Block& b) {
  static_assert(kMoments != kSquares);
  const __m256i low = _mm256_set1_epi32(0x0000FFFF), ones = _mm256_set1_epi16(1);
  const __m256i zero = _mm256_setzero_si256();
  __m256i max = _mm256_set1_epi16(-32768), min = _mm256_set1_epi16(32767), same = zero;
  int64_t i = begin;
  while (end - i >= 16) {
    const int64_t steps = std::min<int64_t>((end - i) / 16, 2048);
    __m256i sumL = zero, sumR = zero;
    for (int64_t k = 0; k < steps; ++k, i += 16) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * i));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * i + 16));
      max = _mm256_max_epi16(max, _mm256_max_epi16(a, b));
      min = _mm256_min_epi16(min, _mm256_min_epi16(a, b));
      if constexpr (kMoments == kSums) {
        const __m256i l = _mm256_or_si256(_mm256_and_si256(a, low), _mm256_slli_epi32(b, 16));
        const __m256i r = _mm256_or_si256(_mm256_srli_epi32(a, 16), _mm256_andnot_si256(low, b));
        sumL = _mm256_add_epi32(sumL, _mm256_madd_epi16(l, ones));
        sumR = _mm256_add_epi32(sumR, _mm256_madd_epi16(r, ones));
      }
      if constexpr (kSame) {
        const __m256i sa = _mm256_or_si256(_mm256_srli_epi32(a, 16), _mm256_slli_epi32(a, 16));
        const __m256i sb = _mm256_or_si256(_mm256_srli_epi32(b, 16), _mm256_slli_epi32(b, 16));
        same = _mm256_sub_epi32(same, _mm256_cmpeq_epi32(a, sa));
        same = _mm256_sub_epi32(same, _mm256_cmpeq_epi32(b, sb));
      }
    }
    if constexpr (kMoments == kSums) {
      b.sum[0] += SumOfLanes(_mm_add_epi32(Half(sumL, 0), Half(sumL, 1)));
      b.sum[1] += SumOfLanes(_mm_add_epi32(Half(sumR, 0), Half(sumR, 1)));
    }
  }
  AddExtremes(_mm_max_epi16(Half(max, 0), Half(max, 1)), _mm_min_epi16(Half(min, 0), Half(min, 1)),
              b);
  const int64_t vectorFrames = i - begin;
  b.differ +=
      kSame ? vectorFrames - SumOfLanes(_mm_add_epi32(Half(same, 0), Half(same, 1))) : vectorFrames;
  if (i < end) AddVector<kMoments, kSame>(s, i, end, b);
}
#endif

template <Moments kMoments>
void AddBlock(const int16_t* s, bool same, [[maybe_unused]] bool wide, Block& b) {
#if defined(ZERDAK_SCAN_AVX2)
  if constexpr (kMoments != kSquares) {
    if (wide && same) return AddVectorAvx2<kMoments, true>(s, b.begin, b.end, b);
    if (wide) return AddVectorAvx2<kMoments, false>(s, b.begin, b.end, b);
  }
#endif
  if (same) AddVector<kMoments, true>(s, b.begin, b.end, b);
  if (!same) AddVector<kMoments, false>(s, b.begin, b.end, b);
}
#endif

// Whether the pass goes with AVX2.
bool Wide([[maybe_unused]] ScanVectors vectors) {
#if defined(ZERDAK_SCAN_AVX2)
  static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return vectors == ScanVectors::kWidest && avx2;
#else
  return false;
#endif
}

}  // namespace

BufferScan ScanBuffer(const int16_t* s, int64_t frames, bool noise, ScanVectors vectors) {
  const int blocks = frames >= 16 * kBlocks ? kBlocks : 1;
  [[maybe_unused]] const bool wide = Wide(vectors);
  Block b[kBlocks];
  int64_t differ = 0;
  for (int k = 0; k < blocks; ++k) {
    b[k].begin = frames * k / blocks;
    b[k].end = frames * (k + 1) / blocks;
#if defined(__SSE2__)
    // Mean and noise are measured in every other block: enough blocks for a
    // median that the click cannot reach, at half the cost.
    const bool measured = k % 2 == 0 || blocks == 1, same = differ == 0;
    if (!measured) AddBlock<kNone>(s, same, wide, b[k]);
    if (measured && !noise) AddBlock<kSums>(s, same, wide, b[k]);
    if (measured && noise) AddBlock<kSquares>(s, same, wide, b[k]);
#else
    AddScalar(s, b[k].begin, b[k].end, b[k]);
#endif
    differ += b[k].differ;
  }
  BufferScan scan;
  bool anySound = false;
  for (int c = 0; c < 2; ++c) {
    int max = -32768, min = 32767;
    double variances[kBlocks], means[kBlocks];
    int measured = 0;
    for (int k = 0; k < blocks; ++k) {
      max = std::max(max, b[k].max[c]);
      min = std::min(min, b[k].min[c]);
      if (k % 2 != 0 && blocks > 1) continue;
      const double m = double(b[k].end - b[k].begin);
      means[measured] = double(b[k].sum[c]) / m;
      variances[measured] =
          std::max(0.0, double(b[k].squares[c]) / m - means[measured] * means[measured]);
      ++measured;
    }
    anySound = anySound || max != 0 || min != 0;
    // The median of the blocks' means: a click in one block does not move it.
    std::nth_element(means, means + measured / 2, means + measured);
    const double mean = means[measured / 2];
    const bool high = double(max) - mean >= mean - double(min);
    const int target = high ? max : min;
    ChannelLevel& level = scan.level[c];
    level.mean = mean / 32768.0;
    level.peak = (high ? double(max) - mean : mean - double(min)) / 32768.0;
    level.clipped = target >= 32767 || target <= -32767;
    BlockPeaks& peaks = scan.blocks[c];
    peaks.count = blocks;
    for (int k = 0; k < blocks; ++k) {
      peaks.begin[k] = b[k].begin;
      peaks.peak[k] = std::max(double(b[k].max[c]) - mean, mean - double(b[k].min[c])) / 32768.0;
    }
    peaks.begin[blocks] = frames;
    level.noise = NAN;
    if (noise) {
      std::nth_element(variances, variances + measured / 2, variances + measured);
      level.noise = std::max(kQuantisationNoise, std::sqrt(variances[measured / 2]) / 32768.0);
    }
    for (int k = 0; k < blocks; ++k) {
      if ((high ? b[k].max[c] : b[k].min[c]) != target) continue;
      for (int64_t i = b[k].begin; i < b[k].end; ++i) {
        if (s[2 * i + c] == target) {
          level.peakFrame = i;
          break;
        }
      }
      break;
    }
  }
  scan.identical = differ == 0 && anySound;
  return scan;
}

}  // namespace measure
