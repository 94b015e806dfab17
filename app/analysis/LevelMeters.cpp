// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis/LevelMeters.h"

#include <QCoreApplication>
#include <algorithm>
#include <string>

#include "app/analysis/Chart.h"
#include "scale/skala.h"

namespace {

class AnalysisMeterTexts {
  Q_DECLARE_TR_FUNCTIONS(AnalysisMeterTexts)
};

constexpr int kScaleWidth = 46;
constexpr int kBarWidth = 22;
constexpr int kBarGap = 8;
constexpr int kLampHeight = 12;
constexpr int kTop = 4;
constexpr int kNameHeight = 16;

}  // namespace

TLevelMeters::TLevelMeters(QWidget* parent) : TPaintBox(parent) {
  setMinimumSize(kScaleWidth + 2 * (kBarWidth + kBarGap) + 4, 120);
  OnPaint = [this](QObject*) { Draw(true); };
}

void TLevelMeters::Show(const analysis::MeterReading& left, const analysis::MeterReading& right) {
  shown_ = {left, right};
  Draw(false);
}

namespace {

int BarLeft(int channel) {
  return kScaleWidth + kBarGap + channel * (kBarWidth + kBarGap);
}

// The scale and the channels' names, which do not change while the size stays.
void DrawScale(TCanvas& canvas, int barTop, int barBottom) {
  Tscale scale;
  scale.Canvas = &canvas;
  scale.Orientation = 3;
  scale.Visible = true;
  scale.DecimalSeparator = analysis::ScaleDecimalSeparator();
  scale.TitleGap = 22;
  scale.ValueMin = TLevelMeters::kFloorDb;
  scale.ValueMax = 0.0;
  scale.Title = AnalysisMeterTexts::tr("Pegel in dB").toStdString();
  scale.Area = TRect{0, barTop, kScaleWidth, barBottom + 1};
  scale.Draw();
  const char* names[2] = {"L", "R"};
  const TColor colours[2] = {analysis::kLeftColour, analysis::kRightColour};
  canvas.Font.Bold = true;
  canvas.Brush.Style = TBrushStyle::bsClear;
  for (int c = 0; c < 2; ++c) {
    canvas.Font.Color = colours[c];
    canvas.TextOut(BarLeft(c) + (kBarWidth - canvas.TextWidth(names[c])) / 2, barBottom + 3,
                   names[c]);
  }
  canvas.Font.Bold = false;
  canvas.Font.Color = clBlack;
}

}  // namespace

void TLevelMeters::Draw(bool always) {
  const int barTop = kTop + kLampHeight + 4;
  const int barBottom = height() - kNameHeight - 1;
  if (barBottom <= barTop || width() <= 0) return;
  const auto rowOf = [&](double db) {
    const double share = (std::clamp(db, kFloorDb, 0.0) - kFloorDb) / -kFloorDb;
    return barBottom - static_cast<int>(share * (barBottom - barTop));
  };
  if (layers_.Prepare(width(), height(), {})) {
    TCanvas& background = layers_.Background();
    background.Font = Font;
    DrawScale(background, barTop, barBottom);
  }
  TCanvas& canvas = layers_.Foreground();
  for (int c = 0; c < 2; ++c) {
    const analysis::MeterReading& r = shown_[c];
    const int left = BarLeft(c), right = left + kBarWidth;
    canvas.Pen.Color = clBlack;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = r.clipped ? analysis::kClipColour : analysis::kOffColour;
    canvas.Rectangle(left, kTop, right, kTop + kLampHeight);

    canvas.Brush.Color = analysis::kPlotBackground;
    canvas.Rectangle(left, barTop, right, barBottom + 1);
    const int level = rowOf(analysis::ToDecibels(r.peak));
    const int headroom = rowOf(kHeadroomDb);
    if (level < barBottom) {
      canvas.Pen.Color = canvas.Brush.Color = analysis::kLowColour;
      canvas.Rectangle(left + 1, std::max(level, headroom), right - 1, barBottom);
      if (level < headroom) {
        canvas.Pen.Color = canvas.Brush.Color = analysis::kHighColour;
        canvas.Rectangle(left + 1, level, right - 1, headroom);
      }
    }
    const int held = rowOf(analysis::ToDecibels(r.held));
    if (held < barBottom) {
      canvas.Pen.Color = canvas.Brush.Color = clBlack;
      canvas.Rectangle(left + 1, held, right - 1, held + 2);
    }
  }
  layers_.ShowOn(*this, always);
}
