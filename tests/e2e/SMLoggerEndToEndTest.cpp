// The UniLog and LipoWatch on a pseudo-terminal with their shipped device files: the toolbox
// engine reads out a logger played at the far end through the program's real serial port and
// receive path; every record arrives whole (no length-check drops, no repeats).
#include "DeviceIniLoader.h"
#include "Session.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "LipoWatch.h"
#include "LogStream.h"
#include "LoggerDevices.h"
#include "ProgramState.h"
#include "PtyPair.h"
#include "PtyDevice.h"
#include "QxrFile.h"
#include "QXApp.h"
#include "platform/QtHost.h"
#include "SMLoggerEngine.h"
#include "SMLoggerKit.h"
#include "UniLog.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Message boxes are answered at once and kept.
struct QuietHost : TQtHost {
  std::vector<std::string> shown;
  int MessageBox(TMsgKind, const std::string& text, const std::string&, int) override {
    shown.push_back(text);
    return mrOk;
  }
};

// Builds a 24-byte record: the time in bytes 0 to 3, lowest first, and the measurement number,
// counted from 1, less one in byte 5 from bit 3 up, so measurement 2 gives 0x08. Bytes 8 and 9
// hold 0x04B0 = 1200, hundredths of a volt. The checksum comes last because the fields must be
// final by then.
Bytes UniLogRecord(uint8_t messung, uint32_t time) {
  Bytes r(24, '\0');
  for (int i = 0; i < 4; ++i) r[static_cast<size_t>(i)] = static_cast<char>((time >> (8 * i)) & 0xFF);
  r[5] = static_cast<char>((messung - 1) << 3);
  r[8] = static_cast<char>(0xB0);  // 12.00 V
  r[9] = 0x04;
  SMSetRecordChecksum(r, 24);
  return r;
}

// The record's length depends on the cell count and is stored in byte 0: four cells give 17 + 8 =
// 25. The cell voltages start at byte 15 as little-endian pairs in steps of 2 mV, so 1850 stands
// for 3.70 V. With four cells they end at byte 22.
Bytes LipoRecord(int cells, uint32_t time) {
  Bytes r(static_cast<size_t>(17 + 2 * cells), '\0');
  r[0] = static_cast<char>(r.size());
  for (int i = 0; i < 4; ++i) r[static_cast<size_t>(1 + i)] = static_cast<char>((time >> (8 * i)) & 0xFF);
  r[5] = static_cast<char>(cells);
  for (int i = 0; i < cells; ++i) {
    r[static_cast<size_t>(15 + 2 * i)] = static_cast<char>(1850 & 0xFF);  // 3.70 V
    r[static_cast<size_t>(16 + 2 * i)] = static_cast<char>(1850 >> 8);
  }
  SMSetRecordChecksum(r, r.size());
  return r;
}

// Plays the logger at the master side while the engine under test talks to the slave through the
// app. The test parameter is the device type, which picks the policy, the record format and the
// command lengths.
struct LoggerEndToEnd : ::testing::TestWithParam<int> {
  QuietHost host;
  PtyPair pty;
  std::unique_ptr<TQXApp> app;
  std::unique_ptr<TQXSMLoggerEngine> engine;
  std::vector<Bytes> memory;
  std::vector<Bytes> commands;
  // Bytes read from the program that do not yet make a whole command; they wait here for the next
  // Serve.
  Bytes pending;
  // Index of the record that goes out next; the one before it is what "w" repeats.
  size_t next = 0;

