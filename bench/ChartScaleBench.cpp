// The main chart with ten million points per curve (three curves), each figure beside plain
// QCustomPlot drawing the same points: full redraw, zoom frames, pan frames, a live point appended.
//
// Frame benchmarks time every frame of a fixed sequence; counters frame_median_ms and frame_max_ms.
// Only one of the two charts is held at a time (the other is dropped and rebuilt when needed).
#include "ChartBenchSupport.h"

#include <cmath>
#include <memory>

namespace {
constexpr size_t kPoints = 10000000;
const double kFull = bench::Time(kPoints - 1);

std::unique_ptr<TQXChart> gOurs;
std::unique_ptr<bench::PlainChart> gPlain;

TQXChart& Ours() {
  gPlain.reset();
  if (!gOurs) gOurs = bench::MainChart(kPoints);
  return *gOurs;
}
bench::PlainChart& Plain() {
  gOurs.reset();
  if (!gPlain) gPlain = std::make_unique<bench::PlainChart>(kPoints);
  return *gPlain;
}

// Wheel zoom from the whole curve in to about 1000 points around a point at 37 %: each frame
// shows 80 % of the one before.
QCPRange ZoomFrame(int k) {
  const double width = kFull * std::pow(0.8, k);
  const double centre = kFull * 0.37;
  return QCPRange(centre - width * 0.37, centre + width * 0.63);
}
constexpr int kZoomFrames = 42;

// Panning from 10 % to the right by a fiftieth of the window per frame.
QCPRange PanFrame(int k, double visiblePoints) {
  const double width = bench::Time(static_cast<size_t>(visiblePoints));
  const double lower = kFull * 0.1 + k * width / 50;
  return QCPRange(lower, lower + width);
}
constexpr int kPanFrames = 40;
}  // namespace

static void BM_Redraw10M(benchmark::State& st) {
  TQXChart& c = Ours();
  for (auto _ : st) {
    c.UndoZoom();
    c.Repaint(true);
  }
}
BENCHMARK(BM_Redraw10M)->Unit(benchmark::kMillisecond);

static void BM_Redraw10M_Plain(benchmark::State& st) {
  bench::PlainChart& c = Plain();
  for (auto _ : st) {
    c.plot.xAxis->setRange(0, kFull);
    c.plot.replot(QCustomPlot::rpImmediateRefresh);
  }
}
BENCHMARK(BM_Redraw10M_Plain)->Unit(benchmark::kMillisecond);

static void BM_ZoomFrames10M(benchmark::State& st) {
  TQXChart& c = Ours();
  bench::TimeFrames(st, kZoomFrames, [&](int k) {
    c.QcpBottomAxis()->setRange(ZoomFrame(k));
    c.replot(QCustomPlot::rpImmediateRefresh);
  });
}
BENCHMARK(BM_ZoomFrames10M)->Unit(benchmark::kMillisecond);

static void BM_ZoomFrames10M_Plain(benchmark::State& st) {
  bench::PlainChart& c = Plain();
  bench::TimeFrames(st, kZoomFrames, [&](int k) {
    c.plot.xAxis->setRange(ZoomFrame(k));
    c.plot.replot(QCustomPlot::rpImmediateRefresh);
  });
}
BENCHMARK(BM_ZoomFrames10M_Plain)->Unit(benchmark::kMillisecond);

// Argument: points visible per curve.
static void BM_PanFrames10M(benchmark::State& st) {
  TQXChart& c = Ours();
  const auto visible = static_cast<double>(st.range(0));
  bench::TimeFrames(st, kPanFrames, [&](int k) {
    c.QcpBottomAxis()->setRange(PanFrame(k, visible));
    c.replot(QCustomPlot::rpImmediateRefresh);
  });
}
BENCHMARK(BM_PanFrames10M)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond);

static void BM_PanFrames10M_Plain(benchmark::State& st) {
  bench::PlainChart& c = Plain();
  const auto visible = static_cast<double>(st.range(0));
  bench::TimeFrames(st, kPanFrames, [&](int k) {
    c.plot.xAxis->setRange(PanFrame(k, visible));
    c.plot.replot(QCustomPlot::rpImmediateRefresh);
  });
}
BENCHMARK(BM_PanFrames10M_Plain)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond);

// One point per curve appended to ten million, then drawn (the whole curve in view).
static void BM_AppendedPoint10M(benchmark::State& st) {
  TQXChart& c = Ours();
  c.UndoZoom();
  static double x = kFull;  // across runs: the time never steps back
  for (auto _ : st) {
    x += 0.5;
    for (int s = 0; s < c.SeriesCount(); ++s) c.AddPoint(s, x, 10 + s);
    c.Repaint(true);
  }
  st.counters["points"] = static_cast<double>(c.PointCount(0));
}
BENCHMARK(BM_AppendedPoint10M)->Unit(benchmark::kMillisecond);

static void BM_AppendedPoint10M_Plain(benchmark::State& st) {
  bench::PlainChart& c = Plain();
  c.plot.xAxis->setRange(0, kFull);
  static double x = kFull;
  for (auto _ : st) {
    x += 0.5;
    c.Append(x);
    c.plot.replot(QCustomPlot::rpImmediateRefresh);
  }
  st.counters["points"] = static_cast<double>(c.plot.graph(0)->dataCount());
}
BENCHMARK(BM_AppendedPoint10M_Plain)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [] {
    gOurs.reset();
    gPlain.reset();
  });
}
