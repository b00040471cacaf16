// The main window offscreen: the Telemask receive path with chart, table and live displays, the
// same for four driver families (Ultramat 16, Akkumatik, NMEA sentences, PowerLog 6S through the
// USB HID queue) beside the reference that only cuts their chunks, and opening a recording until
// the chart is drawn, with peak memory.
//
// Counters of the receive runs: tps, last_vs_first as in ReceiveBench. Counters of the open runs:
// open_ms (load, decode, chart and table filled, every repaint the open queued done),
// peak_vs_file (growth of the peak resident memory during the open divided by the file size),
// replots (chart replots during the open), read_ms (the reference: the same file read into memory
// without decoding) and open_vs_read; open_cpu_ms, read_cpu_ms and open_vs_read_cpu the same in
// CPU time of the process (on a machine others load as well). The open and the reference each run in a process of their
// own that does nothing else (this program started again with --open-only=FILE or
// --read-only=FILE), so that memory the benchmark process held before, such as the recording it
// wrote, does not hide the open's peak.
#include "BenchSupport.h"
#include "BenchWindow.h"
#include "DriverTelegrams.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "QXApp.h"
#include "platform/QXChart.h"
#include "QXMain.h"
#include "QxrFile.h"
#include "Session.h"
#include "UsbQueue.h"
#include "platform/ValueTable.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 1000000;

// The main window on a user folder with a device chosen (the example Telemask charger unless named).
struct Window : bench::MainWindowOn<bench::RealClockHost> {
  explicit Window(const std::string& tag) : Window(tag, bench::kTelemaskEntry, bench::TelemaskIni()) {}
  // deviceEntry as the settings keep it, ini the device file under Geraete.
  Window(const std::string& tag, const std::string& deviceEntry, const fs::path& ini)
      : MainWindowOn(tag, deviceEntry, ini, RegisterAllDevices) {}
};

void BM_TelemaskReceiveWindow(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Bytes> clusters = bench::TelemaskTelegrams(n);
  for (auto _ : state) {
    Window w("recv");
    if (!w.TelemaskChosen()) {
      state.SkipWithError("Telemask device not chosen");
      return;
    }
    TQXLogMemoryStream* s = ActiveSession().Stream(0);
    s->RecordEnabled = 1;
    s->TelegramCounter = 1;
    s->Daten.reserve(static_cast<size_t>(n) * (clusters[0].size() + 12));
    ActiveSession().State().PortStatus = 2;
    GlobalSettings().CheckBox_ShowAktDataSet = true;
    bench::Tenths tenths(n);
    // One cluster per event-loop turn, as the port's queued messages arrive.
    for (int i = 0; i < n; ++i) {
      w.app->Receiver().OnRxCluster(clusters[static_cast<size_t>(i)], false);
      QCoreApplication::processEvents();
      tenths.Step(i);
    }
    tenths.Report(state);
    s = ActiveSession().Stream(0);
    state.counters["data_sets"] = s->DataSetCount();
    state.counters["points"] = static_cast<double>(w.form->MainChart->PointCount(0));
    state.counters["rows"] = static_cast<double>(w.form->DatenTabelle->Model().DataRowCount());
  }
}
BENCHMARK(BM_TelemaskReceiveWindow)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A driver family's chunks into the window, one per event-loop turn; USB HID reports through the
// receive queue as the output thread hands them on.
void DriverReceiveWindow(benchmark::State& state, const bench::DriverFamily& f) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Bytes> chunks = bench::Chunks(f, n);
  size_t bytes = 0;
  for (const Bytes& c : chunks) bytes += c.size() + 12;
  for (auto _ : state) {
    Window w("drv", bench::DeviceEntry(f), std::string(f.Name) + ".ini");
    if (!ActiveSession().Device() || DeviceTypeToName(ActiveSession().Device()->DeviceType) != f.Name) {
      const std::string chosen = ActiveSession().Device() ? DeviceTypeToName(ActiveSession().Device()->DeviceType) : "none";
      state.SkipWithError(("device not chosen: " + chosen).c_str());
      return;
    }
    bench::PrepareDriver(*ActiveSession().Device());
    TQXLogMemoryStream* s = ActiveSession().Stream(0);
    s->RecordEnabled = 1;
    s->Daten.reserve(bytes);
    w.app->Receiver().ResetTelegramCounters();
    ActiveSession().State().PortStatus = 2;
    GlobalSettings().CheckBox_ShowAktDataSet = true;
    TDataClass queue;
    bench::Tenths tenths(n);
    for (int i = 0; i < n; ++i) {
      const Bytes& chunk = chunks[static_cast<size_t>(i)];
      if (f.Hid) {
        queue.Push(chunk);
        for (const TOneData& d : queue.TakeAll()) w.app->Receiver().HandleQueuedData(d.Data);
      } else {
        w.app->Receiver().OnRxCluster(chunk, false);
      }
      QCoreApplication::processEvents();
      tenths.Step(i);
    }
    tenths.Report(state);
    s = ActiveSession().Stream(0);
    state.counters["data_sets"] = s->DataSetCount();
    state.counters["points"] = static_cast<double>(w.form->MainChart->PointCount(0));
    state.counters["rows"] = static_cast<double>(w.form->DatenTabelle->Model().DataRowCount());
  }
}

