// The trace plot: grid, zero lines and both traces written straight into the
// 8-bit rows of the plot bitmap with AND masks, the trigger search on the left
// channel, the trigger label, and one copy of the bitmap onto the paint box.
//
// Pixel values combine by AND: with the colour table built in FormCreate the
// high nibble is a red level and the low nibble a blue level, so overlapping
// elements mix like inks whatever the order in which they are drawn.
#include <QCheckBox>
#include <QLocale>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/Main.h"

namespace {

constexpr long double kTimeRangeMs = 92.8L;
constexpr float kNoTrigger = -999.0f;
constexpr TColor kBackgroundColor = 0xF7F7F7;  // palette index 255
constexpr int kSamples = 4096;
constexpr int kLastSample = kSamples - 1;
constexpr long double kFramesPerMs = 44.1L;

constexpr uint8_t kGridMask = 0xEE;
constexpr uint8_t kZeroLineMask = 0xAA;
constexpr uint8_t kLeftMask = 0x0F;
constexpr uint8_t kLeftCornerMask = 0xDF;
constexpr uint8_t kRightMask = 0xF0;
constexpr uint8_t kRightCornerMask = 0xFD;

// Rounds to the nearest integer, halves to the even neighbour. False when the
// value is not finite or its rounded value does not fit a 32-bit integer.
bool RoundToInt32(long double value, int64_t& result) {
  if (!std::isfinite(value)) return false;
  // rintl rounds like nearbyintl (to nearest, halves to even, in the default
  // rounding mode) without saving and restoring the floating-point
  // environment, which costs far more than the rounding.
  const long double rounded = std::rintl(value);
  if (rounded < static_cast<long double>(std::numeric_limits<int32_t>::min()) ||
      rounded > static_cast<long double>(std::numeric_limits<int32_t>::max())) {
    return false;
  }
  result = static_cast<int64_t>(rounded);
  return true;
}

// The row of a sample: Round(100 - sample). 100 - s is exact in double for every
// float s whose row can be a half-integer, so double gives the same row as wider
// arithmetic. False for NaN, infinities and rows beyond 32 bits.
inline bool SampleRow(float sample, int64_t& row) {
  const double value = 100.0 - static_cast<double>(sample);
  if (!(std::fabs(value) < 2147483647.0)) return false;
  // Adding and removing 1.5 * 2^52 rounds to an integer, ties to even.
  constexpr double kMagic = 6755399441055744.0;
  row = static_cast<int64_t>((value + kMagic) - kMagic);
  return true;
}

// The column of point i: Round(i * W / 4095). 4095 is odd, so the quotient is
// never a tie and integer rounding gives the exact nearest column.
inline int64_t PointColumn(int64_t i, int64_t w) {
  return (2 * i * w + kLastSample) / (2 * kLastSample);
}

// Round(sqrt(dx^2 + dy^2)). The root of an integer is never a half-integer, so
// the length is m + 1 exactly when n > m^2 + m, m the integer root.
int64_t SegmentLength(int64_t dx, int64_t dy) {
  constexpr int64_t kExact = int64_t{1} << 30;
  const int64_t ax = std::llabs(dx);
  const int64_t ay = std::llabs(dy);
  if (ax < kExact && ay < kExact) {
    // A short side whose square is at most the long side adds less than half a
    // pixel: sqrt(a^2 + b^2) < a + 1/2 exactly when b^2 < a + 1/4.
    if (ax * ax <= ay) return ay;
    if (ay * ay <= ax) return ax;
    const int64_t n = dx * dx + dy * dy;
    int64_t m = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (m * m > n) --m;
    while ((m + 1) * (m + 1) <= n) ++m;
    return n > m * m + m ? m + 1 : m;
  }
  const long double ldx = static_cast<long double>(dx);
  const long double ldy = static_cast<long double>(dy);
  return static_cast<int64_t>(std::nearbyintl(std::sqrt(ldx * ldx + ldy * ldy)));
}

struct Plot {
  int64_t w = 0;
  int64_t h = 0;
  uint8_t* const* rows = nullptr;

  // Strictly inside the black frame.
  bool Inside(int64_t x, int64_t y) const { return 0 < x && x < w - 1 && 0 < y && y < h - 1; }

  void And(int64_t x, int64_t y, uint8_t mask) const { rows[y][x] &= mask; }

