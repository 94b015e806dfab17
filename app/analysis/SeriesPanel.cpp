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

#include "app/analysis/AssistantPanel.h"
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
// The last decimal is 0.1 µs, the same step as in the table's column of deviations.
constexpr int kMsDecimals = 4;

// The order must match the header labels set in BuildTable. kColumns stays last, as it is the
// number of columns.
enum Column { kDistanceColumn, kTimeColumn, kKindColumn, kResidualColumn, kColumns };

// Without ItemIsEditable the cell can be selected but not typed into. The table takes ownership
// when the item is set.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

// The panel keeps a reference to the model and reads it on later repaints and clicks, so the model
// has to outlive it.
TSeriesPanel::TSeriesPanel(analysis::SeriesModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  left->setSpacing(3);
  left->addLayout(BuildEntry());
  Current = new TSteadyLabel(this);
  left->addWidget(Current);
  left->addLayout(BuildButtons());
  Message = new QLabel(this);
  Message->setWordWrap(true);
  Message->setStyleSheet(QStringLiteral("color: #b00000"));
  left->addWidget(Message);
  BuildTable();
  left->addWidget(Table, 1);
  layout->addLayout(left, 5);
  Assistant = new TAssistantPanel(model_, this);
  Assistant->setObjectName(QStringLiteral("Assistant"));
  layout->addWidget(Assistant, 5);
  layout->addLayout(BuildFit(), 5);

  connect(Kind, &QComboBox::currentIndexChanged, this, [this] { ShowCurrent(); });
  // A message about a refused or missing distance goes away as soon as the distance is edited.
  connect(Distance, &TNumberField::Changed, this, [this] { Message->clear(); });
  // Changed rebuilds everything that depends on the series, while AssistantChanged only follows
  // the target and the repeat button.
  connect(&model_, &analysis::SeriesModel::Changed, this, [this] { ShowSeries(); });
  connect(&model_, &analysis::SeriesModel::AssistantChanged, this, [this] { ShowTarget(); });
  // Run once everything is built, as it fills the table, the fit text and the plot. It also
  // records the target shown, so the ShowTarget after it need not fill the table a second time.
  ShowSeries();
  ShowTarget();
}

QLayout* TSeriesPanel::BuildEntry() {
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
    // The kind travels as the item's data, so SelectedKind depends neither on the order of the
    // list nor on the translated text.
    Kind->addItem(analysis::AnalysisTexts::Kind(kind), static_cast<int>(kind));
  }
  auto* kindCaption = new QLabel(tr("Ar&t:"), this);
  kindCaption->setBuddy(Kind);
  entry->addWidget(kindCaption, 1, 0);
  entry->addWidget(Kind, 1, 1, Qt::AlignLeft);
  entry->setColumnStretch(1, 1);
  return entry;
}

