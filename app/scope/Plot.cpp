// SPDX-License-Identifier: GPL-3.0-or-later
// The trace plot in the window: the plot drawn into PlotBitmap by the plot
// library, the trigger label on it, and one copy of the bitmap onto the paint
// box.
#include <QCheckBox>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/scope/Main.h"
#include "app/scope/plot/TracePlot.h"

namespace {

// The background of the plot, palette index plot::kBackground; the label's
// text cells are filled with it.
constexpr TColor kBackgroundColor = 0xF7F7F7;

// The ticks and range a scale published in its last Draw.
plot::Axis AxisOf(const Tscale& scale) {
  return {{scale.MajorStart, scale.MajorStep, scale.MajorLast}, scale.ValueMin, scale.ValueMax};
}

// Digits of a non-negative integer given as a digit string followed by `zeros`
// zeros, written with exactly two decimals.
std::string WithTwoDecimals(std::string digits, int64_t zeros, const std::string& point) {
  digits.append(static_cast<size_t>(zeros), '0');
  const size_t nonZero = digits.find_first_not_of('0');
  digits = nonZero == std::string::npos ? std::string("0") : digits.substr(nonZero);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits.substr(0, digits.size() - 2) + point + digits.substr(digits.size() - 2);
}

}  // namespace

std::string FormatTriggerMs(long double value, const std::string& point) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  const bool negative = value < 0;
  const long double magnitude = std::fabs(value);
  if (magnitude == 0) return WithTwoDecimals("0", 0, point);

  // The decimal digits of the magnitude: 0.d1 d2 d3 ... times 10^(exponent + 1).
  char text[80];
  std::snprintf(text, sizeof text, "%.40Le", magnitude);
  std::string digits;
  const char* p = text;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  const int64_t exponent = *p == 'e' ? std::strtoll(p + 1, nullptr, 10) : 0;

  // At most four significant digits and at most two decimals, rounded half away
  // from zero on the decimal digits.
  const int64_t keep = std::min<int64_t>(4, exponent + 3);
  if (keep < 0) return WithTwoDecimals("0", 0, point);
  std::string kept = digits.substr(0, static_cast<size_t>(keep));
  if (digits[static_cast<size_t>(keep)] >= '5') {
    size_t pos = kept.size();
    while (pos > 0 && kept[pos - 1] == '9') kept[--pos] = '0';
    if (pos == 0) {
      kept.insert(0, "1");
    } else {
      kept[pos - 1]++;
    }
  }
  if (kept.empty()) kept = "0";
  // kept counts units of 10^(exponent + 1 - keep), that is hundredths times
  // 10^(exponent + 3 - keep).
  const std::string body = WithTwoDecimals(kept, exponent + 3 - keep, point);
  const bool zero = body.find_first_of("123456789") == std::string::npos;
  return (negative && !zero ? "-" : "") + body;
}

std::string TForm1::TriggerLabelText() const {
  const std::string point = QLocale().decimalPoint().toStdString();
  const long double relative =
      static_cast<long double>(TriggerTime) - static_cast<long double>(ZeroOffset);
  return tr("Trigger: %1 ms")
      .arg(QString::fromStdString(FormatTriggerMs(relative, point)))
      .toStdString();
}

void TForm1::PaintBox1Paint(QObject* /*Sender*/) {
  // The paint box may ask for a paint while the window is still being built.
  if (!TimeScale || !AmplitudeScale || !PlotBitmap) return;
  TimeScale->Draw();
  AmplitudeScale->Draw();
  paintData();
}

void TForm1::paintData() {
  RenderPlot();
  CopyPlotToScreen();
}

void TForm1::CopyPlotToScreen() {
  PaintBox1->Canvas().Draw(49, 4, *PlotBitmap);
}

void TForm1::RenderPlot() {
  TBitmap& bitmap = *PlotBitmap;
  plot::Input input{LeftSamples, RightSamples};
  input.showRight = CheckBoxMicR->isChecked();
  input.threshold = TriggerThreshold;
  input.time = AxisOf(*TimeScale);
  input.amplitude = AxisOf(*AmplitudeScale);
  input.amplitudeZeroLine = AmplitudeScale->Visible;
  // Rows beyond the row table cannot be addressed (the bitmap is far smaller).
  const plot::Rows rows{PlotRows.data(), std::max(bitmap.Width(), 0),
                        std::clamp(bitmap.Height(), 0, static_cast<int>(PlotRows.size()))};
  TriggerTime = plot::Render(input, rows);

  // The trigger time, placed at the trigger itself, on the background colour in
  // the canvas's own font.
  int64_t x = 0;
  if (plot::TriggerColumn(TriggerTime, rows.width, x)) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = kBackgroundColor;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.TextOut(static_cast<int>(x + 5), 185, TriggerLabelText());
  }
}
