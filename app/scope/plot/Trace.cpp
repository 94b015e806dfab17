// SPDX-License-Identifier: GPL-3.0-or-later
// One channel's trace: the row of every sample, the segments between
// neighbouring points and the point blocks, taken a column at a time.
//
// Every mask is ANDed, so the order of the pixels does not matter, and a
// column's points can be drawn as what they add up to: when all of them lie
// strictly inside the frame, their blocks and the upright segments between
// them cover their own column from one row above the highest point to one row
// below the lowest without a gap, and give each neighbouring column the trace
// mask on the points' rows and the corner mask on the rows next to them.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/scope/plot/Plot.h"

namespace plot {
namespace {

// The row of every sample, Round(100 - sample) with halves to even, and whether
// it has one: a sample that is not a number, or lies so far out that its row
// does not fit 32 bits, has none (its row is left 0).
struct SampleRows {
  int32_t y[kSamples];
  bool valid[kSamples];
};

// The points of one column: first..last, all at column x.
struct Column {
  int64_t x = 0;
  int first = 0;
  int last = 0;
  int64_t y0 = 0;  // the first point's row
  int64_t top = 0;
  int64_t bottom = 0;
  // Bit k: a point on row y0 - 32 + k. Rows out of that window are caught by
  // FitsBits.
  uint64_t points = 0;
  // Every point has a row and lies strictly inside the frame.
  bool inside = false;

