// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/QtConvert.h"

int FontPixelSize(const TFont& font) {
  const long px = std::lround(font.Size * 96.0 / 72.0);
  return px < 1 ? 1 : static_cast<int>(std::min<long>(px, 4096));
}

QFont ToQFont(const TFont& font) {
  QFont result(QString::fromStdString(font.Name));
  result.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
  result.setPixelSize(FontPixelSize(font));
  result.setBold(font.Bold);
  return result;
}

int TFont::Height() const {
  return -FontPixelSize(*this);
}

// The Qt font and its metrics for the last canvas font used; rebuilt only when
// the face, size or boldness changes.
struct TCanvas::FontCache {
  std::string name;
  int size = 0;
  bool bold = false;
  bool valid = false;
  QFont font;
  QFontMetrics metrics{QFont()};

  const FontCache& For(const TFont& f) {
    if (!valid || f.Name != name || f.Size != size || f.Bold != bold) {
      name = f.Name;
      size = f.Size;
      bold = f.Bold;
      font = ToQFont(f);
      metrics = QFontMetrics(font);
      valid = true;
    }
    return *this;
  }
};

namespace {

bool IsDirect32(const QImage& image) {
  const QImage::Format f = image.format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
         f == QImage::Format_ARGB32_Premultiplied;
}

int Sign(long long v) {
  return (v > 0) - (v < 0);
}

// Text rendered as coverage: what each pixel of a small picture is.
enum : uint8_t { kNone = 0, kCell = 1, kInk = 2 };

}  // namespace

TCanvas::TCanvas(QImage* target) : image_(target), fonts_(std::make_unique<FontCache>()) {}

TCanvas::TCanvas(TBitmap* target) : bitmap_(target), fonts_(std::make_unique<FontCache>()) {}

TCanvas::~TCanvas() = default;

int TCanvas::TargetWidth() const {
  if (image_) return image_->width();
  if (bitmap_) return bitmap_->Width();
  return 0;
}

int TCanvas::TargetHeight() const {
  if (image_) return image_->height();
  if (bitmap_) return bitmap_->Height();
  return 0;
}

TCanvas::Ink TCanvas::MakeInk(TColor color) const {
  Ink ink;
  ink.rgb = ToQRgb(color);
  if (bitmap_) ink.index = bitmap_->NearestIndex(color);
  return ink;
}

void TCanvas::PutPixel(long long x, long long y, const Ink& ink) {
  drawn_.valid = false;
  if (x < 0 || y < 0 || x >= TargetWidth() || y >= TargetHeight()) return;
  if (bitmap_) {
    bitmap_->ScanLine(int(y))[x] = ink.index;
  } else if (IsDirect32(*image_)) {
    reinterpret_cast<QRgb*>(image_->scanLine(int(y)))[x] = ink.rgb;
  } else {
    image_->setPixel(int(x), int(y), ink.rgb);
  }
}

void TCanvas::FillBox(int x0, int y0, int x1, int y1, const Ink& ink) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, TargetWidth() - 1);
  y1 = std::min(y1, TargetHeight() - 1);
  if (x0 > x1 || y0 > y1) return;
  drawn_.valid = false;
  for (int y = y0; y <= y1; ++y) {
    if (bitmap_) {
      uint8_t* row = bitmap_->ScanLine(y);
      std::fill(row + x0, row + x1 + 1, ink.index);
    } else if (IsDirect32(*image_)) {
      QRgb* row = reinterpret_cast<QRgb*>(image_->scanLine(y));
      std::fill(row + x0, row + x1 + 1, ink.rgb);
    } else {
      for (int x = x0; x <= x1; ++x) image_->setPixel(x, y, ink.rgb);
    }
  }
}

void TCanvas::MoveTo(int x, int y) {
  PenPos = TPoint{x, y};
}

