// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions from the drawing layer's value types to Qt's.
//
// GUI thread only (fonts are involved).
#pragma once

#include <QColor>
#include <QFont>
#include <QRgb>

#include "platform/drawing/Canvas.h"
#include "platform/drawing/Graphics.h"

// An opaque QRgb (0xFFRRGGBB) from a 0x00BBGGRR colour; the top byte is ignored.
inline QRgb ToQRgb(TColor color) {
  return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}
inline QColor ToQColor(TColor color) {
  return QColor(ToQRgb(color));
}
inline TColor FromQRgb(QRgb rgb) {
  return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// The font's height in pixels at 96 pixels per inch: round(Size * 96 / 72),
// at least 1 so that Qt always gets a usable size.
int FontPixelSize(const TFont& font);

// The Qt font for a canvas font: face name, pixel size and boldness, falling
// back to the system's sans-serif face when the face is missing, rendered
// without antialiasing so that every pixel is either ink or background.
QFont ToQFont(const TFont& font);
