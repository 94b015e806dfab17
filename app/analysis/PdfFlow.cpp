// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/PdfFlow.h"

#include <QCoreApplication>
#include <numeric>

namespace analysis {

namespace {

class PdfFlowTexts {
  Q_DECLARE_TR_FUNCTIONS(PdfFlowTexts)
};

const TPdfFont kKindFont{11, false, RGB(90, 90, 90)};
const TPdfFont kTitleFont{16, true};
const TPdfFont kHeadingFont{12, true};
const TPdfFont kBodyFont{10, false};
const TPdfFont kTableFont{9, false};
const TPdfFont kColumnTitleFont{8.5, true};
const TPdfFont kFooterFont{8, false, RGB(110, 110, 110)};

constexpr TColor kRuleColour = RGB(120, 120, 120);
constexpr TColor kTitleShade = RGB(235, 235, 235);
constexpr double kFooterMm = 8;         // kept free at the foot of a page
constexpr double kKeepWithNextMm = 25;  // a heading is not left alone at the foot of a page
constexpr double kHeadingGapMm = 3;
constexpr double kCellPadMm = 1.2;
constexpr double kLabelShare = 0.3;  // of the width, for the labels of fields
constexpr double kBulletIndentMm = 5;
constexpr double kParagraphGapMm = 1.5;

}  // namespace

PdfFlow::PdfFlow(TPdfDocument& document, const QString& footer)
    : document_(document), footer_(footer) {
  Footer();
}

void PdfFlow::Footer() {
  const QString text = PdfFlowTexts::tr("%1 · Seite %2").arg(footer_).arg(document_.Pages());
  document_.Text(0, document_.Height() - kFooterMm / 2, document_.Width(), text, kFooterFont,
                 TPdfAlign::Centre);
}

void PdfFlow::Room(double height) {
  if (y_ + height <= document_.Height() - kFooterMm || y_ == 0) return;
  document_.NewPage();
  y_ = 0;
  Footer();
}

void PdfFlow::Gap(double mm) {
  y_ += mm;
}

void PdfFlow::Title(const QString& kind, const QString& text) {
  y_ += document_.Text(0, y_, document_.Width(), kind, kKindFont);
  y_ += document_.Text(0, y_, document_.Width(), text, kTitleFont);
  document_.Line(0, y_ + 1, document_.Width(), y_ + 1, 0.4, clBlack);
  y_ += 4;
}

double PdfFlow::HeadingHeight(const QString& text) const {
  return kHeadingGapMm + document_.TextHeight(document_.Width(), text, kHeadingFont) +
         kParagraphGapMm;
}

void PdfFlow::Heading(const QString& text) {
  Room(HeadingHeight(text) + kKeepWithNextMm);
  y_ += kHeadingGapMm;
  y_ += document_.Text(0, y_, document_.Width(), text, kHeadingFont) + kParagraphGapMm;
}

void PdfFlow::Paragraph(const QString& text, bool bold) {
  TPdfFont font = kBodyFont;
  font.Bold = bold;
  Room(document_.TextHeight(document_.Width(), text, font));
  y_ += document_.Text(0, y_, document_.Width(), text, font) + kParagraphGapMm;
}

void PdfFlow::Bullet(const QString& text) {
  const double width = document_.Width() - kBulletIndentMm;
  Room(document_.TextHeight(width, text, kBodyFont));
  document_.Text(1, y_, kBulletIndentMm, QStringLiteral("•"), kBodyFont);
  y_ += document_.Text(kBulletIndentMm, y_, width, text, kBodyFont) + kParagraphGapMm;
}

void PdfFlow::Fields(const std::vector<std::pair<QString, QString>>& fields) {
  const double labelWidth = document_.Width() * kLabelShare;
  const double valueWidth = document_.Width() - labelWidth;
  for (const auto& [label, value] : fields) {
    const double height = std::max(document_.TextHeight(labelWidth, label, kBodyFont),
                                   document_.TextHeight(valueWidth, value, kBodyFont));
    Room(height);
    document_.Text(0, y_, labelWidth, label, kBodyFont);
    document_.Text(labelWidth, y_, valueWidth, value, kBodyFont);
    y_ += height + 0.8;
  }
  y_ += kParagraphGapMm;
}

double PdfFlow::RowHeight(const std::vector<double>& widths, const std::vector<QString>& cells,
                          const TPdfFont& font) const {
  double height = 0;
  for (size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
    height = std::max(height, document_.TextHeight(widths[i] - 2 * kCellPadMm, cells[i], font));
  }
  return height + 2 * kCellPadMm;
}

void PdfFlow::Row(const std::vector<double>& widths, const std::vector<PdfColumn>& columns,
                  const std::vector<QString>& cells, const TPdfFont& font) {
  double x = 0;
  for (size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
    document_.Text(x + kCellPadMm, y_ + kCellPadMm, widths[i] - 2 * kCellPadMm, cells[i], font,
                   columns[i].align);
    x += widths[i];
  }
}

void PdfFlow::ColumnTitles(const std::vector<double>& widths,
                           const std::vector<PdfColumn>& columns) {
  std::vector<QString> titles;
  for (const PdfColumn& c : columns) titles.push_back(c.title);
  const double height = RowHeight(widths, titles, kColumnTitleFont);
  Room(height + RowHeight(widths, titles, kTableFont));
  document_.FillBox(0, y_, document_.Width(), height, kTitleShade);
  Row(widths, columns, titles, kColumnTitleFont);
  y_ += height;
  document_.Line(0, y_, document_.Width(), y_, 0.3, kRuleColour);
}

void PdfFlow::Table(const std::vector<PdfColumn>& columns, const std::vector<PdfRow>& rows) {
  const double shares =
      std::accumulate(columns.begin(), columns.end(), 0.0,
                      [](double sum, const PdfColumn& c) { return sum + c.share; });
  std::vector<double> widths;
  for (const PdfColumn& c : columns) widths.push_back(document_.Width() * c.share / shares);
  ColumnTitles(widths, columns);
  for (const PdfRow& row : rows) {
    TPdfFont font = kTableFont;
    font.Color = row.colour;
    font.Bold = row.bold;
    const double height = RowHeight(widths, row.cells, font);
    if (y_ + height > document_.Height() - kFooterMm) {
      Room(height);
      ColumnTitles(widths, columns);
    }
    Row(widths, columns, row.cells, font);
    y_ += height;
    document_.Line(0, y_, document_.Width(), y_, 0.1, kRuleColour);
  }
  y_ += kParagraphGapMm + 1;
}

void PdfFlow::Pictures(const QString& heading, const std::vector<QImage>& images, double widthMm,
                       const QString& caption) {
  const auto heightOf = [&](const QImage& image) {
    return image.isNull() ? 0.0 : widthMm * image.height() / image.width();
  };
  double total = HeadingHeight(heading) + kParagraphGapMm +
                 document_.TextHeight(document_.Width(), caption, kBodyFont);
  for (const QImage& image : images) total += heightOf(image);
  Room(total);
  Heading(heading);
  for (const QImage& image : images) {
    document_.Picture((document_.Width() - widthMm) / 2, y_, widthMm, heightOf(image), image);
    y_ += heightOf(image);
  }
  y_ += kParagraphGapMm;
  Paragraph(caption);
}

}  // namespace analysis
