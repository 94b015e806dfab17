// SPDX-License-Identifier: GPL-3.0-or-later
// The font of the program's windows, shared by the measurement window and the
// analysis window so that both look alike.
//
// GUI thread.
#pragma once

#include <QFont>
#include <QString>

// "MS Sans Serif" at 11 pixels, laid out for 96 pixels per inch; where the face
// is missing, the system's sans-serif face stands in.
inline QFont WindowFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                    QStringLiteral("Sans Serif")});
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  return font;
}