void TCanvas::LineTo(int x, int y) {
  const int x0 = PenPos.X;
  const int y0 = PenPos.Y;
  PenPos = TPoint{x, y};
  // 64-bit differences: coordinates far apart must not overflow.
  const long long dx = static_cast<long long>(x) - x0;
  const long long dy = static_cast<long long>(y) - y0;
  const long long adx = std::llabs(dx);
  const long long ady = std::llabs(dy);
  const long long steps = std::max(adx, ady);
  if (steps == 0) {
    Changed();
    return;
  }
  const Ink ink = MakeInk(Pen.Color);
  const bool xMajor = adx >= ady;
  // A wide pen is a run of pixels across the main direction at every step; the
  // run is as long as the band of that width is across the main axis.
  int run = 1;
  if (Pen.Width > 1) {
    const double slant = std::sqrt(double(adx) * adx + double(ady) * ady) / double(steps);
    // Wider than any target is as good as infinitely wide.
    const double band = std::min(Pen.Width * slant, double(1 << 24));
    run = std::max(1, static_cast<int>(std::lround(band)));
  }
  const int before = run / 2;
  const int w = TargetWidth();
  const int h = TargetHeight();
  const long long major = xMajor ? adx : ady;
  const long long minor = xMajor ? ady : adx;
  const long long m0 = xMajor ? x0 : y0;  // main coordinate of the start
  const long long n0 = xMajor ? y0 : x0;  // cross coordinate of the start
  const int ms = xMajor ? Sign(dx) : Sign(dy);
  const int ns = xMajor ? Sign(dy) : Sign(dx);
  const long long mainSize = xMajor ? w : h;
  const long long crossSize = xMajor ? h : w;
  // Step i of the line sits at main coordinate m0 + ms * i; only the steps whose
  // main coordinate lies inside the target are visited, so a line that runs far
  // outside costs no more than one across the target.
  long long first = 0;
  long long last = steps - 1;
  if (ms > 0) {
    first = std::max(first, -m0);
    last = std::min(last, mainSize - 1 - m0);
  } else {
    first = std::max(first, m0 - (mainSize - 1));
    last = std::min(last, m0);
  }
  // Bresenham's error term, started at half a step, in closed form: the number
  // of cross steps taken after i main steps.
  const long long e0 = major / 2;
  for (long long i = first; i <= last; ++i) {
    const __int128 t = static_cast<__int128>(i) * minor - e0;
    const long long k = t <= 0 ? 0 : static_cast<long long>((t + major - 1) / major);
    const long long m = m0 + ms * i;
    const long long n = n0 + ns * k;
    if (n + run - before <= 0 || n - before >= crossSize) continue;
    const int lo = static_cast<int>(std::max<long long>(n - before, 0));
    const int hi = static_cast<int>(std::min<long long>(n - before + run - 1, crossSize - 1));
    if (xMajor)
      FillBox(int(m), lo, int(m), hi, ink);
    else
      FillBox(lo, int(m), hi, int(m), ink);
  }
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const long long width = static_cast<long long>(x2) - x1;
  const long long height = static_cast<long long>(y2) - y1;
  if (width >= 1 && height >= 1) {
    const int right = x2 - 1;
    const int bottom = y2 - 1;
    if (Brush.Style != TBrushStyle::bsClear && width >= 3 && height >= 3)
      FillBox(x1 + 1, y1 + 1, right - 1, bottom - 1, MakeInk(Brush.Color));
    const Ink pen = MakeInk(Pen.Color);
    FillBox(x1, y1, right, y1, pen);
    FillBox(x1, bottom, right, bottom, pen);
    FillBox(x1, y1, x1, bottom, pen);
    FillBox(right, y1, right, bottom, pen);
  }
  Changed();
}

int TCanvas::TextWidth(const std::string& text) const {
  return fonts_->For(Font).metrics.horizontalAdvance(QString::fromStdString(text));
}

int TCanvas::TextHeight(const std::string& /*text*/) const {
  return fonts_->For(Font).metrics.height();
}

// ---- Text ----
//
// Text is first rendered into a picture as ink and cell coverage, then every
// covered pixel is written to the target in the font or brush colour. Glyph
// parts that stick out of the cell (overhangs) are kept, so the picture has a
// margin of one cell height all round.

// One TextOut call, worked out: the place, the text, its cell and its colours.
struct TCanvas::TextJob {
  int x = 0, y = 0;
  const std::string* text = nullptr;
  QString qtext;
  const FontCache* font = nullptr;
  int width = 0;   // of the cell: the advance
  int height = 0;  // of the cell: ascent + descent
  int margin = 0;  // around the cell in the picture
  int angle = 0;   // counter-clockwise, tenths of a degree, 0 .. 3599
  bool fillCell = false;
  Ink ink;
  Ink brush;
};

