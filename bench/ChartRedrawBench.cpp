// Fill, redraw, zoom and replot of the main chart with a million records; redraw and zoom also
// by plain QCustomPlot on the same points (the reference).
#include "ChartBenchSupport.h"
#include "platform/ValueTable.h"

#include <cmath>
#include <memory>

namespace {
constexpr int kRecords = 1000000;

TQXDataInfo Info() { return bench::ChargerInfo(); }

void Fill(TQXChart& c, int n) {
  std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
  for (int s = 0; s < c.SeriesCount(); ++s) {
    for (int i = 0; i < n; ++i) {
      x[static_cast<size_t>(i)] = bench::Time(static_cast<size_t>(i));
      y[static_cast<size_t>(i)] = bench::Value(s, static_cast<size_t>(i));
    }
    c.AddPoints(s, x, y);
  }
}

std::unique_ptr<TQXChart> gBig;
std::unique_ptr<bench::PlainChart> gPlainBig;

TQXChart& BigChart() {
  if (!gBig) gBig = bench::MainChart(kRecords);
  return *gBig;
}

bench::PlainChart& PlainBigChart() {
  if (!gPlainBig) gPlainBig = std::make_unique<bench::PlainChart>(kRecords);
  return *gPlainBig;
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

static void BM_RedrawMillionRecords_Plain(benchmark::State& st) {
  bench::PlainChart& c = PlainBigChart();
  for (auto _ : st) {
    c.plot.xAxis->setRange(bench::Time(0), bench::Time(kRecords - 1));
    c.plot.replot(QCustomPlot::rpImmediateRefresh);
  }
}
BENCHMARK(BM_RedrawMillionRecords_Plain)->Unit(benchmark::kMillisecond);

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

static void BM_ZoomMillionRecords_Plain(benchmark::State& st) {
  bench::PlainChart& c = PlainBigChart();
  double lo = 0;
  for (auto _ : st) {
    lo = std::fmod(lo + 7919, kRecords * 0.5 - 20000);
    c.plot.xAxis->setRange(lo, lo + 20000);
    c.plot.replot(QCustomPlot::rpImmediateRefresh);
  }
}
BENCHMARK(BM_ZoomMillionRecords_Plain)->Unit(benchmark::kMillisecond);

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
  return bench::RunBenchmarks(argc, argv, [] {
    gBig.reset();
    gPlainBig.reset();
  });
}