QLayout* TSeriesPanel::BuildButtons() {
  auto* buttons = new QHBoxLayout;
  AddButton = new QPushButton(tr("Messwert &übernehmen"), this);
  RemoveButton = new QPushButton(tr("Punkt &entfernen"), this);
  RepeatButton = new QPushButton(tr("Punkt &wiederholen"), this);
  ClearButton = new QPushButton(tr("Rei&he leeren"), this);
  AddButton->setObjectName(QStringLiteral("AddPoint"));
  RemoveButton->setObjectName(QStringLiteral("RemovePoint"));
  RepeatButton->setObjectName(QStringLiteral("RepeatPoint"));
  ClearButton->setObjectName(QStringLiteral("ClearSeries"));
  for (QPushButton* button : {AddButton, RemoveButton, RepeatButton, ClearButton})
    buttons->addWidget(button);
  buttons->addStretch(1);
  connect(AddButton, &QPushButton::clicked, this, [this] { AddPoint(); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(RepeatButton, &QPushButton::clicked, this, [this] { RepeatSelected(); });
  connect(ClearButton, &QPushButton::clicked, this, [this] { Clear(); });
  return buttons;
}

void TSeriesPanel::BuildTable() {
  Table = new QTableWidget(0, kColumns, this);
  Table->setObjectName(QStringLiteral("SeriesTable"));
  Table->setHorizontalHeaderLabels(
      {tr("Abstand in m"), tr("Zeit in ms"), tr("Art"), tr("Abweichung in µs")});
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One whole row at a time, so that the table's current row names the one point to remove or
  // repeat.
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->verticalHeader()->setDefaultSectionSize(18);
  Table->horizontalHeader()->setStretchLastSection(true);
}

QLayout* TSeriesPanel::BuildFit() {
  auto* right = new QVBoxLayout;
  FitText = new QLabel(this);
  FitText->setWordWrap(true);
  right->addWidget(FitText);
  Plot = new TPaintBox(this);
  Plot->setObjectName(QStringLiteral("SeriesPlot"));
  Plot->setMinimumSize(300, 150);
  // The points and the fit are fetched from the model at each paint, so a repaint is all that a
  // changed series needs.
  Plot->OnPaint = [this](QObject*) {
    analysis::DrawSeries(Plot->Canvas(), Plot->width(), Plot->height(), model_.Points(),
                         model_.Fit());
  };
  right->addWidget(Plot, 1);
  ReportButton = new QPushButton(tr("&Protokoll speichern …"), this);
  ReportButton->setObjectName(QStringLiteral("SaveReport"));
  connect(ReportButton, &QPushButton::clicked, this, &TSeriesPanel::ReportRequested);
  right->addWidget(ReportButton, 0, Qt::AlignRight);
  return right;
}

// An empty function is allowed and counts as having no reading. The label is refreshed at once, so
// it does not go on showing the previous source's time.
void TSeriesPanel::SetReadingSource(std::function<analysis::PointTime(measure::PointKind)> source) {
  source_ = std::move(source);
  ShowCurrent();
}

void TSeriesPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The reading may have changed while the panel was hidden, so it is asked for again.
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

// The distance is checked before the reading. Each failed check leaves a message and returns with
// the series untouched.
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
  // Asked for again instead of taken from the label, whose text is rounded to four decimals and
  // may be older than the latest reading.
  const analysis::PointTime time = source_ ? source_(SelectedKind()) : analysis::PointTime();
  if (!time.valid) {
    // The source's own reason is more precise and takes precedence over the general text.
    Message->setText(time.why.isEmpty() ? tr("Es gibt noch keinen gültigen Messwert.") : time.why);
    return;
  }
  Message->clear();
  model_.Add({*distance, time.ms, SelectedKind(), time.clicks, time.stdErrorMs});
  // The row count is read after Add, so that rows filled in by ShowSeries during that call are
  // included.
  Table->selectRow(Table->rowCount() - 1);
}

void TSeriesPanel::RemoveSelected() {
  // FillTable puts entry n in row n, so the row serves as the model's index. With nothing chosen
  // the current row is -1, and the model's refusal becomes the message.
  if (!model_.Remove(Table->currentRow())) {
    Message->setText(tr("Bitte zuerst einen Punkt in der Tabelle wählen."));
    return;
  }
  Message->clear();
  Assistant->Refresh();
}

void TSeriesPanel::RepeatSelected() {
  // The row is an entry's index here too; when the model refuses it, the series stays as it is and
  // the user is asked for a measured point.
  if (!model_.Repeat(Table->currentRow())) {
    Message->setText(tr("Bitte zuerst einen gemessenen Punkt in der Tabelle wählen."));
    return;
  }
  Message->clear();
  Assistant->Refresh();
}

void TSeriesPanel::Clear() {
  Message->clear();
  model_.Clear();
  Assistant->Refresh();
}

void TSeriesPanel::ShowSeries() {
  FillTable();
  ShowFit();
  // Counts planned distances as well as measured points, so a series that has only been planned
  // can still be emptied.
  const bool any = model_.Entries().Size() > 0;
  RemoveButton->setEnabled(any);
  ClearButton->setEnabled(any);
  Plot->Repaint();
}

void TSeriesPanel::ShowTarget() {
  RepeatButton->setEnabled(model_.Assisting());
  // Filling replaces every cell, so it is skipped while the assistant's target stays in the same
  // row.
  if (model_.Status().target != shownTarget_) FillTable();
}

void TSeriesPanel::FillTable() {
  const measure::PlannedSeries& entries = model_.Entries();
  // Set before the rows are filled, because TimeText compares each row with it.
  shownTarget_ = model_.Status().target;
  // Surplus rows go together with their cells; in the rows that remain, setItem deletes the cell
  // it replaces.
  Table->setRowCount(entries.Size());
  for (int row = 0; row < entries.Size(); ++row) FillRow(row, entries.Entries()[size_t(row)]);
}

// A planned distance not measured yet shows no time, and whether the assistant
// measures it now.
QString TSeriesPanel::TimeText(int row, const measure::SeriesEntry& entry) const {
  // A measured entry shows its time even when it is the target.
  if (entry.measured) return ShowNumber(entry.point.timeMs, kMsDecimals);
  return row == shownTarget_ ? tr("wird gemessen") : QStringLiteral("–");
}

void TSeriesPanel::FillRow(int row, const measure::SeriesEntry& entry) {
  const measure::SeriesFit& fit = model_.Fit();
  // Residuals are numbered by measured point, not by row. With a planned entry between two
  // measured ones, rows 0 and 2 are points 0 and 1, and row 1 has a negative index.
  const int point = model_.Entries().PointIndex(row);
  const bool residual = fit.valid && point >= 0 && point < int(fit.residualsMs.size());
  // The fit marks the absence of a far point with a negative number, so without the first test a
  // planned row could match it and turn red.
  const bool far = point >= 0 && fit.farPoint == point;
  // From ms to µs: a residual of 0.0123 ms is shown as 12.3.
  QString off = residual ? ShowNumber(fit.residualsMs[size_t(point)] * 1000.0, 1) : QString();
  if (far) off = tr("%1 – weit abseits").arg(off);
  Table->setItem(row, kDistanceColumn, Cell(ShowNumber(entry.distanceM, 3)));
  Table->setItem(row, kTimeColumn, Cell(TimeText(row, entry)));
  Table->setItem(
      row, kKindColumn,
      Cell(entry.measured ? analysis::AnalysisTexts::Kind(entry.point.kind) : QString()));
  Table->setItem(row, kResidualColumn, Cell(off));
  const QBrush ink = far ? QBrush(Qt::red) : QBrush();
  // Comes after all four cells are set, since item() returns null for an empty one. The default
  // brush leaves the text in the table's normal colour.
  for (int c = 0; c < kColumns; ++c) Table->item(row, c)->setForeground(ink);
}

void TSeriesPanel::ShowFit() {
  const measure::SeriesFit& fit = model_.Fit();
  if (!fit.valid) {
    // Planned distances are not points, so a series that is only planned also reads as having
    // none.
    FitText->setText(model_.Points().empty() ? tr("Noch keine Punkte.")
                                             : analysis::AnalysisTexts::Fit(fit.status));
    return;
  }
  QString text;
  // Two points fix a straight line exactly and leave no scatter to estimate an uncertainty from,
  // so the values are then shown without one.
  if (fit.uncertaintyValid) {
    text = tr("c = %1; t0 = %2; R² = %3")
               .arg(ShowWithUncertainty(fit.speed, fit.speedUncertainty, QStringLiteral("m/s"), 1),
                    ShowWithUncertainty(fit.offsetMs, fit.offsetUncertaintyMs, QStringLiteral("ms"),
                                        kMsDecimals),
                    ShowNumber(fit.rSquared, 5));
  } else {
    text = tr("c = %1 m/s; t0 = %2 ms (Unsicherheiten ab drei Punkten)")
               .arg(ShowNumber(fit.speed, 1), ShowNumber(fit.offsetMs, kMsDecimals));
  }
  if (fit.farPoint >= 0) {
    // The fit numbers the far point among the measured ones. EntryOf turns that into its row and 1
    // is added, as the table's row headers count from 1: point 1 in row 2 is called "Punkt 3".
    text += QLatin1Char('\n') +
            tr("Punkt %1 liegt weit abseits der Geraden; messen Sie ihn noch einmal oder "
               "entfernen Sie ihn.")
                .arg(model_.Entries().EntryOf(fit.farPoint) + 1);
  }
  FitText->setText(text);
}
