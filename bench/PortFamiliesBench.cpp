// The main window offscreen receiving through the program's real port path, one telegram per
// write, as the event loop of the program runs: the example Telemask charger and three driver
// families (Akkumatik, Ultramat 16, NMEA sentences) on a pseudo-terminal; PowerLog 6S through the
// USB receive queue, its reports pushed one at a time from a thread of their own as the HID reader
// pushes them. The window takes what waits in batches; the loop here only waits for events.
//
// Counters: tps = telegrams sent per second from the first write to the last record stored;
// last_vs_first = time of the last tenth of the records over the time of the first tenth;
// counted = telegrams the channels counted; records = records stored in all channels.
#include "BenchSupport.h"
#include "BenchWindow.h"
#include "DriverTelegrams.h"
#include "GeraetPort_Form.h"
#include "PtyPair.h"
#include "QXApp.h"
#include "QXMain.h"
#include "Session.h"
#include "UsbQueue.h"
#include "controllers/PortController.h"
#include "platform/QtHost.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Host : TQtHost {
  int MessageBox(TMsgKind, const std::string& text, const std::string&, int buttons) override {
    std::fprintf(stderr, "message box: %s\n", text.c_str());
    return (buttons & mbNo) ? mrNo : mrOk;
  }
};

struct Family {
  const char* Name;
  std::string Entry;           // as the settings keep it
  std::filesystem::path Ini;   // under Geraete
  Bytes (*Telegram)(int i);
  bool Hid;
};

Family Telemask() { return {"Telemask", bench::kTelemaskEntry, bench::TelemaskIni(), bench::TelemaskTelegram, false}; }
Family Driver(const bench::DriverFamily& f) {
  return {f.Name, bench::DeviceEntry(f), std::string(f.Name) + ".ini", f.Telegram, f.Hid};
}

// All telegrams in one block, so that the writer does no formatting while the window reads.
struct Telegrams {
  std::string bytes;
  std::vector<size_t> ends;
  Telegrams(const Family& f, int n) {
    ends.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      bytes += f.Telegram(i);
      ends.push_back(bytes.size());
    }
  }
  std::string_view At(size_t i) const {
    const size_t from = i ? ends[i - 1] : 0;
    return std::string_view(bytes).substr(from, ends[i] - from);
  }
};

// Records and telegram counts of all channels so far.
int64_t Counted() {
  int64_t n = 0;
  for (int c = 0; c < kChannelCount; ++c)
    if (const TQXLogMemoryStream* s = ActiveSession().Stream(c); s && s->TelegramCounter > 1) n += s->TelegramCounter - 1;
  return n;
}

void PortWindow(benchmark::State& state, const Family& f) {
  const int n = static_cast<int>(state.range(0));
  const Telegrams telegrams(f, n);
  for (auto _ : state) {
    bench::MainWindowOn<Host> w(std::string("fam") + std::to_string(::getpid()), f.Entry, f.Ini, RegisterAllDevices);
    if (!ActiveSession().Device()) {
      state.SkipWithError("device not chosen");
      return;
    }
    PtyPair pty;
    GlobalSettings().CheckBox_ShowAktDataSet = true;
    if (f.Hid) {
      // The HID port itself needs the device; from the queue on the path is the program's.
      if (TQXLogMemoryStream* s = ActiveSession().Stream(0))
        LogStream_WriteHeader(*s, ActiveSession().Device(), "bench", TQXPortSettings());
      for (int c = 0; c < kChannelCount; ++c)
        if (TQXLogMemoryStream* s = ActiveSession().Stream(c)) s->RecordEnabled = 1;
      w.app->Receiver().ResetTelegramCounters();
      ActiveSession().State().PortStatus = 2;
    } else {
      w.app->CreateDeviceDialog();
      w.app->DeviceDialog()->COMComboBox->setEditText(QString::fromStdString(pty.name));
      emit w.app->DeviceDialog()->COMComboBox->lineEdit()->editingFinished();
      w.app->Receiver().PortOffenMitAufzeichnungClick(true);
      if (ActiveSession().State().PortStatus != 2) {
        state.SkipWithError("port not opened");
        return;
      }
    }
    QCoreApplication::processEvents();
    const int64_t before = Counted();
    std::atomic<bool> done{false};
    QTimer wake;  // bounds each wait of the loop below
    wake.start(50);
    std::vector<std::pair<Clock::time_point, int64_t>> timeline;
    timeline.reserve(1 << 20);
    const auto t0 = Clock::now();
    std::thread writer([&] {
      TDataClass& queue = w.app->Ports().HidQueue();
      for (size_t i = 0; i < telegrams.ends.size(); ++i) {
        const std::string_view t = telegrams.At(i);
        if (f.Hid) {
          // The HID reader's queue has a limit; the reader of a real device waits for the next report.
          while (queue.Count() >= TDataClass::kDefaultLimit / 2) std::this_thread::sleep_for(std::chrono::microseconds(200));
          queue.Push(Bytes(t));
          continue;
        }
        for (size_t at = 0; at < t.size();) {
          const ssize_t k = ::write(pty.master, t.data() + at, t.size() - at);
          if (k <= 0) {
            done = true;
            return;
          }
          at += static_cast<size_t>(k);
        }
      }
      done = true;
    });
    int64_t seen = before;
    auto last = t0;
    while (true) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      const auto now = Clock::now();
      const int64_t c = Counted();
      if (c != seen) {
        seen = c;
        last = now;
        timeline.emplace_back(now, c - before);
      } else if (done && now - last > std::chrono::milliseconds(1500)) {
        break;  // nothing more arrives
      }
    }
    writer.join();
    const int64_t got = seen - before;
    auto at = [&](int64_t count) {
      for (const auto& [t, c] : timeline)
        if (c >= count) return t;
      return last;
    };
    const double first = std::chrono::duration<double>(at(got / 10) - t0).count();
    const double lastTenth = std::chrono::duration<double>(last - at(got - got / 10)).count();
    const double secs = std::chrono::duration<double>(last - t0).count();
    int64_t records = 0;
    for (int c = 0; c < kChannelCount; ++c)
      if (const TQXLogMemoryStream* s = ActiveSession().Stream(c)) records += LogStream_RecordCount(*s);
    state.counters["tps"] = secs > 0 ? n / secs : 0;
    state.counters["last_vs_first"] = first > 0 ? lastTenth / first : 0;
    state.counters["first_tenth_ms"] = first * 1000;
    state.counters["last_tenth_ms"] = lastTenth * 1000;
    state.counters["counted"] = static_cast<double>(got);
    state.counters["records"] = static_cast<double>(records);
    if (f.Hid) ActiveSession().State().PortStatus = 0;
    for (int c = 0; c < kChannelCount; ++c)
      if (TQXLogMemoryStream* s = ActiveSession().Stream(c)) s->Info.SetModified(false);
  }
}

#define PORT_WINDOW_BENCH(name, family) \
  BENCHMARK_CAPTURE(PortWindow, name, family)->Arg(500000)->Arg(1000000)->Arg(1500000)->Iterations(1)->Unit(benchmark::kMillisecond)

PORT_WINDOW_BENCH(Telemask, Telemask());
PORT_WINDOW_BENCH(Akkumatik, Driver(bench::kAkkumatik));
PORT_WINDOW_BENCH(PowerLog6SHid, Driver(bench::kPowerLog6S));
PORT_WINDOW_BENCH(Ultramat16, Driver(bench::kUltramat16));
PORT_WINDOW_BENCH(NmeaSentences, Driver(bench::kNmea));

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
