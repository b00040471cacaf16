// The main window offscreen receiving through the real serial layer: the example Telemask charger
// on a pseudo-terminal, telegrams written as fast as the window takes them, the port opened with
// recording. Beside the window benchmark without the port, this shows what the port path costs.
//
// Counters: tps = telegrams stored per second from the first write to the last record; stored and
// lost = telegrams recorded and missing at the end.
#include "PtyWindow.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

void BM_TelemaskPtyWindow(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    bench::PtyWindow w("pty");
    if (!w.TelemaskChosen()) {
      state.SkipWithError("Telemask device not chosen");
      return;
    }
    GlobalSettings().CheckBox_ShowAktDataSet = true;
    if (!w.OpenRecording()) {
      state.SkipWithError("port not opened");
      return;
    }
    ChannelStream(0)->Daten.reserve(static_cast<size_t>(n) * (bench::TelemaskTelegram(0).size() + 12));
    QTimer wake;  // the loop below waits for events; this bounds each wait
    wake.start(50);
    const auto t0 = std::chrono::steady_clock::now();
    auto last = t0;
    int64_t seen = 0;
    {
      bench::PtyWriter writer(w.pty.master, n, 0);
      while (bench::PtyWindow::Counted() < n) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto now = std::chrono::steady_clock::now();
        if (bench::PtyWindow::Counted() != seen) {
          seen = bench::PtyWindow::Counted();
          last = now;
        } else if (now - last > std::chrono::seconds(20)) {
          break;  // nothing more arrives
        }
      }
      // the writer is joined here
    }
    const double secs = std::chrono::duration<double>(last - t0).count();
    const int64_t stored = LogStream_RecordCount(*ChannelStream(0));
    state.counters["tps"] = secs > 0 ? static_cast<double>(stored) / secs : 0;
    state.counters["stored"] = static_cast<double>(stored);
    state.counters["lost"] = static_cast<double>(n - stored);
  }
}
BENCHMARK(BM_TelemaskPtyWindow)->Arg(300000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
