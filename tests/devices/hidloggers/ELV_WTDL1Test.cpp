// WTDL1 on the fake HID device through the real receiver: command frames, answers into the
// toolbox, the read-out of data pages into timed records, time-out, bad reports.
#include "DateTime.h"
#include "DeviceServices.h"
#include "ELV_WTDL1.h"
#include "ELV_WTDL1_Protocol.h"
#include "FakeHidDevice.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Bytes Report64(std::initializer_list<int> head) {
  Bytes r(64, '\0');
  size_t i = 0;
  for (int b : head) r[i++] = static_cast<char>(b);
  return r;
}
Bytes Answer(int kind, std::initializer_list<int> data) {
  Bytes r = Report64({0x02, static_cast<int>(data.size()) + 1, kind});
  size_t i = 3;
  for (int b : data) r[i++] = static_cast<char>(b);
  return r;
}
// A data page of 12.03.2011 10:15 whose measurements have the time differences given (25.5 °C).
Bytes Page(std::initializer_list<int> diffs) {
  Bytes r = Report64({0x02, 0x3E, 0x15, 0x10, 0x12, 0x03, 0x11});
  size_t at = 7;
  for (int d : diffs) {
    r[at] = static_cast<char>(d & 0xFF);
    r[at + 1] = static_cast<char>(0x80 | ((d >> 8) & 0x0F));
    r[at + 2] = 0x19;
    at += 3;
  }
  return r;
}

struct WTDL1Fixture : ReportingLogFixture {
  TFakeHost host;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeHidDevice> dev;
  TQXWTDL1Toolbox* tb = nullptr;
  std::unique_ptr<TQXWTDL1Toolbox> owned;
  void SetUp() override {
    ReportingLogFixture::SetUp();
    SetHost(&host);
    rx = std::make_unique<TQXReceiveHarness>(113);
    dev = std::make_unique<TFakeHidDevice>(host, [this](const Bytes& c) { rx->Feed(c); });
    SetToolboxPort(dev.get());
    owned = std::make_unique<TQXWTDL1Toolbox>(ActiveSession());
    tb = owned.get();
    RegisterToolboxProtocol(113, tb);
  }
  void TearDown() override {
    UnregisterToolboxProtocol(113, tb);
    SetToolboxPort(nullptr);
    rx.reset();
    owned.reset();
    dev.reset();
    ActiveSession().State().AnzeigeUnterdruecken = false;
    SetHost(nullptr);
    ReportingLogFixture::TearDown();
  }
};

}  // namespace

TEST(WTDL1, TemperaturesAndStatusTexts) {
  struct Case {
    uint8_t b, c;
    double want;
  };
  const Case cases[] = {{0x80, 0x19, 25.5}, {0x80, 0xFF, -0.5}, {0x00, 0xFE, -2.0}, {0xF0, 75, 75.9375}, {0x00, 76, -180}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(WTDL1Temperature(c.b, c.c), c.want) << int(c.c);
  EXPECT_STREQ(WTDL1StatusText(22), "Set RTC-Periode OK");
  EXPECT_STREQ(WTDL1StatusText(14), "");
}

TEST_F(WTDL1Fixture, ClockFrameIsWrittenAsNumberedReport) {
  host.now = EncodeDateTime(2013, 4, 5, 14, 7, 33);
  dev->script = [](const Bytes&) { return TFakeSerialPeer::Answers{{Answer(0xA2, {22})}}; };
  tb->Send(TQXWTDL1Toolbox::kSetClock);
  ASSERT_EQ(dev->reports.size(), 1u);
  EXPECT_EQ(dev->reports[0], Bytes("\x01\x06\xF1\x07\x14\x05\x04\x13\x00\x00\x00", 11));
  EXPECT_EQ(dev->serialWrites, 0);
  host.Advance(10);
  ASSERT_EQ(tb->view.status.size(), 1u);
  EXPECT_EQ(tb->view.status[0], "Set RTC-Periode OK");
  host.Advance(3000);
  EXPECT_EQ(ActiveSession().State().PortStatus, 2) << "the answer stopped the time-out";
}

TEST_F(WTDL1Fixture, ReadOutRecordsTimedMeasurements) {
  dev->script = [](const Bytes& w) {
    using A = TFakeSerialPeer::Answers;
    if (w.size() < 4 || static_cast<uint8_t>(w[2]) != 0xF2) return A{};
    switch (w[3]) {
      case 0x01: return A{{Answer(0xA1, {0x12})}};
      case 0x09: return A{{Answer(0xA3, {0x33, 0x07, 0x14, 0x05, 0x04, 0x13})}};
      case 0x08: return A{{Answer(0xA4, {0x02, 0x00})}};  // one minute
      case 0x03: return A{{Page({5, 6, 7, 0xFFF})}, {Page({8})}, {Answer(0xA2, {1})}};
      default: return A{};
    }
  };
  tb->Send(TQXWTDL1Toolbox::kReadOut);
  EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  host.Advance(50);
  ASSERT_EQ(dev->reports.size(), 4u);
  EXPECT_EQ(dev->reports[3].substr(0, 5), Bytes("\x01\x03\xF2\x03\xFC", 5));
  EXPECT_EQ(tb->view.firmware, "1.20");
  EXPECT_EQ(tb->view.time, "05.04.2013 14:07:33");
  EXPECT_EQ(tb->view.period, "1min Modus");
  EXPECT_EQ(rx->Driver<TQXELV_WTDL1>().StepSeconds(), 60);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken) << "status 1 ends the read-out";
  EXPECT_EQ(dev->showNewest, 1);
  EXPECT_TRUE(tb->view.sendEnabled);
  // The first measurement of the read-out is dropped; 6, 7, 0xFFF and the next page's 8 remain.
  LogStream_DatensatzUpdate(ActiveSession(), *ActiveSession().Stream(0));
  const auto sets = rx->DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "Temperatur Messung");
  const auto drawn = rx->Draw(sets[0]);
  ASSERT_EQ(drawn.size(), 4u);
  const TDateTime page = EncodeDateTime(2011, 3, 12, 10, 15);
  EXPECT_NEAR(drawn[0][0], page + 6 / 1440.0, 1e-9);
  EXPECT_NEAR(drawn[2][0], page + 0xFFF / 1440.0, 1e-9);
  EXPECT_NEAR(drawn[3][0], page + 8 / 1440.0, 1e-9);
  EXPECT_DOUBLE_EQ(drawn[0][1], 25.5);
  EXPECT_EQ(rx->Draw(sets[0]), drawn);

  // "Lesen" asks for the information only and enables the button at once.
  dev->reports.clear();
  tb->Read();
  EXPECT_EQ(dev->reports.size(), 3u);
  EXPECT_TRUE(tb->view.sendEnabled);
}

