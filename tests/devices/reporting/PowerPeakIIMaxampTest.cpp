// PowerPeak II and PowerPeak Maxamp: checks, recording decisions, data sets and names, decoding,
// measuring pauses, redraw stability, the Maxamp's lock-out framing, bad bytes, factory and
// default device files.
#include "DeviceUtils.h"
#include "FakePorts.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Log.h"
#include "PowerPeakII.h"
#include "PowerPeakMaxamp.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReportingDevices.h"
#include "Robbe_PowerPeak_E1.h"
#include "PowerPeakIII.h"
#include "Session.h"
#include "SysUtils.h"
#include "ReceiveHarness.h"

#include "ReportingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct PP2Fields {
  int mode = 0, cycle = 0, vin = 12000, v = 0, i = 0, c = 0, status = 2;
};

// Builds the 32-byte text telegram between the frame bytes 0x0C and 0x0D. The fields lie side by
// side as hex digits, two or four each, and the '0' filler keeps untouched positions readable as
// the number 0.
Bytes PP2(const PP2Fields& f) {
  Bytes b(32, '0');
  b.front() = '\x0C';
  b.back() = '\x0D';
  PutHex(b, 4, 2, f.mode);
  PutHex(b, 6, 2, f.cycle);
  PutHex(b, 8, 4, f.vin);
  PutHex(b, 12, 4, f.v);
  PutHex(b, 16, 4, f.i);
  PutHex(b, 20, 4, f.c);
  PutHex(b, 24, 2, f.status);
  return b;
}

// Raw numbers again, but with mixed scales: vout is in mV while vin, camp and damp count
// hundredths, so vin = 1380 is 13.8 V and camp = 250 is 2.5 A. Mode 1 with select 1 is a pair that
// IsLogData accepts, so a default telegram can be recorded.
struct MaxFields {
  int cycle = 1, mode = 1, dmah = 0, cmah = 0, select = 1, w30 = 0, camp = 0, damp = 0, vin = 0, vout = 0, w40 = 0,
      w42 = 0;
};

// Builds the 51-byte binary telegram: three 0xE0 bytes in front, two 0xE2 bytes at the end, and
// zero wherever no field is written.
Bytes Maxamp(const MaxFields& f) {
  Bytes b(51, '\0');
  b[0] = b[1] = b[2] = static_cast<char>(0xE0);
  b[49] = b[50] = static_cast<char>(0xE2);
  // Positions given to word count from 1, while the direct b[...] writes count from 0. The high
  // byte goes first: word(36, 1380) puts 0x05 into b[35] and 0x64 into b[36].
  auto word = [&b](int pos, int v) {
    b[static_cast<size_t>(pos - 1)] = static_cast<char>((v >> 8) & 0xFF);
    b[static_cast<size_t>(pos)] = static_cast<char>(v & 0xFF);
  };
  b[3] = static_cast<char>(f.cycle);
  b[4] = static_cast<char>(f.mode);
  word(6, f.dmah);
  word(14, f.cmah);
  b[20] = static_cast<char>(f.select);
  word(30, f.w30);
  word(32, f.camp);
  word(34, f.damp);
  word(36, f.vin);
  word(38, f.vout);
  word(40, f.w40);
  word(42, f.w42);
  return b;
}

// Pause hiding is a global setting that changes decoded values, so it is switched off before and
// after each test. Tests that need it turn it on themselves.
struct PP2Fixture : ReportingLogFixture {
  TFakeHost host;
  void SetUp() override {
    ReportingLogFixture::SetUp();
    SetHost(&host);
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
  }
  void TearDown() override {
    ReportingLogFixture::TearDown();
    // The fake host is a member and dies with the fixture, so the global pointer to it has to be
    // cleared here.
    SetHost(nullptr);
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    ActiveSession().FreeDevice();
  }
};

}  // namespace

