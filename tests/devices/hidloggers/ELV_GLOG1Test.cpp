// GLOG1 on the fake HID device through the real receiver: sample decoding, calibration from the
// header, the bulk transfer, the toolbox's commands and calibration, bad reports.
#include "DateTime.h"
#include "DeviceServices.h"
#include "ELV_GLOG1.h"
#include "ELV_GLOG1_Protocol.h"
#include "FakeHidDevice.h"
#include "HidLoggerAnswers.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Bytes Status(int code) { return Glog1Report(0xA2, {code}); }

// One nine-byte sample. The helper fixes the rest of its time stamp at 14.07.2015, 10:20 and 45
// hundredths, so a test only chooses the second.
Bytes Sample(int range, int x, int y, int z, int second = 30) { return Glog1Sample(range, x, y, z, second); }
Bytes Data(const std::vector<Bytes>& samples) { return Glog1Data(samples); }
// Nine FFh bytes fill the place of one sample and are decoded as empty.
const Bytes kEmpty(9, '\xFF');
// A header (A8h) or information (A3h) report with this calibration.
Bytes WithCalibration(int kind, const TQXGLOG1Calibration& c) {
  // The offsets take bytes 19 to 21, one each. The three factors have 12 bits each and are packed
  // into the five bytes from 22 on. They come from the toolbox's own FactorFrame, less its two
  // leading bytes, so both directions must agree on the packing.
  Bytes r = Glog1Report(kind);
  for (size_t i = 0; i < 3; ++i) r[19 + i] = static_cast<char>(c.offset[i]);
  r.replace(22, 5, TQXGLOG1Toolbox::FactorFrame(c).substr(2));
  return r;
}

// Joins the driver, the toolbox and a fake device: what the toolbox sends reaches the device's
// script, and the script's answers are fed to the receiver, which passes them to the driver and
// the registered toolbox.
struct GLOG1Fixture : ReportingLogFixture {
  TFakeHost host;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeHidDevice> dev;
  std::unique_ptr<TQXGLOG1Toolbox> tb;
  void SetUp() override {
    ReportingLogFixture::SetUp();
    SetHost(&host);
    rx = std::make_unique<TQXReceiveHarness>(152);
    dev = std::make_unique<TFakeHidDevice>(host, [this](const Bytes& c) { rx->Feed(c); });
    SetToolboxPort(dev.get());
    tb = std::make_unique<TQXGLOG1Toolbox>(ActiveSession());
    RegisterToolboxProtocol(152, tb.get());
  }
  // The toolbox is unregistered and the port cleared while both objects still exist, so no global
  // pointer outlives its target. The display flag belongs to the session, which goes on after the
  // test; a transfer left open would otherwise keep the display suppressed for the next test.
  void TearDown() override {
    UnregisterToolboxProtocol(152, tb.get());
    SetToolboxPort(nullptr);
    rx.reset();
    tb.reset();
    dev.reset();
    ActiveSession().State().AnzeigeUnterdruecken = false;
    SetHost(nullptr);
    ReportingLogFixture::TearDown();
  }
  TQXELV_GLOG1& Driver() { return rx->Driver<TQXELV_GLOG1>(); }
};

}  // namespace

