// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/SteadyLabel.h"

#include <QLabel>
#include <QResizeEvent>

TSteadyLabel::TSteadyLabel(QWidget* parent, int lines)
    : QWidget(parent), label_(new QLabel(this)), lines_(lines) {
  label_->setWordWrap(lines > 1);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString TSteadyLabel::text() const {
  return label_->text();
}

void TSteadyLabel::setText(const QString& text) {
  label_->setText(text);
}

void TSteadyLabel::setBold(bool bold) {
  QFont face = label_->font();
  face.setBold(bold);
  label_->setFont(face);
}

QSize TSteadyLabel::sizeHint() const {
  return QSize(120, lines_ * label_->fontMetrics().lineSpacing() + 2);
}

QSize TSteadyLabel::minimumSizeHint() const {
  return QSize(40, sizeHint().height());
}

void TSteadyLabel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  label_->setGeometry(rect());
}
