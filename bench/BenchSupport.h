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
#include "QxrFile.h"
#include "Receiver.h"
#include "SysUtils.h"
#include "Session.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <ctime>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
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
  ActiveSession().CreateDevice(kTypeTelemask, "Telemask\\Beispiel Lader");
  return LoadGeraeteIni(*ActiveSession().Device(), std::string(QX_DATA_DIR) + "/Geraete/Telemask/Beispiel Lader.ini");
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

// A recording of the example charger in the temporary folder: `records` records, a new data set
// every records / sets records (the time starts again at 0). Empty on failure.
inline std::string MakeTelemaskRecording(int records, int sets) {
  namespace fs = std::filesystem;
  const std::string path = (fs::temp_directory_path() / ("qx_bench_open_" + std::to_string(records) + "_" +
                                                         std::to_string(sets) + "_" + std::to_string(::getpid()) + ".qxr"))
                               .string();
  RealClockHost host;
  SetHost(&host);
  if (!SelectTelemaskDevice()) {
    SetHost(nullptr);
    return {};
  }
  TQXLogMemoryStream s;
  s.Info.InfoLines = {"Kanal=1"};
  s.Info.DeviceName = ActiveSession().Device()->DeviceName;
  s.Info.DeviceType = ActiveSession().Device()->DeviceType;
  s.Info.ClusterSize = -1;
  s.Daten.reserve(static_cast<size_t>(records) * 64);
  const int per = records / sets;
  for (int i = 0; i < records; ++i) {
    Bytes body = TelemaskTelegram(i % per);
    body.append(4, '\0');
    const uint32_t counter = static_cast<uint32_t>(i + 1);
    for (int k = 0; k < 4; ++k) body += static_cast<char>((counter >> (8 * k)) & 0xFF);
    const uint32_t len = static_cast<uint32_t>(body.size());
    for (int k = 0; k < 4; ++k) s.Daten += static_cast<char>((len >> (8 * k)) & 0xFF);
    s.Daten += body;
  }
  LogStream_DatensatzUpdate(ActiveSession(), s);
  LogStream_WriteHeader(s, ActiveSession().Device(), "V2.7.6", TQXPortSettings{});
  std::string err;
  const bool ok = LogStream_SaveToFile(s, path, &err);
  ActiveSession().FreeDevice();
  SetHost(nullptr);
  return ok ? path : std::string();
}

// CPU time of the whole process in milliseconds: on a machine others load as well, the time the
// process itself ran.
inline double ProcessCpuMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The reference of an open: the file read into memory as it is (a buffer that is not filled
// first, read in large blocks), nothing decoded. Milliseconds, negative on failure; cpuMs the
// process's CPU time of it.
inline double ReadFileIntoMemoryMs(const std::string& path, double& cpuMs) {
  const double c0 = ProcessCpuMs();
  const auto t0 = std::chrono::steady_clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, 0, SEEK_SET);
  std::unique_ptr<char[]> buf(new char[static_cast<size_t>(size) + 1]);
  off_t done = 0;
  while (done < size) {
    const ssize_t r = ::read(fd, buf.get() + done, static_cast<size_t>(std::min<off_t>(size - done, 16 << 20)));
    if (r <= 0) break;
    done += r;
  }
  ::close(fd);
  benchmark::DoNotOptimize(buf.get());
  const auto t1 = std::chrono::steady_clock::now();
  cpuMs = ProcessCpuMs() - c0;
  return done == size ? std::chrono::duration<double, std::milli>(t1 - t0).count() : -1;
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
