// The main window offscreen receiving through the real serial layer: the example Telemask charger
// on a pseudo-terminal, telegrams written as fast as the window takes them, the port opened with
// recording. Beside the window benchmark without the port, this shows what the port path costs.
//
// Counters: tps = telegrams stored per second from the first write to the last record; stored and
// lost = telegrams recorded and missing at the end. The first point after an open: see there.
#include "PtyWindow.h"
#include "platform/QXChart.h"
#include "platform/ValueTable.h"
#include "Session.h"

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
    ActiveSession().Stream(0)->Daten.reserve(static_cast<size_t>(n) * (bench::TelemaskTelegram(0).size() + 12));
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
    const int64_t stored = LogStream_RecordCount(*ActiveSession().Stream(0));
    state.counters["tps"] = secs > 0 ? static_cast<double>(stored) / secs : 0;
    state.counters["stored"] = static_cast<double>(stored);
    state.counters["lost"] = static_cast<double>(n - stored);
  }
}
BENCHMARK(BM_TelemaskPtyWindow)->Arg(300000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A recording of `records` records in one data set opened, the port opened with recording, then
// telegrams that continue the data set written one at a time. Counters: first_point_ms, from the
// write of the first telegram until the table (its views told) and the chart hold its row;
// next_point_ms, the same for each of the following ones (mean; rows stored, the views learn of them
// in batches); first_point_cpu_ms, the process's CPU time of the first; open_ms, the open before.
void BM_FirstPointAfterOpen(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string path = bench::MakeTelemaskRecording(records, 1);
  if (path.empty()) {
    state.SkipWithError("recording not written");
    return;
  }
  for (auto _ : state) {
    bench::PtyWindow w("first");
    if (!w.TelemaskChosen()) {
      state.SkipWithError("Telemask device not chosen");
      break;
    }
    GlobalSettings().CheckBox_ShowAktDataSet = true;
    const auto t0 = std::chrono::steady_clock::now();
    w.app->FileController().Datei_Laden_ext(path, 0);
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    const auto t1 = std::chrono::steady_clock::now();
    const auto& table = w.form->DatenTabelle->Model();
    if (table.rowCount() != records || !w.OpenRecording()) {
      state.SkipWithError("recording not opened or port not opened");
      break;
    }
    QTimer wake;  // the loop below waits for events; this bounds each wait
    wake.start(5);
    // One telegram written, then the window left to run until it is counted and its row is in the
    // table (the views told of it as well with `told`; they learn of rows in batches) and the chart.
    // The row count does not say it: the telegram may open a data set of its own.
    auto shown = [&](int64_t counted, bool told) {
      const TQXLogMemoryStream* s = ActiveSession().Stream(0);
      if (bench::PtyWindow::Counted() < counted || !s || s->DataSetCount() == 0) return false;
      const TQXDataSet& ds = *s->DataSet.back();
      const int rows = told ? table.rowCount() : table.DataRowCount();
      return ds.ShownRecords == ds.RecordCount && ds.ShownGraphicRecords == rows &&
             static_cast<int>(w.form->MainChart->PointCount(0)) == rows;
    };
    int64_t sent = 0;
    double cpuMs = 0;
    auto point = [&](int i, bool told) {
      const Bytes t = bench::TelemaskTelegram(i);
      const double c0 = bench::ProcessCpuMs();
      const auto start = std::chrono::steady_clock::now();
      if (::write(w.pty.master, t.data(), t.size()) != static_cast<ssize_t>(t.size())) return -1.0;
      ++sent;
      while (!shown(sent, told)) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
          std::fprintf(stderr, "telegram %d: rows %d (%d told), points %zu, counted %lld\n", i, table.DataRowCount(),
                       table.rowCount(), w.form->MainChart->PointCount(0), static_cast<long long>(bench::PtyWindow::Counted()));
          return -1.0;
        }
      }
      cpuMs = bench::ProcessCpuMs() - c0;
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    const double first = point(records, true);
    const double firstCpu = cpuMs;
    constexpr int kNext = 20;
    double next = 0;
    for (int k = 1; k <= kNext && first >= 0 && next >= 0; ++k) {
      const double ms = point(records + k, false);
      next = ms < 0 ? -1 : next + ms;
    }
    if (first < 0 || next < 0) {
      state.SkipWithError("a telegram did not reach table and chart");
      break;
    }
    state.counters["open_ms"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
    state.counters["first_point_ms"] = first;
    state.counters["first_point_cpu_ms"] = firstCpu;
    state.counters["next_point_ms"] = next / kNext;
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_FirstPointAfterOpen)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
