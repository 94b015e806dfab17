// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing surface with a pen position, in the style the scale and the plot are
// written for: lines that leave out their end point, text that moves the pen,
// turned text, rectangles with exclusive right and bottom edges.
//
// Every pixel is written by this class itself (no antialiasing anywhere), so a
// drawing gives the same pixels on an RGB image and, through the colour table,
// on an 8-bit bitmap. Everything is clipped to the target.
//
// All methods are called on the GUI thread only.
#pragma once

#include <QtGlobal>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawing/Graphics.h"

class QImage;
class TBitmap;

// The largest picture, in pixels, that text is rendered through: 16 MB, enough
// for a two-letter label in a font of some 400 points. Larger text would cost
// seconds and gigabytes (or fail to get its memory) and is not drawn.
constexpr long long kMaxTextPicturePixels = 1LL << 22;

enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

// Fonts are laid out for 96 pixels per inch: a font of Size points is
// round(Size * 96 / 72) pixels high (8 points give 11 pixels). A face that the
// system lacks falls back to its sans-serif face.
struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;  // points; reads back as set
  bool Bold = false;
  TColor Color = clBlack;
  // Angle of the text line in tenths of a degree, counter-clockwise. 900 draws
  // text that reads upward from its point with the glyph tops facing left.
  int Escapement = 0;

  // The font height in pixels at 96 pixels per inch, negative as a cell-less
  // character height: -11 for 8 points.
  int Height() const;
};

class TCanvas {
 public:
  // A canvas over an RGB image (Format_RGB32, ARGB32 or ARGB32_Premultiplied;
  // other formats work, slower), which must outlive it. Pixels are written opaque.
  explicit TCanvas(QImage* target);
  // A canvas over an 8-bit bitmap: colours land on the nearest colour-table entry.
  explicit TCanvas(TBitmap* target);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  virtual ~TCanvas();

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TPoint PenPos;

  void MoveTo(int x, int y);
  // A line from the pen position to (x, y); the end point itself is not drawn.
  // The pen then stands at (x, y). A pen of width 1 gives the exact Bresenham
  // pixels; a wider pen gives a band of that width with flat ends that stops one
  // pixel before (x, y) along the line's main direction.
  void LineTo(int x, int y);
  // Outline in the pen colour (one pixel wide), interior filled with the brush
  // unless the brush is clear. Right and bottom edges are exclusive. Corners given
  // in either order are sorted first; an empty rectangle draws nothing.
  void Rectangle(int x1, int y1, int x2, int y2);
  // Text with its top-left corner at (x, y) in the current font; the text cell
  // (TextWidth x TextHeight) is filled with the brush colour unless the brush is
  // clear. Afterwards the pen stands at (x + TextWidth(text), y). With
  // Font.Escapement 900 the text runs upward from (x, y), glyph tops facing
  // left: the upright pixel (u, v) of the cell lands on (x + v, y - u), so the
  // cell covers columns x .. x + TextHeight - 1 and rows y - TextWidth + 1 .. y;
  // the pen still moves by the text width to the right. Other escapements turn
  // the text about (x, y) by that angle counter-clockwise. Text is rendered
  // through a picture of the cell with a margin of one cell height all round,
  // turned as the text is; text that needs a picture of more than
  // kMaxTextPicturePixels is not drawn (the pen moves all the same).
  void TextOut(int x, int y, const std::string& text);
  // Width (advance) and height (ascent + descent) of the text in the current font.
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;
  // Copies the bitmap through its colour table with its top-left corner at (x, y).
  // On an RGB image the canvas remembers the pixels it copied; when a bitmap of
  // the same size and colour table is drawn at the same place again and the image
  // has not been altered since, only the pixels whose index changed are converted.
  void Draw(int x, int y, const TBitmap& bitmap);
  // Tells the canvas that its target was altered by other means, so that the
  // next Draw copies the whole bitmap. (Alterations through the image's own
  // mutable access are noticed anyway; this makes the intent explicit.)
  void TargetChanged();

  // Called after every drawing operation; the paint box uses it to show changes.
  virtual void Changed() {}

  // The target's size (0 x 0 for a null image or an empty bitmap).
  int TargetWidth() const;
  int TargetHeight() const;

 private:
  struct FontCache;
  struct TextJob;
  struct TextCell;
  struct TextCache;
  // What the last Draw onto an RGB image left there: the source indices of the
  // copied area, where it lies, the colour table and the image's content key.
  struct DrawnCopy {
    bool valid = false;
    long long x = 0, y = 0;  // target position of bitmap pixel (0, 0)
    int width = 0, height = 0;
    long long c0 = 0, c1 = 0, r0 = 0, r1 = 0;  // copied columns and rows of the bitmap
    qint64 imageKey = 0;
    std::array<uint32_t, 256> rgb{};
    std::vector<uint8_t> pixels;  // (c1 - c0) x (r1 - r0) indices
  };
  // A colour resolved for the target: the RGB value and the colour-table index.
  struct Ink {
    uint32_t rgb = 0;
    uint8_t index = 0;
  };
  Ink MakeInk(TColor color) const;
  void PutPixel(long long x, long long y, const Ink& ink);  // clipped
  // Fills the box with inclusive corners (x0, y0) .. (x1, y1), clipped.
  void FillBox(int x0, int y0, int x1, int y1, const Ink& ink);
  // The steps of TextOut.
  TextJob MakeTextJob(int x, int y, const std::string& text) const;
  bool TextCanReachTarget(const TextJob& job) const;
  void TurnedTextOut(const TextJob& job);
  void RightAngleTextOut(const TextJob& job);
  // The upright coverage of the job's text, from the cache or rendered now;
  // null when its picture is too large to render.
  const TextCell* UprightCover(const TextJob& job);
  void CopyUprightRows(const TextJob& job, const TextCell& cell);
  void PutQuarterTurned(const TextJob& job, const TextCell& cell);
  // Draw onto a 32-bit RGB image: bitmap columns c0..c1-1 and rows r0..r1-1,
  // already clipped.
  void DrawDirect(int x, int y, const TBitmap& bitmap, long long c0, long long c1, long long r0,
                  long long r1);

  QImage* image_ = nullptr;
  TBitmap* bitmap_ = nullptr;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<TextCache> texts_;
  DrawnCopy drawn_;
};
