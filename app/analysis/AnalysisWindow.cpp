// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window: its controls, the live run fed from the measurement
// window, and the deferred refresh that shows it.
#include "app/analysis/AnalysisWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/analysis/AssistantPanel.h"
#include "app/analysis/FileChoice.h"
#include "app/analysis/LevelMeters.h"
#include "app/analysis/Plots.h"
#include "app/analysis/ProjectorView.h"
#include "app/analysis/SeriesPanel.h"
#include "app/analysis/SteadyLabel.h"
#include "app/analysis/UserNumber.h"
#include "app/analysis/WrappingLabel.h"
#include "app/guide/GuideWindow.h"
#include "app/run/MeasurementRun.h"
#include "app/texts/Texts.h"
#include "platform/drawing/PaintBox.h"
#include "platform/drawing/WindowFont.h"

namespace {

// The window draws at most this often while buffers come in: five times a
// second is enough to read the numbers and watch the meters, and keeps the GUI
// thread's whole work (both windows, the plot and the engine) within 2 % of a
// core (benchmarks/cycle_load).
constexpr int kRefreshMs = 200;

}  // namespace

TAnalysisWindow::TAnalysisWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(std::make_unique<analysis::FileDialogs>()) {
  setObjectName(QStringLiteral("AnalysisWindow"));
  // The program ends when the measurement window closes, whether or not this
  // window is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  BuildControls();
  refresh_.setSingleShot(true);
  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, [this] {
    if (isVisible() || (Projector && Projector->isVisible())) RefreshNow();
  });
  connect(&model_, &analysis::AnalysisModel::RunStarted, this, [this] { RunStarted(); });
  connect(&model_, &analysis::AnalysisModel::BufferAnalysed, this, [this] {
    traceStale_ = true;
    ScheduleRefresh();
  });
  connect(&model_, &analysis::AnalysisModel::RunStopped, this, [this] { RunStopped(); });
  connect(&model_, &analysis::AnalysisModel::Changed, this, [this] { ShowSource(); });
  connect(&model_, &analysis::AnalysisModel::LoadFinished, this,
          [this](const analysis::LoadedRecording& loaded) { LoadFinished(loaded); });
  ShowBenchNotice();
  RefreshNow();
}

TAnalysisWindow::~TAnalysisWindow() {
  StopRawRecording();
  // The paint boxes outlive the trace and the series they draw.
  Zoom->OnPaint = nullptr;
}

void TAnalysisWindow::BuildControls() {
  setFont(WindowFont());  // the measurement window's face and size

  auto* layout = new QVBoxLayout(this);
  // The window is placed and sized by the program; a size limit taken from the
  // layout would only fight the window manager.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(3);
  layout->addWidget(BuildTopBar());
  Tabs = new QTabWidget(this);
  Tabs->setObjectName(QStringLiteral("Tabs"));
  Tabs->addTab(BuildMeasurementTab(), tr("&Messung"));
  Series = new TSeriesPanel(model_.Series(), this);
  connect(Series, &TSeriesPanel::ReportRequested, this, [this] { SaveLabReport(); });
  Series->setObjectName(QStringLiteral("Series"));
  Series->setAutoFillBackground(true);
  Series->SetReadingSource([this](measure::PointKind kind) { return CurrentTime(kind); });
  Tabs->addTab(Series, tr("&Reihe"));
  layout->addWidget(Tabs, 1);

  Projector = new TProjectorView(this);
  connect(Projector, &TProjectorView::Left, this, [this] {
    if (isVisible()) activateWindow();
  });
  auto* projectorKey = new QShortcut(QKeySequence(Qt::Key_F11), this);
  connect(projectorKey, &QShortcut::activated, this, [this] { ShowProjector(); });
  connect(Result, &TResultPanel::ResetClicked, this, [this] { ResetStatistics(); });
  connect(Result, &TResultPanel::InputsChanged, this, [this] {
    ShowProjectorReading();
    ShowAdvice();
  });
}