// The coverage of a text rendered upright, the cell at (margin, margin) of a
// picture; only the font, the text and whether the cell is filled shape it, so
// a label drawn again in the same font is a copy of it in the colours of the
// moment.
struct TCanvas::TextCell {
  std::string text;
  std::string fontName;
  int fontSize = 0;
  bool bold = false;
  bool fillCell = false;
  // The covered part of the picture: columns u0..u1 and rows v0..v1 (empty
  // when u0 > u1), with one coverage byte per pixel of that box.
  int u0 = 0, u1 = -1, v0 = 0, v1 = -1;
  std::vector<uint8_t> cover;
};

// The upright coverage of the last few texts drawn at a right angle.
struct TCanvas::TextCache {
  static constexpr size_t kCells = 8;  // labels that come back, replaced in turn
  std::vector<TextCell> cells;
  size_t next = 0;

  const TextCell* Find(const std::string& text, const TFont& font, bool fillCell) const {
    for (const TextCell& c : cells) {
      if (c.fillCell == fillCell && c.fontSize == font.Size && c.bold == font.Bold &&
          c.text == text && c.fontName == font.Name) {
        return &c;
      }
    }
    return nullptr;
  }
  TextCell& Add() {
    if (cells.size() < kCells) return cells.emplace_back();
    TextCell& c = cells[next];
    next = (next + 1) % kCells;
    return c;
  }
};

namespace {

// Coverage of one pixel of a rendered text picture: ink (red), cell (blue) or none.
inline uint8_t CoverOf(QRgb c) {
  if (qAlpha(c) < 128) return kNone;
  return qRed(c) >= 128 ? kInk : kCell;
}

// A transparent picture to render text into, or a null image when it would be
// larger than kMaxTextPicturePixels or cannot be had.
QImage TextPicture(long long width, long long height) {
  if (width <= 0 || height <= 0 || width > kMaxTextPicturePixels / height) return QImage();
  QImage picture(static_cast<int>(width), static_cast<int>(height),
                 QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);  // does nothing to a null image
  return picture;
}

// Renders the text into `picture` through `painter`'s transform: the cell (in
// blue) with its top-left corner at the origin, when it is filled, and the ink
// (in red) on it.
void RenderText(QPainter& painter, const QFont& font, const QFontMetrics& metrics, int width,
                int height, bool fillCell, const QString& text) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  if (fillCell) painter.fillRect(QRect(0, 0, width, height), QColor(0, 0, 255));
  painter.setFont(font);
  painter.setPen(QColor(255, 0, 0));
  painter.drawText(QPoint(0, metrics.ascent()), text);
}

}  // namespace

void TCanvas::TextOut(int x, int y, const std::string& text) {
  const TextJob job = MakeTextJob(x, y, text);
  // The pen moves by the advance, saturating rather than overflowing.
  PenPos = TPoint{static_cast<int32_t>(std::clamp<long long>(static_cast<long long>(x) + job.width,
                                                             INT32_MIN, INT32_MAX)),
                  y};
  if (TextCanReachTarget(job)) {
    if (job.angle % 900 != 0) {
      TurnedTextOut(job);
    } else {
      RightAngleTextOut(job);
    }
  }
  Changed();
}

TCanvas::TextJob TCanvas::MakeTextJob(int x, int y, const std::string& text) const {
  TextJob job;
  job.x = x;
  job.y = y;
  job.text = &text;
  job.qtext = QString::fromStdString(text);
  job.font = &fonts_->For(Font);
  job.width = job.font->metrics.horizontalAdvance(job.qtext);
  job.height = job.font->metrics.height();
  job.margin = job.height;
  job.angle = Font.Escapement % 3600;
  if (job.angle < 0) job.angle += 3600;
  job.fillCell = Brush.Style != TBrushStyle::bsClear;
  job.ink = MakeInk(Font.Color);
  job.brush = MakeInk(Brush.Color);
  return job;
}