TEST(GLOG1, SampleBitsAndAccelerations) {
  const Bytes first = Data({Bytes("\x20\x00\x00\x00\x00\x00\x00\x00\x00", 9)});
  // The 3 is the position of the first sample, behind the report's three leading bytes. The single
  // bit 20h in the sample's first byte is the sign bit of the ten-bit x value, so x reads -512 and
  // the range stays 0.
  const TQXGLOG1Sample s = GLOG1Sample(first, 3);
  EXPECT_FALSE(s.empty);
  EXPECT_EQ(s.range, 0);
  EXPECT_EQ(s.raw[0], -512);
  const TQXGLOG1Sample t = GLOG1Sample(Data({Sample(2, 511, -1, -300, 59)}), 3);
  EXPECT_EQ(t.range, 2);
  EXPECT_EQ(t.raw, (std::array<int, 3>{511, -1, -300}));
  EXPECT_EQ((std::array<int, 7>{t.hour, t.minute, t.second, t.hundredths, t.day, t.month, t.year}),
            (std::array<int, 7>{10, 20, 59, 45, 14, 7, 15}));
  EXPECT_TRUE(GLOG1Sample(Data({kEmpty}), 3).empty);

  struct Case {
    int raw, range, offset, factor;
    double g;
  };
  // The offset works before the factor, with 128 and 2048 as neutral values. In range 0 a g is 256
  // counts: (256 + 192 - 128) / 256 * 4096 / 2048 = 2.5. Ranges 1 and 2 take 128 and 64 counts for
  // a g. Range 3 has no scale and gives 0.
  const Case cases[] = {{-512, 0, 128, 2048, -2.0},  {128, 1, 128, 2048, 1.0},  {64, 2, 128, 2048, 1.0},
                        {0, 0, 0, 1, -0.5 / 2048},   {256, 0, 192, 4096, 2.5}, {100, 3, 128, 2048, 0.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(GLOG1Acceleration(c.raw, c.range, c.offset, c.factor), c.g) << c.raw;
  // The angle of the first value against the length of the other two, in degrees.
  EXPECT_NEAR(GLOG1Tilt(1, 1, 0), 45.0, 1e-6);
  EXPECT_NEAR(GLOG1Tilt(-5, 0, 0), -90.0, 1e-6) << "a zero denominator is no error";
  EXPECT_EQ(GLOG1Tilt(0, 0, 0), 0.0);
  // 9502 s = 2 * 3600 + 38 * 60 + 22.
  EXPECT_EQ(GLOG1Duration(9502), " 0 Tage   2 Std  38 Min  22 Sek");
}

TEST_F(GLOG1Fixture, BulkTransferRecordsHeaderAndSamples) {
  const TQXGLOG1Calibration neutral = TQXGLOG1Calibration::Neutral();
  dev->script = [&](const Bytes& w) {
    using A = TFakeSerialPeer::Answers;
    // Only the read command is answered; any other frame gets no answer. Status 13 opens the
    // transfer, 14 closes it and 1 is the final status that gives the pages back.
    if (w.size() >= 4 && static_cast<uint8_t>(w[2]) == 0xF2 && w[3] == 0x03)
      return A{{Status(13)},
               {WithCalibration(0xA8, neutral)},
               {Data({Sample(0, -512, 0, 256), kEmpty, Sample(1, 128, 0, 0, 31), Sample(3, 7, 7, 7, 32), kEmpty, kEmpty})},
               {Status(14)},
               {Status(1)}};
    return A{};
  };
  tb->GetData();
  EXPECT_FALSE(tb->view.pagesEnabled);
  ASSERT_EQ(dev->reports.size(), 1u);
  // The value 03 is followed by its complement FC, and the frame is filled with zeros to nine
  // bytes.
  EXPECT_EQ(dev->reports[0], Bytes("\x01\x03\xF2\x03\xFC\x00\x00\x00\x00", 9));
  host.Advance(5);
  EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken) << "between status 13 and 14";
  host.Advance(50);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(dev->showNewest, 1);
  EXPECT_TRUE(tb->view.pagesEnabled) << "the final status enables the pages";
  ASSERT_GE(tb->view.status.size(), 4u);
  EXPECT_EQ(tb->view.status[0], " > BULKTRANSFER_START");
  EXPECT_EQ(tb->view.status[2], " > REDRAW Done");

  // Brings the list of data sets up to the records just received, before it is read.
  LogStream_DatensatzUpdate(ActiveSession(), *ActiveSession().Stream(0));
  const auto sets = rx->DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "GLOG Messung");
  ASSERT_EQ(sets[0].records.size(), 2u) << "header and data report";

  // Drawn by a fresh driver: the header's calibration applies; empty samples are skipped, the
  // others keep their order; a range-3 sample keeps the accelerations before it.
  rx->NewDriver();
  TQXDevice& d = rx->Device();
  // The header has to be converted before the data record, as the driver takes its calibration
  // from it. With offset 0 and factor 1 instead, raw -512 would come out near -0.001 g and not as
  // -2 g.
  d.KonvertierenNoGraphicDaten(sets[0].records[0], 0);
  TQXValues v{};
  LiveDisplays live;
  d.KonvertierenGeratedaten(false, true, sets[0].records[1], 0, 0, 1000, live, v);
  // Six places in the report, three of them empty, leave three rows.
  ASSERT_EQ(v[0].RowCount, 3);
  const TDateTime t0 = EncodeDateTime(2015, 7, 14, 10, 20, 30, 450);
  EXPECT_NEAR(v[0].Rows[0], t0, 1e-9);
  EXPECT_NEAR(v[0].Rows[1], t0 + 1 / 86400.0, 1e-9);
  EXPECT_NEAR(v[0].Rows[2], t0 + 2 / 86400.0, 1e-9);
  EXPECT_DOUBLE_EQ(v[1].Rows[0], -2.0);
  EXPECT_DOUBLE_EQ(v[3].Rows[0], 1.0);
  EXPECT_DOUBLE_EQ(v[1].Rows[1], 1.0);
  EXPECT_DOUBLE_EQ(v[1].Rows[2], 1.0) << "range 3";
  EXPECT_NEAR(v[4].Rows[0], -63.4349, 1e-3) << "atan2(-512, 256)";
  EXPECT_NEAR(v[6].Rows[0], 26.5651, 1e-3);
  // The tilt is worked out from the raw values even in range 3: 7 against the length of (7, 7)
  // gives 35.26 degrees. The accelerations kept from the sample before, 1, 0 and 0, would give 90.
  EXPECT_NEAR(v[4].Rows[2], 35.2644, 1e-3);
  EXPECT_TRUE(SameRows(rx->Draw(sets[0]), rx->Draw(sets[0])));
}

