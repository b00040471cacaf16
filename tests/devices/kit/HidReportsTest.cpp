// USB HID report shape from the device file, report writes through the toolbox port, the
// Junsi numbers and the bulk transfer's ends.
#include "BulkTransfer.h"
#include "DeviceRoot.h"
#include "FakeHidDevice.h"
#include "HidReports.h"
#include "IniFile.h"
#include "Junsi.h"
#include "ProgramState.h"
#include "Session.h"

#include <gtest/gtest.h>

// Checks how HID reports are shaped, accepted and written, how Junsi bytes become signed numbers,
// and when a bulk transfer ends. The shape comes from an in-memory ini file; writes and transfers
// run against a fake device on a fake host. A write needs both a toolbox port and a port status of
// 1, so those tests set up host, device and port in that order and undo it at the end, because
// session and port outlive the local fakes.
TEST(HidReports, ShapeFromTheDeviceFileChecksEveryReport) {
  TMemIniFile ini;
  ini.WriteInteger("USB Schnittstelle", "ReportLength", 64);
  ini.WriteBool("USB Schnittstelle", "NumberedReports", true);
  ini.WriteInteger("USB Schnittstelle", "ReportNumberIn", 2);
  ini.WriteInteger("USB Schnittstelle", "ReportNumberOut", 1);
  ini.WriteInteger("USB Schnittstelle", "ReportLengthOut", 11);
  const TQXHidReportShape s = TQXHidReportShape::FromIni(ini, TQXHidReportShape());
  EXPECT_EQ(s.length, 64u);
  EXPECT_TRUE(s.Accepts(Bytes("\x02") + Bytes(63, 'a')));
  EXPECT_FALSE(s.Accepts(Bytes(64, '\0')));                       // no 00h prefix on a numbered device
  EXPECT_FALSE(s.Accepts(Bytes("\x02") + Bytes(64, 'a')));        // too long
  EXPECT_FALSE(s.Accepts(""));
  // The report number goes first, then the data, then 00h up to the output length: 1 + 2 + 8 = 11
  // bytes. Longer data is cut to the same length, and empty data makes no report at all.
  const Bytes out = s.OutputReport("\xF1\x01");
  EXPECT_EQ(out, Bytes("\x01\xF1\x01\x00\x00\x00\x00\x00\x00\x00\x00", 11));
  EXPECT_EQ(s.OutputReport(Bytes(100, 'x')).size(), 11u);
  EXPECT_TRUE(s.OutputReport("").empty());

  // Not numbered: numbers are 00h whatever the file says; absurd lengths keep the default.
  TMemIniFile plain;
  plain.WriteInteger("USB Schnittstelle", "ReportLength", 100000);
  plain.WriteInteger("USB Schnittstelle", "ReportNumberIn", 5);
  const TQXHidReportShape p = TQXHidReportShape::FromIni(plain, TQXHidReportShape());
  EXPECT_EQ(p.length, 65u);
  EXPECT_EQ(p.outLength, 65u);
  EXPECT_EQ(p.numberIn, 0);
  EXPECT_TRUE(p.Accepts(Bytes(65, '\0')));
}

TEST(HidReports, WritesGoThroughTheToolboxPortOnlyWhenItIsOpen) {
  TFakeHost host;
  SetHost(&host);
  TFakeHidDevice dev(host, [](const Bytes&) {});
  TQXHidReportShape shape;
  shape.outLength = 9;
  EXPECT_FALSE(WriteHidReport(shape, "\x13")) << "no port";
  SetToolboxPort(&dev);
  ActiveSession().State().PortStatus = 0;
  EXPECT_FALSE(WriteHidReport(shape, "\x13")) << "port closed";
  ActiveSession().State().PortStatus = 1;
  EXPECT_TRUE(WriteHidReport(shape, "\x13"));
  // The two refused writes must have left nothing behind; the assert also guards the index below.
  ASSERT_EQ(dev.reports.size(), 1u);
  EXPECT_EQ(dev.reports[0], Bytes("\x00\x13\x00\x00\x00\x00\x00\x00\x00", 9));
  EXPECT_EQ(dev.serialWrites, 0);
  ActiveSession().State().PortStatus = 0;
  SetToolboxPort(nullptr);
  SetHost(nullptr);
}

TEST(JunsiNumbers, TwosComplementWordsAndLongs) {
  struct Case {
    Bytes bytes;
    int32_t word;
    int64_t lng;
  };
  const Case cases[] = {{Bytes("\xFF\xFF\xFF\xFF", 4), -1, -1},
                        {Bytes("\x00\x80\x00\x80", 4), -32768, -2147450880},
                        {Bytes("\x01\x80\x00\x00", 4), -32767, 32769},
                        {Bytes("\xFF\x7F\xFF\x7F", 4), 32767, 2147450879},
                        {Bytes("\x00\x00\x00\x80", 4), 0, -2147483648LL}};
  for (const Case& c : cases) {
    // The low byte comes first: 00h 80h is 8000h, 32768 - 65536 = -32768. As a long, 01h 80h 00h
    // 00h is 8001h = 32769, since only bit 31 carries the sign there.
    const TQXFieldReader r(c.bytes);
    EXPECT_EQ(JunsiSignedWord(r, 0), c.word);
    EXPECT_EQ(JunsiSignedLong(r, 0), c.lng);
  }
  const Bytes two("\xFF\xFF", 2);
  EXPECT_EQ(JunsiWord(TQXFieldReader(two), 0), 65535);
  // Four bytes are wanted and two are there; the result is 0, not a number from the half that
  // exists.
  EXPECT_EQ(JunsiSignedLong(TQXFieldReader(two), 0), 0) << "outside reads as 0";
}

TEST(BulkTransfer, EndsByMarkIdleTimeOrCutAndItsDeviceGoingHoldsNothingBack) {
  TFakeHost host;
  SetHost(&host);
  TFakeHidDevice dev(host, [](const Bytes&) {});
  SetToolboxPort(&dev);
  {
    TQXDevice owner;
    TQXBulkTransfer bulk(owner);
    bulk.Start();
    EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
    host.Advance(TQXBulkTransfer::kIdleMs - 1);
    bulk.Touch();
    // Touch restarted the idle time, so the transfer still runs although nearly twice kIdleMs has
    // passed since Start.
    host.Advance(TQXBulkTransfer::kIdleMs - 1);
    EXPECT_TRUE(bulk.Running());
    host.Advance(1);
    EXPECT_FALSE(bulk.Running());
    EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
    EXPECT_EQ(dev.showNewest, 1);
    bulk.Start();
    bulk.Cut();
    EXPECT_EQ(dev.showNewest, 2);
    // Cutting a transfer that has already ended must not show the newest data a second time.
    bulk.Cut();
    EXPECT_EQ(dev.showNewest, 2);
    // Left running on purpose, so that the end of the block destroys an active transfer.
    bulk.Start();
  }
  // A transfer whose owner is gone holds nothing back and fires nothing.
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  // Long enough for a leftover idle timer to fire and raise the count.
  host.Advance(2 * TQXBulkTransfer::kIdleMs);
  EXPECT_EQ(dev.showNewest, 2);
  ActiveSession().State().AnzeigeUnterdruecken = false;
  SetToolboxPort(nullptr);
  SetHost(nullptr);
}
