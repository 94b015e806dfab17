// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of a scale on its canvas: one tick mark, one tick label, the title.
// Coordinates are worked out in 64 bits and clamped to the canvas's int range,
// so that no area, pen or font size can overflow the arithmetic.
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/drawing/Canvas.h"
#include "scale/ScaleMath.h"
#include "scale/skala.h"

using scale_math::ClampToInt32;

namespace {

constexpr int kTurnedEscapement = 900;  // tenths of a degree: text reading upward
constexpr char kTurnedTitleFace[] = "Sans Serif";

bool IsHorizontal(uint8_t orientation) {
  return orientation == 0 || orientation == 1;
}

void MoveTo(TCanvas& canvas, int64_t x, int64_t y) {
  canvas.MoveTo(ClampToInt32(x), ClampToInt32(y));
}
void LineTo(TCanvas& canvas, int64_t x, int64_t y) {
  canvas.LineTo(ClampToInt32(x), ClampToInt32(y));
}
void TextOut(TCanvas& canvas, int64_t x, int64_t y, const std::string& text) {
  canvas.TextOut(ClampToInt32(x), ClampToInt32(y), text);
}

int RoundToInt(long double v) {
  const long double r = std::nearbyint(v);  // halves to the even neighbour
  if (!scale_math::FitsInt32(r)) return r < 0 ? INT32_MIN : INT32_MAX;
  return static_cast<int>(r);
}

// Draws `text` turned to read upward from (x, y) and returns how far the pen
// moved to the right while it did: the text's length along the line.
int64_t TurnedTextOut(TCanvas& canvas, int64_t x, int64_t y, const std::string& text) {
  const int keptEscapement = canvas.Font.Escapement;
  canvas.Font.Escapement = kTurnedEscapement;
  TextOut(canvas, x, y, text);
  const int64_t advance = static_cast<int64_t>(canvas.PenPos.X) - ClampToInt32(x);
  canvas.Font.Escapement = keptEscapement;
  return advance;
}

}  // namespace

AxisLayout MakeAxisLayout(const Tscale& scale) {
  AxisLayout layout;
  const int64_t width = static_cast<int64_t>(scale.Area.Right) - scale.Area.Left;
  const int64_t height = static_cast<int64_t>(scale.Area.Bottom) - scale.Area.Top;
  if (IsHorizontal(scale.Orientation)) {
    layout.AxisLength = ClampToInt32(width - 1);
    layout.Depth = ClampToInt32(height);
  } else {
    layout.AxisLength = ClampToInt32(height - 1);
    layout.Depth = ClampToInt32(width);
  }
  layout.PenWidth = scale.Canvas != nullptr ? scale.Canvas->Pen.Width : 0;
  return layout;
}

void DrawTickMark(const Tscale& scale, const AxisLayout& layout, int32_t Position, int32_t Length) {
  if (scale.Canvas == nullptr) return;
  TCanvas& canvas = *scale.Canvas;
  const int64_t L = scale.Area.Left;
  const int64_t T = scale.Area.Top;
  const int64_t D = layout.Depth;
  const int64_t A = layout.AxisLength;
  const int64_t p = Position;
  const int64_t n = Length;
  switch (scale.Orientation) {
    case 0:
      MoveTo(canvas, L + p, T + D - 1 - n);
      LineTo(canvas, L + p, T + D);
      break;
    case 1:
      MoveTo(canvas, L + p, T + n);
      LineTo(canvas, L + p, T - 1);
      break;
    case 2:
      MoveTo(canvas, L + n, T + A - p);
      LineTo(canvas, L - 1, T + A - p);
      break;
    case 3:
      MoveTo(canvas, L + D - 1 - n, T + A - p);
      LineTo(canvas, L + D, T + A - p);
      break;
    default:
      break;
  }
}