TEST_F(PP2Fixture, PP2ValidityRecordingAndSplit) {
  TQXPowerPeakII d;
  // The four rejections below each break one rule: one byte too short, one byte too long, a wrong
  // first byte, a wrong last byte.
  const Bytes t = PP2({});
  EXPECT_TRUE(d.DatenGueltig(t));
  EXPECT_FALSE(d.DatenGueltig(t.substr(0, 31)));
  EXPECT_FALSE(d.DatenGueltig(t + "x"));
  EXPECT_FALSE(d.DatenGueltig("x" + t.substr(1)));
  EXPECT_FALSE(d.DatenGueltig(t.substr(0, 31) + "\n"));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten NICHT gültig (PP2)"));
  for (int s = 0; s <= 10; ++s) {
    PP2Fields f;
    f.status = s;
    // Within the tried range 0 to 10 the recordable values are 2 to 7 and 10.
    EXPECT_EQ(d.IsLogData(PP2(f)), s >= 2 && s != 8 && s != 9) << s;
  }
  EXPECT_TRUE(sink->Contains("IsLogData --> Daten werden NICHT aufgezeichnet (PP2)"));

  struct Step {
    int status, cycle;
    uint32_t k, marker;
    bool first, expected;
  };
  // One driver judges the steps in order, so each result depends on the step before. A new data
  // set starts on the first flag, a changed status, a changed cycle, marker value 8, or a counter
  // that goes back or skips. Repeating a counter does not split: 5 after 5 stays in the set, while
  // 4 after 5 and 7 after 4 do not.
  const std::vector<Step> steps = {{2, 0, 1, 0, true, true},  {2, 0, 2, 0, false, false}, {3, 0, 3, 0, false, true},
                                   {3, 1, 4, 0, false, true}, {3, 1, 5, 8, false, true},  {3, 1, 5, 0, false, false},
                                   {3, 1, 4, 0, false, true}, {3, 1, 7, 0, false, true}};
  for (size_t i = 0; i < steps.size(); ++i) {
    PP2Fields f;
    f.status = steps[i].status;
    f.cycle = steps[i].cycle;
    f.mode = 2;
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(PP2(f), steps[i].marker, steps[i].k), steps[i].first),
              steps[i].expected)
        << i;
  }
  // The remembered values come from the last step, whose counter is 7.
  EXPECT_EQ(d.LastModus, 2);
  EXPECT_EQ(d.LastStatus, 3);
  EXPECT_EQ(d.Split.LastCounter, 7);
  EXPECT_EQ(d.DatenelementeAnzahl(0), 8);
}

TEST_F(PP2Fixture, PP2NamesAndDischargeUnit) {
  TQXPowerPeakII driver;
  IQXTelegramDecoder& d = driver;
  struct Case {
    int mode, status;
    const char* name;
  };
  // Modes 2 and 3 need the status to tell the phase: 6 and 7 are charging and discharging in mode
  // 2, 5 and 4 in mode 3. Modes 5 and 9 have no name and must yield an empty string.
  for (const Case c : {Case{0, 2, "Laden"}, Case{1, 3, "Entladen"}, Case{2, 6, "Laden > Entladen: Laden"},
                       Case{2, 7, "Laden > Entladen: Entladen"}, Case{3, 5, "Entladen > Laden: Laden"},
                       Case{3, 4, "Entladen > Laden: Entladen"}, Case{4, 2, "Blei Batterie Laden"}, Case{5, 2, ""},
                       Case{9, 2, ""}}) {
    PP2Fields f;
    f.mode = c.mode;
    f.status = c.status;
    // Starting from "?" shows that an unknown mode really clears the name instead of leaving it
    // untouched.
    std::string name = "?";
    d.DatensatzName(PP2(f), name);
    EXPECT_EQ(name, c.name);
  }
  TQXDataInfo info;
  info.WertVorgaben.resize(8);
  info.WertVorgaben[2].Einheit = "A";
  PP2Fields f;
  f.status = 3;
  d.DataLabels(info, PP2(f), 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "-A");
  // A repeated call must not add a second minus sign, since the same descriptions can be labelled
  // again.
  d.DataLabels(info, PP2(f), 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "-A");
  d.DataLabels(info, PP2(f), 1);  // all data sets: no mark
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "A");
  // A status that is not discharging has to remove a mark left by an earlier data set.
  f.status = 2;
  info.WertVorgaben[2].Einheit = "-A";
  d.DataLabels(info, PP2(f), 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "A");
  TQXDataInfo empty;
  d.DataLabels(empty, PP2(f), 0);  // no value descriptions: nothing to do
}

