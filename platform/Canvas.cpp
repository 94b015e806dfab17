#include "platform/Canvas.h"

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

#include "platform/Bitmap.h"
#include "platform/QtConvert.h"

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

// Text at a right angle rendered once, as the coverage of its upright picture
// (the cell with a margin of one cell height all round); only the font, the text
// and whether the cell is filled shape it, so a label drawn again in the same
// font is a copy of the coverage in the colours of the moment.
struct TCanvas::TextCache {
  struct Cell {
    std::string text;
    std::string fontName;
    int fontSize = 0;
    bool bold = false;
    bool fillCell = false;
    int pictureWidth = 0;
    int margin = 0;
    // The covered part of the picture: columns u0..u1 and rows v0..v1 (empty
    // when u0 > u1), with one coverage byte per pixel of that box.
    int u0 = 0, u1 = -1, v0 = 0, v1 = -1;
    std::vector<uint8_t> cover;
  };
  static constexpr size_t kCells = 8;  // labels that come back, replaced in turn
  std::vector<Cell> cells;
  size_t next = 0;

  const Cell* Find(const std::string& text, const TFont& font, bool fillCell) const {
    for (const Cell& c : cells) {
      if (c.fillCell == fillCell && c.fontSize == font.Size && c.bold == font.Bold &&
          c.text == text && c.fontName == font.Name) {
        return &c;
      }
    }
    return nullptr;
  }
  Cell& Add() {
    if (cells.size() < kCells) return cells.emplace_back();
    Cell& c = cells[next];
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

}  // namespace

void TCanvas::TextOut(int x, int y, const std::string& text) {
  const FontCache& fc = fonts_->For(Font);
  const QString qtext = QString::fromStdString(text);
  const int w = fc.metrics.horizontalAdvance(qtext);
  const int h = fc.metrics.height();
  const bool fillCell = Brush.Style != TBrushStyle::bsClear;
  // The pen moves by the advance, saturating rather than overflowing.
  PenPos = TPoint{static_cast<int32_t>(
                      std::clamp<long long>(static_cast<long long>(x) + w, INT32_MIN, INT32_MAX)),
                  y};

  int angle = Font.Escapement % 3600;
  if (angle < 0) angle += 3600;

  // The text is first rendered into a small picture, as ink and cell coverage,
  // then every covered pixel is written to the target in the font or brush
  // colour. Glyph parts that stick out of the cell (overhangs) are kept, so the
  // picture has a margin of one cell height all round.
  const int margin = h;
  // However the text is turned, it stays within this distance of (x, y); text
  // that cannot reach the target is not rendered at all.
  const long long reach = static_cast<long long>(w) + h + 4LL * margin;
  if (static_cast<long long>(x) + reach < 0 || static_cast<long long>(y) + reach < 0 ||
      static_cast<long long>(x) - reach >= TargetWidth() ||
      static_cast<long long>(y) - reach >= TargetHeight()) {
    Changed();
    return;
  }
  const Ink inkFont = MakeInk(Font.Color);
  const Ink inkBrush = MakeInk(Brush.Color);

  if (angle % 900 != 0) {
    // Any other angle: turn the painter about (x, y) and render straight into a
    // picture that covers the turned cell with its margin.
    QTransform turn;
    turn.translate(x, y);
    turn.rotate(-angle / 10.0);
    const QRectF upright(-margin, -margin, w + 2 * margin, h + 2 * margin);
    const QRect bounds = turn.mapRect(upright).toAlignedRect();
    const int originX = bounds.left();  // target position of picture pixel (0, 0)
    const int originY = bounds.top();
    QImage picture(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
      QPainter p(&picture);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setRenderHint(QPainter::TextAntialiasing, false);
      p.translate(-originX, -originY);
      p.setTransform(turn, true);
      if (fillCell) p.fillRect(QRect(0, 0, w, h), QColor(0, 0, 255));
      p.setFont(fc.font);
      p.setPen(QColor(255, 0, 0));
      p.drawText(QPoint(0, fc.metrics.ascent()), qtext);
    }
    const int pw = picture.width();
    const int ph = picture.height();
    for (int py = 0; py < ph; ++py) {
      const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(py));
      for (int px = 0; px < pw; ++px) {
        const uint8_t cover = CoverOf(row[px]);
        if (cover != kNone)
          PutPixel(originX + px, originY + py, cover == kInk ? inkFont : inkBrush);
      }
    }
    Changed();
    return;
  }

