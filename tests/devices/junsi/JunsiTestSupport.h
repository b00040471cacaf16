#pragma once
// Reports and lines of the Junsi devices for the driver tests, and their fixture: a fake clock
// for counters and idle times, and a fake device port that counts "newest data set shown".
#include "FakeHidDevice.h"
#include "HostServices.h"
#include "JunsiDollarLines.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"

#include <cstdint>
#include <vector>
#include <string>

namespace junsi {

inline void PutWord(Bytes& r, size_t at, uint32_t v) {
  r[at] = static_cast<char>(v & 0xFF);
  r[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void PutLong(Bytes& r, size_t at, uint32_t v) {
  PutWord(r, at, v & 0xFFFF);
  PutWord(r, at + 2, v >> 16);
}

// A DUO live report (65 bytes, report number 00h first).
struct DuoReport {
  int channel = 1;
  int kind = 0x10;
  uint32_t timeMs = 1000;
  int state = 1;
  int battery = 1;
  uint32_t current = 150;   // 10 mA
  uint32_t input = 12000;   // mV
  uint32_t volt = 8400;     // mV
  uint32_t capacity = 500;  // mAh
  uint32_t tempInt = 250;   // 0.1 °C
  uint32_t tempExt = 0xFFFF;
  std::vector<uint32_t> cells = {4200, 4200};

  Bytes Bytes65() const {
    Bytes r(65, '\0');
    r[1] = 0x3C;
    r[2] = static_cast<char>(kind);
    r[3] = static_cast<char>(channel);
    PutLong(r, 4, timeMs);
    r[8] = static_cast<char>(state);
    r[9] = static_cast<char>(battery);
    PutWord(r, 11, current);
    PutWord(r, 13, input);
    PutWord(r, 15, volt);
    PutLong(r, 17, capacity);
    PutWord(r, 21, tempInt);
    PutWord(r, 23, tempExt);
    size_t at = 25;
    for (uint32_t c : cells) {
      PutWord(r, at, c);
      at += 2;
    }
    return r;
  }
};

inline Bytes ControlReport(uint8_t b1, uint8_t b2, uint8_t b3) {
  Bytes r(65, '\0');
  r[1] = static_cast<char>(b1);
  r[2] = static_cast<char>(b2);
  r[3] = static_cast<char>(b3);
  return r;
}
inline Bytes BulkStart() { return ControlReport(0x0B, 0x20, 0x20); }
inline Bytes BulkEnd() { return ControlReport(0x03, 0x20, 0x21); }

struct JunsiFixture : ReportingLogFixture {
  TFakeHost host;
  TFakeHidDevice port{host, [](const Bytes&) {}};
  void SetUp() override {
    ReportingLogFixture::SetUp();
    SetHost(&host);
    SetToolboxPort(&port);
  }
  void TearDown() override {
    SetToolboxPort(nullptr);
    ActiveSession().State().AnzeigeUnterdruecken = false;
    SetHost(nullptr);
    ReportingLogFixture::TearDown();
  }
};

}  // namespace junsi

namespace junsi {

// A "$" line with its decimal XOR checksum and CR LF: body runs from "$" through the last ";".
using junsi_lines::DollarLine;

}  // namespace junsi