TEST_F(PP2Fixture, PP2LiveAndFillWithMeasuringPauses) {
  TQXPowerPeakII driver;
  IQXTelegramDecoder& d = driver;
  PP2Fields f;
  f.mode = 2;
  f.status = 6;
  f.cycle = 3;
  f.v = 12500;
  f.i = 25000;  // 2.5 A
  f.c = 800;
  LiveDisplays live;
  TQXValues none{};
  d.KonvertierenGeratedaten(true, false, PP2(f), -1, 4, 1000, live, none);
  const auto& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 8);
  const std::vector<std::string> want = {"4", "12 V", "12.5 V", "2.5 A", "800 mAh", "Laden > Entladen",
                                         "Laden im L -> E Mode", "3"};
  for (int r = 0; r < 8; ++r) EXPECT_EQ(g.Cell(1, r), want[static_cast<size_t>(r)]) << r;
  EXPECT_DOUBLE_EQ(live.Gauge(4).Value, 3);  // the cycle number, not the power
  EXPECT_EQ(live.LCDText(2).Text, "2.500 A");
  for (const auto& v : none) EXPECT_FALSE(v.Valid);

  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 2;
  // The third current, 99, is 0.0099 A and counts as a measuring pause. The voltages rise by 10 mV
  // per record, so a replaced voltage can be traced to the record it came from.
  const std::vector<int> currents = {19000, 20000, 99, 21000, 22000, 23000};  // 0.1 mA
  std::vector<Bytes> set;
  for (size_t i = 0; i < currents.size(); ++i) {
    PP2Fields r = f;
    r.i = currents[i];
    r.v = 12000 + 10 * static_cast<int>(i);
    set.push_back(MakeStoredRecord(PP2(r), 0, static_cast<uint32_t>(i + 1)));
  }
  // Draws the data set from index 0 and collects the first eight values of each record. Comparing
  // two such runs reveals state that leaks from one drawing into the next.
  auto draw = [&] {
    std::vector<std::vector<double>> out;
    for (size_t i = 0; i < set.size(); ++i) {
      TQXValues v{};
      d.KonvertierenGeratedaten(false, true, set[i], static_cast<int32_t>(i), static_cast<uint32_t>(i + 1), 1000, live, v);
      std::vector<double> row;
      for (int k = 0; k < 8; ++k) row.push_back(v[static_cast<size_t>(k)].Value);
      out.push_back(row);
    }
    return out;
  };
  const auto a = draw();
  EXPECT_DOUBLE_EQ(a[0][2], 1.9);
  // Record 2 takes both current and voltage from record 1: 20000 gives 2.0 A and 12010 mV gives
  // 12.01 V. The power follows from the replaced pair.
  EXPECT_DOUBLE_EQ(a[2][2], 2.0);
  EXPECT_DOUBLE_EQ(a[2][1], 12.01);
  EXPECT_DOUBLE_EQ(a[2][5], 12.01 * 2.0);
  EXPECT_DOUBLE_EQ(a[3][2], 2.0);  // the record after the pause as well
  EXPECT_DOUBLE_EQ(a[4][2], 2.2);
  EXPECT_DOUBLE_EQ(a[4][4], 3);
  EXPECT_DOUBLE_EQ(a[4][7], 12.0);
  double sum = 0;
  for (const auto& r : a) sum += r[5];
  // Energy in Wh is the running sum of the powers, each lasting one second at 1000 ms per record,
  // hence the division by 3600. It includes the replaced pause values.
  EXPECT_DOUBLE_EQ(a.back()[6], sum / 3600);
  // A low live current between two redraws changes nothing.
  d.KonvertierenGeratedaten(true, false, set[2].substr(0, 32), -1, 9, 1000, live, none);
  EXPECT_EQ(draw(), a);
  // The panel shows the last record drawn: 12000 + 5 * 10 mV and 23000 steps of 0.1 mA.
  EXPECT_EQ(live.FloatPanel.Text, "12.050 V\r\n2.3000 A\r\n800 mAh");
}

