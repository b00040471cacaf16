// The ELV ALM and the DPS supplies on a pseudo-terminal with their shipped device files: the
// toolbox protocols run over the program's real serial port against a device played at the far
// end. ALM: "k", the channel answer, "w", the data answer recorded on that channel, and the port
// closed after 5 s of silence. DPS: the status recorded while the output is on, the voltage
// following the steps, and a switch-on from the toolbox starting a data set.
#include "ALM_Protocol.h"
#include "AlmCodec.h"
#include "DPS_Protocol.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "PtyDevice.h"
#include "PtyPair.h"
#include "QXApp.h"
#include "Session.h"
#include "SysUtils.h"
#include "platform/QtHost.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTest>

namespace {

struct ElvQuietHost : TQtHost {
  int MessageBox(TMsgKind, const std::string&, const std::string&, int) override { return mrOk; }
};

struct ElvEndToEnd : ::testing::Test {
  ElvQuietHost host;
  PtyPair pty;
  std::unique_ptr<TQXApp> app;
  std::unique_ptr<IToolboxProtocol> protocol;
  Bytes pending;
  uint8_t type = 0;

  // The protocols take their timers from the host: it is set before they are made.
  void SetUp() override { SetHost(&host); }
  void Start(uint8_t t, std::unique_ptr<IToolboxProtocol> p) {
    ASSERT_FALSE(pty.name.empty());
    type = t;
    app = StartDeviceOnPty(t, pty.name);
    ASSERT_TRUE(app);
    protocol = std::move(p);
    RegisterToolboxProtocol(t, protocol.get());
    app->Receiver().PortOffenMitAufzeichnungClick(true);
    ASSERT_EQ(ActiveSession().State().PortStatus, 2);
  }
  void TearDown() override {
    if (protocol) UnregisterToolboxProtocol(type, protocol.get());
    protocol.reset();
    if (app) StopDeviceOnPty(app);
    SetHost(nullptr);
  }
  void Read() {
    char buf[256];
    pollfd p{pty.master, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(pty.master, buf, sizeof buf);
      if (n <= 0) break;
      pending.append(buf, static_cast<size_t>(n));
    }
  }
};

Bytes AlmData(int mv) { return "L" + Format("%.5d,%.5d,%.5d", {mv, 1000, 5}) + "\x03"; }

Bytes DpsStatus(int cv, bool on) {
  Bytes b("\xEB\x90", 2);
  b += static_cast<char>(cv >> 8);
  b += static_cast<char>(cv & 0xFF);
  b += Bytes("\x03\xE8\x12\x34\x08\x34\x07\xD0\x21\x00", 10);
  b += static_cast<char>(on ? 0x06 : 0x72);
  b += '\0';
  return b;
}

}  // namespace

TEST_F(ElvEndToEnd, AlmPollRecordsOnTheAnsweredChannelAndSilenceClosesThePort) {
  Start(86, std::make_unique<TQXAlmProtocol>(ActiveSession()));
  auto* alm = dynamic_cast<TQXAlmProtocol*>(protocol.get());
  std::vector<std::string> requests;
  auto serve = [&] {
    Read();
    for (size_t e; (e = pending.find('\x04')) != Bytes::npos;) {
      const std::string cmd = alm::Unframe(pending.substr(0, e + 1));
      pending.erase(0, e + 1);
      requests.push_back(cmd);
      if (cmd == "k") pty.Send("2\x03");
      if (cmd == "w") pty.Send(AlmData(4100));
    }
  };
  alm->SetPolling(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { serve(); return RecordCount(1) >= 1; }, 6000));
  EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 2), (std::vector<std::string>{"k", "w"}));
  EXPECT_EQ(RecordCount(0), 0u);
  // The charger stays silent: the port is closed 5 s after its last answer.
  ASSERT_TRUE(QTest::qWaitFor([&] { Read(); pending.clear(); return ActiveSession().State().PortStatus == 0; }, 8000));
  EXPECT_FALSE(alm->Polling());
}

TEST_F(ElvEndToEnd, DpsVoltageFollowsTheStepsAndASwitchOnStartsADataSet) {
  Start(81, std::make_unique<TQXDpsProtocol>(ActiveSession()));
  auto* dps = dynamic_cast<TQXDpsProtocol*>(protocol.get());
  int cv = 1200;
  bool on = true;
  std::vector<Bytes> commands;
  QElapsedTimer since;
  since.start();
  auto serve = [&] {
    Read();
    while (pending.size() >= 4) {
      const Bytes c = pending.substr(0, 4);
      pending.erase(0, 4);
      commands.push_back(c);
      const uint8_t a = static_cast<uint8_t>(c[2]), n = static_cast<uint8_t>(c[3]);
      if (a == 0xCC) cv -= n;
      if (a == 0x55) cv += n;
      if (a == 0xAA && n == 0x0C) on = !on;
    }
    if (since.elapsed() >= 100) {  // the supply reports ten times a second
      pty.Send(DpsStatus(cv, on));
      since.restart();
    }
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { serve(); return RecordCount(0) >= 1; }, 4000));
  dps->Inputs().VoltCv = 500;
  ASSERT_TRUE(dps->SetSpannung());
  ASSERT_TRUE(QTest::qWaitFor([&] { serve(); return !dps->Busy() && dps->Status().VoltCv == 500; }, 6000));
  EXPECT_EQ(cv, 500);
  EXPECT_EQ(commands.size(), 8u);
  // Off and on again from the toolbox: the next record starts a data set.
  dps->AusgangAnAus();
  ASSERT_TRUE(QTest::qWaitFor([&] { serve(); return !dps->Status().OutputOn(); }, 3000));
  const int sets = ActiveSession().Stream(0)->DataSetCount();
  dps->AusgangAnAus();
  ASSERT_TRUE(QTest::qWaitFor([&] { serve(); return ActiveSession().Stream(0)->DataSetCount() > sets; }, 4000));
}