TEST_F(GLOG1Fixture, WithoutHeaderTheDriversOwnCalibrationAppliesAndBulkEndsOnSilence) {
  const TDateTime t0 = EncodeDateTime(2015, 7, 14, 10, 20, 30, 450);
  rx->Feed(Status(13));
  EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  // In the second sample F8h holds day 31 in its upper five bits and leaves the month at 0, which
  // can't be turned into a date.
  rx->Feed(Data({Sample(0, 0, 0, 0), Bytes("\x00\x00\x00\x00\x00\x00\x00\xF8\x00", 9)}));
  host.Advance(TQXBulkTransfer::kIdleMs);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken) << "a transfer without end mark ends after silence";
  EXPECT_EQ(dev->showNewest, 1);
  const auto recs = rx->Records(0);
  ASSERT_EQ(recs.size(), 1u);
  TQXValues v{};
  LiveDisplays live;
  rx->Device().KonvertierenGeratedaten(false, true, recs[0], 0, 0, 1000, live, v);
  ASSERT_EQ(v[0].RowCount, 2);
  EXPECT_NEAR(v[0].Rows[0], t0, 1e-9);
  EXPECT_EQ(v[0].Rows[1], 0.0) << "day 31 of month 0: no date, the record is kept";
  // Raw 0 without a header gives the value of offset 0 and factor 1 in the case table: -128 / 256
  // / 2048.
  EXPECT_DOUBLE_EQ(v[1].Rows[0], -0.5 / 2048);

  // Status texts: unknown codes in hexadecimal, and which codes enable the pages.
  struct Case {
    int code;
    const char* text;
    bool enables;
  };
  // A null text means that only the effect on the pages is checked for that code.
  const Case cases[] = {{12, " > UNKNOWN ANSWER : 0C", true}, {9, " > ---", false}, {11, nullptr, true}};
  for (const Case& c : cases) {
    // Reset before each code, otherwise a code that enables the pages would hide that the next one
    // does not.
    tb->view.pagesEnabled = false;
    rx->Feed(Status(c.code));
    if (c.text) {
      EXPECT_EQ(tb->view.status.back(), c.text);
    }
    EXPECT_EQ(tb->view.pagesEnabled, c.enables) << c.code;
  }
}