QWidget* TAnalysisWindow::BuildTopBar() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  BenchNotice = WrappingLabel(bar, "BenchNotice");
  BenchNotice->setStyleSheet(
      QStringLiteral("background: #ffe9a8; color: #5a3d00; padding: 2px 6px"));
  BenchNotice->setText(tr("Simulierte Messstrecke: ohne Soundkarte gerechnet."));
  BenchNotice->setWordWrap(false);
  row->addWidget(BenchNotice);

  OpenButton = new QPushButton(tr("Aufnahme ö&ffnen…"), bar);
  OpenButton->setObjectName(QStringLiteral("OpenButton"));
  RecordButton = new QPushButton(tr("Roh&aufnahme speichern…"), bar);
  RecordButton->setObjectName(QStringLiteral("RecordButton"));
  RecordStatus = new TSteadyLabel(bar, 2);
  RecordStatus->setObjectName(QStringLiteral("RecordStatus"));
  ExportButton = new QToolButton(bar);
  ExportButton->setObjectName(QStringLiteral("ExportButton"));
  ExportButton->setText(tr("E&xportieren"));
  ExportButton->setPopupMode(QToolButton::InstantPopup);
  auto* exports = new QMenu(ExportButton);
  exports->addAction(tr("Reihe als CSV…"), this, [this] { ExportSeriesCsv(); });
  exports->addAction(tr("Puffer mit Ankünften als CSV…"), this, [this] { ExportTraceCsv(); });
  exports->addSeparator();
  exports->addAction(tr("Zoom als PNG…"), this, [this] { ExportZoomPng(); });
  exports->addAction(tr("Reihe als PNG…"), this, [this] { ExportSeriesPng(); });
  exports->addAction(tr("Messfenster als PNG…"), this, [this] { ExportMeasurementPng(); });
  exports->addSeparator();
  exports->addAction(tr("Protokoll als PDF…"), this, [this] { SaveLabReport(); });
  ExportButton->setMenu(exports);
  FileStatus = WrappingLabel(bar, "FileStatus");
  ProjectorButton = new QPushButton(tr("&Projektor (F11)"), bar);
  ProjectorButton->setObjectName(QStringLiteral("ProjectorButton"));
  AudioButton = new QPushButton(tr("Audio&geräte …"), bar);
  AudioButton->setObjectName(QStringLiteral("AudioButton"));
  AudioButton->hide();
  HelpButton = new QToolButton(bar);
  HelpButton->setObjectName(QStringLiteral("HelpButton"));
  HelpButton->setText(QStringLiteral("?"));
  HelpButton->setToolTip(tr("Anleitung (F1)"));

  row->addWidget(OpenButton);
  row->addWidget(RecordButton);
  row->addWidget(RecordStatus, 2);
  row->addWidget(ExportButton);
  row->addWidget(FileStatus, 2);
  row->addWidget(ProjectorButton);
  row->addWidget(AudioButton);
  row->addWidget(HelpButton);
  bar->setFixedHeight(34);

  connect(OpenButton, &QPushButton::clicked, this, [this] { OpenRecording(); });
  connect(RecordButton, &QPushButton::clicked, this, [this] { ToggleRawRecording(); });
  connect(ProjectorButton, &QPushButton::clicked, this, [this] { ShowProjector(); });
  connect(HelpButton, &QToolButton::clicked, this, [this] { ShowGuide(); });
  auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
  connect(helpKey, &QShortcut::activated, this, [this] { ShowGuide(); });
  return bar;
}

QWidget* TAnalysisWindow::BuildMeasurementTab() {
  auto* tab = new QWidget(this);
  // An opaque page: a change on it repaints no part of the tab widget's frame.
  tab->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(tab);
  row->setContentsMargins(4, 4, 4, 4);
  Meters = new TLevelMeters(tab);
  Meters->setObjectName(QStringLiteral("Meters"));
  Meters->setFixedWidth(112);
  row->addWidget(Meters);

  Result = new TResultPanel(tab);
  Result->setObjectName(QStringLiteral("Result"));
  row->addWidget(Result, 5);

  // The verdict and the warnings scroll where a reverberant room raises more of
  // them than the tab has room for, rather than losing their last lines.
  auto* adviceArea = new QScrollArea(tab);
  adviceArea->setObjectName(QStringLiteral("Advice"));
  adviceArea->setFrameShape(QFrame::NoFrame);
  adviceArea->setWidgetResizable(true);
  adviceArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* adviceText = new QWidget(adviceArea);
  auto* advice = new QVBoxLayout(adviceText);
  advice->setContentsMargins(0, 0, 0, 0);
  Verdict = WrappingLabel(adviceText, "Verdict");
  Warnings = WrappingLabel(adviceText, "Warnings");
  Warnings->setStyleSheet(QStringLiteral("color: #8a4b00"));
  advice->addWidget(Verdict);
  advice->addWidget(Warnings);
  advice->addStretch(1);
  adviceArea->setWidget(adviceText);
  row->addWidget(adviceArea, 3);

  auto* zoom = new QVBoxLayout;
  auto* header = new QHBoxLayout;
  ZoomCaption = WrappingLabel(tab, "ZoomCaption");
  PreviousClick = new QToolButton(tab);
  PreviousClick->setArrowType(Qt::LeftArrow);
  PreviousClick->setToolTip(tr("Voriger Klick"));
  NextClick = new QToolButton(tab);
  NextClick->setArrowType(Qt::RightArrow);
  NextClick->setToolTip(tr("Nächster Klick"));
  LiveButton = new QPushButton(tr("Zur &Live-Messung"), tab);
  header->addWidget(ZoomCaption, 1);
  header->addWidget(PreviousClick);
  header->addWidget(NextClick);
  header->addWidget(LiveButton);
  zoom->addLayout(header);
  Zoom = new TPaintBox(tab);
  Zoom->setObjectName(QStringLiteral("Zoom"));
  Zoom->setMinimumSize(320, 150);
  Zoom->OnPaint = [this](QObject*) { zoomPicture_.Show(*Zoom, trace_, false); };
  zoom->addWidget(Zoom, 1);
  row->addLayout(zoom, 6);

  connect(PreviousClick, &QToolButton::clicked, this, [this] { StepClick(-1); });
  connect(NextClick, &QToolButton::clicked, this, [this] { StepClick(1); });
  connect(LiveButton, &QPushButton::clicked, this, [this] { ShowLive(); });
  return tab;
}

