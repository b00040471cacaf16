// Saving and loading a channel of one million 40-byte records; decoding a million Telemask
// records as the open replays them.
#include "DeviceUtils.h"
#include "LogStream.h"
#include "QxrFile.h"
#include "Session.h"
#include "Telemask.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRecords = 1000000;
constexpr int kRecordSize = 40;  // 32-byte telegram, marker, counter

std::string BenchFile() {
  return (std::filesystem::temp_directory_path() / ("qx_bench_" + std::to_string(::getpid()) + ".qxr")).string();
}

std::unique_ptr<TQXLogMemoryStream> MakeChannel() {
  ActiveSession().CreateDevice(kTypeTestCharger, "");
  ActiveSession().Device()->ClusterSize = kRecordSize - 8;
  auto s = std::make_unique<TQXLogMemoryStream>();
  s->Info.InfoLines = {"Kanal=1"};
  s->Daten.resize(static_cast<size_t>(kRecords) * kRecordSize);
  for (int i = 0; i < kRecords; ++i) {
    char* r = s->Daten.data() + static_cast<size_t>(i) * kRecordSize;
    for (int k = 0; k < kRecordSize - 8; ++k) r[k] = static_cast<char>('0' + (i + k) % 10);
    for (int k = 0; k < 4; ++k) r[kRecordSize - 8 + k] = 0;
    for (int k = 0; k < 4; ++k) r[kRecordSize - 4 + k] = static_cast<char>((i >> (8 * k)) & 0xFF);
  }
  for (int d = 0; d < 10; ++d) {
    s->DataSet.push_back(std::make_unique<TQXDataSet>());
    s->DataSet.back()->StartOffset = static_cast<int64_t>(d) * (kRecords / 10) * kRecordSize;
    s->DataSet.back()->RecordCount = kRecords / 10;
    s->DataSet.back()->ClusterSize = kRecordSize - 8;
  }
  LogStream_WriteHeader(*s, ActiveSession().Device(), "V2.7.6", TQXPortSettings{});
  return s;
}

void BM_SaveChannel(benchmark::State& state) {
  auto s = MakeChannel();
  const std::string path = BenchFile();
  for (auto _ : state) {
    std::string err;
    if (!LogStream_SaveToFile(*s, path, &err)) state.SkipWithError(err.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s->Daten.size()));
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveChannel)->Unit(benchmark::kMillisecond);

// Peak resident memory of the process in kB (VmHWM), reset before the measured loads.
long PeakRssKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_LoadChannel(benchmark::State& state) {
  const std::string path = BenchFile();
  int64_t fileSize = 0;
  {
    auto s = MakeChannel();
    std::string err;
    if (!LogStream_SaveToFile(*s, path, &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    fileSize = static_cast<int64_t>(std::filesystem::file_size(path));
  }
  TQXLogStreamSlot slot = std::make_unique<TQXLogMemoryStream>();
  ResetPeakRss();
  const long before = PeakRssKb();
  for (auto _ : state) {
    slot = std::make_unique<TQXLogMemoryStream>();  // the channel is cleared before a load
    std::string err;
    if (!LogStream_LoadFromFile(slot, path, true, ActiveSession().Device(), &err)) state.SkipWithError(err.c_str());
    benchmark::DoNotOptimize(slot->Daten.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileSize);
  state.counters["file_MB"] = static_cast<double>(fileSize) / 1e6;
  state.counters["peak_growth_MB"] = static_cast<double>(PeakRssKb() - before) / 1e3;
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadChannel)->Unit(benchmark::kMillisecond);

// The decode side of opening a Telemask recording: each stored record (telegram, marker, counter)
// tested for drawing and decoded into its values, as the display routine replays a data set,
// without window, chart or table. Counters: ns_per_record and records_per_s.
void BM_DecodeTelemaskRecords(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Bytes> records;
  records.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The example charger's telegram: time, then four values (two with one decimal place).
    std::string body = "$1;1;" + std::to_string(i / 2) + (i % 2 ? ".5" : ".0") + ";" + std::to_string(11000 + i % 1000) +
                       "." + std::to_string(i % 10) + ";" + std::to_string(i % 5000) + ";2" + std::to_string(i % 7) +
                       ".5;" + std::to_string(4 + i % 3) + ";";
    unsigned sum = 0;
    for (unsigned char c : body) sum ^= c;
    body += std::to_string(sum) + "\r\n";
    body.append(4, '\0');
    for (int k = 0; k < 4; ++k) body += static_cast<char>((static_cast<uint32_t>(i + 1) >> (8 * k)) & 0xFF);
    records.push_back(std::move(body));
  }
  TQXTelemask dev;
  dev.WerteAnzahl[1] = 5;
  dev.TimeMode = 0;
  TQXValues values{};
  double checksum = 0, totalNs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Bytes rec;
    for (int i = 0; i < n; ++i) {
      rec = records[static_cast<size_t>(i)];  // the display routine reads each record into one buffer
      if (!dev.IsGraphicData(rec)) continue;
      dev.KonvertierenGeratedaten(false, true, rec, i, static_cast<uint32_t>(i + 1), dev.TimeStep_ms, MainLiveDisplays(),
                                  values);
      for (int k = 0; k < 5; ++k) checksum += values[static_cast<size_t>(k)].Value;
    }
    totalNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  }
  const double decoded = static_cast<double>(n) * static_cast<double>(state.iterations());
  state.counters["ns_per_record"] = totalNs / decoded;
  state.counters["records_per_s"] = decoded / (totalNs * 1e-9);
  benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_DecodeTelemaskRecords)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
