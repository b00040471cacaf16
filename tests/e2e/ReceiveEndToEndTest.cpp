// A Telemask device on a pseudo-terminal: telegrams written in arbitrary chunks travel through the
// serial layer, the receive path and evaluation into the channel streams.
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "LogStream.h"
#include "Messages.h"
#include "ProgramState.h"
#include "PtyPair.h"
#include "PtyDevice.h"
#include "QXApp.h"
#include "platform/QtHost.h"
#include "Session.h"
#include "SysUtils.h"

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Builds one telegram as the device sends it: channel, status, time and the values, each closed by
// a semicolon, then two hex digits of checksum and CR LF. The checksum is the XOR of every byte of
// the body, the "$" and the last ";" included. A body of just "$1;" would give 0x24 ^ 0x31 ^ 0x3B
// = 0x2E.
Bytes Telegram(int channel, int status, double time, const std::vector<int>& values) {
  std::string body = "$" + std::to_string(channel) + ";" + std::to_string(status) + ";" + FloatToStrDot(time) + ";";
  for (int v : values) body += std::to_string(v) + ";";
  unsigned sum = 0;
  for (unsigned char c : body) sum ^= c;
  return body + IntToHex(sum, 2) + "\r\n";
}

// Puts four bytes together, lowest first: 02 01 00 00 gives 258. The inner cast to uint8_t keeps a
// byte of 0x80 or more from being sign-extended over the higher ones. The caller must make sure
// that pos + 4 lies within the data.
uint32_t LE32(const Bytes& b, size_t pos) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[pos + i])) << (8 * i);
  return v;
}

// Splits the variable-length records of a channel.
std::vector<Bytes> Records(const Bytes& d) {
  std::vector<Bytes> out;
  size_t pos = 0;
  // Each record is a four-byte length n followed by n bytes, and n does not count the length
  // itself: with n = 10 at position 0 the next record starts at 14. Fewer than four bytes left
  // over end the loop.
  while (pos + 4 <= d.size()) {
    const uint32_t n = LE32(d, pos);
    out.push_back(d.substr(pos + 4, n));
    pos += 4 + n;
  }
  return out;
}

// Message boxes are kept instead of shown.
struct BoxHost : TQtHost {
  std::vector<std::string> boxes;
  // Answering OK at once keeps a modal dialog from blocking the test; the text stays in boxes for
  // later checks.
  int MessageBox(TMsgKind, const std::string& text, const std::string&, int) override {
    boxes.push_back(text);
    return mrOk;
  }
};

struct EndToEnd : ::testing::Test {
  BoxHost host;
  PtyPair pty;
  std::unique_ptr<TQXApp> app;

  void SetUp() override {
    // The name stays empty when openpty fails, so this stops the test before anything is set up on
    // a missing terminal.
    ASSERT_FALSE(pty.name.empty());
    SetHost(&host);
    // The session outlives a single test, so its state is put back to the defaults first.
    ActiveSession().State() = TQXState();
    RegisterCoreDevices();
    ActiveSession().CreateDevice(kTypeTelemask, "Telemask\\Beispiel Lader");
    TDevicePortSettings port;
    ASSERT_TRUE(LoadGeraeteIni(*ActiveSession().Device(), std::string(QX_DATA_DIR) + "/Geraete/Telemask/Beispiel Lader.ini", &port));
    ActiveSession().CreateStreams();
    for (int c = 0; c < 10; ++c) ActiveSession().Stream(c)->RecordEnabled = 1;
    app = std::make_unique<TQXApp>(ActiveSession(), std::make_shared<NoHidBackend>());
    port.BaudRate = 115200;
    app->Ports().ApplyDevicePortSettings(port);
    // The device file supplies the port settings, but the terminal's name is known only at run
    // time and has to be set here.
    app->Ports().SetSerialPortName(pty.name);
  }
  // The app goes first because it works on the session whose streams and device are freed next.
  // The host pointer is cleared last but before the fixture, which owns the host, is destroyed.
  void TearDown() override {
    app.reset();
    ActiveSession().FreeStreams();
    ActiveSession().FreeDevice();
    SetHost(nullptr);
  }
  // Runs the event loop until the stream holds at least n records or five seconds have passed. The
  // index is zero-based, so telegrams of channel 1 are found in stream 0. Extra records satisfy it
  // too, which is why the tests compare the exact count afterwards.
  bool WaitRecords(int channel, size_t n) {
    return QTest::qWaitFor([&] { return Records(ActiveSession().Stream(channel)->Daten).size() >= n; }, 5000);
  }
};

}  // namespace

