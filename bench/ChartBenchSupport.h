#pragma once
// Shared pieces of the chart benchmarks: the main chart with three curves of a charger's values,
// the same points in a plain QCustomPlot (one QCPGraph per curve on an axis of its own, the same
// plotting hints) as the reference, and frame times.
#include "platform/QXChart.h"
#include "platform/QXChartMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

constexpr int kCurves = 3;
constexpr int kChartWidth = 1280, kChartHeight = 720;

inline TQXDataInfo ChargerInfo() {
  TQXDataInfo info;
  info.WertVorgaben.resize(kCurves + 1);
  info.WertVorgaben[1] = {"Spannung", "V"};
  info.WertVorgaben[2] = {"Strom", "A"};
  info.WertVorgaben[3] = {"Temperatur", "°C"};
  return info;
}

// Point i of curve s: half-second steps, values with three decimals as a telegram carries them.
inline double Time(size_t i) { return static_cast<double>(i) * 0.5; }
inline double Value(int s, size_t i) {
  const double v = 10 + s + std::sin(static_cast<double>(i) / 5000.0 + s) * 3 + static_cast<double>(i % 7) * 0.01;
  return std::round(v * 1000) / 1000;
}

// The main chart with n points per curve.
inline std::unique_ptr<TQXChart> MainChart(size_t n) {
  auto c = std::make_unique<TQXChart>();
  c->resize(kChartWidth, kChartHeight);
  c->SetTimePattern("R_%hh\"h\" %nn\"m\" %ss\"s\"", 0);
  CreateNewChartSeries(*c, 0, ChargerInfo(), kCurves + 1, false);
  for (int s = 0; s < kCurves; ++s) {
    c->ReservePoints(s, n);
    for (size_t i = 0; i < n; ++i) c->AddPoint(s, Time(i), Value(s, i));
  }
  c->Repaint(true);
  return c;
}

// The reference: plain QCustomPlot on the same points.
struct PlainChart {
  QCustomPlot plot;
  explicit PlainChart(size_t n) {
    plot.resize(kChartWidth, kChartHeight);
    plot.setNoAntialiasingOnDrag(true);
    plot.setPlottingHint(QCP::phFastPolylines, true);
    plot.setPlottingHint(QCP::phCacheLabels, true);
    for (int s = 0; s < kCurves; ++s) {
      QCPAxis* axis = s == 0 ? plot.yAxis : plot.axisRect()->addAxis(s % 2 ? QCPAxis::atRight : QCPAxis::atLeft);
      QCPGraph* g = plot.addGraph(plot.xAxis, axis);
      g->setPen(QPen(QColor::fromHsv(s * 120, 255, 200)));
      QVector<QCPGraphData> data(static_cast<qsizetype>(n));
      for (size_t i = 0; i < n; ++i) data[static_cast<qsizetype>(i)] = QCPGraphData(Time(i), Value(s, i));
      g->data()->set(data, true);
      g->rescaleAxes();
    }
    plot.xAxis->setRange(Time(0), Time(n - 1));
    plot.replot(QCustomPlot::rpImmediateRefresh);
  }
  void Append(double x) {
    for (int s = 0; s < kCurves; ++s) plot.graph(s)->addData(x, 10 + s);
    plot.xAxis->setRangeUpper(x);
  }
};

// Processor time of this thread, milliseconds.
inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Times frames: each call of frame(k) for k in [0, n) draws one; the median and the slowest frame
// become counters, in wall time (frame_*_ms) and in processor time of the drawing thread
// (frame_cpu_*_ms, which a busy machine inflates less).
template <class Frame>
void TimeFrames(benchmark::State& state, int n, Frame frame) {
  std::vector<double> ms, cpu;
  for (auto _ : state) {
    ms.clear();
    cpu.clear();
    for (int k = 0; k < n; ++k) {
      const auto t0 = std::chrono::steady_clock::now();
      const double c0 = ThreadCpuMs();
      frame(k);
      cpu.push_back(ThreadCpuMs() - c0);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  auto put = [&](std::vector<double> v, const char* median, const char* max) {
    std::sort(v.begin(), v.end());
    state.counters[median] = v.empty() ? 0 : v[v.size() / 2];
    state.counters[max] = v.empty() ? 0 : v.back();
  };
  state.counters["frames"] = static_cast<double>(n);
  put(ms, "frame_median_ms", "frame_max_ms");
  put(cpu, "frame_cpu_median_ms", "frame_cpu_max_ms");
}

// Runs the benchmarks offscreen; done() frees what they kept while the application still exists.
inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& done = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (done) done();
  return 0;
}

}  // namespace bench