TEST_F(PP2Fixture, MaxampChecksDecisionsAndNames) {
  TQXPowerPeakMaxamp driver;
  IQXTelegramDecoder& d = driver;
  const Bytes t = Maxamp({});
  EXPECT_TRUE(d.DatenGueltig(t));
  // Each of the five frame bytes is damaged alone, so a check that skipped one of them would be
  // noticed.
  for (int pos : {0, 1, 2, 49, 50}) {
    Bytes bad = t;
    bad[static_cast<size_t>(pos)] = 0;
    EXPECT_FALSE(d.DatenGueltig(bad)) << pos;
  }
  EXPECT_FALSE(d.DatenGueltig(t.substr(0, 50)));
  EXPECT_FALSE(d.DatenGueltig(t + '\xE2'));
  for (int mode : {0, 1, 2, 4, 5, 6, 8, 9, 10, 16, 32, 64})
    for (int select : {0, 1, 2, 3, 4, 8}) {
      MaxFields f;
      f.mode = mode;
      f.select = select;
      // Recordable modes have exactly one of the bits 1 (charging) and 2 (discharging), alone or
      // together with 4 or 8. Mode 16, which displays READY, is therefore not recorded.
      const bool want = (mode == 1 || mode == 2 || mode == 5 || mode == 6 || mode == 9 || mode == 10) &&
                        (select == 1 || select == 2 || select == 4 || select == 8);
      EXPECT_EQ(d.IsLogData(Maxamp(f)), want) << mode << "/" << select;
    }
  EXPECT_TRUE(sink->Contains("CurrentMode 16   ModeSelect 1"));
  EXPECT_TRUE(sink->Contains("IsLogData --> Daten werden NICHT aufgezeichnet MaxAmp(MaxAmp)"));

  struct Step {
    int mode, select;
    uint32_t k, marker;
    bool expected;
  };
  // The first step splits without the first flag because a new driver remembers no matching mode.
  // Later splits come from a changed mode, a changed select, marker value 8, the jump from 5 to 9
  // and the step back from 10 to 2.
  const std::vector<Step> steps = {{5, 4, 1, 0, true},  {5, 4, 2, 0, false}, {6, 4, 3, 0, true},
                                   {6, 8, 4, 0, true},  {6, 8, 5, 8, true},  {6, 8, 9, 0, true},
                                   {6, 8, 10, 0, false}, {6, 8, 2, 0, true}};
  for (size_t i = 0; i < steps.size(); ++i) {
    MaxFields f;
    f.mode = steps[i].mode;
    f.select = steps[i].select;
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(Maxamp(f), steps[i].marker, steps[i].k), false), steps[i].expected)
        << i;
  }
  struct Name {
    int mode, select, cycle;
    const char* name;
  };
  // An unknown mode replaces the whole name, even where select holds a known value, as in mode 3
  // with select 2.
  for (const Name n : {Name{1, 1, 0, "Laden"}, Name{5, 4, 2, "Laden > Entladen | Laden | Zyklus 2"},
                       Name{10, 8, 1, "Entladen > Laden | Entladen | Zyklus 1"},
                       Name{16, 1, 0, "Unbekannter CurrentMode [16]"}, Name{3, 2, 0, "Unbekannter CurrentMode [3]"}}) {
    MaxFields f;
    f.mode = n.mode;
    f.select = n.select;
    f.cycle = n.cycle;
    std::string name;
    d.DatensatzName(Maxamp(f), name);
    EXPECT_EQ(name, n.name);
  }
}