TEST_F(WTDL1Fixture, SecondModesWithoutAnIntervalAndTimeOut) {
  // No interval answer yet: the step is unknown, measurements are not timed nor recorded.
  dev->script = [](const Bytes& w) {
    using A = TFakeSerialPeer::Answers;
    if (w.size() >= 4 && w[3] == 0x02) return A{{Page({1, 2, 3})}};
    return A{};
  };
  ActiveSession().State().AnzeigeUnterdruecken = true;
  tb->Send(TQXWTDL1Toolbox::kDumpFlash);
  host.Advance(50);
  EXPECT_TRUE(rx->Records(0).empty());
  // The page stopped the time-out; a command without answer runs into it.
  EXPECT_EQ(ActiveSession().State().PortStatus, 2);
  tb->Send(TQXWTDL1Toolbox::kAbort);
  host.Advance(TQXWTDL1Toolbox::kTimeoutMs);
  ASSERT_FALSE(tb->view.status.empty());
  EXPECT_EQ(tb->view.status.back(), "Timeout - Gerät nicht bereit / Device not ready");
  EXPECT_EQ(ActiveSession().State().PortStatus, 0);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken) << "the time-out does not leave the displays held back";
}

TEST_F(WTDL1Fixture, ConfirmationsAndBadReports) {
  host.answers.push_back(mrCancel);
  tb->Send(TQXWTDL1Toolbox::kErase);
  EXPECT_TRUE(dev->reports.empty()) << "cancelled";
  host.answers.push_back(mrOk);
  tb->Send(TQXWTDL1Toolbox::kTenSeconds);
  ASSERT_EQ(dev->reports.size(), 1u);
  EXPECT_EQ(dev->reports[0].substr(0, 5), Bytes("\x01\x03\xF3\x0A\xF5", 5));

  std::mt19937 rng(17);
  for (int i = 0; i < 500; ++i) {
    Bytes r(i % 3 == 0 ? 64 : rng() % 200, '\0');
    for (auto& c : r) c = static_cast<char>(rng() & 0xFF);
    rx->Feed(r);
  }
  EXPECT_TRUE(rx->Rest().empty());
  TQXELV_WTDL1 driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {"$;40614.43;25.500;\r\n"}, 1000, 3);
}

// The window released during a read-out that waits for its end: the display is given back,
// sending is possible, and no time-out closes the port later.
TEST_F(WTDL1Fixture, ReleaseEndsAWaitingReadOut) {
  tb->Send(TQXWTDL1Toolbox::kReadOut);
  ASSERT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  ASSERT_FALSE(tb->view.sendEnabled);
  const int port = ActiveSession().State().PortStatus;
  const size_t lines = tb->view.status.size();
  tb->Release();
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_TRUE(tb->view.sendEnabled);
  host.Advance(2 * TQXWTDL1Toolbox::kTimeoutMs);
  EXPECT_EQ(tb->view.status.size(), lines) << "a time-out ran after the release";
  EXPECT_EQ(ActiveSession().State().PortStatus, port);
}