  // An upright segment from (x, y0) to (x, y1): its length is |y1 - y0| and
  // step k lies exactly k rows on, so it is the rows strictly between the ends,
  // clipped to the inside of the frame.
  void Upright(int64_t x, int64_t y0, int64_t y1, uint8_t mask) const {
    if (x <= 0 || x >= w - 1) return;
    uint8_t* const* const rowTable = rows;  // the stores could alias the member
    const int64_t first = std::max<int64_t>(std::min(y0, y1) + 1, 1);
    const int64_t last = std::min<int64_t>(std::max(y0, y1) - 1, h - 2);
    for (int64_t r = first; r <= last; ++r) rowTable[r][x] &= mask;
  }
  void Segment(int64_t px, int64_t py, int64_t x, int64_t y, uint8_t mask) const;
  // One channel: its segments and its points. `columns` holds the column of
  // every point; `scratch` is a row-indexed buffer of at least h bytes, all
  // 0xFF, and is left that way.
  void Trace(const std::array<float, kSamples>& samples, const int64_t* columns, uint8_t mask,
             uint8_t corner, uint8_t* scratch) const;
  // The points first..last (all in one column) one at a time, as the steps
  // read: the upright segments between them and their blocks.
  void PointsOneByOne(const int32_t* ys, const bool* valid, int first, int last, int64_t x,
                      uint8_t mask, uint8_t corner) const;
};

// ANDs one pixel. The empty asm hides the address from the optimiser so that it
// does not merge neighbouring pixels into wider loads: a wide load over bytes
// just stored one at a time by the previous point stalls store forwarding.
inline void AndPixel(uint8_t* pixel, uint8_t mask) {
  asm("" : "+r"(pixel));
  *pixel &= mask;
}

// Floor division with remainder 0 <= r < d (d > 0).
inline void FloorDivide(__int128 n, int64_t d, int64_t& q, int64_t& r) {
  __int128 quotient = n / d;
  __int128 remainder = n % d;
  if (remainder < 0) {
    remainder += d;
    quotient -= 1;
  }
  q = static_cast<int64_t>(quotient);
  r = static_cast<int64_t>(remainder);
}

// One coordinate of the steps k of a segment: start + Round(k * delta / length),
// halves to even, kept as a quotient and remainder that each step moves on.
struct Stepper {
  int64_t start, delta, length, q = 0, r = 0;

