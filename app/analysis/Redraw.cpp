// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/Redraw.h"

#include "platform/PaintBox.h"

namespace analysis {

void Redraw(TPaintBox& box) {
  TCanvas& canvas = box.Canvas();
  canvas.Font = box.Font;
  // Pen and brush both take the box's colour, so that the rectangle's outline erases the border
  // pixels too instead of framing the picture.
  canvas.Pen.Color = box.Color;
  canvas.Pen.Width = 1;
  canvas.Brush.Color = box.Color;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Rectangle(0, 0, box.width(), box.height());
  canvas.Pen.Color = clBlack;
  if (box.OnPaint) box.OnPaint(&box);
}

}  // namespace analysis
