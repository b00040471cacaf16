// The e-Station BC6/BC8DX, MaxPro, Vislero, Orbit, LLS, OverLoader and MuchMore drivers on a
// pseudo-terminal with their shipped device files: the port opens with the file's settings, the
// telegrams arrive as the port cuts them and every one is recorded; cut, garbage and oversized
// input afterwards neither stops reception nor grows the buffers. Waits are bounded.
#include "AllDevices.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "FakePorts.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LogStream.h"
#include "PortAdapters.h"
#include "ProgramState.h"
#include "PtyPair.h"
#include "QxrFile.h"
#include "Receiver.h"
#include "SysUtils.h"
#include "ReceiveRolesStub.h"
#include "Session.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace {

// Runs each driver in the table from end to end: bytes written to one side of a pseudo-terminal
// reach the serial port class, which passes clusters to the receiver, which evaluates telegrams
// and records them in the session's channel streams. Small builders make the telegrams, a table
// pairs each device code with its chunks and the records they must yield, and counting helpers
// read the streams back. Device, streams and port status belong to the shared active session, so a
// case sets them up before the port opens and the fixture gives them back afterwards.
Bytes Pair(int v) { return Bytes{static_cast<char>(0x80 + v / 100), static_cast<char>(0x80 + v % 100)}; }

// Filled with 0x80, which is zero in the form Pair writes, so just the bytes that differ need
// setting. The braces have to stay the first and last byte.
Bytes Bc6() {
  Bytes b(76, static_cast<char>(0x80));
  b.front() = '{';
  b.back() = '}';
  b[8] = static_cast<char>(0x81);
  b[23] = static_cast<char>(0x82);
  b[24] = static_cast<char>(0x81);
  b.replace(33, 2, Pair(122));
  // Pair splits a value into hundreds and rest and raises both by 0x80: 1234 becomes 12 and 34, so
  // 0x8C and 0xA2. Two bytes replace two, which keeps the length at 76.
  b.replace(35, 2, Pair(1234));
  return b;
}
Bytes Bc8(bool two) {
  Bytes b(112, static_cast<char>(0x80));
  b.front() = '{';
  b.back() = '}';
  b[1] = static_cast<char>(0x82);
  b[2] = static_cast<char>(0x81);
  b.replace(11, 2, Pair(150));
  // With this byte raised, one telegram counts for two records: code 93 sends one of each kind and
  // expects 3.
  if (two) b[55] = static_cast<char>(0x81);
  return b;
}
Bytes Lls(const char* mode) {
  return std::string("mode:") + mode + "\r\nU 1:4.012 V\r\nU 2:4.000 V\r\ncapacity 80%\r\nall cells\r\n\r\n";
}
const Bytes kOverLoader = "1;01;1;5;000120;12600;12700;12800;02000;001500;+0253C;13800;031;0125;\r\n";

struct PtyCase {
  uint8_t code;
  std::vector<Bytes> chunks;  // each sent by itself
  size_t records;             // over all channels
};

std::vector<PtyCase> Cases() {
  std::vector<PtyCase> v;
  for (uint8_t c : {46, 78, 94, 95, 103, 104, 109, 110, 124, 125, 126, 133, 134, 135, 139, 148, 150, 158})
    v.push_back({c, {Bc6(), Bc6(), Bc6()}, 3});
  v.push_back({93, {Bc8(true), Bc8(false)}, 3});
  for (uint8_t c : {127, 156, 157, 169, 170}) v.push_back({c, {Bc8(false), Bc8(false)}, 2});
  v.push_back({83, {"%23,4,0,0.0*\n", "$16.80,2.00,12.600,25.0,1:02:03,1.234,4.010,4.020,4.030,4.040,4.050,0.000*\n"}, 2});
  v.push_back({114, {"%S02,4,3,0*\n", "%D,0000,2.00,12.600,25.0,01:02:03,1234,4.010,4.020,4.030,0.000,0.000,0.000*\n"}, 2});
  // Three chunks but two records: a chunk may be evaluated and still add nothing to the streams.
  v.push_back({72, {"%23,3,4,2200,2.2*\n", "$12.00,2.00,12.50,25.0,01:02:03,1.234*\n", "$12.00,2.00,12.50,25.0,01:02:04,1.234*\n"}, 2});
  v.push_back({8, {"#N00010 12000 +1500\r\n", "#N00011 12000 +1500\r\n"}, 2});
  v.push_back({9, {"#N00010 12000 1500\r\n", "#N00011 12000 +1500\r\n"}, 2});
  v.push_back({52, {Lls("Laden"), Lls("Laden")}, 2});
  v.push_back({53, {Lls("Laden"), Lls("Laden")}, 2});
  v.push_back({68, {kOverLoader, kOverLoader}, 2});
  v.push_back({69, {kOverLoader}, 1});
  v.push_back({84, {"SC\x01", "TD{|}\x01\x02\x03", "TD{|}\x01\x02\x04"}, 2});
  return v;
}

// Records over all channels: fixed-size records, or each behind its 4-byte length.
size_t CountRecords(const TQXDevice& dev) {
  size_t n = 0;
  for (int c = 0; c < kChannelCount; ++c) {
    const Bytes& d = ActiveSession().Stream(c)->Daten;
    if (dev.ClusterSize > 0) {
      n += d.size() / static_cast<size_t>(dev.ClusterSize + dev.ClusterErweiterung + 8);
      continue;
    }
    // Stops when fewer than 4 bytes are left, so a length is never read past the end. A last
    // record that is cut short still counts.
    for (size_t pos = 0; pos + 4 <= d.size(); ++n) {
      uint32_t len = 0;
      // Lowest byte first: 0A 00 00 00 gives 10, and the next record then starts 14 bytes further
      // on, because the length leaves out its own 4 bytes.
      for (int i = 3; i >= 0; --i) len = (len << 8) | static_cast<uint8_t>(d[pos + static_cast<size_t>(i)]);
      pos += 4 + len;
    }
  }
  return n;
}