  void Seek(int64_t k) { FloorDivide(static_cast<__int128>(k) * delta, length, q, r); }
  // |delta| <= length, so one step moves the quotient by at most one.
  void Next() {
    r += delta;
    if (r >= length) {
      r -= length;
      ++q;
    } else if (r < 0) {
      r += length;
      --q;
    }
  }
  int64_t Value() const {
    const int64_t twice = 2 * r;
    return start + q + ((twice > length || (twice == length && (q & 1))) ? 1 : 0);
  }
};

// The steps k of 1..length-1 for which start + Round(k * delta / length) may lie
// in lo..hi; a superset, every pixel is still checked.
void NarrowSteps(int64_t start, int64_t delta, int64_t length, int64_t lo, int64_t hi,
                 int64_t& kmin, int64_t& kmax) {
  if (delta == 0) {
    if (start < lo || start > hi) kmax = kmin - 1;
    return;
  }
  const long double scale = static_cast<long double>(length) / static_cast<long double>(delta);
  long double a = (static_cast<long double>(lo - start) - 0.5L) * scale;
  long double b = (static_cast<long double>(hi - start) + 0.5L) * scale;
  if (a > b) std::swap(a, b);
  // Clamped before conversion, so that no far-off bound overflows an integer.
  const long double first = std::clamp(std::floor(a) - 1, static_cast<long double>(kmin),
                                       static_cast<long double>(kmax) + 1);
  const long double last = std::clamp(std::ceil(b) + 1, static_cast<long double>(kmin) - 1,
                                      static_cast<long double>(kmax));
  kmin = static_cast<int64_t>(first);
  kmax = static_cast<int64_t>(last);
}

void Plot::Segment(int64_t px, int64_t py, int64_t x, int64_t y, uint8_t mask) const {
  if (w < 3 || h < 3) return;  // no pixel inside the frame
  // Both ends beyond the same edge: nothing of it can be inside.
  if ((y < 0 && py < 0) || (y > h && py > h) || (x < 0 && px < 0) || (x > w && px > w)) return;
  // Every step lies between the ends in both coordinates: ends that both lie
  // on or beyond the same side of the inside give no pixel.
  if (std::min(px, x) >= w - 1 || std::max(px, x) <= 0 || std::min(py, y) >= h - 1 ||
      std::max(py, y) <= 0) {
    return;
  }
  const int64_t dx = x - px;
  const int64_t dy = y - py;
  // Local copies: the pixel stores could otherwise alias the members.
  uint8_t* const* const rowTable = rows;
  const int64_t width = w;
  const int64_t height = h;
  if (dx == 0) {
    Upright(px, py, y, mask);
    return;
  }
  if ((dx == 1 || dx == -1) && Inside(px, py) && Inside(x, y)) {
    // Neighbouring columns: the length is |dy| (at least 1), step k lies k rows
    // on, and Round(k * dx / length) is 0 up to the halfway step (a tie rounds
    // to the even 0) and dx after it.
    const int64_t steps = std::llabs(dy);
    const int64_t rowStep = dy > 0 ? 1 : -1;
    const int64_t half = steps / 2;
    int64_t r = py;
    for (int64_t k = 1; k <= half; ++k) {
      r += rowStep;
      rowTable[r][px] &= mask;
    }
    for (int64_t k = half + 1; k < steps; ++k) {
      r += rowStep;
      rowTable[r][x] &= mask;
    }
    return;
  }
  const int64_t length = SegmentLength(dx, dy);
  if (length < 2) return;
  Stepper sx{px, dx, length};
  Stepper sy{py, dy, length};
  if (Inside(px, py) && Inside(x, y)) {
    // Every step lies between the two ends, so inside as well.
    if (length == std::llabs(dy)) {
      // Steep: one row per step.
      const int64_t rowStep = dy > 0 ? 1 : -1;
      int64_t r = py;
      for (int64_t k = 1; k < length; ++k) {
        sx.Next();
        r += rowStep;
        rowTable[r][sx.Value()] &= mask;
      }
    } else {
      for (int64_t k = 1; k < length; ++k) {
        sx.Next();
        sy.Next();
        rowTable[sy.Value()][sx.Value()] &= mask;
      }
    }
    return;
  }
  int64_t kmin = 1;
  int64_t kmax = length - 1;
  NarrowSteps(px, dx, length, 1, w - 2, kmin, kmax);
  NarrowSteps(py, dy, length, 1, h - 2, kmin, kmax);
  if (kmin > kmax) return;
  if (kmin > 1) {
    sx.Seek(kmin - 1);
    sy.Seek(kmin - 1);
  }
  for (int64_t k = kmin; k <= kmax; ++k) {
    sx.Next();
    sy.Next();
    const int64_t cx = sx.Value();
    const int64_t cy = sy.Value();
    if (0 < cx && cx < width - 1 && 0 < cy && cy < height - 1) rowTable[cy][cx] &= mask;
  }
}

void Plot::PointsOneByOne(const int32_t* ys, const bool* valid, int first, int last, int64_t x,
                          uint8_t mask, uint8_t corner) const {
  uint8_t* const* const rowTable = rows;
  const int64_t width = w;
  const int64_t height = h;
  for (int i = first; i <= last; ++i) {
    if (!valid[i]) continue;
    const int64_t y = ys[i];
    const bool joined = i > first && valid[i - 1];
    if (joined) Upright(x, ys[i - 1], y, mask);
    // A point on the very pixel of the one before adds nothing (AND is
    // idempotent).
    if (joined && ys[i - 1] == y) continue;
    if (0 < x && x < width - 1 && 0 < y && y < height - 1) {
      uint8_t* above = rowTable[y - 1] + x;
      uint8_t* row = rowTable[y] + x;
      uint8_t* below = rowTable[y + 1] + x;
      AndPixel(above - 1, corner);
      AndPixel(above, mask);
      AndPixel(above + 1, corner);
      AndPixel(row - 1, mask);
      AndPixel(row, mask);
      AndPixel(row + 1, mask);
      AndPixel(below - 1, corner);
      AndPixel(below, mask);
      AndPixel(below + 1, corner);
    }
  }
}

// The points are taken a column at a time. Every mask is ANDed, so the order of
// the pixels does not matter, and a column's points can be drawn as what they
// add up to: when all of them lie strictly inside the frame, their blocks and
// the upright segments between them cover their own column from one row above
// the highest point to one row below the lowest without a gap, and give each
// neighbouring column the trace mask on the points' rows and the corner mask
// on the rows next to them.
void Plot::Trace(const std::array<float, kSamples>& samples, const int64_t* columns, uint8_t mask,
                 uint8_t corner, uint8_t* scratch) const {
  uint8_t* const* const rowTable = rows;
  const int64_t width = w;
  const int64_t height = h;
  int32_t ys[kSamples];
  bool valid[kSamples];
  // SampleRow without branches: a sample that has no row gets row 0 and is
  // marked invalid. After adding 1.5 * 2^52 the low 32 bits of the double are
  // the rounded row (ties to even) in two's complement, which fits because
  // |value| < 2^31 - 1.
  constexpr double kMagic = 6755399441055744.0;
  constexpr double kLimit = 2147483647.0;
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
    __m128i rows[2];
    int ok[2];
    for (int half = 0; half < 2; ++half) {
      // NaN compares false, so it is no row either.
      const __m128d fine = _mm_cmplt_pd(_mm_and_pd(values[half], noSign), limit);
      const __m128d shifted = _mm_add_pd(_mm_and_pd(values[half], fine), magic);
      rows[half] = _mm_shuffle_epi32(_mm_castpd_si128(shifted), _MM_SHUFFLE(3, 1, 2, 0));
      ok[half] = _mm_movemask_pd(fine);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ys + i), _mm_unpacklo_epi64(rows[0], rows[1]));
    valid[i] = ok[0] & 1;
    valid[i + 1] = (ok[0] >> 1) & 1;
    valid[i + 2] = ok[1] & 1;
    valid[i + 3] = (ok[1] >> 1) & 1;
  }