TEST_F(GLOG1Fixture, InformationAnswerFillsLabelsSlidersAndMemoryStatistics) {
  TQXGLOG1Calibration c{{120, 130, 140}, {2000, 2100, 4095}};
  Bytes info = WithCalibration(0xA3, c);
  // Date and time are sent as decimal digits in hex form: the byte 14h is shown as 14, not as 20.
  // The order is day, month, year, hour, minute, second, hundredths.
  const int head[] = {0x14, 0x07, 0x15, 0x10, 0x20, 0x30, 0x45};
  for (size_t i = 0; i < 7; ++i) info[3 + i] = static_cast<char>(head[i]);
  info[16] = 123;
  info[17] = 2;
  info[18] = 1;
  info[27] = 0x03;  // 237568 = 03A000h
  info[28] = static_cast<char>(0xA0);
  info[29] = 0x00;
  rx->Feed(info);
  EXPECT_EQ(Driver().Calibration(), c);
  EXPECT_EQ(tb->view.sliders, c);
  EXPECT_EQ(tb->view.firmware, "1.23");
  EXPECT_EQ(tb->view.time, "14.07.2015 10:20:30");
  // Bytes 17 and 18 hold 2 and 1, yet rate and range both come out as 1, so the device's codes are
  // not simply the positions shown in the window.
  EXPECT_EQ(tb->view.rate, 1);
  EXPECT_EQ(tb->view.range, 1);
  ASSERT_GE(tb->view.status.size(), 5u);
  EXPECT_EQ(tb->view.status[1], "   > Datum       : 14 dd  07 mm  15 yy  10 hh  20 mm  30 ss  45 10ms");
  EXPECT_EQ(tb->view.status[3], "   > Messperiode : 5 Hz (200 ms)");
  EXPECT_EQ(tb->view.status[4], "   > Messbereich : +/- 4g");
  ASSERT_EQ(tb->view.memStat.size(), 11u);
  EXPECT_EQ(tb->view.memStat[2], "Füllgrad               : 0" + std::string(1, FormatSettings().DecimalSeparator) + "0%");
  // 237568 / 25 Hz = 9502.72 s, cut to 9502 whole seconds, the duration also checked in the first
  // test.
  EXPECT_EQ(tb->view.memStat[5], "25  Hz   :  0 Tage   2 Std  38 Min  22 Sek");
  EXPECT_TRUE(rx->Records(0).empty()) << "answers are not recorded";
}

TEST_F(GLOG1Fixture, CommandFramesAndCalibration) {
  host.now = EncodeDateTime(2013, 4, 5, 14, 7, 33);
  tb->SetClock();
  tb->view.rate = -1;
  tb->SetPeriode();
  tb->view.range = 2;
  tb->SetRange();
  // The reset asks first; this queues Cancel as the answer to that question.
  host.answers.push_back(mrCancel);
  tb->FactoryDefaults();
  ASSERT_EQ(dev->reports.size(), 3u) << "the cancelled reset sends nothing";
  // The clock goes out as decimal digits in hex form from the second up to the year: 33, 07, 14,
  // then 05, 04, 13.
  EXPECT_EQ(dev->reports[0], Bytes("\x01\x07\xF1\x33\x07\x14\x05\x04\x13", 9));
  // A rate of -1, with nothing selected, still sends a valid frame with 3. The range goes out as
  // the selected 2, again with its complement behind it.
  EXPECT_EQ(dev->reports[1], Bytes("\x01\x03\xF3\x03\xFC\x00\x00\x00\x00", 9));
  EXPECT_EQ(dev->reports[2], Bytes("\x01\x03\xF4\x02\xFD\x00\x00\x00\x00", 9));

  // Calibration page: the preview replaces recording until 600 ms after leaving it.
  dev->reports.clear();
  tb->PageChanged(TGLOG1Page::Kalib);
  // Changing to the page only starts a delay; the mode is switched on when that has run out.
  EXPECT_FALSE(tb->Calibrating());
  host.Advance(TQXGLOG1Toolbox::kCalibStartMs);
  EXPECT_TRUE(tb->Calibrating());
  ASSERT_EQ(dev->reports.size(), 2u);
  EXPECT_EQ(dev->reports[1], Bytes("\x01\x04\xF7\x02\x00\x00\x00\x00\x00", 9));
  // The preview uses the sliders, not the driver's calibration, so they must be neutral for raw
  // -512 and 256 to read as -2.000 and 1.000.
  tb->view.sliders = TQXGLOG1Calibration::Neutral();
  rx->Feed(Data({Sample(0, -512, 256, 0)}));
  EXPECT_EQ(tb->view.preview, Format("%1.3f x  %1.3f y  %1.3f z", {-2.0, 1.0, 0.0}));
  EXPECT_TRUE(rx->Records(0).empty());

  // Save: offsets now, factors 200 ms later on the timer, then the result.
  dev->reports.clear();
  tb->view.sliders = {{1, 2, 3}, {0xABC, 0xDEF, 0x123}};
  const size_t boxes = host.shown.size();
  tb->SaveCalib();
  ASSERT_EQ(dev->reports.size(), 1u);
  EXPECT_EQ(dev->reports[0], Bytes("\x01\x04\xF5\x01\x02\x03\x00\x00\x00", 9));
  EXPECT_EQ(host.shown.size(), boxes) << "the result waits for the factors";
  host.Advance(TQXGLOG1Toolbox::kSaveGapMs);
  ASSERT_EQ(dev->reports.size(), 2u);
  // The 12-bit factors ABC, DEF and 123 are joined to AB CD EF 12 3, and a zero half byte fills
  // the fifth byte.
  EXPECT_EQ(dev->reports[1], Bytes("\x01\x06\xF6\xAB\xCD\xEF\x12\x30", 8) + Bytes(1, '\0'));
  ASSERT_EQ(host.shown.size(), boxes + 1);
  EXPECT_EQ(host.shown.back().text, "Kalibrierung OK !");

  tb->PageChanged(TGLOG1Page::Mem);
  // One millisecond before the end the mode must still be on; the next step ends it, and data
  // reports are recorded again.
  host.Advance(TQXGLOG1Toolbox::kCalibEndMs - 1);
  EXPECT_TRUE(tb->Calibrating());
  host.Advance(1);
  EXPECT_FALSE(tb->Calibrating());
  rx->Feed(Data({Sample(0, 1, 2, 3)}));
  EXPECT_EQ(rx->Records(0).size(), 1u);
  tb->ResetCalib();
  EXPECT_EQ(tb->view.sliders, TQXGLOG1Calibration::Neutral());
}

