// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/SeriesPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/analysis/NumberField.h"
#include "app/analysis/Plots.h"
#include "app/analysis/SteadyLabel.h"
#include "app/analysis/UserNumber.h"
#include "app/texts/Texts.h"
#include "platform/drawing/PaintBox.h"

namespace {

using analysis::ShowNumber;
using analysis::ShowWithUncertainty;

// A distance difference or a microphone's distance, up to 50 m either way.
constexpr analysis::NumberRange kDistanceRange{-50.0, 50.0, 0.75};
constexpr int kMsDecimals = 4;

enum Column { kDistanceColumn, kTimeColumn, kKindColumn, kResidualColumn, kColumns };

QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

TSeriesPanel::TSeriesPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  left->setSpacing(3);

  auto* entry = new QGridLayout;
  entry->setVerticalSpacing(2);
  Distance = new TNumberField(kDistanceRange, QStringLiteral("m"), this);
  Distance->setObjectName(QStringLiteral("SeriesDistance"));
  auto* distanceCaption = new QLabel(tr("Ab&stand:"), this);
  distanceCaption->setBuddy(Distance->Edit);
  entry->addWidget(distanceCaption, 0, 0);
  entry->addWidget(Distance, 0, 1);
  Kind = new QComboBox(this);
  Kind->setObjectName(QStringLiteral("SeriesKind"));
  for (measure::PointKind kind : {measure::PointKind::kDelay, measure::PointKind::kLeftArrival,
                                  measure::PointKind::kRightArrival}) {
    Kind->addItem(analysis::AnalysisTexts::Kind(kind), static_cast<int>(kind));
  }
  auto* kindCaption = new QLabel(tr("Ar&t:"), this);
  kindCaption->setBuddy(Kind);
  entry->addWidget(kindCaption, 1, 0);
  entry->addWidget(Kind, 1, 1, Qt::AlignLeft);
  entry->setColumnStretch(1, 1);
  left->addLayout(entry);

  Current = new TSteadyLabel(this);
  left->addWidget(Current);
  auto* buttons = new QHBoxLayout;
  AddButton = new QPushButton(tr("Messwert &übernehmen"), this);
  RemoveButton = new QPushButton(tr("Punkt &entfernen"), this);
  ClearButton = new QPushButton(tr("Rei&he leeren"), this);
  AddButton->setObjectName(QStringLiteral("AddPoint"));
  RemoveButton->setObjectName(QStringLiteral("RemovePoint"));
  ClearButton->setObjectName(QStringLiteral("ClearSeries"));
  buttons->addWidget(AddButton);
  buttons->addWidget(RemoveButton);
  buttons->addWidget(ClearButton);
  buttons->addStretch(1);
  left->addLayout(buttons);
  Message = new QLabel(this);
  Message->setWordWrap(true);
  Message->setStyleSheet(QStringLiteral("color: #b00000"));
  left->addWidget(Message);

  Table = new QTableWidget(0, kColumns, this);
  Table->setObjectName(QStringLiteral("SeriesTable"));
  Table->setHorizontalHeaderLabels(
      {tr("Abstand in m"), tr("Zeit in ms"), tr("Art"), tr("Abweichung in µs")});
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->verticalHeader()->setDefaultSectionSize(18);
  Table->horizontalHeader()->setStretchLastSection(true);
  left->addWidget(Table, 1);
  layout->addLayout(left, 5);

  auto* right = new QVBoxLayout;
  FitText = new QLabel(this);
  FitText->setWordWrap(true);
  right->addWidget(FitText);
  Plot = new TPaintBox(this);
  Plot->setObjectName(QStringLiteral("SeriesPlot"));
  Plot->setMinimumSize(300, 150);
  Plot->OnPaint = [this](QObject*) {
    analysis::DrawSeries(Plot->Canvas(), Plot->width(), Plot->height(), points_, fit_);
  };
  right->addWidget(Plot, 1);
  layout->addLayout(right, 6);

