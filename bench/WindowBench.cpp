// The main window offscreen: the Telemask receive path with chart, table and live displays, the
// same for four driver families (Ultramat 16, Akkumatik, NMEA sentences, PowerLog 6S through the
// USB HID queue) beside the reference that only cuts their chunks, and opening a recording of one
// million records until the chart holds them, with peak memory.
//
// Counters of the receive runs: tps, last_vs_first as in ReceiveBench. Counters of the open runs:
// open_ms (load, decode, chart and table filled, chart replotted), peak_vs_file (growth of the
// peak resident memory during the open divided by the file size).
#include "BenchSupport.h"
#include "DriverTelegrams.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "QXApp.h"
#include "QXChart.h"
#include "QXMain.h"
#include "QxrFile.h"
#include "UsbQueue.h"
#include "ValueTable.h"

#include <QApplication>
#include <QPointer>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 1000000;

// A user folder with a device chosen (the example Telemask charger unless named), and the main
// window on it.
struct Window {
  fs::path root;
  bench::RealClockHost host;
  TMainWindowConfig cfg;
  std::unique_ptr<TQXApp> app;
  QPointer<TForm1> form;

  explicit Window(const std::string& tag)
      : Window(tag, "Telemask\\Beispiel Lader;Telemask", fs::path("Telemask") / "Beispiel Lader.ini") {}
  // deviceEntry as the settings keep it, ini the device file under Geraete.
  Window(const std::string& tag, const std::string& deviceEntry, const fs::path& ini) {
    root = fs::temp_directory_path() / ("qx_bench_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories((root / "Geraete" / ini).parent_path());
    fs::copy_file(fs::path(QX_DATA_DIR) / "Geraete" / ini, root / "Geraete" / ini);
    std::ofstream(root / "Settings.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings><Ger\xC3\xA4t><Name>" << deviceEntry
        << "</Name></Ger\xC3\xA4t></Quorvix_Settings>\n";
    SetHost(&host);
    QXState() = TQXState();
    GlobalSettings() = ProgramSettings();
    RegisterAllDevices();
    cfg.UserRootPath = root.string();
    cfg.ProgramDir = root.string();
    cfg.ScreenSize = QSize(1280, 1024);
    app = std::make_unique<TQXApp>();
    form = new TForm1(cfg, app.get());
    app->Attach(form);
    form->resize(1280, 1000);
    form->show();
    form->FormActivate();
    QCoreApplication::processEvents();
  }
  ~Window() {
    if (form) {
      form->setAttribute(Qt::WA_DeleteOnClose, false);
      delete form.data();
    }
    app->Attach(nullptr);
    app.reset();
    FreeChannelStreams();
    FreeCurrentDevice();
    SettingsFile.reset();
    SetHost(nullptr);
    fs::remove_all(root);
  }
  bool TelemaskChosen() const { return CurrentDevice() && CurrentDevice()->IsTelemask; }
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
    TQXLogMemoryStream* s = ChannelStream(0);
    s->RecordEnabled = 1;
    s->TelegramCounter = 1;
    s->Daten.reserve(static_cast<size_t>(n) * (clusters[0].size() + 12));
    QXState().PortStatus = 2;
    GlobalSettings().CheckBox_ShowAktDataSet = true;
    bench::Tenths tenths(n);
    // One cluster per event-loop turn, as the port's queued messages arrive.
    for (int i = 0; i < n; ++i) {
      w.app->Receiver().OnRxCluster(clusters[static_cast<size_t>(i)], false);
      QCoreApplication::processEvents();
      tenths.Step(i);
    }
    tenths.Report(state);
    s = ChannelStream(0);
    state.counters["data_sets"] = s->DataSetCount();
    state.counters["points"] = static_cast<double>(w.form->MainChart->PointCount(0));
    state.counters["rows"] = static_cast<double>(w.form->DatenTabelle->Model().rowCount());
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
    Window w("drv", f.Name, std::string(f.Name) + ".ini");
    if (!CurrentDevice() || DeviceTypeToName(CurrentDevice()->DeviceType) != f.Name) {
      const std::string chosen = CurrentDevice() ? DeviceTypeToName(CurrentDevice()->DeviceType) : "none";
      state.SkipWithError(("device not chosen: " + chosen).c_str());
      return;
    }
    bench::PrepareDriver(*CurrentDevice());
    TQXLogMemoryStream* s = ChannelStream(0);
    s->RecordEnabled = 1;
    s->Daten.reserve(bytes);
    w.app->Receiver().ResetTelegramCounters();
    QXState().PortStatus = 2;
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
    s = ChannelStream(0);
    state.counters["data_sets"] = s->DataSetCount();
    state.counters["points"] = static_cast<double>(w.form->MainChart->PointCount(0));
    state.counters["rows"] = static_cast<double>(w.form->DatenTabelle->Model().rowCount());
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

// A recording of the example charger: kRecords records, a new data set every kRecords / sets
// records (the time starts again at 0).
std::string MakeRecording(int sets) {
  const std::string path =
      (fs::temp_directory_path() / ("qx_bench_open_" + std::to_string(sets) + "_" + std::to_string(::getpid()) + ".qxr"))
          .string();
  bench::RealClockHost host;
  SetHost(&host);
  if (!bench::SelectTelemaskDevice()) return {};
  TQXLogMemoryStream s;
  s.Info.InfoLines = {"Kanal=1"};
  s.Info.DeviceName = CurrentDevice()->DeviceName;
  s.Info.DeviceType = CurrentDevice()->DeviceType;
  s.Info.ClusterSize = -1;
  const int per = kRecords / sets;
  for (int i = 0; i < kRecords; ++i) {
    Bytes body = bench::TelemaskTelegram(i % per);
    body.append(4, '\0');
    const uint32_t counter = static_cast<uint32_t>(i + 1);
    for (int k = 0; k < 4; ++k) body += static_cast<char>((counter >> (8 * k)) & 0xFF);
    const uint32_t len = static_cast<uint32_t>(body.size());
    for (int k = 0; k < 4; ++k) s.Daten += static_cast<char>((len >> (8 * k)) & 0xFF);
    s.Daten += body;
  }
  LogStream_DatensatzUpdate(s);
  LogStream_WriteHeader(s, "V2.7.6", TQXPortSettings{});
  std::string err;
  const bool ok = LogStream_SaveToFile(s, path, &err);
  FreeCurrentDevice();
  SetHost(nullptr);
  return ok ? path : std::string();
}

void BM_OpenRecordingWindow(benchmark::State& state) {
  const int sets = static_cast<int>(state.range(0));
  const std::string path = MakeRecording(sets);
  if (path.empty()) {
    state.SkipWithError("recording not written");
    return;
  }
  const double fileSize = static_cast<double>(fs::file_size(path));
  for (auto _ : state) {
    Window w("open");
    if (!w.TelemaskChosen()) {
      state.SkipWithError("Telemask device not chosen");
      break;
    }
    QCoreApplication::processEvents();
    const long before = bench::CurrentRssKb();
    bench::ResetPeakRss();
    const auto t0 = std::chrono::steady_clock::now();
    w.app->Datei_Laden_ext(path, 0);
    w.form->MainChart->replot(QCustomPlot::rpImmediateRefresh);
    const auto t1 = std::chrono::steady_clock::now();
    const long peak = bench::PeakRssKb();
    state.counters["open_ms"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
    state.counters["peak_vs_file"] = (peak - before) * 1024.0 / fileSize;
    state.counters["file_mb"] = fileSize / 1e6;
    state.counters["data_sets"] = ChannelStream(0) ? ChannelStream(0)->DataSetCount() : 0;
    state.counters["points"] = static_cast<double>(w.form->MainChart->PointCount(0));
    state.counters["rows"] = static_cast<double>(w.form->DatenTabelle->Model().rowCount());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_OpenRecordingWindow)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