// A logger that answers an information request with a status report still gets the transfer; a
// transfer the logger ends with any status forms its data set and gives the display back.
TEST_F(WTDL1Fixture, EveryStatusEndingATransferFormsItsDataSet) {
  struct Case {
    int infoStatus;  // status answering the request F2h 09h (0: the time)
    int endStatus;
  };
  for (const Case c : {Case{3, 1}, Case{0, 8}, Case{0, 9}, Case{0, 10}, Case{5, 8}}) {
    SCOPED_TRACE(std::to_string(c.infoStatus) + " " + std::to_string(c.endStatus));
    TearDown();
    SetUp();
    dev->script = [c](const Bytes& w) {
      using A = TFakeSerialPeer::Answers;
      if (w.size() < 4 || static_cast<uint8_t>(w[2]) != 0xF2) return A{};
      switch (w[3]) {
        case 0x01: return A{{Answer(0xA1, {0x12})}};
        case 0x09:
          return c.infoStatus ? A{{Answer(0xA2, {c.infoStatus})}} : A{{Answer(0xA3, {0x33, 0x07, 0x14, 0x05, 0x04, 0x13})}};
        case 0x08: return A{{Answer(0xA4, {0x02, 0x00})}};
        case 0x03: return A{{Page({5, 6, 7})}, {Answer(0xA2, {c.endStatus})}};
        default: return A{};
      }
    };
    tb->Send(TQXWTDL1Toolbox::kReadOut);
    host.Advance(50);
    ASSERT_EQ(dev->reports.size(), 4u) << "the transfer was not asked for";
    EXPECT_EQ(dev->reports[3].substr(0, 4), Bytes("\x01\x03\xF2\x03", 4));
    EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
    EXPECT_TRUE(tb->view.sendEnabled);
    EXPECT_EQ(tb->view.action, "-");
    EXPECT_EQ(dev->showNewest, 1) << "no data set was formed";
    ASSERT_FALSE(tb->view.status.empty());
    EXPECT_EQ(tb->view.status.back(), WTDL1StatusText(c.endStatus));
    LogStream_DatensatzUpdate(ActiveSession(), *ActiveSession().Stream(0));
    const auto sets = rx->DataSets(0);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(rx->Draw(sets[0]).size(), 2u);
    host.Advance(3 * TQXWTDL1Toolbox::kTimeoutMs);
    EXPECT_EQ(ActiveSession().State().PortStatus, 2) << "a time-out ran after the end";
  }
}

// A read-out whose logger falls silent without its closing status: when its pages came, the
// silence ends the transfer, the status names how many records came, they form the data set and
// the port is closed; a logger that answers the transfer request with nothing is not ready.
TEST_F(WTDL1Fixture, ATransferEndingInSilenceSaysHowManyRecordsCame) {
  struct Case {
    const char* name;
    std::vector<Bytes> pages;  // the logger's answer to the transfer request
    std::string status;
    size_t records;
  };
  const Case cases[] = {
      {"pages, then silence",
       {Page({5, 6, 7, 0xFFF}), Page({8, 9})},
       "Datenübertragung beendet - 5 Messwerte empfangen",
       5},
      {"empty pages, then silence", {Page({})}, "Datenübertragung beendet - 0 Messwerte empfangen", 0},
      {"silence", {}, "Timeout - Gerät nicht bereit / Device not ready", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    dev->script = [&c](const Bytes& w) {
      using A = TFakeSerialPeer::Answers;
      if (w.size() < 4 || static_cast<uint8_t>(w[2]) != 0xF2) return A{};
      switch (w[3]) {
        case 0x01: return A{{Answer(0xA1, {0x12})}};
        case 0x09: return A{{Answer(0xA3, {0x33, 0x07, 0x14, 0x05, 0x04, 0x13})}};
        case 0x08: return A{{Answer(0xA4, {0x02, 0x00})}};
        case 0x03: {
          A pages;
          for (const Bytes& p : c.pages) pages.push_back({p});
          return pages;
        }
        default: return A{};
      }
    };
    tb->Send(TQXWTDL1Toolbox::kReadOut);
    host.Advance(50);
    ASSERT_EQ(dev->reports.size(), 4u) << "the transfer was not asked for";
    ASSERT_EQ(ActiveSession().State().PortStatus, 2);
    ASSERT_TRUE(tb->view.status.empty()) << tb->view.status.back();
    host.Advance(TQXWTDL1Toolbox::kTimeoutMs);
    ASSERT_FALSE(tb->view.status.empty());
    EXPECT_EQ(tb->view.status.back(), c.status);
    EXPECT_EQ(ActiveSession().State().PortStatus, 0) << "the port stays open";
    EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
    EXPECT_TRUE(tb->view.sendEnabled);
    EXPECT_EQ(tb->view.action, "-");
    EXPECT_EQ(rx->Records(0).size(), c.records);
    if (c.records == 0) continue;
    EXPECT_EQ(dev->showNewest, 1) << "no data set was formed";
    LogStream_DatensatzUpdate(ActiveSession(), *ActiveSession().Stream(0));
    const auto sets = rx->DataSets(0);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(rx->Draw(sets[0]).size(), c.records);
  }
}
