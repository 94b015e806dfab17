// A drawing surface with a pen position, in the style the scale and the plot are
// written for: lines that leave out their end point, text that moves the pen,
// turned text, rectangles with exclusive right and bottom edges.
//
// All methods are called on the GUI thread only.
#pragma once

#include <string>

#include "platform/Graphics.h"

class QImage;
class TBitmap;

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
  // A canvas over an RGB image (Format_RGB32 or ARGB32), which must outlive it.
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
  // The pen then stands at (x, y).
  void LineTo(int x, int y);
  // Outline in the pen colour (one pixel wide), interior filled with the brush
  // unless the brush is clear. Right and bottom edges are exclusive.
  void Rectangle(int x1, int y1, int x2, int y2);
  // Text with its top-left corner at (x, y) in the current font; the text cell
  // is filled with the brush colour unless the brush is clear. Afterwards the
  // pen stands at (x + TextWidth(text), y). With Font.Escapement 900 the text
  // runs upward from (x, y), glyph tops facing left, and the pen still moves by
  // the text width to the right.
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;
  // Copies the bitmap with its top-left corner at (x, y).
  void Draw(int x, int y, const TBitmap& bitmap);

  // Called after every drawing operation; the paint box uses it to show changes.
  virtual void Changed() {}

 private:
  QImage* image_ = nullptr;
  TBitmap* bitmap_ = nullptr;
};