TEST_F(EndToEnd, TelegramsInArbitraryChunksAreRecordedPerChannel) {
  app->Receiver().PortOffenMitAufzeichnungClick(true);
  ASSERT_EQ(ActiveSession().State().PortStatus, 2);
  Bytes stream;
  std::vector<Bytes> ch1, ch2;
  for (int i = 0; i < 6; ++i) {
    ch1.push_back(Telegram(1, 1, i, {12000 + i, 1500, i * 10, 250}));
    ch2.push_back(Telegram(2, 2, i, {11000, 900 + i}));  // channel 2 carries two values
    stream += ch1.back() + ch2.back();
  }
  stream += "$1;1;9;garbage\r\n";  // wrong checksum: dropped
  // Chunks of odd sizes, with pauses that let the port hand on partial telegrams.
  size_t pos = 0;
  // The break ends the inner loop after one write, so each size is used once: 159 bytes in seven
  // pieces. Only the sizes 5, 3 and 1 are followed by a pause; the loop below sends the rest in
  // pieces of 23.
  for (size_t step : {5, 17, 3, 40, 1, 64, 29}) {
    while (pos < stream.size()) {
      const size_t n = std::min(step, stream.size() - pos);
      ASSERT_TRUE(pty.Send(stream.substr(pos, n)));
      pos += n;
      if (step < 10) QTest::qWait(30);
      break;
    }
  }
  while (pos < stream.size()) {
    const size_t n = std::min<size_t>(23, stream.size() - pos);
    ASSERT_TRUE(pty.Send(stream.substr(pos, n)));
    pos += n;
    QTest::qWait(5);
  }
  ASSERT_TRUE(WaitRecords(0, 6));
  ASSERT_TRUE(WaitRecords(1, 6));
  ASSERT_TRUE(WaitRecords(1, 6));
  const auto r1 = Records(ActiveSession().Stream(0)->Daten);
  const auto r2 = Records(ActiveSession().Stream(1)->Daten);
  // Seven telegrams went out for channel 1, but the one with the wrong checksum must not add a
  // record.
  ASSERT_EQ(r1.size(), 6u);
  ASSERT_EQ(r2.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    // A record holds the telegram unchanged, then four zero bytes, then the counter as a
    // little-endian number. For a telegram of 28 bytes the zeros are at 28 to 31 and the counter
    // starts at 32.
    EXPECT_EQ(r1[i].substr(0, ch1[i].size()), ch1[i]);
    EXPECT_EQ(r1[i].substr(ch1[i].size(), 4), Bytes(4, '\0'));
    EXPECT_EQ(LE32(r1[i], ch1[i].size() + 4), i + 1);  // counters 1, 2, 3 ...
    EXPECT_EQ(LE32(r2[i], ch2[i].size() + 4), i + 1);
  }
  // The data sets follow the records as they arrive.
  EXPECT_GE(ActiveSession().Stream(0)->DataSetCount(), 1);
  app->Receiver().PortGeschlossenClick(true);
  EXPECT_EQ(ActiveSession().State().PortStatus, 0);
  // Closed: nothing more is recorded.
  ASSERT_TRUE(pty.Send(ch1[0]));
  QTest::qWait(100);
  EXPECT_EQ(Records(ActiveSession().Stream(0)->Daten).size(), 6u);
}

TEST_F(EndToEnd, ReopeningWithoutRecordingRestartsTheCounters) {
  app->Receiver().PortOffenKeineAufzeichnungClick(true);
  ASSERT_TRUE(pty.Send(Telegram(1, 1, 0, {1, 2, 3, 4})));
  // The counter starts at 1 and moves to 2 with the first telegram, even though nothing is stored
  // in this mode.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveSession().Stream(0)->TelegramCounter == 2; }, 5000));
  EXPECT_TRUE(ActiveSession().Stream(0)->Daten.empty());  // open without recording stores nothing
  app->Receiver().PortOffenMitAufzeichnungClick(true);
  ASSERT_TRUE(pty.Send(Telegram(1, 1, 1, {1, 2, 3, 4})));
  ASSERT_TRUE(WaitRecords(0, 1));
  const auto r = Records(ActiveSession().Stream(0)->Daten);
  // The counter is the last four bytes of the record, so it can be read from the end without
  // knowing the telegram's length.
  EXPECT_EQ(LE32(r[0], r[0].size() - 4), 2u);  // 1 -> 2 keeps the counter
  app->Receiver().PortOffenKeineAufzeichnungClick(true);
  // Going back to open without recording is what sets the counter to 1 again.
  EXPECT_EQ(ActiveSession().Stream(0)->TelegramCounter, 1);
}

TEST_F(EndToEnd, UnpluggedDeviceClosesThePortOnceAndKeepsEveryRecord) {
  app->Receiver().PortOffenMitAufzeichnungClick(true);
  ASSERT_EQ(ActiveSession().State().PortStatus, 2);
  std::vector<Bytes> sent;
  for (int i = 0; i < 20; ++i) {
    sent.push_back(Telegram(1, 1, i, {12000 + i, 1500, i, 250}));
    ASSERT_TRUE(pty.Send(sent.back()));
  }
  // The device goes away mid-recording. (Bytes the port has not read yet would go with the
  // terminal, so the unplug waits for them.)
  ASSERT_TRUE(WaitRecords(0, sent.size()));
  pty.CloseMaster();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveSession().State().PortStatus == 0; }, kPtyWaitMs));
  QTest::qWait(200);  // room for late reports of the same loss

  EXPECT_FALSE(app->SerialPort().Active());
  // Exactly one box, even after the extra wait: further reports of the same loss must not open
  // another. It has to name the port.
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].find(IDS(205)), std::string::npos);
  EXPECT_NE(host.boxes[0].find(pty.name), std::string::npos);
  const TReceiveStatus& st = app->Receiver().Status();
  EXPECT_EQ(st.PortImage, imgPortClosed);
  EXPECT_EQ(st.PortButtons, TPortButton::Geschlossen);
  EXPECT_NE(st.Message.find(pty.name), std::string::npos);
  EXPECT_EQ(ActiveSession().State().PortFehlerText, IDS(206));

  const auto records = Records(ActiveSession().Stream(0)->Daten);
  ASSERT_EQ(records.size(), sent.size());
  // Only the front of each record is compared, since the zero bytes and the counter follow the
  // telegram.
  for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(records[i].substr(0, sent[i].size()), sent[i]) << i;
  EXPECT_TRUE(ActiveSession().Stream(0)->Info.DataModified);
  EXPECT_GE(ActiveSession().Stream(0)->DataSetCount(), 1);
}