#endif
  for (; i < kSamples; ++i) {
    const double value = 100.0 - static_cast<double>(samples[i]);
    const bool ok = std::fabs(value) < kLimit;
    const double shifted = (ok ? value : 0.0) + kMagic;
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    ys[i] = static_cast<int32_t>(static_cast<uint32_t>(bits));
    valid[i] = ok;
  }

  for (int first = 0; first < kSamples;) {
    const int64_t x = columns[first];
    // The points of this column, in one pass: whether all of them lie strictly
    // inside, their highest and lowest rows, and their rows as bits (bit k for
    // row y0 - 32 + k, y0 the first point's row; rows out of that window are
    // caught by the range test below).
    const int64_t y0 = ys[first];
    bool together = 0 < x && x < width - 1;
    int64_t top = height;
    int64_t bottom = -1;
    uint64_t points = 0;
    int last = first;
    for (;; ++last) {
      const int64_t y = ys[last];
      together &= valid[last] & (0 < y) & (y < height - 1);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      const uint64_t k = static_cast<uint64_t>(y - y0 + 32);
      points |= k < 64 ? uint64_t{1} << (k & 63) : 0;
      if (last + 1 >= kSamples || columns[last + 1] != x) break;
    }
    // The segment that comes into this column from the point before it.
    if (first > 0 && valid[first - 1] && valid[first]) {
      Segment(columns[first - 1], ys[first - 1], x, y0, mask);
    }
    if (!together) {
      PointsOneByOne(ys, valid, first, last, x, mask, corner);
      first = last + 1;
      continue;
    }
    if (top - 1 >= y0 - 32 && bottom + 1 <= y0 + 31) {
      // A neighbouring column gets the trace mask on a point's row and the
      // corner mask on the rows next to it (both, where one point's row is
      // next to another's).
      const int64_t base = y0 - 32;
      // Bit 0 of `onPoint` and `onSide` is the row at hand; the side mask is
      // looked up from the two bits.
      const uint8_t sides[4] = {0xFF, mask, corner, static_cast<uint8_t>(mask & corner)};
      uint64_t onPoint = points >> (top - 1 - base);
      uint64_t onSide = ((points << 1) | (points >> 1)) >> (top - 1 - base);
      uint8_t* const* rowAt = rowTable + (top - 1);
      for (int64_t r = top - 1; r <= bottom + 1; ++r, ++rowAt, onPoint >>= 1, onSide >>= 1) {
        const uint8_t side = sides[(onPoint & 1) | ((onSide & 1) << 1)];
        uint8_t* row = *rowAt + x;
        AndPixel(row - 1, side);
        AndPixel(row, mask);
        AndPixel(row + 1, side);
      }
      first = last + 1;
      continue;
    }
    // A tall column: the same, with the rows' masks gathered in the scratch rows.
    for (int i = first; i <= last; ++i) {
      uint8_t* s = scratch + ys[i];
      AndPixel(s - 1, corner);
      AndPixel(s, mask);
      AndPixel(s + 1, corner);
    }
    for (int64_t r = top - 1; r <= bottom + 1; ++r) {
      uint8_t* row = rowTable[r] + x;
      const uint8_t side = scratch[r];
      AndPixel(row - 1, side);
      AndPixel(row, mask);
      AndPixel(row + 1, side);
      scratch[r] = 0xFF;
    }
    first = last + 1;
  }
}