  uint8_t Type() const { return static_cast<uint8_t>(GetParam()); }
  void SetUp() override {
    ASSERT_FALSE(pty.name.empty());
    SetHost(&host);
    app = StartDeviceOnPty(Type(), pty.name);
    ASSERT_TRUE(app);
    engine = std::make_unique<TQXSMLoggerEngine>(Type() == kTypeUniLog ? MakeUniLogPolicy(ActiveSession()) : MakeLipoWatchPolicy(ActiveSession()));
    RegisterToolboxProtocol(Type(), engine.get());
    // Twelve records for either device. The UniLog ones form two measurements of six, each with
    // times from 0 to 5000; the LipoWatch ones run through from 0 to 11000 with no restart. The
    // data set counts checked at the end depend on this.
    for (int i = 0; i < 12; ++i)
      memory.push_back(Type() == kTypeUniLog ? UniLogRecord(i < 6 ? 1 : 2, 1000u * static_cast<uint32_t>(i % 6))
                                             : LipoRecord(4, 1000u * static_cast<uint32_t>(i)));
  }
  void TearDown() override {
    // The registry was given a bare pointer to the engine, so the entry must go before the engine
    // is destroyed.
    UnregisterToolboxProtocol(Type(), engine.get());
    engine.reset();
    StopDeviceOnPty(app);
    SetHost(nullptr);
  }
  // The answer to a 0xC0 frame tells the engine how much is stored. The UniLog block carries the
  // record count, 12, in byte 7. The LipoWatch block carries a byte total from byte 5, where each
  // record counts seven less than its size: 12 * (25 - 7) = 216.
  Bytes SettingsBlock() const {
    if (Type() == kTypeUniLog) {
      Bytes b(24, '\0');
      b[7] = static_cast<char>(memory.size());
      b[8] = 112;
      SMSetRecordChecksum(b, 24);
      return b;
    }
    uint32_t bytes = 0;
    for (const Bytes& m : memory) bytes += static_cast<uint32_t>(m.size()) - 7;
    Bytes b(23, '\0');
    b[0] = 23;
    for (int i = 0; i < 4; ++i) b[static_cast<size_t>(5 + i)] = static_cast<char>((bytes >> (8 * i)) & 0xFF);
    SMSetRecordChecksum(b, 23);
    return b;
  }
  // The logger: takes whole commands from what the program wrote and answers them.
  void Serve() {
    char buf[256];
    pollfd p{pty.master, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(pty.master, buf, sizeof buf);
      if (n <= 0) break;
      pending.append(buf, static_cast<size_t>(n));
    }
    while (!pending.empty()) {
      size_t len = 1;
      if (static_cast<uint8_t>(pending[0]) == 0xC0) {
        // The LipoWatch frame length depends on its third byte. Until that has arrived, 99 is
        // larger than what is pending, so the function returns and keeps the bytes.
        const size_t frame = Type() == kTypeUniLog ? 15 : (pending.size() > 2 ? static_cast<uint8_t>(pending[2]) + 4u : 99);
        if (pending.size() < frame) return;
        len = frame;
      } else if (pending[0] == 'r') {
        if (pending.size() < 2) return;
        len = 2;
      }
      const Bytes c = pending.substr(0, len);
      pending.erase(0, len);
      commands.push_back(c);
      Bytes answer;
      if (c == "T") answer = "F";
      else if (static_cast<uint8_t>(c[0]) == 0xC0) answer = SettingsBlock();
      else if (c == "rl") next = 0;
      // "rl" has just set next to 0, so it fetches the first record and "l" each following one.
      // Past the end the answer stays empty and nothing is sent.
      if (c == "rl" || c == "l") answer = next < memory.size() ? memory[next++] : Bytes();
      if (c == "w" && next > 0) answer = memory[next - 1];
      if (!answer.empty()) {
        ASSERT_TRUE(pty.Send(answer));
      }
    }
  }
};

}  // namespace

TEST_P(LoggerEndToEnd, ReadOutArrivesWholeThroughTheShippedDeviceFile) {
  engine->ButtonDatenspeicherAuslesenClick();
  const bool done = QTest::qWaitFor(
      [this] {
        // The logger is served from inside the wait condition, so it takes turns with the event
        // loop on one thread.
        Serve();
        return !engine->SessionActive();
      },
      20000);
  ASSERT_TRUE(done);
  EXPECT_EQ(engine->SessionState(), smStatusDone);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), Bytes("w")), 0);
  // "rl" fetches the first record and eleven "l" the others; the twelfth "l" is the one that meets
  // silence.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), Bytes("l")), static_cast<long>(memory.size()));
  TQXLogMemoryStream* s = ChannelStream(0);
  LogStream_DatensatzUpdate(*s);
  size_t records = 0, pos = 0;
  const int32_t cluster = CurrentDevice()->ClusterSize;
  while (pos < s->Daten.size()) {
    // Devices with a fixed cluster size store records of that size plus eight bytes; the others
    // put a little-endian length, which does not count itself, before each record.
    if (cluster > 0) {
      pos += static_cast<size_t>(cluster) + 8;
    } else {
      uint32_t n = 0;
      for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<uint8_t>(s->Daten[pos + static_cast<size_t>(i)]);
      pos += 4 + n;
    }
    ++records;
  }
  EXPECT_EQ(records, memory.size());
  EXPECT_EQ(s->DataSetCount(), Type() == kTypeUniLog ? 2 : 1);
  app->Receiver().PortGeschlossenClick(true);
}

// The values are device types. One that is not kTypeUniLog takes the LipoWatch branches, so
// another device would need its own in the fixture.
INSTANTIATE_TEST_SUITE_P(Loggers, LoggerEndToEnd, ::testing::Values(43, 98));
