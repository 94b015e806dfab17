// SPDX-License-Identifier: GPL-3.0-or-later
// The trace plot per call, its two halves, the plot library alone (without a
// window), the floor (one memset of the bitmap) and the baseline a Qt
// programmer would write (QPainter polylines and point rectangles into an RGB32
// image of the same size), all on the same data: noise plus a click, both
// channels drawn. The plot is drawn from two recordings in turn (the same
// click, different noise), as consecutive buffers of a running measurement
// are: the screen copy only converts what changed between plots, and a plot of
// the very same samples again would leave it nothing to do.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/scope/Main.h"
#include "app/scope/plot/TracePlot.h"
#include "measure/Pi.h"

namespace {

struct Data {
  plot::Samples left{};
  plot::Samples right{};
};

Data MakeData(unsigned seed) {
  Data d;
  std::mt19937 random(seed);
  std::normal_distribution<float> noise(0.0f, 3.0f);
  for (int i = 0; i < 4096; ++i) {
    const double u = (i - 300) / 44.1;  // ms after the click
    const double click =
        u < 0 ? 0.0 : 85.0 * std::exp(-u / 0.8) * std::sin(2 * measure::kPi * u / 0.35);
    d.left[i] = static_cast<float>(noise(random) + click);
    d.right[i] = static_cast<float>(noise(random) + 0.7 * click);
  }
  return d;
}

// Two recordings of the same click.
const Data& TheData(int which = 0) {
  static const Data data[2] = {MakeData(42), MakeData(43)};
  return data[which & 1];
}

TForm1& Form() {
  static std::unique_ptr<TForm1> form;
  if (!form) {
    form = std::make_unique<TForm1>();
    form->LeftSamples = TheData().left;
    form->RightSamples = TheData().right;
    form->CheckBoxMicR->setChecked(true);
    form->PaintBox1->Repaint();  // lays out both scales, so the grid is drawn too
  }
  return *form;
}

// The next recording into the form's rings, as the buffer handler writes them.
// It is timed with the plot: copying the 32 KiB costs about 0.3 us, less than
// pausing the timer would add.
void Load(TForm1& form, int which) {
  form.LeftSamples = TheData(which).left;
  form.RightSamples = TheData(which).right;
}

void BM_PaintData(benchmark::State& state) {
  TForm1& form = Form();
  int which = 0;
  for (auto _ : state) {
    Load(form, ++which);
    form.paintData();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintData)->Repetitions(7)->DisplayAggregatesOnly(true);

void BM_PaintData_DrawIntoBitmap(benchmark::State& state) {
  TForm1& form = Form();
  int which = 0;
  for (auto _ : state) {
    Load(form, ++which);
    form.RenderPlot();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintData_DrawIntoBitmap)->Repetitions(7)->DisplayAggregatesOnly(true);

void BM_PaintData_CopyToScreen(benchmark::State& state) {
  TForm1& form = Form();
  int which = 0;
  for (auto _ : state) {
    // Pausing adds about 1.5 us to each copy here; the copy is overstated by that.
    state.PauseTiming();
    Load(form, ++which);
    form.RenderPlot();
    state.ResumeTiming();
    form.CopyPlotToScreen();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintData_CopyToScreen)->Repetitions(7)->DisplayAggregatesOnly(true);

// The plot library on its own, into plain rows of the window's plot size, with
// the grid the window's scales give it: a time tick every 5 ms and an
// amplitude tick every 20 %.
void BM_TracePlot_Render(benchmark::State& state) {
  constexpr int kWidth = 860;
  constexpr int kHeight = 202;
  std::vector<uint8_t> pixels(kWidth * kHeight);
  std::array<uint8_t*, kHeight> rows;
  for (int r = 0; r < kHeight; ++r) rows[r] = pixels.data() + r * kWidth;
  plot::Samples left{};
  plot::Samples right{};
  plot::Input input{left, right};
  input.showRight = true;
  input.threshold = 20;
  input.time = {{0, (kWidth - 1) / 92.8 * 5, 18}, 0.0, 92.8};
  input.amplitude = {{0, (kHeight - 3) / 200.0 * 20, 10}, -100.0, 100.0};
  input.amplitudeZeroLine = true;
  int which = 0;
  for (auto _ : state) {
    ++which;
    left = TheData(which).left;
    right = TheData(which).right;
    benchmark::DoNotOptimize(plot::Render(input, {rows.data(), kWidth, kHeight}));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TracePlot_Render)->Repetitions(7)->DisplayAggregatesOnly(true);

void BM_Floor_MemsetBitmap(benchmark::State& state) {
  std::vector<uint8_t> bitmap(860 * 202);
  int value = 0;
  for (auto _ : state) {
    std::memset(bitmap.data(), value++ & 0xFF, bitmap.size());
    benchmark::DoNotOptimize(bitmap.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Floor_MemsetBitmap)->Repetitions(7)->DisplayAggregatesOnly(true);

void BM_Baseline_QPainter(benchmark::State& state) {
  const Data& data = TheData();
  const int w = 860;
  const int h = 202;
  QPolygon left(4096);
  QPolygon right(4096);
  for (int i = 0; i < 4096; ++i) {
    const int x = static_cast<int>(std::lround(i * double(w) / 4095));
    left[i] = QPoint(x, static_cast<int>(std::lround(100 - data.left[i])));
    right[i] = QPoint(x, static_cast<int>(std::lround(100 - data.right[i])));
  }
  QImage image(w, h, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(image.rect(), QColor(247, 247, 247));
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, w - 1, h - 1);
    painter.setPen(QColor(0, 0, 247));
    painter.drawPolyline(left);
    for (const QPoint& p : left) painter.drawRect(p.x() - 1, p.y() - 1, 2, 2);
    painter.setPen(QColor(247, 0, 0));
    painter.drawPolyline(right);
    for (const QPoint& p : right) painter.drawRect(p.x() - 1, p.y() - 1, 2, 2);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Baseline_QPainter)->Repetitions(7)->DisplayAggregatesOnly(true);

// Prints the usual table, then the ratios of the plot to the baseline and the
// floor, from the median CPU times of the repetitions (the machine is shared).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto get = [&](const char* name) {
      auto it = seconds_.find(name);
      return it == seconds_.end() ? 0.0 : it->second;
    };
    const double paint = get("BM_PaintData");
    const double draw = get("BM_PaintData_DrawIntoBitmap");
    const double copy = get("BM_PaintData_CopyToScreen");
    const double render = get("BM_TracePlot_Render");
    const double floor = get("BM_Floor_MemsetBitmap");
    const double baseline = get("BM_Baseline_QPainter");
    if (paint <= 0 || floor <= 0 || baseline <= 0) return;
    std::printf("\npaintData / baseline     = %.3f  (goal <= 0.1)\n", paint / baseline);
    std::printf("paintData / floor        = %.1f  (goal <= 60)\n", paint / floor);
    if (copy > 0) {
      std::printf("screen copy / paintData  = %.3f  (goal <= 0.3)\n", copy / paint);
    }
    if (draw > 0) std::printf("bitmap drawing / paintData = %.3f\n", draw / paint);
    if (render > 0) std::printf("plot library / paintData = %.3f\n", render / paint);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("QT_QPA_PLATFORM")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