// ANDs columns 1..w-2 of one row: the row inside the frame.
void AndRow(uint8_t* row, int64_t w, uint8_t mask) {
  for (int64_t c = 1; c <= w - 2; ++c) row[c] &= mask;
}

// Digits of a non-negative integer given as a digit string followed by `zeros`
// zeros, written with exactly two decimals.
std::string WithTwoDecimals(std::string digits, int64_t zeros, const std::string& point) {
  digits.append(static_cast<size_t>(zeros), '0');
  const size_t nonZero = digits.find_first_not_of('0');
  digits = nonZero == std::string::npos ? std::string("0") : digits.substr(nonZero);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits.substr(0, digits.size() - 2) + point + digits.substr(digits.size() - 2);
}

}  // namespace

std::string FormatTriggerMs(long double value, const std::string& point) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  const bool negative = value < 0;
  const long double magnitude = std::fabs(value);
  if (magnitude == 0) return WithTwoDecimals("0", 0, point);

  // The decimal digits of the magnitude: 0.d1 d2 d3 ... times 10^(exponent + 1).
  char text[80];
  std::snprintf(text, sizeof text, "%.40Le", magnitude);
  std::string digits;
  const char* p = text;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  const int64_t exponent = *p == 'e' ? std::strtoll(p + 1, nullptr, 10) : 0;

  // At most four significant digits and at most two decimals, rounded half away
  // from zero on the decimal digits.
  const int64_t keep = std::min<int64_t>(4, exponent + 3);
  if (keep < 0) return WithTwoDecimals("0", 0, point);
  std::string kept = digits.substr(0, static_cast<size_t>(keep));
  if (digits[static_cast<size_t>(keep)] >= '5') {
    size_t pos = kept.size();
    while (pos > 0 && kept[pos - 1] == '9') kept[--pos] = '0';
    if (pos == 0) {
      kept.insert(0, "1");
    } else {
      kept[pos - 1]++;
    }
  }
  if (kept.empty()) kept = "0";
  // kept counts units of 10^(exponent + 1 - keep), that is hundredths times
  // 10^(exponent + 3 - keep).
  const std::string body = WithTwoDecimals(kept, exponent + 3 - keep, point);
  const bool zero = body.find_first_of("123456789") == std::string::npos;
  return (negative && !zero ? "-" : "") + body;
}

std::string TForm1::TriggerLabelText() const {
  const std::string point = QLocale().decimalPoint().toStdString();
  const long double relative =
      static_cast<long double>(TriggerTime) - static_cast<long double>(ZeroOffset);
  return "Trigger: " + FormatTriggerMs(relative, point) + " ms";
}

void TForm1::PaintBox1Paint(QObject* /*Sender*/) {
  // The paint box may ask for a paint while the window is still being built.
  if (!TimeScale || !AmplitudeScale || !PlotBitmap) return;
  TimeScale->Draw();
  AmplitudeScale->Draw();
  paintData();
}

void TForm1::paintData() {
  RenderPlot();
  CopyPlotToScreen();
}

void TForm1::CopyPlotToScreen() {
  PaintBox1->Canvas().Draw(49, 4, *PlotBitmap);
}