  // A right angle: the upright coverage, rendered once per text and font.
  if (!texts_) texts_ = std::make_unique<TextCache>();
  const TextCache::Cell* cell = texts_->Find(text, Font, fillCell);
  if (!cell) {
    const int pw = w + 2 * margin;
    const int ph = h + 2 * margin;
    QImage picture(pw, ph, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
      QPainter p(&picture);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setRenderHint(QPainter::TextAntialiasing, false);
      if (fillCell) p.fillRect(margin, margin, w, h, QColor(0, 0, 255));
      p.setFont(fc.font);
      p.setPen(QColor(255, 0, 0));
      p.drawText(QPoint(margin, margin + fc.metrics.ascent()), qtext);
    }
    TextCache::Cell& fresh = texts_->Add();
    fresh.text = text;
    fresh.fontName = Font.Name;
    fresh.fontSize = Font.Size;
    fresh.bold = Font.Bold;
    fresh.fillCell = fillCell;
    fresh.pictureWidth = pw;
    fresh.margin = margin;
    fresh.u0 = pw;
    fresh.u1 = -1;
    fresh.v0 = ph;
    fresh.v1 = -1;
    for (int py = 0; py < ph; ++py) {
      const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(py));
      for (int px = 0; px < pw; ++px) {
        if (CoverOf(row[px]) == kNone) continue;
        fresh.u0 = std::min(fresh.u0, px);
        fresh.u1 = std::max(fresh.u1, px);
        fresh.v0 = std::min(fresh.v0, py);
        fresh.v1 = std::max(fresh.v1, py);
      }
    }
    fresh.cover.clear();
    if (fresh.u0 <= fresh.u1) {
      for (int py = fresh.v0; py <= fresh.v1; ++py) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(py));
        for (int px = fresh.u0; px <= fresh.u1; ++px) fresh.cover.push_back(CoverOf(row[px]));
      }
    }
    cell = &fresh;
  }
  if (cell->u0 > cell->u1) {
    Changed();
    return;
  }

  const int boxWidth = cell->u1 - cell->u0 + 1;
  const int targetWidth = TargetWidth();
  const int targetHeight = TargetHeight();
  const bool direct = image_ && IsDirect32(*image_);
  for (int py = cell->v0; py <= cell->v1; ++py) {
    const uint8_t* cover = cell->cover.data() + static_cast<size_t>(py - cell->v0) * boxWidth;
    const long long v = py - margin;  // down the glyphs
    if (angle == 0 && (bitmap_ || direct)) {
      // Upright text onto a plain target: straight along the target's row.
      const long long ty = y + v;
      if (ty < 0 || ty >= targetHeight) continue;
      const long long first = std::max<long long>(cell->u0, margin - static_cast<long long>(x));
      const long long last =
          std::min<long long>(cell->u1, targetWidth - 1 + margin - static_cast<long long>(x));
      if (first > last) continue;
      uint8_t* row8 = bitmap_ ? bitmap_->ScanLine(static_cast<int>(ty)) : nullptr;
      QRgb* row32 =
          bitmap_ ? nullptr : reinterpret_cast<QRgb*>(image_->scanLine(static_cast<int>(ty)));
      for (long long px = first; px <= last; ++px) {
        const uint8_t c = cover[px - cell->u0];
        if (c == kNone) continue;
        const Ink& ink = c == kInk ? inkFont : inkBrush;
        const long long tx = x + (px - margin);
        if (row8)
          row8[tx] = ink.index;
        else
          row32[tx] = ink.rgb;
      }
      continue;
    }
    for (int px = cell->u0; px <= cell->u1; ++px) {
      const uint8_t c = cover[px - cell->u0];
      if (c == kNone) continue;
      const Ink& ink = c == kInk ? inkFont : inkBrush;
      const long long u = px - margin;  // along the text
      switch (angle) {
        case 0:
          PutPixel(x + u, y + v, ink);
          break;
        case 900:
          PutPixel(x + v, y - u, ink);
          break;
        case 1800:
          PutPixel(x - u, y - v, ink);
          break;
        default:
          PutPixel(x - v, y + u, ink);
          break;  // 2700
      }
    }
  }
  drawn_.valid = false;
  Changed();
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
