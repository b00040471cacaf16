// The headless receive path of a Telemask device: clusters in, framing, evaluation, recording,
// data-set update and display into a chart and a table model, one million telegrams into one
// data set. Beside it the reference loop that only splits the same bytes at line ends.
//
// Counters: tps = telegrams per second over the whole run; last_vs_first = time of the last
// tenth of the telegrams divided by the time of the first tenth (1.0 = flat).
#include "BenchSupport.h"
#include "HeadlessDisplay.h"
#include "Session.h"

#include <benchmark/benchmark.h>

namespace {

void BM_TelemaskReceiveHeadless(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Bytes> clusters = bench::TelemaskTelegrams(n);
  for (auto _ : state) {
    bench::RealClockHost host;
    SetHost(&host);
    if (!bench::SelectTelemaskDevice()) {
      state.SkipWithError("Telemask definition not found");
      return;
    }
    ActiveSession().CreateStreams();
    ActiveSession().Stream(0)->RecordEnabled = 1;
    ActiveSession().Stream(0)->Daten.reserve(static_cast<size_t>(n) * (clusters[0].size() + 12));
    ActiveSession().State().PortStatus = 2;
    NullSerial serial;
    NullHid hid;
    HeadlessHooks hooks;
    // The stores grow like the window's models; reserved here so that the run measures the path.
    for (size_t k = 0; k < 4; ++k) {
      hooks.chart.x[k].reserve(static_cast<size_t>(n));
      hooks.chart.y[k].reserve(static_cast<size_t>(n));
    }
    hooks.table.cells.reserve(static_cast<size_t>(n) * 5);
    TQXReceiver receiver(ActiveSession(), serial, hid, hooks);
    receiver.DatensatzUpdate = [](int c) { LogStream_DatensatzUpdate(ActiveSession(), *ActiveSession().Stream(c)); };
    bench::Tenths tenths(n);
    for (int i = 0; i < n; ++i) {
      receiver.OnRxCluster(clusters[static_cast<size_t>(i)], false);
      tenths.Step(i);
    }
    tenths.Report(state);
    TQXLogMemoryStream* s = ActiveSession().Stream(0);
    state.counters["data_sets"] = s->DataSetCount();
    state.counters["records"] = s->DataSetCount() ? s->DataSet[0]->RecordCount : 0;
    state.counters["points"] = static_cast<double>(hooks.chart.x[0].size());
    state.counters["rows"] = static_cast<double>(hooks.table.rows);
    ActiveSession().FreeStreams();
    ActiveSession().FreeDevice();
    ActiveSession().State() = TQXState();
    SetHost(nullptr);
  }
}
BENCHMARK(BM_TelemaskReceiveHeadless)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same bytes, only split at line ends: the floor any receive path stands on.
void BM_SplitAtLineEndsReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Bytes> clusters = bench::TelemaskTelegrams(n);
  for (auto _ : state) {
    bench::Tenths tenths(n);
    size_t lines = 0;
    Bytes rest;
    for (int i = 0; i < n; ++i) {
      rest += clusters[static_cast<size_t>(i)];
      size_t start = 0;
      for (size_t p = rest.find('\n'); p != std::string::npos; p = rest.find('\n', start)) {
        Bytes line = rest.substr(start, p + 1 - start);
        benchmark::DoNotOptimize(line.data());
        ++lines;
        start = p + 1;
      }
      rest.erase(0, start);
      tenths.Step(i);
    }
    tenths.Report(state);
    state.counters["lines"] = static_cast<double>(lines);
  }
}
BENCHMARK(BM_SplitAtLineEndsReference)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