void TForm1::RenderPlot() {
  TBitmap& bitmap = *PlotBitmap;
  Plot plot;
  plot.w = std::max(bitmap.Width(), 0);
  // Rows beyond the row table cannot be addressed (the bitmap is far smaller).
  plot.h = std::clamp(bitmap.Height(), 0, static_cast<int>(PlotRows.size()));
  plot.rows = PlotRows.data();
  const int64_t w = plot.w;
  const int64_t h = plot.h;

  // Background and black frame.
  TCanvas& canvas = bitmap.Canvas();
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = kBackgroundColor;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Rectangle(0, 0, bitmap.Width(), bitmap.Height());

  TriggerTime = kNoTrigger;

  // Vertical grid lines at the time scale's major ticks. A column outside the
  // bitmap (the tick at the very end of the range gives column W) is dropped.
  const long double timeStep = TimeScale->MajorStep;
  const bool timeTicks = std::isfinite(timeStep) && std::isfinite(TimeScale->MajorStart);
  // With a step of 0 every tick falls on the first.
  const int64_t lastTimeTick =
      timeStep == 0 ? std::min<int64_t>(TimeScale->MajorLast, 0) : TimeScale->MajorLast;
  for (int64_t i = 0; timeTicks && i <= lastTimeTick; ++i) {
    int64_t c = 0;
    if (!RoundToInt32(i * timeStep + TimeScale->MajorStart, c)) continue;
    c += 1;
    // Ticks are evenly spaced: once past an edge in the direction they run, the
    // rest lie beyond it too.
    if ((c >= w && timeStep >= 0) || (c < 0 && timeStep <= 0)) break;
    if (c < 0 || c >= w) continue;
    for (int64_t r = 1; r <= h - 2; ++r) plot.And(c, r, kGridMask);
  }

  // Horizontal grid lines at the amplitude scale's major ticks, counted upwards
  // from the bottom; the rows next to the frame are left out.
  const long double amplitudeStep = AmplitudeScale->MajorStep;
  const bool amplitudeTicks =
      std::isfinite(amplitudeStep) && std::isfinite(AmplitudeScale->MajorStart);
  const int64_t lastAmplitudeTick = amplitudeStep == 0
                                        ? std::min<int64_t>(AmplitudeScale->MajorLast, 0)
                                        : AmplitudeScale->MajorLast;
  for (int64_t i = 0; amplitudeTicks && i <= lastAmplitudeTick; ++i) {
    int64_t d = 0;
    if (!RoundToInt32(i * amplitudeStep + AmplitudeScale->MajorStart, d)) continue;
    const int64_t r = h - 2 - d;
    if ((r <= 1 && amplitudeStep >= 0) || (r >= h - 2 && amplitudeStep <= 0)) break;
    if (1 < r && r < h - 2) AndRow(PlotRows[r], w, kGridMask);
  }

  // Zero line of the amplitude, only while that scale is shown.
  if (AmplitudeScale->Visible) {
    const long double min = AmplitudeScale->ValueMin;
    const long double max = AmplitudeScale->ValueMax;
    int64_t d = 0;
    if (max != min && RoundToInt32((0 - min) / (max - min) * (h - 1) + 1, d)) {
      const int64_t r = h - d;
      if (1 < r && r < h - 2) AndRow(PlotRows[r], w, kZeroLineMask);
    }
  }

  // Zero line of the time, whether or not that scale is shown. While the range
  // starts at 0 it falls on column 1 and is left out.
  {
    const long double min = TimeScale->ValueMin;
    const long double max = TimeScale->ValueMax;
    int64_t c = 0;
    if (max != min && RoundToInt32((0 - min) / (max - min) * (w - 1) + 1, c) && 1 < c &&
        c < w - 2) {
      for (int64_t r = 1; r <= h - 2; ++r) plot.And(c, r, kZeroLineMask);
    }
  }

  // Traces, points and the trigger. A sample that is not a finite number, or
  // lies too far out to have a row, counts as a point outside the plot with no
  // segment to or from it.
  const double threshold = TriggerThreshold;
  for (int i = 0; i < kSamples; ++i) {
    // The first left sample strictly above the threshold (NaN never is).
    if (static_cast<double>(LeftSamples[i]) > threshold) {
      TriggerTime = static_cast<float>(i / kFramesPerMs);
      break;
    }
  }
  int64_t columns[kSamples];
  for (int i = 0; i < kSamples; ++i) columns[i] = PointColumn(i, w);
  std::vector<uint8_t> scratch(static_cast<size_t>(h) + 2, 0xFF);
  plot.Trace(LeftSamples, columns, kLeftMask, kLeftCornerMask, scratch.data());
  if (CheckBoxMicR->isChecked()) {
    plot.Trace(RightSamples, columns, kRightMask, kRightCornerMask, scratch.data());
  }

  // The trigger time, placed at the trigger itself, on the background colour in
  // the canvas's own font.
  if (TriggerTime != kNoTrigger) {
    int64_t x = 0;
    if (RoundToInt32(w * static_cast<long double>(TriggerTime) / kTimeRangeMs + 0.5L, x)) {
      canvas.TextOut(static_cast<int>(x + 5), 185, TriggerLabelText());
    }
  }
}
