// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/ChannelPass.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace measure {

namespace {

ChannelSums SumPlain(const int16_t* s, int channel, int64_t begin, int64_t end) {
  ChannelSums sums;
  for (int64_t f = begin; f < end; ++f) {
    const int64_t v = s[2 * f + channel];
    sums.sum += v;
    sums.squares += v * v;
  }
  return sums;
}

int64_t FirstOutsidePlain(const int16_t* s, int channel, int64_t begin, int64_t end, int top,
                          int bottom) {
  for (int64_t f = begin; f < end; ++f) {
    if (s[2 * f + channel] >= top || s[2 * f + channel] <= bottom) return f;
  }
  return end;
}

#if defined(__SSE2__)
__m128i Load(const int16_t* s, int64_t frame) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * frame));
}

// The channel's samples of four frames in the low halves of 32-bit lanes, zeros
// in the high halves: as 16-bit pairs for _mm_madd_epi16.
__m128i Lanes(__m128i frames, int channel) {
  return channel == 0 ? _mm_and_si128(frames, _mm_set1_epi32(0xFFFF)) : _mm_srli_epi32(frames, 16);
}
#endif

}  // namespace

ChannelSums SumChannel(const int16_t* s, int channel, int64_t begin, int64_t end) {
#if defined(__SSE2__)
  // Eight frames per step: two squares (2^31 at most) in an unsigned 32-bit lane,
  // widened to 64 bits every step; sums in 32-bit lanes over at most 2^14 steps.
  const __m128i one = _mm_set1_epi32(1), low = _mm_set1_epi64x(0xFFFFFFFF);
  __m128i squares = _mm_setzero_si128();
  ChannelSums sums;
  int64_t f = begin;
  while (end - f >= 8) {
    const int64_t steps = std::min<int64_t>((end - f) / 8, 1 << 14);
    __m128i sum = _mm_setzero_si128();
    for (int64_t k = 0; k < steps; ++k, f += 8) {
      const __m128i a = Lanes(Load(s, f), channel), b = Lanes(Load(s, f + 4), channel);
      sum = _mm_add_epi32(sum, _mm_add_epi32(_mm_madd_epi16(a, one), _mm_madd_epi16(b, one)));
      const __m128i q = _mm_add_epi32(_mm_madd_epi16(a, a), _mm_madd_epi16(b, b));
      squares = _mm_add_epi64(squares, _mm_and_si128(q, low));
      squares = _mm_add_epi64(squares, _mm_srli_epi64(q, 32));
    }
    int32_t lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sum);
    sums.sum += int64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
  }
  int64_t wide[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(wide), squares);
  const ChannelSums rest = SumPlain(s, channel, f, end);
  sums.sum += rest.sum;
  sums.squares = wide[0] + wide[1] + rest.squares;
  return sums;
#else
  return SumPlain(s, channel, begin, end);
#endif
}

int64_t FirstOutside(const int16_t* s, int channel, int64_t begin, int64_t end, int top,
                     int bottom) {
#if defined(__SSE2__)
  // Every sample is outside a range that does not fit 16 bits.
  if (top <= -32768 || bottom >= 32767) return std::min(begin, end);
  const __m128i above = _mm_set1_epi16(int16_t(std::min(top, 32768) - 1));
  const __m128i below = _mm_set1_epi16(int16_t(std::max(bottom, -32769) + 1));
  const int lanes = channel == 0 ? 0x3333 : 0xCCCC;  // the channel's bytes in a movemask
  int64_t f = begin;
  for (; end - f >= 4; f += 4) {
    const __m128i v = Load(s, f);
    const __m128i out = _mm_or_si128(_mm_cmpgt_epi16(v, above), _mm_cmplt_epi16(v, below));
    if (_mm_movemask_epi8(out) & lanes) break;
  }
  return FirstOutsidePlain(s, channel, f, end, top, bottom);
#else
  return FirstOutsidePlain(s, channel, begin, end, top, bottom);
#endif
}

void ChannelToFloat(const int16_t* s, int channel, int64_t begin, int64_t end, float scale,
                    float offset, float* out) {
  int64_t f = begin;
#if defined(__SSE2__)
  // The samples sign-extended to 32 bits: left from the low halves, right from the high.
  const __m128 times = _mm_set1_ps(scale), less = _mm_set1_ps(offset);
  for (; end - f >= 4; f += 4, out += 4) {
    const __m128i v = Load(s, f);
    const __m128i wide =
        channel == 0 ? _mm_srai_epi32(_mm_slli_epi32(v, 16), 16) : _mm_srai_epi32(v, 16);
    _mm_storeu_ps(out, _mm_sub_ps(_mm_mul_ps(_mm_cvtepi32_ps(wide), times), less));
  }
#endif
  for (; f < end; ++f) *out++ = float(s[2 * f + channel]) * scale - offset;
}

}  // namespace measure
