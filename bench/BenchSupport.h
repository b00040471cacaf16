#pragma once
// Shared pieces of the receive and open benchmarks: a host on the real clock, the example
// Telemask charger, its telegrams, timing by tenths and the peak resident memory.
#include "DatasetDisplay.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "FakePorts.h"
#include "HostServices.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "Receiver.h"
#include "SysUtils.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// The fake host with the real clock, so that the chart refresh threshold works as in the program.
struct RealClockHost : TFakeHost {
  TDateTime Now() override {
    using namespace std::chrono;
    const double s = duration<double>(system_clock::now().time_since_epoch()).count();
    return 25569.0 + s / 86400.0;
  }
  int64_t TickMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
};

// The shipped example charger: channel 1 with time and four values, XOR checksum in hex.
inline bool SelectTelemaskDevice() {
  RegisterCoreDevices();
  CreateDeviceObject(kTypeTelemask, "Telemask\\Beispiel Lader");
  return LoadGeraeteIni(*CurrentDevice(), std::string(QX_DATA_DIR) + "/Geraete/Telemask/Beispiel Lader.ini");
}

inline Bytes TelemaskTelegram(int i) {
  std::string body = "$1;1;" + std::to_string(i / 2) + (i % 2 ? ".5" : ".0") + ";" + std::to_string(11000 + i % 1000) + "." +
                     std::to_string(i % 10) + ";" + std::to_string(i % 5000) + ";2" + std::to_string(i % 7) + ".5;" +
                     std::to_string(4 + i % 3) + ";";
  unsigned sum = 0;
  for (unsigned char c : body) sum ^= c;
  return body + IntToHex(static_cast<int64_t>(sum), 2) + "\r\n";
}

// One telegram per cluster, as a port with the line end as event character hands them on.
inline std::vector<Bytes> TelemaskTelegrams(int n) {
  std::vector<Bytes> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(TelemaskTelegram(i));
  return out;
}

// Times each tenth of n steps.
class Tenths {
 public:
  explicit Tenths(int n) : n_(n), start_(Clock::now()), last_(start_) {}
  void Step(int i) {
    if (n_ >= 10 && (i + 1) % (n_ / 10) == 0 && k_ < 10) {
      const auto now = Clock::now();
      secs_[k_++] = std::chrono::duration<double>(now - last_).count();
      last_ = now;
    }
  }
  void Report(benchmark::State& state) const {
    const double total = std::chrono::duration<double>(last_ - start_).count();
    state.counters["tps"] = total > 0 ? n_ / total : 0;
    state.counters["last_vs_first"] = secs_[0] > 0 ? secs_[9] / secs_[0] : 0;
    state.counters["first_tenth_ms"] = secs_[0] * 1000;
    state.counters["last_tenth_ms"] = secs_[9] * 1000;
  }

 private:
  using Clock = std::chrono::steady_clock;
  int n_;
  Clock::time_point start_, last_;
  std::array<double, 10> secs_{};
  int k_ = 0;
};

// A memory line of /proc/self/status in kB ("VmHWM:" peak resident, "VmRSS:" resident).
inline long StatusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const std::string k = key;
  while (std::getline(f, line))
    if (line.rfind(k, 0) == 0) return std::stol(line.substr(k.size()));
  return 0;
}
inline long PeakRssKb() { return StatusKb("VmHWM:"); }
inline long CurrentRssKb() { return StatusKb("VmRSS:"); }
inline void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace bench