void TAnalysisWindow::ShowGuide() {
  if (!guide_) guide_ = new TGuideWindow(this);
  guide_->ShowFromStart();
}

void TAnalysisWindow::SetFileDialogs(std::unique_ptr<analysis::FileDialogs> dialogs) {
  dialogs_ = dialogs ? std::move(dialogs) : std::make_unique<analysis::FileDialogs>();
}

void TAnalysisWindow::SetMeasurementPicture(std::function<QImage()> picture) {
  measurementPicture_ = std::move(picture);
}

void TAnalysisWindow::SetDeviceNames(std::function<std::pair<QString, QString>()> names) {
  deviceNames_ = std::move(names);
}

void TAnalysisWindow::SetAudioSettings(std::function<void(QWidget* parent)> open) {
  AudioButton->disconnect();
  AudioButton->setVisible(static_cast<bool>(open));
  if (open) {
    connect(AudioButton, &QPushButton::clicked, this, [this, open] { open(this); });
  }
}

// ---- The live run ---------------------------------------------------------------------

void TAnalysisWindow::ObserveRun(MeasurementRun& run) {
  model_.ObserveRun(run);
  ShowBenchNotice();
}

void TAnalysisWindow::RunStarted() {
  traceStale_ = true;
  ShowBenchNotice();
  ShowSource();
}

// The raw recording ends with the run; the run has stopped it already.
void TAnalysisWindow::RunStopped() {
  StopRawRecording();
  ScheduleRefresh();
}

// The source, the click or the statistics changed: the zoom's trace is taken
// anew, and everything shows at once.
void TAnalysisWindow::ShowSource() {
  if (const analysis::LoadedRecording* loaded = model_.Recording()) {
    trace_ = analysis::TraceOfClick(*loaded->samples,
                                    loaded->analysis.transients[model_.CurrentClick()]);
  } else {
    traceStale_ = true;
  }
  RefreshNow();
}

void TAnalysisWindow::ResetStatistics() {
  model_.ResetStatistics();
  RefreshNow();
}

void TAnalysisWindow::ScheduleRefresh() {
  if (!refresh_.isActive()) refresh_.start();
}

void TAnalysisWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RefreshNow();
}

// ---- Showing it -----------------------------------------------------------------------

analysis::PointTime TAnalysisWindow::CurrentTime(measure::PointKind kind) const {
  analysis::PointTime time;
  const analysis::ResultData data = model_.CurrentResult();
  const measure::Summary& s = kind == measure::PointKind::kLeftArrival    ? data.left
                              : kind == measure::PointKind::kRightArrival ? data.right
                                                                          : data.delay;
  if (!s.valid) {
    time.why = model_.ShowingRecording() && kind != measure::PointKind::kDelay
                   ? tr("Eine Aufnahme hat keine Ankunftszeiten, nur die Laufzeit L→R.")
                   : tr("Es gibt noch keinen gültigen Messwert dieser Art.");
    return time;
  }
  time.valid = true;
  time.ms = s.mean;
  time.clicks = s.n;
  if (s.spread) time.stdErrorMs = s.sem;
  return time;
}

void TAnalysisWindow::RefreshNow() {
  refresh_.stop();
  Result->Show(model_.CurrentResult());
  ShowAdvice();
  ShowZoom();
  const analysis::LevelTracker& levels = model_.Live().Levels();
  Meters->Show(levels.Channel(0), levels.Channel(1));
  ShowRecordingStatus();
  if (Series->isVisible()) Series->ShowCurrent();
  Series->Assistant->Refresh();
  ShowProjectorReading();
}

