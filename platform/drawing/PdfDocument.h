// SPDX-License-Identifier: GPL-3.0-or-later
// A PDF document of A4 pages for printed reports: text (wrapped within a
// width), lines, filled boxes and pictures, placed in millimetres from the
// top-left corner of the current page's printable area. The text stays text
// (a reader can search and copy it); pictures keep their pixels.
//
// The file is written through a temporary file beside it that takes its name
// only when Finish succeeds: a document that fails, or is never finished,
// leaves nothing behind and an older file of that name as it was.
//
// GUI thread; needs a QGuiApplication (the fonts).
#pragma once

#include <QString>
#include <memory>

#include "platform/drawing/Graphics.h"

class QImage;

struct TPdfFont {
  double Points = 10;
  bool Bold = false;
  TColor Color = clBlack;
};

enum class TPdfAlign { Left, Right, Centre };

class TPdfDocument {
 public:
  // Opens `path` for writing, with `title` in the document's properties and
  // margins of `marginMm` all round. Ok() tells whether that worked.
  TPdfDocument(const QString& path, const QString& title, double marginMm);
  ~TPdfDocument();
  TPdfDocument(const TPdfDocument&) = delete;
  TPdfDocument& operator=(const TPdfDocument&) = delete;

  // False when the file cannot be written; Error() then says why, and drawing
  // does nothing.
  bool Ok() const;
  const QString& Error() const;

  // The printable area of a page, in millimetres.
  double Width() const;
  double Height() const;

  // Starts the next page; drawing goes there.
  void NewPage();
  int Pages() const;

  // Draws `text` in a box `width` mm wide whose top left corner is at (x, y),
  // broken into lines at spaces where it is wider (and at "\n"); returns its
  // height in mm.
  double Text(double x, double y, double width, const QString& text, const TPdfFont& font,
              TPdfAlign align = TPdfAlign::Left);
  // The height Text would take, without drawing.
  double TextHeight(double width, const QString& text, const TPdfFont& font) const;
  // The width of one line of `text`, in mm.
  double TextWidth(const QString& text, const TPdfFont& font) const;

  void Line(double x0, double y0, double x1, double y1, double widthMm, TColor colour);
  void FillBox(double x, double y, double width, double height, TColor colour);
  // The picture scaled into the box, pixel for pixel (no smoothing).
  void Picture(double x, double y, double width, double height, const QImage& image);

  // Ends the document and gives the file its name. False, with Error(), when
  // that fails; nothing is left behind then.
  bool Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