// The family's chunks only cut into telegrams.
void SplitOnlyReference(benchmark::State& state, const bench::DriverFamily& f) { bench::SplitReference(state, f); }

#define DRIVER_WINDOW_BENCH(name, family)                                                                    \
  BENCHMARK_CAPTURE(DriverReceiveWindow, name, family)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(SplitOnlyReference, name, family)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)

DRIVER_WINDOW_BENCH(Ultramat16, bench::kUltramat16);
DRIVER_WINDOW_BENCH(Akkumatik, bench::kAkkumatik);
DRIVER_WINDOW_BENCH(NmeaSentences, bench::kNmea);
DRIVER_WINDOW_BENCH(PowerLog6SHid, bench::kPowerLog6S);

// The open in this process (started with --open-only): the window, then the recording opened
// until every repaint it queued is done. Prints the counters as "counter name=value" lines.
int OpenOnly(const std::string& path) {
  Window w("open");
  if (!w.TelemaskChosen()) return 2;
  QCoreApplication::processEvents();
  int replots = 0;
  QObject::connect(w.form->MainChart, &QCustomPlot::afterReplot, [&replots] { ++replots; });
  const long before = bench::CurrentRssKb();
  bench::ResetPeakRss();
  const double c0 = bench::ProcessCpuMs();
  const auto t0 = std::chrono::steady_clock::now();
  w.app->FileController().Datei_Laden_ext(path, 0);
  for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
  const auto t1 = std::chrono::steady_clock::now();
  std::printf("counter open_cpu_ms=%f\n", bench::ProcessCpuMs() - c0);
  const long peak = bench::PeakRssKb();
  const double fileSize = static_cast<double>(fs::file_size(path));
  std::printf("counter open_ms=%f\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
  std::printf("counter peak_vs_file=%f\n", (peak - before) * 1024.0 / fileSize);
  std::printf("counter file_mb=%f\n", fileSize / 1e6);
  std::printf("counter replots=%d\n", replots);
  std::printf("counter data_sets=%d\n", ActiveSession().Stream(0) ? ActiveSession().Stream(0)->DataSetCount() : 0);
  std::printf("counter points=%zu\n", w.form->MainChart->PointCount(0));
  std::printf("counter rows=%d\n", w.form->DatenTabelle->Model().rowCount());
  std::fflush(stdout);
  return 0;
}

// This program started again with the argument; its "counter name=value" lines become counters.
bool RunChild(benchmark::State& state, const std::string& argument) {
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(), {QString::fromStdString(argument)});
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
  std::istringstream out(p.readAllStandardOutput().toStdString());
  std::string line;
  const std::string mark = "counter ";
  while (std::getline(out, line))
    if (const auto eq = line.find('='); line.rfind(mark, 0) == 0 && eq != std::string::npos)
      state.counters[line.substr(mark.size(), eq - mark.size())] = std::atof(line.substr(eq + 1).c_str());
  return true;
}

// Arguments: records, data sets. Counters besides those of the open: read_ms, the file read into
// memory without decoding (in a process of its own, as the open), and open_vs_read.
void BM_OpenRecordingWindow(benchmark::State& state) {
  const std::string path = bench::MakeTelemaskRecording(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (path.empty()) {
    state.SkipWithError("recording not written");
    return;
  }
  for (auto _ : state) {
    // The reference first, in a process of its own as well: the same file read into memory.
    if (!RunChild(state, "--read-only=" + path) || !RunChild(state, "--open-only=" + path)) {
      state.SkipWithError("open process failed");
      break;
    }
    const double read = state.counters["read_ms"], readCpu = state.counters["read_cpu_ms"];
    state.counters["open_vs_read"] = read > 0 ? state.counters["open_ms"] / read : 0;
    state.counters["open_vs_read_cpu"] = readCpu > 0 ? state.counters["open_cpu_ms"] / readCpu : 0;
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_OpenRecordingWindow)
    ->Args({kRecords, 1})
    ->Args({kRecords, 10})
    ->Args({10 * kRecords, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string openOnly = "--open-only=", readOnly = "--read-only=";
  if (argc == 2 && std::string(argv[1]).rfind(openOnly, 0) == 0) return OpenOnly(std::string(argv[1]).substr(openOnly.size()));
  if (argc == 2 && std::string(argv[1]).rfind(readOnly, 0) == 0) {
    double cpu = 0;
    const double ms = bench::ReadFileIntoMemoryMs(std::string(argv[1]).substr(readOnly.size()), cpu);
    std::printf("counter read_ms=%f\ncounter read_cpu_ms=%f\n", ms, cpu);
    return ms < 0 ? 1 : 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