TEST_F(PP2Fixture, MaxampDecodesChargeOrDischargeValues) {
  TQXPowerPeakMaxamp driver;
  IQXTelegramDecoder& d = driver;
  MaxFields f;
  f.mode = 16;  // READY: discharge values
  f.select = 4;
  f.cmah = 1000;
  f.dmah = 200;
  f.camp = 250;
  f.damp = 120;
  f.vin = 1380;
  f.vout = 11100;
  f.w30 = 7;
  f.w40 = 345;
  f.w42 = 56;
  LiveDisplays live;
  // The grid is made larger beforehand and given a foreign entry, to show that the live path
  // neither shrinks it nor clears the lower rows.
  live.LiveDatenGrid.SetRowCount(12);
  live.LiveDatenGrid.SetColCount(2);
  live.LiveDatenGrid.SetCell(1, 10, "alt");
  TQXValues none{};
  d.KonvertierenGeratedaten(true, false, Maxamp(f), -1, 3, 1000, live, none);
  const auto& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 12);
  EXPECT_EQ(g.Cell(1, 3), "1.2 A");
  EXPECT_EQ(g.Cell(1, 4), "200 mAh");
  EXPECT_EQ(g.Cell(1, 5), "READY");
  EXPECT_EQ(g.Cell(1, 6), "Laden > Entladen");
  EXPECT_EQ(g.Cell(1, 10), "alt");  // rows 8 to 12 keep what they held
  EXPECT_EQ(live.LCDText(3).Text, "200 mAh");

  f.mode = 9;  // charge values
  TQXValues v{};
  d.KonvertierenGeratedaten(false, true, MakeStoredRecord(Maxamp(f), 0, 4), 0, 4, 250, live, v);
  // The first value is the time: counter 4 at 250 ms per record gives 1.0 s. The rest show the
  // scales, for instance w40 = 345 becoming 3.45 and w42 = 56 becoming 5.6.
  const double want[10] = {1.0, 11.1, 2.5, 1000, 1, 11.1 * 2.5, 7, 13.8, 3.45, 5.6};
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(v[static_cast<size_t>(i)].Value, want[i]) << i;
  EXPECT_FALSE(v[10].Valid);
  EXPECT_EQ(live.FloatPanel.Text, "11.100 V\r\n2.500 A\r\n1000 mAh");
}

TEST_F(PP2Fixture, MaxampThroughTheLockOutFraming) {
  TQXReceiveHarness rx(6);
  TQXDevice* d = &rx.Driver<TQXPowerPeakMaxamp>();
  MaxFields f;
  rx.Feed(Maxamp(f));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_TRUE(d->DatenGueltig(rx.evaluated[0]));
  EXPECT_EQ(rx.evaluated[0], Maxamp(f));  // passed unchanged, no digit appended
  rx.Feed(Maxamp(f));  // within the lock-out
  EXPECT_EQ(rx.evaluated.size(), 1u);
  // Moving the fake host on by 1000 ends the lock-out without any real waiting.
  host.Advance(1000);
  rx.Feed(Maxamp(f));
  EXPECT_EQ(rx.evaluated.size(), 2u);
}

