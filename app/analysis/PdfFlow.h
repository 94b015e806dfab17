// SPDX-License-Identifier: GPL-3.0-or-later
// A printed report laid out from the top of a page down: a title, headings,
// paragraphs, label-and-value fields, tables and pictures, each kept whole on
// a page (a table row by row, its column titles again on the next page), a new
// page begun where the next piece does not fit, and a footer on every page.
//
// GUI thread (the PDF document's fonts).
#pragma once

#include <QImage>
#include <QString>
#include <utility>
#include <vector>

#include "platform/drawing/PdfDocument.h"

namespace analysis {

struct PdfColumn {
  QString title;
  double share = 1;  // of the width, relative to the other columns
  TPdfAlign align = TPdfAlign::Right;
};

struct PdfRow {
  std::vector<QString> cells;
  TColor colour = clBlack;
  bool bold = false;
};

class PdfFlow {
 public:
  // `footer` is written at the foot of every page, before its number.
  PdfFlow(TPdfDocument& document, const QString& footer);

  // The title with a smaller line above it that says what kind of document it is.
  void Title(const QString& kind, const QString& text);
  void Heading(const QString& text);
  void Paragraph(const QString& text, bool bold = false);
  // A line with a bullet before it.
  void Bullet(const QString& text);
  // Two columns: each label and, beside it, its value.
  void Fields(const std::vector<std::pair<QString, QString>>& fields);
  void Table(const std::vector<PdfColumn>& columns, const std::vector<PdfRow>& rows);
  // A heading, the pictures one below the other, each `widthMm` wide (its
  // height in proportion) and centred, and the caption below them, kept
  // together on one page.
  void Pictures(const QString& heading, const std::vector<QImage>& images, double widthMm,
                const QString& caption);
  void Gap(double mm);

 private:
  // Begins a new page unless `height` mm fit below the cursor.
  void Room(double height);
  // The height a heading takes, the gap above it included.
  double HeadingHeight(const QString& text) const;
  void Footer();
  // The height of a row of cells, and the row drawn at the cursor.
  double RowHeight(const std::vector<double>& widths, const std::vector<QString>& cells,
                   const TPdfFont& font) const;
  void Row(const std::vector<double>& widths, const std::vector<PdfColumn>& columns,
           const std::vector<QString>& cells, const TPdfFont& font);
  void ColumnTitles(const std::vector<double>& widths, const std::vector<PdfColumn>& columns);

  TPdfDocument& document_;
  QString footer_;
  double y_ = 0;
};

}  // namespace analysis
