// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/PdfDocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QSaveFile>

#include "platform/drawing/QtConvert.h"

namespace {

// Fine enough that a line of 0.1 mm and text placed to 0.05 mm keep their place.
constexpr int kDotsPerInch = 600;
constexpr double kMmPerInch = 25.4;
// Taller than any text a page holds, for measuring wrapped text.
constexpr double kUnboundedMm = 10000;

// Text, TextHeight and TextWidth all build their font here, so measured sizes match what is drawn.
QFont ToFont(const TPdfFont& font) {
  QFont f;
  f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  // Without ligatures, so that a reader finds and copies "ff" as two letters.
  f.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
  f.setPointSizeF(font.Points);
  f.setBold(font.Bold);
  return f;
}

// AlignTop makes the text start at the box's y however tall the box is. Text and TextHeight both
// take their wrapping from here.
int Flags(TPdfAlign align) {
  const int horizontal = align == TPdfAlign::Right    ? Qt::AlignRight
                         : align == TPdfAlign::Centre ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
  return horizontal | Qt::AlignTop | Qt::TextWordWrap;
}

}  // namespace

// Members are destroyed in reverse order: the painter lets go of the writer first, and the writer
// goes before the file it writes to through a plain pointer. Keep file, writer and painter
// declared in this order.
struct TPdfDocument::State {
  QSaveFile file;
  std::unique_ptr<QPdfWriter> writer;
  QPainter painter;
  QString error;
  int pages = 1;
  // True only from a successful painter start until Finish; while it is false, drawing does
  // nothing and measuring text gives 0.
  bool ok = false;

  explicit State(const QString& path) : file(path) {}

  // Millimetres to writer dots, fractions kept: 25.4 mm give 600 dots, 0.1 mm about 2.36.
  double Dots(double mm) const { return mm / kMmPerInch * kDotsPerInch; }
  double Mm(double dots) const { return dots / kDotsPerInch * kMmPerInch; }
  QRectF Box(double x, double y, double width, double height) const {
    return QRectF(Dots(x), Dots(y), Dots(width), Dots(height));
  }
};

TPdfDocument::TPdfDocument(const QString& path, const QString& title, double marginMm)
    : state_(std::make_unique<State>(path)) {
  State& s = *state_;
  if (!s.file.open(QIODevice::WriteOnly)) {
    s.error = s.file.errorString();
    return;
  }
  // The writer needs the file open already. Resolution and layout are set before the painter
  // begins, because that starts the first page with them.
  s.writer = std::make_unique<QPdfWriter>(&s.file);
  s.writer->setResolution(kDotsPerInch);
  s.writer->setTitle(title);
  s.writer->setCreator(QStringLiteral("Zerdak"));
  s.writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(marginMm, marginMm, marginMm, marginMm),
                                      QPageLayout::Millimeter));
  if (!s.painter.begin(s.writer.get())) {
    s.error = QStringLiteral("the PDF cannot be started");
    s.file.cancelWriting();
    return;
  }
  s.ok = true;
}

TPdfDocument::~TPdfDocument() {
  // Unfinished: the painter lets go of the writer, the temporary file goes.
  if (state_->painter.isActive()) state_->painter.end();
  // After a successful Finish the commit has closed the file, so this changes nothing; otherwise
  // it discards what was written.
  state_->file.cancelWriting();
}

bool TPdfDocument::Ok() const {
  return state_->ok;
}

const QString& TPdfDocument::Error() const {
  return state_->error;
}

// The writer's width leaves out the margins: A4 is 210 mm wide, so margins of 15 mm give about
// 180. When the file did not open there is no writer and the result is 0.
double TPdfDocument::Width() const {
  return state_->writer ? state_->Mm(state_->writer->width()) : 0;
}

double TPdfDocument::Height() const {
  return state_->writer ? state_->Mm(state_->writer->height()) : 0;
}

void TPdfDocument::NewPage() {
  if (!state_->ok) return;
  state_->writer->newPage();
  ++state_->pages;
}

int TPdfDocument::Pages() const {
  return state_->pages;
}

// The box is far taller than a page, so `used` receives the full wrapped height. Text running past
// the bottom of the page is not carried over to the next one; measure with TextHeight and call
// NewPage beforehand.
double TPdfDocument::Text(double x, double y, double width, const QString& text,
                          const TPdfFont& font, TPdfAlign align) {
  State& s = *state_;
  if (!s.ok) return 0;
  s.painter.setFont(ToFont(font));
  s.painter.setPen(ToQColor(font.Color));
  QRectF used;
  s.painter.drawText(s.Box(x, y, width, kUnboundedMm), Flags(align), text, &used);
  return s.Mm(used.height());
}

double TPdfDocument::TextHeight(double width, const QString& text, const TPdfFont& font) const {
  const State& s = *state_;
  if (!s.ok) return 0;
  // Metrics taken for the writer count in its 600 dots per inch, as drawing does: 10 points are
  // about 83 dots. Metrics for the screen would make Mm give wrong heights.
  const QFontMetricsF metrics(ToFont(font), s.writer.get());
  return s.Mm(metrics.boundingRect(s.Box(0, 0, width, kUnboundedMm), Flags(TPdfAlign::Left), text)
                  .height());
}

double TPdfDocument::TextWidth(const QString& text, const TPdfFont& font) const {
  const State& s = *state_;
  if (!s.ok) return 0;
  return s.Mm(QFontMetricsF(ToFont(font), s.writer.get()).horizontalAdvance(text));
}

void TPdfDocument::Line(double x0, double y0, double x1, double y1, double widthMm, TColor colour) {
  State& s = *state_;
  if (!s.ok) return;
  // Flat caps end the line exactly at its end points; square or round ones would add half the
  // width at both ends.
  s.painter.setPen(QPen(ToQColor(colour), s.Dots(widthMm), Qt::SolidLine, Qt::FlatCap));
  s.painter.drawLine(QPointF(s.Dots(x0), s.Dots(y0)), QPointF(s.Dots(x1), s.Dots(y1)));
}

void TPdfDocument::FillBox(double x, double y, double width, double height, TColor colour) {
  State& s = *state_;
  if (!s.ok) return;
  s.painter.fillRect(s.Box(x, y, width, height), ToQColor(colour));
}

void TPdfDocument::Picture(double x, double y, double width, double height, const QImage& image) {
  State& s = *state_;
  if (!s.ok || image.isNull()) return;
  s.painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  s.painter.drawImage(s.Box(x, y, width, height), image);
}

bool TPdfDocument::Finish() {
  State& s = *state_;
  if (!s.ok) return false;
  // Cleared before anything can fail: from here on Ok() is false even after success, drawing does
  // nothing and a second Finish returns false.
  s.ok = false;
  // Ending the painter writes the closing part of the PDF into the file, so it must come before
  // the commit.
  if (!s.painter.end()) {
    s.error = QStringLiteral("the PDF cannot be finished");
    s.file.cancelWriting();
    return false;
  }
  if (!s.file.commit()) {
    s.error = s.file.errorString();
    return false;
  }
  return true;
}
