// PowerLog 6S: the sampling interval of the control reports on the time axis, bulk transfers as
// data sets, the report values with their signs, dropped chunks.
#include "Junsi_PowerLog_6S.h"
#include "GlobalUtils.h"
#include "JunsiTestSupport.h"
#include "Session.h"

#include <gtest/gtest.h>

using namespace junsi;

namespace {

using PowerLogFixture = JunsiFixture;

Bytes Measured(uint32_t current = 150, uint32_t volt = 1234, uint32_t capacity = 10) {
  Bytes r(65, '\0');
  r[1] = 0x3C;
  r[2] = 0x10;
  PutWord(r, 8, current);
  PutWord(r, 10, volt);
  PutLong(r, 12, capacity);
  const uint32_t cells[6] = {4000, 4010, 0, 4030, 0xFFFF, 4050};
  for (size_t n = 0; n < 6; ++n) PutWord(r, 16 + 2 * n, cells[n]);
  PutWord(r, 28, 12000);
  PutWord(r, 30, 0xFFF6);  // -1.0 °C
  PutWord(r, 38, 20000);
  PutWord(r, 40, 1500);
  return r;
}

Bytes StartWithInterval(uint32_t ms) {
  Bytes r = BulkStart();
  PutLong(r, 8, ms);
  return r;
}

}  // namespace

TEST_F(PowerLogFixture, BulkTransferIsADataSetDrawnWithItsInterval) {
  TQXReceiveHarness rx(147);
  rx.Feed(StartWithInterval(500));  // telegram counter 1
  EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  for (int i = 0; i < 3; ++i) rx.Feed(Measured());  // counters 2, 3, 4
  rx.Feed(BulkEnd());
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(port.showNewest, 1);
  // Showing the newest data set forms the data sets held back during the transfer.
  LogStream_DatensatzUpdate(ActiveSession(), *ActiveSession().Stream(0));
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "Monitoring");
  ASSERT_EQ(sets[0].records.size(), 5u) << "start, three values and the end report are recorded";
  const auto drawn = rx.Draw(sets[0]);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_DOUBLE_EQ(drawn[0][0], 1.0);
  EXPECT_DOUBLE_EQ(drawn[1][0], 1.5);
  EXPECT_DOUBLE_EQ(drawn[2][0], 2.0);
  EXPECT_EQ(rx.Draw(sets[0]), drawn);
  // Values: 10 mV voltage, two's-complement current and cells, power from both.
  const auto& v = drawn[0];
  ASSERT_EQ(v.size(), 18u);
  EXPECT_DOUBLE_EQ(v[1], 12.34);
  EXPECT_DOUBLE_EQ(v[2], 1.5);
  EXPECT_DOUBLE_EQ(v[3], 10);
  EXPECT_DOUBLE_EQ(v[4], 12000);
  EXPECT_DOUBLE_EQ(v[5], -1.0);
  EXPECT_DOUBLE_EQ(v[9], 20000);
  EXPECT_DOUBLE_EQ(v[10], 1500);
  EXPECT_DOUBLE_EQ(v[11], 4.0);
  EXPECT_DOUBLE_EQ(v[15], -0.001);
  EXPECT_NEAR(v[17], 18.51, 1e-9);
}

TEST_F(PowerLogFixture, ControlReportsSetTheIntervalAndSplit) {
  TQXJunsi_PowerLog_6S d;
  struct Case {
    Bytes report;
    int32_t interval;
  };
  Bytes kind07 = ControlReport(0x07, 0x20, 0x21);
  PutLong(kind07, 4, 250);
  const Case cases[] = {{StartWithInterval(500), 500}, {ControlReport(0x03, 0x20, 0x21), 500}, {kind07, 250},
                        {ControlReport(0x05, 0x20, 0x22), 1000}, {StartWithInterval(700), 700},
                        {ControlReport(0x05, 0x20, 0x24), 700}, {Measured(), 700}};
  for (const Case& c : cases) {
    d.KonvertierenNoGraphicDaten(c.report, 0);
    EXPECT_EQ(d.IntervalMs(), c.interval) << StrToHex(c.report.substr(0, 4));
  }
  // Kind 07h with 21h continues within two telegrams of the previous control report, else splits;
  // a start report always splits; measured reports never do.
  auto rec = [](const Bytes& r, uint32_t k) { return MakeStoredRecord(r, 0, k); };
  EXPECT_TRUE(d.DatensatzAenderung(rec(StartWithInterval(500), 10), false));
  EXPECT_FALSE(d.DatensatzAenderung(rec(kind07, 12), false));
  EXPECT_TRUE(d.DatensatzAenderung(rec(kind07, 15), false));
  EXPECT_TRUE(d.DatensatzAenderung(rec(StartWithInterval(500), 16), false));
  EXPECT_FALSE(d.DatensatzAenderung(rec(Measured(), 100), false));
  EXPECT_FALSE(d.DatensatzAenderung(rec(Measured(), 0), true));
}

TEST_F(PowerLogFixture, OnlyWholeReportsAreTaken) {
  TQXReceiveHarness rx(147);
  const Bytes good = Measured();
  for (const Bytes& b : {good.substr(1), good + good, Bytes(5000, '\0'), Bytes("$1;2\r\n")}) rx.Feed(b);
  Bytes numbered = good;
  numbered[0] = 0x01;
  rx.Feed(numbered);  // wrong report number
  Bytes big = good;
  big[1] = 0x41;
  rx.Feed(big);  // byte 1 above 40h
  EXPECT_TRUE(rx.Records(0).empty());
  rx.Feed(good);
  EXPECT_EQ(rx.Records(0).size(), 1u);
  TQXJunsi_PowerLog_6S driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {good, StartWithInterval(500), BulkEnd()}, 2000, 11);
}
