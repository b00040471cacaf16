// The headless receive path of four driver families (Ultramat 16, Akkumatik, NMEA, PowerLog 6S
// through the USB HID queue): chunks in, framing, evaluation with the live displays, recording,
// data-set update and display into a chart and a table model, one million chunks each. Beside
// each the reference loop that only cuts the same chunks into telegrams.
//
// Counters: tps = chunks (telegrams; NMEA: sentences) per second over the whole run;
// last_vs_first = time of the last tenth divided by the time of the first tenth (1.0 = flat).
#include "DriverTelegrams.h"
#include "HeadlessDisplay.h"
#include "UsbQueue.h"
#include "Session.h"

#include <benchmark/benchmark.h>

namespace {

void DriverReceiveHeadless(benchmark::State& state, const bench::DriverFamily& f) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Bytes> chunks = bench::Chunks(f, n);
  size_t bytes = 0;
  for (const Bytes& c : chunks) bytes += c.size() + 12;
  for (auto _ : state) {
    bench::RealClockHost host;
    SetHost(&host);
    if (!bench::SelectDriver(f)) {
      state.SkipWithError("device file not found");
      SetHost(nullptr);
      return;
    }
    ActiveSession().CreateStreams();
    bench::PrepareDriver(*ActiveSession().Device());
    ActiveSession().Stream(0)->RecordEnabled = 1;
    ActiveSession().Stream(0)->Daten.reserve(bytes);
    ActiveSession().State().PortStatus = 2;
    NullSerial serial;
    NullHid hid;
    HeadlessHooks hooks;
    for (size_t k = 0; k < 4; ++k) {
      hooks.chart.x[k].reserve(static_cast<size_t>(n));
      hooks.chart.y[k].reserve(static_cast<size_t>(n));
    }
    hooks.table.cells.reserve(static_cast<size_t>(n) * 20);
    TQXReceiver receiver(ActiveSession(), serial, hid, hooks);
    receiver.ResetTelegramCounters();
    receiver.DatensatzUpdate = [](int c) { LogStream_DatensatzUpdate(ActiveSession(), *ActiveSession().Stream(c)); };
    TDataClass queue;
    bench::Tenths tenths(n);
    for (int i = 0; i < n; ++i) {
      const Bytes& chunk = chunks[static_cast<size_t>(i)];
      if (f.Hid) {
        // As the output thread drains the queue: every waiting report in order.
        queue.Push(chunk);
        for (const TOneData& d : queue.TakeAll()) receiver.HandleQueuedData(d.Data);
      } else {
        receiver.OnRxCluster(chunk, false);
      }
      tenths.Step(i);
    }
    tenths.Report(state);
    TQXLogMemoryStream* s = ActiveSession().Stream(0);
    state.counters["data_sets"] = s->DataSetCount();
    state.counters["points"] = static_cast<double>(hooks.chart.x[0].size());
    state.counters["rows"] = static_cast<double>(hooks.table.rows);
    ActiveSession().FreeStreams();
    ActiveSession().FreeDevice();
    ActiveSession().State() = TQXState();
    SetHost(nullptr);
  }
}

// The family's chunks only cut into telegrams.
void SplitOnlyReference(benchmark::State& state, const bench::DriverFamily& f) { bench::SplitReference(state, f); }

#define DRIVER_BENCH(name, family)                                                                              \
  BENCHMARK_CAPTURE(DriverReceiveHeadless, name, family)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(SplitOnlyReference, name, family)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)

DRIVER_BENCH(Ultramat16, bench::kUltramat16);
DRIVER_BENCH(Akkumatik, bench::kAkkumatik);
DRIVER_BENCH(NmeaSentences, bench::kNmea);
DRIVER_BENCH(PowerLog6SHid, bench::kPowerLog6S);

}  // namespace

BENCHMARK_MAIN();
