#pragma once
// Four driver families for the receive benchmarks: their telegrams as the devices send them (one
// chunk per telegram, NMEA one sentence per chunk, PowerLog 6S one USB HID report per chunk), the
// driver chosen with its shipped device file, and the split-only reference of each family.
#include "AllDevices.h"
#include "BenchSupport.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "IniFile.h"
#include "LogStream.h"
#include "QxrFile.h"
#include "Session.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// Ultramat 16: FF, input voltage, status 01 (charging), cycle 00, voltage, current, charge, six
// cells, four unused digits, CR (52 characters).
inline Bytes Ultramat16Telegram(int i) {
  auto hex4 = [](int v) { return IntToHex(static_cast<int64_t>(v & 0xFFFF), 4); };
  Bytes t = "\f00" + hex4(12000 + i % 500) + "0100" + hex4(11800 + i % 700) + hex4(2000 + i % 50) + hex4(i / 3600);
  for (int c = 0; c < 6; ++c) t += hex4(3900 + (i + 37 * c) % 300);
  return t + "0000\r";
}

// Akkumatik firmware 122: the answer to the firmware query in front of the first line, then output
// 1 charging a three-cell pack, eight lines a second (the clock has two places for the hours and
// stays below 100 hours over 2.8 million lines), fields separated by FFh, CR LF.
inline Bytes AkkumatikTelegram(int i) {
  const int s = i / 8;
  char line[160];
  std::snprintf(line, sizeof line,
                "1\xFF%02d:%02d:%02d\xFF%05d\xFF+%05d\xFF+%05d\xFF%05d\xFF%03d\xFF%02d\xFF"
                "03\xFF"
                "02\xFF"
                "1\xFF"
                "1\xFF"
                "5\xFF"
                "0\xFF"
                "0\xFF"
                "0\xFF"
                "0\xFF%02d\xFF%04d\xFF%04d\xFF%04d\xFF\r\n",
                s / 3600, (s / 60) % 60, s % 60, 11000 + i % 900, 2000 + i % 40, (i / 100) % 100000, 13800 - i % 20,
                20 + i % 5, 25 + i % 3, 30 + i % 4, 3900 + i % 150, 3910 + i % 140, 3920 + i % 130);
  return i == 0 ? "A122 " + Bytes(line) : Bytes(line);
}

// An NMEA sentence "$" body "*" checksum CR LF.
inline Bytes NmeaSentence(const std::string& body) {
  unsigned sum = 0;
  for (unsigned char c : body) sum ^= c;
  return "$" + body + "*" + IntToHex(static_cast<int64_t>(sum), 2) + "\r\n";
}

// Sentence i of fixes one second apart: RMC, GGA, GSA, the position moving a little.
inline Bytes NmeaTelegram(int i) {
  const int fix = i / 3;
  const int s = fix % 86400, day = 1 + fix / 86400;
  char time[16], date[16], lat[16], lon[16];
  std::snprintf(time, sizeof time, "%02d%02d%02d.00", s / 3600, (s / 60) % 60, s % 60);
  std::snprintf(date, sizeof date, "%02d0624", day);
  std::snprintf(lat, sizeof lat, "4916.%04d", fix % 10000);
  std::snprintf(lon, sizeof lon, "12311.%04d", (fix * 7) % 10000);
  char body[128];
  switch (i % 3) {
    case 0:
      std::snprintf(body, sizeof body, "GPRMC,%s,A,%s,N,%s,W,%03d.5,054.7,%s,020.3,E", time, lat, lon, fix % 40, date);
      break;
    case 1:
      std::snprintf(body, sizeof body, "GPGGA,%s,%s,N,%s,W,1,08,0.9,%d.4,M,46.9,M,,", time, lat, lon, 500 + fix % 90);
      break;
    default:
      std::snprintf(body, sizeof body, "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.%d,2.1", fix % 10);
      break;
  }
  return NmeaSentence(body);
}