bool TCanvas::TextCanReachTarget(const TextJob& job) const {
  // However the text is turned, it stays within this distance of (x, y).
  const long long reach = static_cast<long long>(job.width) + job.height + 4LL * job.margin;
  return static_cast<long long>(job.x) + reach >= 0 && static_cast<long long>(job.y) + reach >= 0 &&
         static_cast<long long>(job.x) - reach < TargetWidth() &&
         static_cast<long long>(job.y) - reach < TargetHeight();
}

// Any other angle than a right one: the painter is turned about (x, y) and
// renders straight into a picture that covers the turned cell with its margin.
void TCanvas::TurnedTextOut(const TextJob& job) {
  QTransform turn;
  turn.translate(job.x, job.y);
  turn.rotate(-job.angle / 10.0);
  const QRectF upright(-job.margin, -job.margin, job.width + 2.0 * job.margin,
                       job.height + 2.0 * job.margin);
  const QRect bounds = turn.mapRect(upright).toAlignedRect();
  QImage picture = TextPicture(bounds.width(), bounds.height());
  if (picture.isNull()) return;
  {
    QPainter p(&picture);
    p.translate(-bounds.left(), -bounds.top());
    p.setTransform(turn, true);
    RenderText(p, job.font->font, job.font->metrics, job.width, job.height, job.fillCell,
               job.qtext);
  }
  // Picture pixel (0, 0) lands on the bounds' top-left corner.
  for (int py = 0; py < picture.height(); ++py) {
    const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(py));
    for (int px = 0; px < picture.width(); ++px) {
      const uint8_t cover = CoverOf(row[px]);
      if (cover != kNone) {
        PutPixel(bounds.left() + px, bounds.top() + py, cover == kInk ? job.ink : job.brush);
      }
    }
  }
}

// A right angle: the upright coverage, rendered once per text and font, copied
// in the turn asked for.
void TCanvas::RightAngleTextOut(const TextJob& job) {
  const TextCell* cell = UprightCover(job);
  if (cell == nullptr || cell->u0 > cell->u1) return;
  if (job.angle == 0 && (bitmap_ || IsDirect32(*image_))) {
    CopyUprightRows(job, *cell);
  } else {
    PutQuarterTurned(job, *cell);
  }
  drawn_.valid = false;
}

const TCanvas::TextCell* TCanvas::UprightCover(const TextJob& job) {
  if (!texts_) texts_ = std::make_unique<TextCache>();
  if (const TextCell* cached = texts_->Find(*job.text, Font, job.fillCell)) return cached;
  QImage picture = TextPicture(static_cast<long long>(job.width) + 2LL * job.margin,
                               static_cast<long long>(job.height) + 2LL * job.margin);
  if (picture.isNull()) return nullptr;
  const int pw = picture.width();
  const int ph = picture.height();
  {
    QPainter p(&picture);
    p.translate(job.margin, job.margin);
    RenderText(p, job.font->font, job.font->metrics, job.width, job.height, job.fillCell,
               job.qtext);
  }
  TextCell& cell = texts_->Add();
  cell.text = *job.text;
  cell.fontName = Font.Name;
  cell.fontSize = Font.Size;
  cell.bold = Font.Bold;
  cell.fillCell = job.fillCell;
  cell.u0 = pw;
  cell.u1 = -1;
  cell.v0 = ph;
  cell.v1 = -1;
  for (int py = 0; py < ph; ++py) {
    const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(py));
    for (int px = 0; px < pw; ++px) {
      if (CoverOf(row[px]) == kNone) continue;
      cell.u0 = std::min(cell.u0, px);
      cell.u1 = std::max(cell.u1, px);
      cell.v0 = std::min(cell.v0, py);
      cell.v1 = std::max(cell.v1, py);
    }
  }
  cell.cover.clear();
  for (int py = cell.v0; py <= cell.v1 && cell.u0 <= cell.u1; ++py) {
    const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(py));
    for (int px = cell.u0; px <= cell.u1; ++px) cell.cover.push_back(CoverOf(row[px]));
  }
  return &cell;
}