TEST_F(PP2Fixture, CutShortOrGarbageTelegramsNeverCrash) {
  Si().Enabled = false;
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  std::mt19937 rng(4711);
  TQXPowerPeakII pp2;
  TQXPowerPeakMaxamp max;
  const Bytes g2 = PP2({});
  const Bytes gm = Maxamp({});
  for (int round = 0; round < 3000; ++round) {
    Bytes t;
    switch (round % 3) {
      // The random length may exceed the telegram and substr then returns all of it, so complete
      // telegrams turn up among the cut ones.
      case 0: t = g2.substr(0, rng() % (g2.size() + 9)); break;
      case 1: t = gm.substr(0, rng() % (gm.size() + 9)); break;
      default:
        t.resize(rng() % 70);
        for (auto& ch : t) ch = static_cast<char>(rng() & 0xFF);
    }
    // Both drivers get each telegram, including those built for the other one, and keep their
    // state across rounds. The decoding calls run even when DatenGueltig rejects the bytes.
    for (TQXDevice* d : {static_cast<TQXDevice*>(&pp2), static_cast<TQXDevice*>(&max)}) {
      LiveDisplays live;
      TQXValues values{};
      d->DatenGueltig(t);
      d->IsLogData(t);
      d->DatensatzAenderung(t, false);
      std::string name;
      d->DatensatzName(t, name);
      TQXDataInfo info;
      info.WertVorgaben.resize(8);
      d->DataLabels(info, t, 0);
      // The record index runs from -1 to 3, which covers the live index, the start of a data set
      // and later records.
      d->KonvertierenGeratedaten(true, true, t, static_cast<int32_t>(round % 5) - 1, rng(), 1000, live, values);
      for (const auto& v : values) ASSERT_TRUE(std::isfinite(v.Value));
    }
  }
}

TEST(PowerPeakRegistration, FactoryAndDefaultDeviceFiles) {
  RegisterReportingDevices();
  struct Case {
    uint8_t type;
    const char* cls;
    int channels, values0, cluster, length;  // length -1: any length
  };
  for (const Case c : {Case{4, "TQXPowerPeakII", 1, 8, 32, 32}, Case{5, "TQXPowerPeakIII", 2, 20, -1, -1},
                       Case{160, "TQXPowerPeakIII", 2, 20, -1, -1}, Case{6, "TQXPowerPeakMaxamp", 1, 10, 51, 51},
                       Case{96, "TQXPowerPeak_E1", 2, 23, 110, 110}}) {
    ActiveSession().CreateDevice(c.type, DeviceTypeToName(c.type));
    ASSERT_NE(ActiveSession().Device(), nullptr);
    EXPECT_STREQ(ActiveSession().Device()->ClassName(), c.cls);
    EXPECT_EQ(ActiveSession().Device()->GetMaxKanal() + 1, c.channels);
    EXPECT_FALSE(ActiveSession().Device()->Constants.HasToolbox);

    const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(c.type) + ".ini";
    TMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path)) << path;
    const int size = ini.ReadInteger("serielle Schnittstelle", "ClusterSize", 0);
    const int ext = ini.ReadInteger("serielle Schnittstelle", "ClusterErweiterung", 0);
    // A negative expected length asks for a negative ClusterSize in the file. Otherwise size and
    // extension together must give the telegram length that the driver accepts.
    if (c.length < 0) EXPECT_LT(size, 0) << path;
    else EXPECT_EQ(size + ext, c.length) << path;
    for (int k = 0; k < c.channels; ++k) {
      const std::string sec = Format("Anzeige Einstellungen Kanal %.2d", {k + 1});
      const int n = ActiveSession().Device()->DatenelementeAnzahl(k);
      // Counting starts at 1 because element 0 is the time, for which no name is looked up.
      for (int v = 1; v < n; ++v)
        EXPECT_FALSE(ini.ReadString(sec, "Messgröße" + std::to_string(v), "").empty()) << path << " " << sec << " " << v;
      EXPECT_EQ(ini.ReadString(sec, "Einheit1", ""), "V");
    }
  }
  // No fixture cleans up here, so the device held by the global session is released by hand.
  ActiveSession().FreeDevice();
}