  connect(AddButton, &QPushButton::clicked, this, [this] { AddPoint(); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(ClearButton, &QPushButton::clicked, this, [this] { Clear(); });
  connect(Kind, &QComboBox::currentIndexChanged, this, [this] { ShowCurrent(); });
  connect(Distance, &TNumberField::Changed, this, [this] { Message->clear(); });
  Update();
}

void TSeriesPanel::SetReadingSource(std::function<analysis::PointTime(measure::PointKind)> source) {
  source_ = std::move(source);
  ShowCurrent();
}

void TSeriesPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ShowCurrent();
}

measure::PointKind TSeriesPanel::SelectedKind() const {
  return static_cast<measure::PointKind>(Kind->currentData().toInt());
}

void TSeriesPanel::ShowCurrent() {
  const analysis::PointTime time = source_ ? source_(SelectedKind()) : analysis::PointTime();
  Current->setText(time.valid
                       ? tr("Aktueller Messwert: %1 ms").arg(ShowNumber(time.ms, kMsDecimals))
                       : tr("Aktueller Messwert: keiner"));
}

void TSeriesPanel::AddPoint() {
  if (Distance->Refused()) {
    Message->setText(tr("Der Abstand ist ungültig; bitte berichtigen."));
    return;
  }
  const std::optional<double> distance = Distance->Value();
  if (!distance) {
    Message->setText(tr("Bitte zuerst den Abstand eingeben."));
    return;
  }
  const analysis::PointTime time = source_ ? source_(SelectedKind()) : analysis::PointTime();
  if (!time.valid) {
    Message->setText(time.why.isEmpty() ? tr("Es gibt noch keinen gültigen Messwert.") : time.why);
    return;
  }
  Message->clear();
  points_.push_back({*distance, time.ms, SelectedKind(), time.clicks, time.stdErrorMs});
  Update();
  Table->selectRow(Table->rowCount() - 1);
}

void TSeriesPanel::RemoveSelected() {
  const int row = Table->currentRow();
  if (row < 0 || row >= static_cast<int>(points_.size())) {
    Message->setText(tr("Bitte zuerst einen Punkt in der Tabelle wählen."));
    return;
  }
  Message->clear();
  points_.erase(points_.begin() + row);
  Update();
}

void TSeriesPanel::Clear() {
  Message->clear();
  points_.clear();
  Update();
}

void TSeriesPanel::Update() {
  fit_ = measure::FitSeries(points_);
  FillTable();
  ShowFit();
  RemoveButton->setEnabled(!points_.empty());
  ClearButton->setEnabled(!points_.empty());
  Plot->Repaint();
  emit SeriesChanged();
}

void TSeriesPanel::FillTable() {
  Table->setRowCount(static_cast<int>(points_.size()));
  const bool residuals = fit_.valid && fit_.residualsMs.size() == points_.size();
  for (int row = 0; row < static_cast<int>(points_.size()); ++row) {
    const measure::SeriesPoint& p = points_[row];
    Table->setItem(row, kDistanceColumn, Cell(ShowNumber(p.distanceM, 3)));
    Table->setItem(row, kTimeColumn, Cell(ShowNumber(p.timeMs, kMsDecimals)));
    Table->setItem(row, kKindColumn, Cell(analysis::AnalysisTexts::Kind(p.kind)));
    QString residual = residuals ? ShowNumber(fit_.residualsMs[row] * 1000.0, 1) : QString();
    if (fit_.farPoint == row) residual = tr("%1 – weit abseits").arg(residual);
    Table->setItem(row, kResidualColumn, Cell(residual));
    const QBrush ink = fit_.farPoint == row ? QBrush(Qt::red) : QBrush();
    for (int c = 0; c < kColumns; ++c) Table->item(row, c)->setForeground(ink);
  }
}

void TSeriesPanel::ShowFit() {
  if (!fit_.valid) {
    FitText->setText(points_.empty() ? tr("Noch keine Punkte.")
                                     : analysis::AnalysisTexts::Fit(fit_.status));
    return;
  }
  QString text;
  if (fit_.uncertaintyValid) {
    text =
        tr("c = %1; t0 = %2; R² = %3")
            .arg(ShowWithUncertainty(fit_.speed, fit_.speedUncertainty, QStringLiteral("m/s"), 1),
                 ShowWithUncertainty(fit_.offsetMs, fit_.offsetUncertaintyMs, QStringLiteral("ms"),
                                     kMsDecimals),
                 ShowNumber(fit_.rSquared, 5));
  } else {
    text = tr("c = %1 m/s; t0 = %2 ms (Unsicherheiten ab drei Punkten)")
               .arg(ShowNumber(fit_.speed, 1), ShowNumber(fit_.offsetMs, kMsDecimals));
  }
  if (fit_.farPoint >= 0) {
    text += QLatin1Char('\n') +
            tr("Punkt %1 liegt weit abseits der Geraden; messen Sie ihn noch einmal oder "
               "entfernen Sie ihn.")
                .arg(fit_.farPoint + 1);
  }
  FitText->setText(text);
}