void TAnalysisWindow::ShowAdvice() {
  if (const analysis::LoadedRecording* loaded = model_.Recording()) {
    const measure::DelayReading& r = loaded->analysis.transients[model_.CurrentClick()].delay;
    Verdict->setText(analysis::AnalysisTexts::Verdict(r.verdict, r.left.state, r.right.state,
                                                      messages::Source::Recording));
    ShowWarnings(analysis::AnalysisTexts::Warnings(loaded->analysis.warnings));
    return;
  }
  const analysis::LiveRun& live = model_.Live();
  if (!live.HasBuffer()) {
    Verdict->setText(model_.Running() ? tr("Die Messung läuft; der erste Puffer kommt gleich.")
                                      : tr("Drücken Sie im Messfenster auf Start."));
  } else {
    const measure::ClickReading& last = live.Last();
    Verdict->setText(
        analysis::AnalysisTexts::Verdict(last.verdict, last.left.state, last.right.state));
  }
  ShowWarnings(analysis::AnalysisTexts::Warnings(live.Summary().warnings));
}

void TAnalysisWindow::ShowWarnings(QStringList warnings) {
  if (Result->SpeedNow().expected.farOff) warnings << analysis::AnalysisTexts::SpeedFarOff();
  Warnings->setText(warnings.join('\n'));
}

void TAnalysisWindow::ShowZoom() {
  const analysis::LoadedRecording* loaded = model_.Recording();
  const bool file = loaded != nullptr;
  PreviousClick->setVisible(file);
  NextClick->setVisible(file);
  LiveButton->setVisible(file);
  if (file) {
    const int click = model_.CurrentClick();
    const auto& clicks = loaded->analysis.transients;
    const double seconds = clicks[click].transient.seconds;
    ZoomCaption->setText(tr("%1: Klick %2 von %3 bei %4 s")
                             .arg(loaded->file)
                             .arg(click + 1)
                             .arg(clicks.size())
                             .arg(analysis::ShowNumber(seconds, 3)));
    PreviousClick->setEnabled(click > 0);
    NextClick->setEnabled(click + 1 < static_cast<int>(clicks.size()));
  } else {
    ZoomCaption->setText(tr("Letzter Puffer, Zeit nach dem Klick"));
  }
  zoomPicture_.Show(*Zoom, CurrentTrace(), !file);
}

const analysis::ClickTrace& TAnalysisWindow::CurrentTrace() {
  // A recording's trace is taken when its click is chosen (StepClick).
  if (!model_.ShowingRecording() && traceStale_) {
    trace_ = model_.Live().LastTrace();
    traceStale_ = false;
  }
  return trace_;
}

void TAnalysisWindow::ShowProjectorReading() {
  if (!Projector || !Projector->isVisible()) return;
  const analysis::ResultData& data = Result->Shown();
  const QString count = tr("Klicks: %1").arg(data.delay.n);
  const QString source = model_.Recording() ? model_.Recording()->file : QString();
  const QString detail = source.isEmpty() ? count : source + QStringLiteral(" · ") + count;
  const analysis::ShownValue speed = Result->SpeedParts();
  const analysis::ShownValue delay = Result->DelayParts();
  if (!speed.value.isEmpty()) {
    // A class reading a speed far off from the back row learns that it is.
    const QString doubt = Result->SpeedNow().expected.farOff
                              ? QStringLiteral(" · ") + analysis::AnalysisTexts::SpeedFarOffTitle()
                              : QString();
    Projector->SetReading(tr("Schallgeschwindigkeit"), speed.value, speed.uncertainty,
                          detail + doubt);
  } else if (!delay.value.isEmpty()) {
    Projector->SetReading(tr("Laufzeit L→R"), delay.value, delay.uncertainty, detail);
  } else {
    Projector->SetReading(tr("Noch kein Messwert"), QStringLiteral("–"), QString(), QString());
  }
}

void TAnalysisWindow::ShowProjector() {
  // The screen this window is on; the whole of it, also where the window
  // system is slow to make a window full screen.
  if (const QScreen* where = screen()) Projector->setGeometry(where->geometry());
  Projector->showFullScreen();
  Projector->raise();
  Projector->activateWindow();
  ShowProjectorReading();
}

void TAnalysisWindow::ShowBenchNotice() {
  const bool bench = model_.OnTheBench();
  BenchNotice->setVisible(bench);
  setWindowTitle(bench ? tr("Zerdak – Auswertung (simulierte Messstrecke)")
                       : tr("Zerdak – Auswertung"));
}