void DrawTickLabel(const Tscale& scale, const AxisLayout& layout, int32_t Position,
                   const std::string& Text) {
  if (scale.Canvas == nullptr || scale.Orientation > 3) return;
  TCanvas& canvas = *scale.Canvas;
  const int64_t L = scale.Area.Left;
  const int64_t T = scale.Area.Top;
  const int64_t D = layout.Depth;
  const int64_t A = layout.AxisLength;
  const int64_t P = layout.PenWidth;
  const int64_t p = Position;
  const int64_t w = canvas.TextWidth(Text);
  const int64_t h = canvas.TextHeight(Text);
  switch (scale.Orientation) {
    case 0:
      TextOut(canvas, L + p - w / 2, T + D - 1 - 12 * P - h, Text);
      break;
    case 1:
      TextOut(canvas, L + p - w / 2, T + 12 * P, Text);
      break;
    case 2:
      TextOut(canvas, L + 12 * P, T + A - p - h / 2, Text);
      break;
    case 3:
      TextOut(canvas, L + D - 12 * P + 1 - w, T + A - p - h / 2, Text);
      break;
    default:
      break;
  }
}

void DrawTitle(const Tscale& scale, const AxisLayout& layout, const std::string& TitleText) {
  if (scale.Canvas == nullptr) return;
  TCanvas& canvas = *scale.Canvas;

  const TColor keptColor = canvas.Font.Color;
  const int keptSize = canvas.Font.Size;

  canvas.Font.Color = scale.TitleColor;
  canvas.Font.Bold = true;
  canvas.Brush.Style = TBrushStyle::bsClear;

  // Everything after the first '^' is the superscript.
  const size_t caret = TitleText.find('^');
  const std::string mainText = TitleText.substr(0, caret);
  const std::string superText = caret == std::string::npos ? "" : TitleText.substr(caret + 1);

  // The title is a quarter larger than 6/5 of the label font, the superscript
  // two thirds of the title.
  const int64_t s1 = static_cast<int64_t>(keptSize) * 6 / 5;
  const int titleSize = RoundToInt(static_cast<long double>(s1) * 1.25L);
  const int superSize = RoundToInt(static_cast<long double>(s1) * 1.25L * 2.0L / 3.0L);
  canvas.Font.Size = titleSize;

  // Measured upright, in the title font's own face.
  const int64_t w1 = canvas.TextWidth(mainText);
  const int64_t w2 = canvas.TextWidth(superText);
  const int64_t totalWidth = w1 + (w2 * 2) / 3;
  const int64_t h = canvas.TextHeight(mainText);

  const int64_t L = scale.Area.Left;
  const int64_t T = scale.Area.Top;
  const int64_t D = layout.Depth;
  const int64_t A = layout.AxisLength;
  const int64_t P = layout.PenWidth;
  const int64_t G = scale.TitleGap;

  switch (scale.Orientation) {
    case 0:
    case 1: {
      const int64_t x = L + (A - totalWidth) / 2;
      const int64_t y = scale.Orientation == 1 ? T + 2 * P + G : T + D - 2 * P - G - h;
      TextOut(canvas, x, y, mainText);
      canvas.Font.Size = superSize;
      canvas.TextOut(canvas.PenPos.X, canvas.PenPos.Y, superText);
      break;
    }
    case 2:
    case 3: {
      if (scale.Orientation == 3) canvas.Font.Name = kTurnedTitleFace;
      const int64_t x1 = scale.Orientation == 2 ? L + 2 * P + G : L + D - 2 * P - h - G;
      const int64_t y1 = T + (A + totalWidth) / 2;
      const int64_t advance = TurnedTextOut(canvas, x1, y1, mainText);
      canvas.Font.Size = superSize;
      TurnedTextOut(canvas, x1, y1 - advance, superText);
      break;
    }
    default:
      break;
  }

  canvas.Font.Size = keptSize;
  canvas.Font.Color = keptColor;
  canvas.Font.Bold = false;
}
