// Fill, redraw, zoom and replot of the main chart with a million records.
#include "QXChart.h"
#include "QXChartMain.h"
#include "ValueTable.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {
constexpr int kRecords = 1000000;

TQXDataInfo Info() {
  TQXDataInfo info;
  info.WertVorgaben.resize(4);
  info.WertVorgaben[1] = {"Spannung", "V"};
  info.WertVorgaben[2] = {"Strom", "A"};
  info.WertVorgaben[3] = {"Temperatur", "°C"};
  return info;
}

void Fill(TQXChart& c, int n) {
  std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
  for (int s = 0; s < c.SeriesCount(); ++s) {
    for (int i = 0; i < n; ++i) {
      x[static_cast<size_t>(i)] = i * 0.5;
      y[static_cast<size_t>(i)] = 10 + s + std::sin(i / 5000.0 + s) * 3 + (i % 7) * 0.01;
    }
    c.AddPoints(s, x, y);
  }
}

TQXChart& BigChart() {
  static std::unique_ptr<TQXChart> chart;
  if (!chart) {
    chart = std::make_unique<TQXChart>();
    chart->resize(1280, 720);
    chart->SetTimePattern("R_%hh\"h\" %nn\"m\" %ss\"s\"", 0);
    CreateNewChartSeries(*chart, 0, Info(), 4, false);
    Fill(*chart, kRecords);
  }
  return *chart;
}
}  // namespace

static void BM_FillMillionRecords(benchmark::State& st) {
  for (auto _ : st) {
    TQXChart c;
    CreateNewChartSeries(c, 0, Info(), 4, false);
    Fill(c, kRecords);
    benchmark::DoNotOptimize(c.PointCount(2));
  }
}
BENCHMARK(BM_FillMillionRecords)->Unit(benchmark::kMillisecond);

static void BM_RedrawMillionRecords(benchmark::State& st) {
  TQXChart& c = BigChart();
  for (auto _ : st) {
    c.UndoZoom();
    c.Repaint(true);
  }
}
BENCHMARK(BM_RedrawMillionRecords)->Unit(benchmark::kMillisecond);

static void BM_ZoomMillionRecords(benchmark::State& st) {
  TQXChart& c = BigChart();
  double lo = 0;
  for (auto _ : st) {
    lo = std::fmod(lo + 7919, kRecords * 0.5 - 20000);
    c.QcpBottomAxis()->setRange(lo, lo + 20000);
    c.replot(QCustomPlot::rpImmediateRefresh);
  }
}
BENCHMARK(BM_ZoomMillionRecords)->Unit(benchmark::kMillisecond);

// One point per series and a full replot after it: the cost of one chart replot with a million
// points. The receive path does not replot per point; it replots at most as often as the chart
// refresh threshold allows.
static void BM_ReplotAfterAppendedPoint(benchmark::State& st) {
  TQXChart& c = BigChart();
  static double x = kRecords;  // across runs: the time never steps back
  for (auto _ : st) {
    for (int s = 0; s < c.SeriesCount(); ++s) c.AddPoint(s, x, 10 + s);
    x += 0.5;
    c.Repaint(true);
  }
  st.counters["points"] = static_cast<double>(c.PointCount(0));
}
BENCHMARK(BM_ReplotAfterAppendedPoint)->Unit(benchmark::kMillisecond);

static void BM_TableMillionRows(benchmark::State& st) {
  const std::vector<double> v = {1, 2, 3};
  const std::vector<bool> ok(3, true);
  for (auto _ : st) {
    TQXValueTable t;
    t.SetColumnCount(4);
    t.BeginUpdate();
    for (int i = 0; i < kRecords; ++i) t.AppendRow(i, v, ok);
    t.EndUpdate();
    benchmark::DoNotOptimize(t.Model().rowCount());
  }
}
BENCHMARK(BM_TableMillionRows)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