TEST_F(GLOG1Fixture, BadReportsAreDropped) {
  std::mt19937 rng(7);
  // Every third report has 57 bytes, the length of three leading bytes and six samples, so random
  // content also gets past a length check; the others have 0 to 299 bytes. The fixed seed makes a
  // failure repeatable.
  for (int i = 0; i < 600; ++i) {
    Bytes r(i % 3 == 0 ? 57 : rng() % 300, '\0');
    for (auto& c : r) c = static_cast<char>(rng() & 0xFF);
    // Each multiple of 6 is also a multiple of 3, so the report has 57 bytes here and r[0] exists.
    // With another divisor it could be empty.
    if (i % 6 == 0) r[0] = 0x02;
    rx->Feed(r);
  }
  EXPECT_TRUE(rx->Rest().empty());
  // A driver of its own, apart from the receiver, so the damaged telegrams reach the decoder
  // directly.
  TQXELV_GLOG1 driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {Data({Sample(0, 1, 2, 3), kEmpty, Sample(2, -4, 5, -6)}), WithCalibration(0xA8, {})}, 1000, 5);
}

// The window released: the calibration mode neither starts nor goes on, and a calibration write
// sends nothing more.
TEST_F(GLOG1Fixture, ReleaseStopsCalibrationTimersAndWrite) {
  tb->PageChanged(TGLOG1Page::Kalib);
  // Released while the start delay is still running: the pending start must be dropped, not just
  // the running mode.
  tb->Release();
  host.Advance(TQXGLOG1Toolbox::kCalibStartMs);
  EXPECT_FALSE(tb->Calibrating());

  // The same toolbox can enter the calibration page again after a release.
  tb->PageChanged(TGLOG1Page::Kalib);
  host.Advance(TQXGLOG1Toolbox::kCalibStartMs);
  ASSERT_TRUE(tb->Calibrating());
  dev->reports.clear();
  tb->SaveCalib();
  ASSERT_EQ(dev->reports.size(), 1u);
  // Released between the two frames of a save: the offsets are out and the factors still wait on
  // the timer.
  tb->Release();
  EXPECT_FALSE(tb->Calibrating());
  // Waits longer than both delays together, so a timer left running would have fired by now.
  host.Advance(TQXGLOG1Toolbox::kSaveGapMs + TQXGLOG1Toolbox::kCalibEndMs);
  EXPECT_EQ(dev->reports.size(), 1u) << "the write went on after the release";
  rx->Feed(Data({Sample(0, 1, 2, 3)}));
  EXPECT_EQ(rx->Records(0).size(), 1u) << "data reports are still taken as a preview";
}