size_t RecordBytes() {
  size_t n = 0;
  for (int c = 0; c < kChannelCount; ++c)
    if (const TQXLogMemoryStream* s = ActiveSession().Stream(c)) n += s->Daten.size();
  return n;
}

struct PtyRun : ::testing::TestWithParam<PtyCase> {
  // Also runs when an ASSERT ends the test early, so the next device code never meets this one's
  // streams, device or port status.
  void TearDown() override {
    ActiveSession().FreeStreams();
    ActiveSession().FreeDevice();
    ActiveSession().State().PortStatus = 0;
  }
};

TEST_P(PtyRun, RecordsEveryTelegramAndSurvivesBadBytes) {
  const PtyCase& r = GetParam();
  PtyPair pty;
  ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  RegisterAllDevices();
  ActiveSession().CreateDevice(r.code, DeviceTypeToName(r.code));
  TQXDevice* dev = ActiveSession().Device();
  ASSERT_NE(dev, nullptr);
  TDevicePortSettings ps;
  const std::string ini = std::string(QX_SOURCE_DIR) + "/data/Geraete/" + DeviceTypeToName(r.code) + ".ini";
  ASSERT_TRUE(LoadGeraeteIni(*dev, ini, &ps)) << ini;
  // Holds for every device in the table; a new case whose file names another rate would fail here.
  EXPECT_EQ(ps.BaudRate, 9600);

  ActiveSession().CreateStreams();
  for (int c = 0; c < kChannelCount; ++c) {
    ActiveSession().Stream(c)->RecordEnabled = 1;
    LogStream_WriteHeader(*ActiveSession().Stream(c), ActiveSession().Device(), "pty", TQXPortSettings());
  }
  TSerialPortNG port;
  TSerialPortAdapter serial(port);
  serial.PortName_ = pty.name;
  serial.Settings = ps;
  NullHid hid;
  TReceiveRolesStub hooks;
  TQXReceiver rx{ActiveSession(), serial, hid, hooks};
  rx.ResetTelegramCounters();
  ActiveSession().State().PortStatus = 2;
  size_t evaluated = 0;
  // Counts before forwarding, so the waits below also end for telegrams that produce no record.
  rx.Auswertung = [&](const Bytes& t, uint8_t mode) {
    ++evaluated;
    return rx.DatenempfangAuswertung(t, mode);
  };
  // Connected before the port is opened, so that no early cluster goes unheard.
  QObject::connect(&port, &TSerialPortNG::RxCluster,
                   [&](const TRxDataCluster& c) { rx.OnRxCluster(c.Data, c.Error); });
  serial.SetActive(true);
  ASSERT_TRUE(port.Active()) << port.LastError().Msg;

  // Each chunk alone, the next once the previous was evaluated.
  for (const Bytes& chunk : r.chunks) {
    const size_t before = evaluated;
    ASSERT_TRUE(pty.Send(chunk));
    // The wait runs the event loop, without which the port could not deliver anything.
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluated > before; }, kPtyWaitMs)) << StrToHex(chunk);
  }
  // Taken before the junk, which may add records of its own.
  const size_t records = CountRecords(*dev);
  EXPECT_EQ(records, r.records) << int(r.code);

  // Garbage, cut and oversized input: nothing crashes or hangs, the buffers stay bounded.
  std::mt19937 rng(r.code);
  for (int i = 0; i < 20; ++i) {
    Bytes junk(rng() % 3000, '\0');
    for (auto& c : junk) c = static_cast<char>(rng() & 0xFF);
    // Rounds 0, 4, 8, 12 and 16 send the first half of a good telegram instead, for example 38 of
    // 76 bytes.
    if (i % 4 == 0) junk = r.chunks.back().substr(0, r.chunks.back().size() / 2);
    pty.Send(junk);
    QTest::qWait(5);
  }
  pty.Send(Bytes(70000, 'x'));
  QTest::qWait(300);
  EXPECT_LE(dev->RestBuffer.size(), kMaxRestBuffer);
  // The junk comes to roughly 115,000 bytes, so this limit leaves ample room for record overhead
  // but catches data being stored over and over.
  EXPECT_LT(RecordBytes(), 2u * 1024 * 1024);
  // Reception goes on: good telegrams after the junk are recorded again.
  const size_t before = CountRecords(*dev);
  // The first good chunk may still be joined to leftover junk, so all go out twice and just a rise
  // in the count is required.
  for (int round = 0; round < 2; ++round)
    for (const Bytes& chunk : r.chunks) {
      const size_t n = evaluated;
      pty.Send(chunk);
      static_cast<void>(QTest::qWaitFor([&] { return evaluated > n; }, kPtyWaitMs));  // counted below
    }
  EXPECT_GT(CountRecords(*dev), before);
  serial.SetActive(false);
}

// The code becomes the test name, and names must be unique, so a device code may appear once in
// the table.
INSTANTIATE_TEST_SUITE_P(ShippedDeviceFiles, PtyRun, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

}  // namespace
