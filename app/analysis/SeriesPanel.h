// SPDX-License-Identifier: GPL-3.0-or-later
// The distance series: the distance and the kind of the next point, the button
// that adds the current reading, a table of the entries with their residuals,
// removing an entry, measuring it again and clearing, the series assistant
// (AssistantPanel.h), the fit (c ± u(c), t0 ± u(t0), R², the point
// far off the line) and the plot of the points with the fitted line. It shows
// the series model and redraws on its signals; the buttons act on the model.
//
// GUI thread.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "app/analysis/model/SeriesModel.h"
#include "measure/Series.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TNumberField;
class TPaintBox;
class TSteadyLabel;
class TAssistantPanel;

namespace analysis {

// The time a new point gets: the current reading's mean for a kind of point,
// or why there is none.
struct PointTime {
  bool valid = false;
  double ms = 0;
  int64_t clicks = 0;                                            // the mean's clicks
  double stdErrorMs = std::numeric_limits<double>::quiet_NaN();  // with two clicks or more
  QString why;                                                   // when not valid
};

}  // namespace analysis

class TSeriesPanel : public QWidget {
  Q_OBJECT
 public:
  // `model` outlives the panel.
  explicit TSeriesPanel(analysis::SeriesModel& model, QWidget* parent = nullptr);

  TNumberField* Distance = nullptr;
  QComboBox* Kind = nullptr;  // the data of each entry is a measure::PointKind
  QPushButton* AddButton = nullptr;
  QPushButton* RemoveButton = nullptr;
  QPushButton* RepeatButton = nullptr;  // while the assistant runs
  QPushButton* ClearButton = nullptr;
  QLabel* Message = nullptr;        // why the last Add added nothing
  TSteadyLabel* Current = nullptr;  // the reading that Add would take
  QTableWidget* Table = nullptr;
  TAssistantPanel* Assistant = nullptr;
  QLabel* FitText = nullptr;
  TPaintBox* Plot = nullptr;
  QPushButton* ReportButton = nullptr;  // "Protokoll speichern …": the window writes it

  // Where Add takes the time of a new point from.
  void SetReadingSource(std::function<analysis::PointTime(measure::PointKind)> source);
  // Shows what Add would take now.
  void ShowCurrent();

  measure::PointKind SelectedKind() const;

  // The buttons' actions.
  void AddPoint();
  void RemoveSelected();
  void RepeatSelected();
  void Clear();

 signals:
  // The lab report on the series was asked for.
  void ReportRequested();

 protected:
  // The current reading is shown while the panel is; it is brought up to date here.
  void showEvent(QShowEvent* event) override;

 private:
  QLayout* BuildEntry();
  QLayout* BuildButtons();
  void BuildTable();
  QLayout* BuildFit();
  // The model's entries or fit changed.
  void ShowSeries();
  // The assistant started, stopped or moved on to another entry.
  void ShowTarget();
  void FillTable();
  void FillRow(int row, const measure::SeriesEntry& entry);
  QString TimeText(int row, const measure::SeriesEntry& entry) const;
  void ShowFit();

  analysis::SeriesModel& model_;
  int shownTarget_ = -1;  // the entry the table marks as being measured
  std::function<analysis::PointTime(measure::PointKind)> source_;
};