// PowerLog 6S: report 0 the interval report (kind 07h, 1000 ms), which opens the data set; then
// measured-values reports of 65 bytes, report number 00h first.
inline Bytes PowerLog6SReport(int i) {
  Bytes r(65, '\0');
  auto word = [&r](size_t at, uint32_t v) {
    r[at] = static_cast<char>(v & 0xFF);
    r[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  if (i == 0) {
    r[1] = 0x07;
    r[2] = 0x20;
    r[3] = 0x21;
    word(4, 1000);
    return r;
  }
  r[1] = 0x3C;
  r[2] = 0x10;
  word(8, static_cast<uint32_t>(1500 + i % 300));
  word(10, static_cast<uint32_t>(2220 + i % 80));
  word(12, static_cast<uint32_t>(i / 10));
  for (size_t n = 0; n < 6; ++n) word(16 + 2 * n, static_cast<uint32_t>(3700 + (i + 13 * static_cast<int>(n)) % 200));
  word(28, static_cast<uint32_t>(9000 + i % 1000));
  word(30, 251);
  word(32, 240);
  word(34, 230);
  word(36, 220);
  word(38, 20000);
  word(40, 1500);
  return r;
}

// How the reference cuts the chunks: at the CR, at the LF, or into whole reports of 65 bytes.
enum class Cut { AtCR, AtLF, Reports65 };

struct DriverFamily {
  const char* Name;
  uint8_t Type;
  Bytes (*Telegram)(int i);
  Cut Cutting;
  bool Hid;
};

inline const DriverFamily kUltramat16{"Graupner Ultramat 16", 62, Ultramat16Telegram, Cut::AtCR, false};
inline const DriverFamily kAkkumatik{"Akkumatik", 0, AkkumatikTelegram, Cut::AtLF, false};
inline const DriverFamily kNmea{"NMEA 0183", 141, NmeaTelegram, Cut::AtLF, false};
inline const DriverFamily kPowerLog6S{"Junsi PowerLog 6S", 147, PowerLog6SReport, Cut::Reports65, true};

inline std::vector<Bytes> Chunks(const DriverFamily& f, int n) {
  std::vector<Bytes> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(f.Telegram(i));
  return out;
}

inline std::string DeviceIniPath(const DriverFamily& f) {
  return std::string(QX_DATA_DIR) + "/Geraete/" + f.Name + ".ini";
}

// The device as the settings keep it: "name;vendor" (a name without the vendor part is no choice,
// and the start-up falls back to the test charger).
inline std::string DeviceEntry(const DriverFamily& f) {
  const TMemIniFile ini(DeviceIniPath(f));
  return std::string(f.Name) + ";" + ini.ReadString("Ger\xC3\xA4t", "Hersteller", "NO VENDOR");
}

// Once the device is chosen and the channels are cleared: the stream's header names the device
// (its records' length).
inline void PrepareDriver(TQXDevice&) {
  if (TQXLogMemoryStream* s = ActiveSession().Stream(0)) LogStream_WriteHeader(*s, ActiveSession().Device(), "bench", TQXPortSettings());
}

// The family's driver as the current device with its shipped device file.
inline bool SelectDriver(const DriverFamily& f) {
  RegisterAllDevices();
  const uint8_t type = f.Type ? f.Type : DeviceNameToType(f.Name);
  ActiveSession().CreateDevice(type, DeviceTypeToName(type));
  return ActiveSession().Device() && LoadGeraeteIni(*ActiveSession().Device(), DeviceIniPath(f));
}

// The same chunks only cut into telegrams as the family's framing cuts them: the floor of the
// receive path.
inline void SplitReference(benchmark::State& state, const DriverFamily& f) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Bytes> chunks = Chunks(f, n);
  for (auto _ : state) {
    Tenths tenths(n);
    size_t telegrams = 0;
    Bytes rest;
    const char end = f.Cutting == Cut::AtCR ? '\r' : '\n';
    for (int i = 0; i < n; ++i) {
      rest += chunks[static_cast<size_t>(i)];
      size_t start = 0;
      if (f.Cutting == Cut::Reports65) {
        for (; rest.size() - start >= 65; start += 65) {
          Bytes report = rest.substr(start, 65);
          benchmark::DoNotOptimize(report.data());
          ++telegrams;
        }
      } else {
        for (size_t p = rest.find(end); p != std::string::npos; p = rest.find(end, start)) {
          Bytes line = rest.substr(start, p + 1 - start);
          benchmark::DoNotOptimize(line.data());
          ++telegrams;
          start = p + 1;
        }
      }
      rest.erase(0, start);
      tenths.Step(i);
    }
    tenths.Report(state);
    state.counters["telegrams"] = static_cast<double>(telegrams);
  }
}

}  // namespace bench