// Upright text onto an 8-bit bitmap or a 32-bit image: straight along the
// target's rows.
void TCanvas::CopyUprightRows(const TextJob& job, const TextCell& cell) {
  const int boxWidth = cell.u1 - cell.u0 + 1;
  const long long x = job.x;
  const long long first = std::max<long long>(cell.u0, job.margin - x);
  const long long last = std::min<long long>(cell.u1, TargetWidth() - 1 + job.margin - x);
  if (first > last) return;
  for (int py = cell.v0; py <= cell.v1; ++py) {
    const long long ty = job.y + static_cast<long long>(py - job.margin);
    if (ty < 0 || ty >= TargetHeight()) continue;
    const uint8_t* cover = cell.cover.data() + static_cast<size_t>(py - cell.v0) * boxWidth;
    uint8_t* row8 = bitmap_ ? bitmap_->ScanLine(static_cast<int>(ty)) : nullptr;
    QRgb* row32 =
        bitmap_ ? nullptr : reinterpret_cast<QRgb*>(image_->scanLine(static_cast<int>(ty)));
    for (long long px = first; px <= last; ++px) {
      const uint8_t c = cover[px - cell.u0];
      if (c == kNone) continue;
      const Ink& ink = c == kInk ? job.ink : job.brush;
      const long long tx = x + (px - job.margin);
      if (row8) {
        row8[tx] = ink.index;
      } else {
        row32[tx] = ink.rgb;
      }
    }
  }
}

// Any right angle onto any target, one pixel at a time: the upright pixel
// (u, v) of the cell turned about (x, y).
void TCanvas::PutQuarterTurned(const TextJob& job, const TextCell& cell) {
  const int boxWidth = cell.u1 - cell.u0 + 1;
  const long long x = job.x;
  const long long y = job.y;
  for (int py = cell.v0; py <= cell.v1; ++py) {
    const uint8_t* cover = cell.cover.data() + static_cast<size_t>(py - cell.v0) * boxWidth;
    const long long v = py - job.margin;  // down the glyphs
    for (int px = cell.u0; px <= cell.u1; ++px) {
      const uint8_t c = cover[px - cell.u0];
      if (c == kNone) continue;
      const Ink& ink = c == kInk ? job.ink : job.brush;
      const long long u = px - job.margin;  // along the text
      switch (job.angle) {
        case 0:
          PutPixel(x + u, y + v, ink);
          break;
        case 900:
          PutPixel(x + v, y - u, ink);
          break;
        case 1800:
          PutPixel(x - u, y - v, ink);
          break;
        default:  // 2700
          PutPixel(x - v, y + u, ink);
          break;
      }
    }
  }
}

void TCanvas::TargetChanged() {
  drawn_.valid = false;
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  const int bw = bitmap.Width();
  const int bh = bitmap.Height();
  const int w = TargetWidth();
  const int h = TargetHeight();
  // Clip in 64 bits so that far-away positions cannot overflow.
  const long long c0 = std::max<long long>(0, -static_cast<long long>(x));
  const long long c1 = std::min<long long>(bw, static_cast<long long>(w) - x);
  const long long r0 = std::max<long long>(0, -static_cast<long long>(y));
  const long long r1 = std::min<long long>(bh, static_cast<long long>(h) - y);
  if (c0 < c1 && r0 < r1) {
    const auto& table = bitmap.ColorTable();
    const long long n = c1 - c0;
    if (bitmap_ == &bitmap) {
      // A bitmap drawn onto itself: copy the source first so that shifted rows
      // do not read pixels already overwritten.
      TBitmap copy;
      copy.SetSize(bw, bh);
      copy.SetColorTable(0, 256, table.data());
      for (int r = 0; r < bh; ++r)
        std::copy(bitmap.ScanLine(r), bitmap.ScanLine(r) + bw, copy.ScanLine(r));
      Draw(x, y, copy);
      return;
    }
    if (bitmap_) {
      std::array<uint8_t, 256> map{};
      for (int i = 0; i < 256; ++i)
        map[i] = bitmap_->NearestIndex(RGB(table[i].Red, table[i].Green, table[i].Blue));
      for (long long r = r0; r < r1; ++r) {
        const uint8_t* src = bitmap.ScanLine(int(r)) + c0;
        uint8_t* dst = bitmap_->ScanLine(int(r + y)) + (c0 + x);
        for (long long c = 0; c < n; ++c) dst[c] = map[src[c]];
      }
    } else if (IsDirect32(*image_)) {
      DrawDirect(x, y, bitmap, c0, c1, r0, r1);
    } else {
      std::array<QRgb, 256> rgb;
      for (int i = 0; i < 256; ++i) rgb[i] = qRgb(table[i].Red, table[i].Green, table[i].Blue);
      for (long long r = r0; r < r1; ++r) {
        const uint8_t* src = bitmap.ScanLine(int(r)) + c0;
        for (long long c = 0; c < n; ++c)
          image_->setPixel(int(c0 + c + x), int(r + y), rgb[src[c]]);
      }
    }
  }
  Changed();
}