  // The rows from one above the highest point to one below the lowest all
  // lie in the window of `points`.
  bool FitsBits() const { return top - 1 >= y0 - 32 && bottom + 1 <= y0 + 31; }
};

// ANDs one pixel. The empty asm hides the address from the optimiser so that it
// does not merge neighbouring pixels into wider loads: a wide load over bytes
// just stored one at a time by the previous point stalls store forwarding.
inline void AndPixel(uint8_t* pixel, uint8_t mask) {
  asm("" : "+r"(pixel));
  *pixel &= mask;
}

// The rows are found without branches: after adding 1.5 * 2^52 the low 32 bits
// of the double are the rounded row (ties to even) in two's complement, which
// fits because |value| < 2^31 - 1. 100 - s is exact in double for every float
// s whose row can be a half-integer, so double gives the same row as wider
// arithmetic.
constexpr double kMagic = 6755399441055744.0;
constexpr double kLimit = 2147483647.0;

inline void FindSampleRows(const Samples& samples, SampleRows& rows) {
  int i = 0;
#if defined(__SSE2__)
  // Four samples at a time, the same arithmetic on pairs of doubles.
  const __m128d hundred = _mm_set1_pd(100.0);
  const __m128d magic = _mm_set1_pd(kMagic);
  const __m128d limit = _mm_set1_pd(kLimit);
  const __m128d noSign = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  for (; i + 4 <= kSamples; i += 4) {
    const __m128 four = _mm_loadu_ps(samples.data() + i);
    const __m128d values[2] = {_mm_sub_pd(hundred, _mm_cvtps_pd(four)),
                               _mm_sub_pd(hundred, _mm_cvtps_pd(_mm_movehl_ps(four, four)))};
    __m128i found[2];
    int ok[2];
    for (int half = 0; half < 2; ++half) {
      // NaN compares false, so it is no row either.
      const __m128d fine = _mm_cmplt_pd(_mm_and_pd(values[half], noSign), limit);
      const __m128d shifted = _mm_add_pd(_mm_and_pd(values[half], fine), magic);
      found[half] = _mm_shuffle_epi32(_mm_castpd_si128(shifted), _MM_SHUFFLE(3, 1, 2, 0));
      ok[half] = _mm_movemask_pd(fine);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.y + i),
                     _mm_unpacklo_epi64(found[0], found[1]));
    rows.valid[i] = ok[0] & 1;
    rows.valid[i + 1] = (ok[0] >> 1) & 1;
    rows.valid[i + 2] = ok[1] & 1;
    rows.valid[i + 3] = (ok[1] >> 1) & 1;
  }
#endif
  for (; i < kSamples; ++i) {
    const double value = 100.0 - static_cast<double>(samples[i]);
    const bool ok = std::fabs(value) < kLimit;
    const double shifted = (ok ? value : 0.0) + kMagic;
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    rows.y[i] = static_cast<int32_t>(static_cast<uint32_t>(bits));
    rows.valid[i] = ok;
  }
}

// The points from `first` on that share its column, gathered in one pass.
inline Column GatherColumn(const SampleRows& rows, const int64_t* columns, int first, int64_t width,
                           int64_t height) {
  Column column;
  column.x = columns[first];
  column.first = first;
  column.y0 = rows.y[first];
  bool inside = 0 < column.x && column.x < width - 1;
  int64_t top = height;
  int64_t bottom = -1;
  uint64_t points = 0;
  int last = first;
  for (;; ++last) {
    const int64_t y = rows.y[last];
    inside &= rows.valid[last] & (0 < y) & (y < height - 1);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    const uint64_t k = static_cast<uint64_t>(y - column.y0 + 32);
    points |= k < 64 ? uint64_t{1} << (k & 63) : 0;
    if (last + 1 >= kSamples || columns[last + 1] != column.x) break;
  }
  column.last = last;
  column.top = top;
  column.bottom = bottom;
  column.points = points;
  column.inside = inside;
  return column;
}

// The points of a column one at a time, as the steps read: the upright
// segments between them and their blocks. For a column with points outside
// the frame or without a row.
void PointsOneByOne(const Plot& plot, const SampleRows& rows, const Column& column,
                    TraceMasks masks) {
  uint8_t* const* const rowTable = plot.rows;
  const int64_t width = plot.w;
  const int64_t height = plot.h;
  const int64_t x = column.x;
  const int32_t* ys = rows.y;
  const bool* valid = rows.valid;
  for (int i = column.first; i <= column.last; ++i) {
    if (!valid[i]) continue;
    const int64_t y = ys[i];
    const bool joined = i > column.first && valid[i - 1];
    if (joined) plot.Upright(x, ys[i - 1], y, masks.line);
    // A point on the very pixel of the one before adds nothing (AND is
    // idempotent).
    if (joined && ys[i - 1] == y) continue;
    if (0 < x && x < width - 1 && 0 < y && y < height - 1) {
      uint8_t* above = rowTable[y - 1] + x;
      uint8_t* row = rowTable[y] + x;
      uint8_t* below = rowTable[y + 1] + x;
      AndPixel(above - 1, masks.corner);
      AndPixel(above, masks.line);
      AndPixel(above + 1, masks.corner);
      AndPixel(row - 1, masks.line);
      AndPixel(row, masks.line);
      AndPixel(row + 1, masks.line);
      AndPixel(below - 1, masks.corner);
      AndPixel(below, masks.line);
      AndPixel(below + 1, masks.corner);
    }
  }
}

// The points of an inside column whose rows fit its bits: row by row, the
// trace mask in the column itself, and beside it the trace mask on a point's
// row and the corner mask on the rows next to it (both, where one point's row
// is next to another's).
inline void ColumnFromBits(uint8_t* const* rows, const Column& column, TraceMasks masks) {
  const int64_t base = column.y0 - 32;
  // Bit 0 of `onPoint` and `onSide` is the row at hand; the side mask is
  // looked up from the two bits.
  const uint8_t sides[4] = {0xFF, masks.line, masks.corner,
                            static_cast<uint8_t>(masks.line & masks.corner)};
  const uint64_t points = column.points;
  uint64_t onPoint = points >> (column.top - 1 - base);
  uint64_t onSide = ((points << 1) | (points >> 1)) >> (column.top - 1 - base);
  uint8_t* const* rowAt = rows + (column.top - 1);
  for (int64_t r = column.top - 1; r <= column.bottom + 1;
       ++r, ++rowAt, onPoint >>= 1, onSide >>= 1) {
    const uint8_t side = sides[(onPoint & 1) | ((onSide & 1) << 1)];
    uint8_t* row = *rowAt + column.x;
    AndPixel(row - 1, side);
    AndPixel(row, masks.line);
    AndPixel(row + 1, side);
  }
}

// The same for a column too tall for its bits, with the rows' side masks
// gathered in the scratch rows first.
void ColumnThroughScratch(uint8_t* const* rows, const Column& column, const SampleRows& sampleRows,
                          TraceMasks masks, uint8_t* scratch) {
  for (int i = column.first; i <= column.last; ++i) {
    uint8_t* s = scratch + sampleRows.y[i];
    AndPixel(s - 1, masks.corner);
    AndPixel(s, masks.line);
    AndPixel(s + 1, masks.corner);
  }
  for (int64_t r = column.top - 1; r <= column.bottom + 1; ++r) {
    uint8_t* row = rows[r] + column.x;
    const uint8_t side = scratch[r];
    AndPixel(row - 1, side);
    AndPixel(row, masks.line);
    AndPixel(row + 1, side);
    scratch[r] = 0xFF;
  }
}

}  // namespace

void Plot::Trace(const Samples& samples, const int64_t* columns, TraceMasks masks,
                 uint8_t* scratch) const {
  // Local copies: the pixel stores could otherwise alias the members.
  uint8_t* const* const rowTable = rows;
  const int64_t width = w;
  const int64_t height = h;
  SampleRows sampleRows;
  FindSampleRows(samples, sampleRows);
  const int32_t* ys = sampleRows.y;
  const bool* valid = sampleRows.valid;
  for (int first = 0; first < kSamples;) {
    const Column column = GatherColumn(sampleRows, columns, first, width, height);
    // The segment that comes into this column from the point before it.
    if (first > 0 && valid[first - 1] && valid[first]) {
      Segment(columns[first - 1], ys[first - 1], column.x, column.y0, masks.line);
    }
    if (!column.inside) {
      PointsOneByOne(*this, sampleRows, column, masks);
    } else if (column.FitsBits()) {
      ColumnFromBits(rowTable, column, masks);
    } else {
      ColumnThroughScratch(rowTable, column, sampleRows, masks, scratch);
    }
    first = column.last + 1;
  }
}

}  // namespace plot
