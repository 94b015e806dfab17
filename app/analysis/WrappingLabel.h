// SPDX-License-Identifier: GPL-3.0-or-later
// A label for sentences the window says: wrapped, and held at its top left so
// that a text of changing length does not move it about. GUI thread.
#pragma once

#include <QLabel>
#include <QString>

inline QLabel* WrappingLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}