namespace {

inline uint64_t Load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

void TCanvas::DrawDirect(int x, int y, const TBitmap& bitmap, long long c0, long long c1,
                         long long r0, long long r1) {
  const auto& table = bitmap.ColorTable();
  std::array<uint32_t, 256> rgb;
  for (int i = 0; i < 256; ++i) rgb[i] = qRgb(table[i].Red, table[i].Green, table[i].Blue);
  const long long n = c1 - c0;
  DrawnCopy& d = drawn_;
  // The image still shows the last copy, unaltered, at the same place and in
  // the same colours: only the indices that changed need converting.
  const bool delta = d.valid && d.x == x && d.y == y && d.width == bitmap.Width() &&
                     d.height == bitmap.Height() && d.c0 == c0 && d.c1 == c1 && d.r0 == r0 &&
                     d.r1 == r1 && d.imageKey == image_->cacheKey() && d.rgb == rgb;
  if (!delta) {
    d.valid = false;
    d.pixels.resize(static_cast<size_t>(n) * static_cast<size_t>(r1 - r0));
  }
  for (long long r = r0; r < r1; ++r) {
    const uint8_t* src = bitmap.ScanLine(int(r)) + c0;
    uint8_t* shadow = d.pixels.data() + static_cast<size_t>(r - r0) * static_cast<size_t>(n);
    QRgb* dst = reinterpret_cast<QRgb*>(image_->scanLine(int(r + y))) + (c0 + x);
    if (!delta) {
      for (long long c = 0; c < n; ++c) dst[c] = rgb[src[c]];
      std::memcpy(shadow, src, static_cast<size_t>(n));
      continue;
    }
    // Compared 32 bytes at a time, then 8, then single bytes; a block that
    // differs is converted in the 8-byte groups that differ.
    long long c = 0;
    for (; c + 32 <= n; c += 32) {
      const uint64_t x0 = Load8(src + c) ^ Load8(shadow + c);
      const uint64_t x1 = Load8(src + c + 8) ^ Load8(shadow + c + 8);
      const uint64_t x2 = Load8(src + c + 16) ^ Load8(shadow + c + 16);
      const uint64_t x3 = Load8(src + c + 24) ^ Load8(shadow + c + 24);
      if ((x0 | x1 | x2 | x3) == 0) continue;
      const uint64_t diff[4] = {x0, x1, x2, x3};
      for (int g = 0; g < 4; ++g) {
        if (diff[g] == 0) continue;
        const long long at = c + 8 * g;
        for (int k = 0; k < 8; ++k) dst[at + k] = rgb[src[at + k]];
        std::memcpy(shadow + at, src + at, 8);
      }
    }
    for (; c + 8 <= n; c += 8) {
      if (Load8(src + c) == Load8(shadow + c)) continue;
      for (int k = 0; k < 8; ++k) dst[c + k] = rgb[src[c + k]];
      std::memcpy(shadow + c, src + c, 8);
    }
    for (; c < n; ++c) {
      if (src[c] == shadow[c]) continue;
      dst[c] = rgb[src[c]];
      shadow[c] = src[c];
    }
  }
  d.valid = true;
  d.x = x;
  d.y = y;
  d.width = bitmap.Width();
  d.height = bitmap.Height();
  d.c0 = c0;
  d.c1 = c1;
  d.r0 = r0;
  d.r1 = r1;
  d.rgb = rgb;
  // Read after the writes above: any later alteration of the image changes it.
  d.imageKey = image_->cacheKey();
}
