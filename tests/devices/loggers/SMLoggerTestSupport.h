#pragma once
// The UniLog and LipoWatch tests: records built field by field, and a logger at the far end of
// the port (TFakeSerialPeer) answering the engine through the real receive path.
#include "DeviceServices.h"
#include "Session.h"
#include "FakeSerialPeer.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LipoWatch.h"
#include "ReceiveHarness.h"
#include "SMLoggerEngine.h"
#include "SMLoggerKit.h"
#include "UniLog.h"

#include <gtest/gtest.h>

#include <memory>

// A UniLog record: the fields given, the checksum filled in.
struct UniLogRec {
  uint32_t time = 1000;
  uint8_t b5 = 0;
  uint8_t type = 0;
  uint8_t messung = 1;
  uint16_t rx = 500, volt = 1200, amp = 1000, speed = 0, alt = 45536, a1 = 0, a2 = 0, a3 = 0;
  uint8_t a1mode = 0;
  Bytes Make() const {
    Bytes r(24, '\0');
    auto w16 = [&](int at, uint16_t v) {
      r[static_cast<size_t>(at)] = static_cast<char>(v & 0xFF);
      r[static_cast<size_t>(at + 1)] = static_cast<char>(v >> 8);
    };
    for (int i = 0; i < 4; ++i) r[static_cast<size_t>(i)] = static_cast<char>((time >> (8 * i)) & 0xFF);
    r[4] = static_cast<char>(b5);
    r[5] = static_cast<char>(((messung - 1) << 3) | type);
    w16(6, static_cast<uint16_t>((rx & 0x0FFF) | (a1mode << 12)));
    w16(8, volt);
    w16(10, amp);
    w16(12, speed);
    w16(14, alt);
    w16(16, a1);
    w16(18, a2);
    w16(20, a3);
    SMSetRecordChecksum(r, 24);
    return r;
  }
};

// A UniLog settings block (24 bytes, valid checksum) from its bytes 1-22.
inline Bytes UniLogBlock(Bytes body) {
  body.resize(24, '\0');
  SMSetRecordChecksum(body, 24);
  return body;
}

// A LipoWatch record with n cells (length 17 + 2n, bit 7 of byte 1 clear).
inline Bytes LipoRec(const std::vector<double>& cells, uint8_t type = 0, uint8_t messung = 0, uint32_t timeMs = 1000,
                     bool sum = false) {
  const int n = static_cast<int>(cells.size());
  Bytes r(static_cast<size_t>(17 + 2 * n), '\0');
  r[0] = static_cast<char>(r.size());
  for (int i = 0; i < 4; ++i) r[static_cast<size_t>(1 + i)] = static_cast<char>((timeMs >> (8 * i)) & 0xFF);
  r[5] = static_cast<char>(n);
  r[9] = static_cast<char>(type | (sum ? 0x10 : 0));
  r[10] = static_cast<char>(messung);
  r[13] = static_cast<char>(2500 & 0xFF);  // 25.00 °C
  r[14] = static_cast<char>(2500 >> 8);
  for (int i = 0; i < n; ++i) {
    const int raw = static_cast<int>(cells[static_cast<size_t>(i)] * 500 + 0.5);
    r[static_cast<size_t>(15 + 2 * i)] = static_cast<char>(raw & 0xFF);
    r[static_cast<size_t>(16 + 2 * i)] = static_cast<char>(raw >> 8);
  }
  SMSetRecordChecksum(r, r.size());
  return r;
}

// The receive harness for a type with its engine registered, a fake clock, and the peer.
struct SMLoggerRig {
  TFakeHost host;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TQXSMLoggerEngine> engine;
  std::unique_ptr<TFakeSerialPeer> peer;
  uint8_t type;

  explicit SMLoggerRig(uint8_t t, bool recording = false) : type(t) {
    SetHost(&host);
    rx = std::make_unique<TQXReceiveHarness>(t, recording);
    engine = std::make_unique<TQXSMLoggerEngine>(t == kTypeUniLog ? MakeUniLogPolicy(ActiveSession()) : MakeLipoWatchPolicy(ActiveSession()));
    RegisterToolboxProtocol(t, engine.get());
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    SetToolboxPort(peer.get());
    QXState().PortStatus = 0;
  }
  ~SMLoggerRig() {
    SetToolboxPort(nullptr);
    UnregisterToolboxProtocol(type, engine.get());
    peer.reset();
    engine.reset();
    rx.reset();
    SetHost(nullptr);
  }
  // Writes as hex, for readable failures.
  std::vector<std::string> WrittenHex() const {
    std::vector<std::string> out;
    for (const Bytes& w : peer->written) out.push_back(StrToHex(w));
    return out;
  }
};
