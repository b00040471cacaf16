// PowerPeak I drivers (USB and serial cable): mode inference, checks, recording decisions,
// data-set split and names, decoding, redraw stability, bad bytes, factory and default INI files.
#include "DeviceUtils.h"
#include "IniFile.h"
#include "Log.h"
#include "PowerPeakI.h"
#include "PowerPeakI_OldKable.h"
#include "ReportingDevices.h"
#include "Session.h"
#include "SysUtils.h"

#include "ReportingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Raw numbers as the charger sends them. Currents are in 10 mA steps, while the scale of vout
// depends on the driver: 1 mV for USB, 10 mV for the serial cable.
struct Fields {
  int dmah = 0, cmah = 0, dtime = 0, ctime = 0, program = 1, v5 = 0, camp = 0, damp = 0, vin = 0, vout = 0, v7 = 0;
};

// Writes a 16-bit value with the high byte first; 1380 becomes 0x05, 0x64. A negative offset means
// the layout lacks this field, and nothing is written. Offsets count from 0.
void PutWord(Bytes& b, int offset, int value) {
  if (offset < 0) return;
  b[static_cast<size_t>(offset)] = static_cast<char>((value >> 8) & 0xFF);
  b[static_cast<size_t>(offset) + 1] = static_cast<char>(value & 0xFF);
}

// The charger's raw telegram (without the mode digit) for a layout.
Bytes Raw(const TQXPowerPeakILayout& l, const Fields& f) {
  // The layout's Length includes the mode digit that is appended later, so the raw telegram is one
  // byte shorter: 51 bytes for USB and 42 for the serial cable.
  Bytes b(static_cast<size_t>(l.Length - 1), '\0');
  b[0] = static_cast<char>(0xE0);
  b[static_cast<size_t>(l.EndMark1)] = static_cast<char>(0xE2);
  // The second end mark is optional; a negative position means the layout has just one.
  if (l.EndMark2 >= 0) b[static_cast<size_t>(l.EndMark2)] = static_cast<char>(0xE2);
  PutWord(b, l.DischargeMah, f.dmah);
  PutWord(b, l.ChargeMah, f.cmah);
  PutWord(b, l.DischargeTime, f.dtime);
  PutWord(b, l.ChargeTime, f.ctime);
  b[static_cast<size_t>(l.Program)] = static_cast<char>(f.program);
  PutWord(b, l.Value5, f.v5);
  PutWord(b, l.ChargeAmpere, f.camp);
  PutWord(b, l.DischargeAmpere, f.damp);
  PutWord(b, l.InputVolt, f.vin);
  PutWord(b, l.OutputVolt, f.vout);
  PutWord(b, l.Value7, f.v7);
  return b;
}

// Appends the mode as one ASCII digit, so mode 3 becomes '3'. This works for 0 to 9, and the
// drivers use 0 to 4.
Bytes WithDigit(const Bytes& raw, int mode) { return raw + static_cast<char>('0' + mode); }

using PP1Fixture = ReportingLogFixture;

}  // namespace

TEST_F(PP1Fixture, GetModusInfersTheModeFromTheTimeCounters) {
  struct Step {
    Fields f;
    int expected;
    const char* what;
  };
  // The default capacities are not zero on purpose: a previous telegram with zero counters, zero
  // capacities and a voltage leads to mode 1, which would hide the counter rules.
  auto F = [](int dtime, int ctime, int vout, int dmah = 10, int cmah = 20) {
    Fields f;
    f.dtime = dtime;
    f.ctime = ctime;
    f.vout = vout;
    f.dmah = dmah;
    f.cmah = cmah;
    f.camp = 100;
    return f;
  };
  // The order is part of the test, because GetModus compares each telegram with the one before. An
  // output voltage of 0 wins over any counter change. Otherwise a counter that rose by exactly one
  // decides, with charging first. In the last step the counters go from 0/1 to 3/5, so neither
  // rose by one and the result is 2.
  const std::vector<Step> steps = {
      {F(5, 7, 12000), 0, "first telegram after creation"},
      {F(5, 8, 12000), 3, "charge counter +1"},
      {F(6, 9, 12000), 3, "both +1: charging wins"},
      {F(7, 9, 12000), 4, "discharge counter +1"},
      {F(7, 9, 12000), 2, "both unchanged"},
      {F(9, 9, 12000), 2, "discharge +2, charge unchanged: previous mode kept"},
      {F(10, 9, 12000), 4, "discharge +1"},
      {F(8, 8, 12000), 4, "counters went backwards: previous mode kept"},
      {F(8, 9, 0), 0, "battery voltage 0 despite charge +1"},
      {F(0, 0, 11000, 0, 0), 0, "no battery before: zero voltage"},
      {F(0, 1, 11000, 0, 0), 1, "previous had zero counters and capacities and a voltage"},
      {F(3, 5, 11000), 2, "both advanced by more than one"},
  };
  TQXPowerPeakI d;
  for (const auto& s : steps) EXPECT_EQ(d.GetModus(Raw(TQXPowerPeakI::Layout, s.f)), s.expected) << s.what;
  EXPECT_TRUE(sink->Contains("Modus unbekannt -> verwende Modus : 2"));
  // The logged LastModus is still 0 although modes 3 and 4 came earlier. GetModus leaves that
  // field alone; DatensatzAenderung sets it.
  EXPECT_TRUE(sink->Contains("GetModus --> Modus : 2  LastModus : 0"));
  // Both fields hold the raw numbers of the last step, so they are checked before the short
  // telegrams below follow.
  EXPECT_EQ(d.Last_Output_Voltage, 11000);
  EXPECT_EQ(d.Last_Charge_Ampere, 100);

  // A telegram cut short reads its missing fields as 0.
  EXPECT_EQ(d.GetModus(Bytes("\xE0\x01", 2)), 0);
  EXPECT_EQ(d.GetModus(Bytes()), 0);
}

TEST_F(PP1Fixture, DatenGueltigChecksLengthAndMarks) {
  TQXPowerPeakI usbDriver;
  IQXTelegramDecoder& usb = usbDriver;
  TQXPowerPeakI_Old serDriver;
  IQXTelegramDecoder& ser = serDriver;
  // The valid lengths include the mode digit: 51 + 1 bytes for USB and 42 + 1 for the serial
  // cable. Each driver must therefore reject the other's telegram by its length.
  const Bytes t2 = WithDigit(Raw(TQXPowerPeakI::Layout, {}), 3);
  const Bytes t3 = WithDigit(Raw(TQXPowerPeakI_Old::Layout, {}), 3);
  ASSERT_EQ(t2.size(), 52u);
  ASSERT_EQ(t3.size(), 43u);
  EXPECT_TRUE(usb.DatenGueltig(t2));
  EXPECT_TRUE(ser.DatenGueltig(t3));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten gültig (PP1)"));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten gültig (PP1_Old)"));

  EXPECT_FALSE(usb.DatenGueltig(t2.substr(0, 51)));  // without the digit
  EXPECT_FALSE(usb.DatenGueltig(t3));
  EXPECT_FALSE(ser.DatenGueltig(t2));
  Bytes bad = t2;
  bad[0] = 'x';
  EXPECT_FALSE(usb.DatenGueltig(bad));
  bad = t2;
  // The USB end mark is the last raw byte, directly before the digit at index 51.
  bad[50] = 'x';
  EXPECT_FALSE(usb.DatenGueltig(bad));
  bad = t3;
  bad[40] = 'x';  // the second end mark
  EXPECT_FALSE(ser.DatenGueltig(bad));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten NICHT gültig (PP1_Old)"));
}

TEST_F(PP1Fixture, IsLogDataOnlyForKnownProgramsWhileChargingOrDischarging) {
  TQXPowerPeakI driver;
  IQXTelegramDecoder& d = driver;
  for (int program : {0, 1, 2, 3, 4, 8, 16})
    for (int mode = 0; mode <= 4; ++mode) {
      Fields f;
      f.program = program;
      // Both conditions must hold: a program of 1, 2, 4 or 8, and mode 3 or 4. Program 3 fails
      // although it combines two known bits, so the values are compared whole and not bit by bit.
      const bool expected = (program == 1 || program == 2 || program == 4 || program == 8) && mode >= 3;
      EXPECT_EQ(d.IsLogData(WithDigit(Raw(TQXPowerPeakI::Layout, f), mode)), expected)
          << "program " << program << " mode " << mode;
    }
  EXPECT_TRUE(sink->Contains("IsLogData --> Statuswert 16"));
  EXPECT_TRUE(sink->Contains("IsLogData --> Daten werden NICHT aufgezeichnet (PP1)"));
}

TEST_F(PP1Fixture, DatensatzAenderungSplitsOnModeSwitchMarkerAndCounterGap) {
  struct Step {
    int mode;
    uint32_t counter, marker;
    bool first, expected;
    const char* what;
  };
  // Each step is judged against the mode and counter left by the one before, so steps cannot be
  // reordered. A repeated counter stays in the data set, while a skipped value or a step back
  // starts a new one.
  const std::vector<Step> steps = {
      {3, 1, 0, false, true, "first record judged: LastModus still 0"},
      {3, 2, 0, false, false, "next counter"},
      {3, 2, 0, false, false, "repeated counter"},
      {3, 4, 0, false, true, "counter skipped a value"},
      {4, 5, 0, false, true, "charge to discharge"},
      {4, 6, 8, false, true, "marker bit value 8"},
      {4, 7, 0, true, true, "first flag"},
      {4, 6, 0, false, true, "counter went back"},
      {3, 7, 0, false, true, "discharge to charge"},
  };
  for (const auto* layout : {&TQXPowerPeakI::Layout, &TQXPowerPeakI_Old::Layout}) {
    // Each layout gets a new driver, because the first step relies on LastModus being 0.
    std::unique_ptr<TQXPowerPeakIBase> d;
    if (layout == &TQXPowerPeakI::Layout) d = std::make_unique<TQXPowerPeakI>();
    else d = std::make_unique<TQXPowerPeakI_Old>();
    for (const auto& s : steps) {
      const Bytes rec = MakeStoredRecord(WithDigit(Raw(*layout, {}), s.mode), s.marker, s.counter);
      EXPECT_EQ(d->DatensatzAenderung(rec, s.first), s.expected) << layout->Label << ": " << s.what;
      // Mode and counter are remembered after each call, whether or not it started a new data set.
      // Otherwise one split would cause another at the next record.
      EXPECT_EQ(d->LastModus, s.mode);
      EXPECT_EQ(d->Split.LastCounter, static_cast<int32_t>(s.counter));
    }
  }
  EXPECT_TRUE(sink->Contains("DatensatzAenderung --> Neuer Datensatz (PP1)"));
  // The trace shows the old LastModus, so it is written before the field takes over the new mode,
  // as in the last step from 4 to 3.
  EXPECT_TRUE(sink->Contains("Modus = 3 LastModus = 4"));
}

TEST_F(PP1Fixture, DatensatzNameFromProgramAndMode) {
  struct Case {
    int program, mode;
    const char* name;
  };
  // Programs 4 and 8 run in two phases, and the mode digit names the current one. With mode 2 the
  // phase is left out but the trailing blank stays. An unknown program such as 5 yields an empty
  // name.
  const std::vector<Case> cases = {{1, 3, "Laden"},
                                   {2, 4, "Entladen"},
                                   {4, 3, "Laden > Entladen : Laden"},
                                   {4, 4, "Laden > Entladen : Entladen"},
                                   {8, 3, "Entladen > Laden : Laden"},
                                   {8, 2, "Entladen > Laden "},
                                   {5, 3, ""}};
  TQXPowerPeakI_Old driver;
  IQXTelegramDecoder& d = driver;
  for (const auto& c : cases) {
    Fields f;
    f.program = c.program;
    // The "?" makes sure the empty name for program 5 was really written.
    std::string name = "?";
    d.DatensatzName(WithDigit(Raw(TQXPowerPeakI_Old::Layout, f), c.mode), name);
    EXPECT_EQ(name, c.name) << c.program << "/" << c.mode;
  }
  EXPECT_TRUE(sink->Contains("DatensatzName --> Laden (PP1_Old)"));
}

TEST_F(PP1Fixture, LivePathFillsTheDisplaysAndNotTheValues) {
  TQXPowerPeakI driver;
  IQXTelegramDecoder& d = driver;
  // Charge and discharge fields hold different numbers, so a mix-up between the two pairs would
  // show in the displays.
  Fields f;
  f.program = 4;
  f.vout = 12345;
  f.vin = 1380;
  f.camp = 250;
  f.cmah = 1200;
  f.damp = 75;
  f.dmah = 300;
  LiveDisplays live;
  TQXValues values{};
  // Mode 3 selects the charge pair: camp = 250 gives 2.5 A and cmah = 1200 is shown as it is. The
  // fourth gauge is the power, 12.345 V times 2.5 A.
  d.KonvertierenGeratedaten(true, false, WithDigit(Raw(TQXPowerPeakI::Layout, f), 3), -1, 7, 1000, live, values);
  EXPECT_EQ(live.LCDText(1).Text, "12.345 V");
  EXPECT_EQ(live.LCDText(2).Text, "2.500 A");
  EXPECT_EQ(live.LCDText(3).Text, "1200 mAh");
  EXPECT_DOUBLE_EQ(live.Gauge(1).Value, 12.345);
  EXPECT_DOUBLE_EQ(live.Gauge(2).Value, 2.5);
  EXPECT_DOUBLE_EQ(live.Gauge(3).Value, 1200);
  EXPECT_DOUBLE_EQ(live.Gauge(4).Value, 12.345 * 2.5);
  const auto& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 7);
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Sekunden", "7"}, {"Eingangsspannung", "13.8 V"}, {"Spannung am Akku", "12.345 V"}, {"Strom", "2.5 A"},
      {"Ladung", "1200 mAh"}, {"Modus", "Laden"}, {"Status", "Laden > Entladen"}};
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(g.Cell(0, r), rows[static_cast<size_t>(r)].first);
    EXPECT_EQ(g.Cell(1, r), rows[static_cast<size_t>(r)].second);
  }
  // A live call must leave the curve values and the float panel alone; those belong to the fill
  // path.
  for (const auto& v : values) EXPECT_FALSE(v.Valid);
  EXPECT_EQ(live.FloatPanel.Text, "");

  // Any other mode shows the discharge values.
  d.KonvertierenGeratedaten(true, false, WithDigit(Raw(TQXPowerPeakI::Layout, f), 1), -1, 8, 1000, live, values);
  // Here damp = 75 gives 0.750 A. The reference g still points to the same grid, so it shows the
  // second telegram.
  EXPECT_EQ(live.LCDText(2).Text, "0.750 A");
  EXPECT_EQ(g.Cell(1, 4), "300 mAh");
  EXPECT_EQ(g.Cell(1, 5), "Batterie angeschlossen");
}

TEST_F(PP1Fixture, FillPathWritesTheEightValuesOnlyWhileChargingOrDischarging) {
  TQXPowerPeakI driver;
  IQXTelegramDecoder& d = driver;
  Fields f;
  f.vout = 4200;
  f.vin = 1200;
  f.damp = 150;
  f.dmah = 480;
  f.v5 = 321;
  f.v7 = 2550;
  LiveDisplays live;
  // In these modes nothing may be marked valid, so no point would be drawn.
  for (int mode : {0, 1, 2}) {
    TQXValues values{};
    d.KonvertierenGeratedaten(false, true, WithDigit(Raw(TQXPowerPeakI::Layout, f), mode), 0, 3, 1000, live, values);
    for (const auto& v : values) EXPECT_FALSE(v.Valid) << "mode " << mode;
  }
  TQXValues values{};
  const Bytes rec = MakeStoredRecord(WithDigit(Raw(TQXPowerPeakI::Layout, f), 4), 0, 3);
  d.KonvertierenGeratedaten(false, true, rec, 0, 3, 500, live, values);
  // The first value is the time, counter 3 at 500 ms giving 1.5 s. Then follow voltage, discharge
  // current, capacity and power, and after them v5 unscaled and vin and v7 divided by 100.
  const double expected[8] = {1.5, 4.2, 1.5, 480, 4.2 * 1.5, 321, 12.0, 25.5};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(values[static_cast<size_t>(i)].Value, expected[i]) << i;
  EXPECT_FALSE(values[8].Valid);
  EXPECT_EQ(live.FloatPanel.Text, "4.200 V\r\n1.500 A\r\n480 mAh");
  EXPECT_EQ(live.LCDText(1).Text, "");  // the fill path leaves the live displays alone
}

TEST_F(PP1Fixture, SerialCableScalesVoltageAndSumsEnergyPerDataSet) {
  TQXPowerPeakI_Old driver;
  IQXTelegramDecoder& d = driver;
  LiveDisplays live;
  std::vector<Bytes> set;
  for (int i = 0; i < 3; ++i) {
    Fields f;
    // With this driver 1200 means 12.00 V; the USB driver would read the same number as 1.2 V.
    f.vout = 1200 + i;  // 10 mV steps
    f.camp = 200;
    f.cmah = 10 * i;
    set.push_back(MakeStoredRecord(WithDigit(Raw(TQXPowerPeakI_Old::Layout, f), 3), 0, static_cast<uint32_t>(i + 1)));
  }
  // Draws the set from index 0, which must restart the energy sum. If it went on from the previous
  // drawing, the second call would return larger energies than the first.
  auto draw = [&] {
    std::vector<std::vector<double>> out;
    for (size_t i = 0; i < set.size(); ++i) {
      TQXValues v{};
      d.KonvertierenGeratedaten(false, true, set[i], static_cast<int32_t>(i), static_cast<uint32_t>(i + 1), 1000, live,
                                v);
      std::vector<double> row;
      for (int k = 0; k < 8; ++k) row.push_back(v[static_cast<size_t>(k)].Value);
      out.push_back(row);
    }
    return out;
  };
  const auto first = draw();
  EXPECT_DOUBLE_EQ(first[0][1], 12.0);
  EXPECT_DOUBLE_EQ(first[0][4], 24.0);
  // Energy in Wh: 12.0 V times 2 A is 24 W for one second, so 24 / 3600. The third record holds
  // the sum of all three powers, 72.06 / 3600.
  EXPECT_DOUBLE_EQ(first[0][5], 24.0 / 3600);
  EXPECT_DOUBLE_EQ(first[2][5], (12.0 * 2 + 12.01 * 2 + 12.02 * 2) / 3600);
  EXPECT_EQ(draw(), first);
}

namespace {

// What the main window and the recording model do with PowerPeak I telegrams, in short: the
// mode digit is appended, valid telegrams are counted, logged ones recorded; then the records
// are split into data sets, named, and each data set is drawn.
struct MiniRecording {
  struct DataSet {
    std::string name;
    std::vector<Bytes> records;
  };
  // Held by reference, so the driver must outlive this object. The receiving, splitting and
  // drawing steps share its state, just as they share one device.
  TQXPowerPeakIBase& dev;
  // Counts valid telegrams, recorded or not. An unrecorded pause therefore leaves a gap in the
  // stored counters, which DatensatzAenderung later sees as a reason to split.
  uint32_t counter = 1;
  std::vector<Bytes> records;
  std::vector<DataSet> sets;

  void Receive(const Bytes& raw) {
    // GetModus compares with the previous telegram, so it may run just once per raw telegram. It
    // also has to come before the check, because the valid length includes the digit.
    const Bytes telegram = raw + static_cast<char>('0' + dev.GetModus(raw));
    if (!dev.DatenGueltig(telegram)) return;
    LiveDisplays live;
    TQXValues none{};
    dev.KonvertierenGeratedaten(true, false, telegram, -1, counter, 1000, live, none);
    if (dev.IsLogData(telegram)) records.push_back(MakeStoredRecord(telegram, 0, counter));
    ++counter;
  }
  // Goes through the records in the order received. Passing sets.empty() as the first flag makes
  // the first record open a data set, so sets.back() exists when the record is added.
  void Split() {
    for (const auto& r : records) {
      if (dev.DatensatzAenderung(r, sets.empty())) {
        sets.push_back({});
        dev.DatensatzName(r, sets.back().name);
      }
      sets.back().records.push_back(r);
    }
  }
  // The record index starts at 0 for each data set, while the counter comes from the stored
  // record. So the sums restart per set, but the time values continue from the recording.
  std::vector<std::vector<double>> Draw(const DataSet& s) {
    LiveDisplays live;
    std::vector<std::vector<double>> out;
    for (size_t i = 0; i < s.records.size(); ++i) {
      const TQXRecordView v(s.records[i]);
      TQXValues values{};
      dev.KonvertierenGeratedaten(false, true, s.records[i], static_cast<int32_t>(i), v.Counter(), 1000, live, values);
      std::vector<double> row;
      for (int k = 0; k < 8; ++k) row.push_back(values[static_cast<size_t>(k)].Value);
      out.push_back(row);
    }
    return out;
  }
};

}  // namespace

TEST_F(PP1Fixture, ARunIsRecordedOnlyWhileChargingOrDischargingAndSplitIntoNamedDataSets) {
  for (bool serial : {false, true}) {
    std::unique_ptr<TQXPowerPeakIBase> dev;
    if (serial) dev = std::make_unique<TQXPowerPeakI_Old>();
    else dev = std::make_unique<TQXPowerPeakI>();
    const TQXPowerPeakILayout& l = serial ? TQXPowerPeakI_Old::Layout : TQXPowerPeakI::Layout;
    MiniRecording rec{*dev};
    Fields f;
    f.program = 4;
    // Both numbers mean 11.5 V, in 10 mV steps for the serial cable and in mV for USB.
    f.vout = serial ? 1150 : 11500;
    // The time counters start above zero so that the rule for a newly connected battery, which
    // looks for zero counters, does not apply.
    f.dtime = 100;
    f.ctime = 200;
    rec.Receive(Raw(l, f));  // mode 0: first telegram
    rec.Receive(Raw(l, f));  // mode 2: nothing moves
    for (int i = 0; i < 5; ++i) {  // charging
      // Raising one counter by exactly one per telegram is what GetModus reads as charging; the
      // current itself plays no part in that.
      ++f.ctime;
      f.camp = 300;
      f.cmah += 1;
      rec.Receive(Raw(l, f));
    }
    // Sending the same numbers again leaves both counters unchanged. The telegram still uses up a
    // counter value, 8, between the charging records 3 to 7 and the discharging records 9 to 12.
    rec.Receive(Raw(l, f));  // mode 2 (pause): shown, not recorded
    for (int i = 0; i < 4; ++i) {  // discharging
      ++f.dtime;
      f.damp = 500;
      f.dmah += 2;
      rec.Receive(Raw(l, f));
    }
    // Seven bytes fail the length check, so this telegram neither raises the counter nor reaches
    // the records.
    rec.Receive(Bytes("\xE0 short", 7));  // garbage in between
    ASSERT_EQ(rec.records.size(), 9u);
    rec.Split();
    ASSERT_EQ(rec.sets.size(), 2u);
    EXPECT_EQ(rec.sets[0].name, "Laden > Entladen : Laden");
    EXPECT_EQ(rec.sets[0].records.size(), 5u);
    EXPECT_EQ(rec.sets[1].name, "Laden > Entladen : Entladen");
    EXPECT_EQ(rec.sets[1].records.size(), 4u);

    for (const auto& s : rec.sets) {
      const auto first = rec.Draw(s);
      const auto second = rec.Draw(s);
      EXPECT_EQ(first, second);
      ASSERT_EQ(first.size(), s.records.size());
      // The current comes from the pair that matches the mode, 3.0 A while charging and 5.0 A
      // while discharging, so it is above zero in both sets.
      for (const auto& row : first) EXPECT_GT(row[2], 0.0);
    }
    // Drawing the second set between two draws of the first changes nothing in the first.
    const auto a = rec.Draw(rec.sets[0]);
    rec.Draw(rec.sets[1]);
    EXPECT_EQ(rec.Draw(rec.sets[0]), a);
    // Just the serial driver puts the energy at index 5; the USB driver has v5 there. The first
    // record of the second set must hold its own 57.5 W second alone, without the sum of the
    // charging set.
    if (serial) {
      EXPECT_DOUBLE_EQ(rec.Draw(rec.sets[1])[0][5], 11.5 * 5.0 / 3600);
    }
  }
}

TEST_F(PP1Fixture, CutShortOrGarbageTelegramsNeverCrash) {
  Si().Enabled = false;  // keep the loop fast
  std::mt19937 rng(12345);
  TQXPowerPeakI usb;
  TQXPowerPeakI_Old ser;
  const Bytes good2 = WithDigit(Raw(TQXPowerPeakI::Layout, {}), 3);
  const Bytes good3 = WithDigit(Raw(TQXPowerPeakI_Old::Layout, {}), 4);
  for (int round = 0; round < 3000; ++round) {
    Bytes t;
    switch (round % 3) {
      // The length runs from 0 up to the full telegram, so intact telegrams occur as well as cut
      // ones.
      case 0: t = good2.substr(0, rng() % (good2.size() + 1)); break;
      case 1: t = good3.substr(0, rng() % (good3.size() + 1)); break;
      default: {
        t.resize(rng() % 80);
        for (auto& c : t) c = static_cast<char>(rng() & 0xFF);
      }
    }
    // Both drivers see each telegram, the other layout's included, and carry their state from
    // round to round. The calls go on even when DatenGueltig says no, so the decoders must cope
    // with missing bytes by themselves.
    for (TQXPowerPeakIBase* d : {static_cast<TQXPowerPeakIBase*>(&usb), static_cast<TQXPowerPeakIBase*>(&ser)}) {
      LiveDisplays live;
      TQXValues values{};
      d->GetModus(t);
      d->DatenGueltig(t);
      d->IsLogData(t);
      d->DatensatzAenderung(t, false);
      std::string name;
      d->DatensatzName(t, name);
      // The index runs from -1 to 3 and the counter is random, so sums are started, continued and
      // fed with odd times.
      d->KonvertierenGeratedaten(true, true, t, static_cast<int32_t>(round % 5) - 1, rng(), 1000, live, values);
      for (const auto& v : values) ASSERT_TRUE(std::isfinite(v.Value));
      // Whatever the bytes are, the inferred mode must stay a single digit that the rest of the
      // driver knows.
      ASSERT_LE(d->Modus, 4);
    }
  }
}

TEST(PP1Registration, FactoryCreatesBothDrivers) {
  RegisterReportingDevices();
  // The second call checks that registering again does no harm: creating devices must still work
  // afterwards.
  RegisterReportingDevices();
  ActiveSession().CreateDevice(2, "");
  ASSERT_NE(dynamic_cast<TQXPowerPeakI*>(ActiveSession().Device()), nullptr);
  // The cast alone would also accept a derived class; the class name pins down the exact type.
  EXPECT_STREQ(ActiveSession().Device()->ClassName(), "TQXPowerPeakI");
  EXPECT_EQ(ActiveSession().Device()->DatenelementeAnzahl(0), 8);
  ActiveSession().CreateDevice(3, "");
  ASSERT_NE(dynamic_cast<TQXPowerPeakI_Old*>(ActiveSession().Device()), nullptr);
  EXPECT_STREQ(ActiveSession().Device()->ClassName(), "TQXPowerPeakI_Old");
  // GetMaxKanal returns the highest channel index, so 0 means one channel.
  EXPECT_EQ(ActiveSession().Device()->GetMaxKanal(), 0);
  EXPECT_FALSE(ActiveSession().Device()->Constants.HasToolbox);
  ActiveSession().FreeDevice();
}

TEST(PP1Registration, DefaultDeviceFilesFitTheTelegrams) {
  struct Case {
    uint8_t type;
    int cluster, length;
  };
  // The cluster is the raw telegram, and the extension adds room for the mode digit: 51 + 1 = 52
  // and 42 + 1 = 43. These totals must match the lengths that DatenGueltig accepts.
  for (const Case c : {Case{2, 51, 52}, Case{3, 42, 43}}) {
    const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(c.type) + ".ini";
    TMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path)) << path;
    const int size = ini.ReadInteger("serielle Schnittstelle", "ClusterSize", 0);
    const int ext = ini.ReadInteger("serielle Schnittstelle", "ClusterErweiterung", 0);
    EXPECT_EQ(size, c.cluster);
    EXPECT_EQ(size + ext, c.length);
    EXPECT_EQ(ini.ReadString("Gerät", "Hersteller", ""), "Robbe");
    EXPECT_EQ(ini.ReadInteger("Gerät", "TimeStep_ms", 0), 1000);
    // The driver has eight values, and element 0 is the time, so names are needed for 1 to 7.
    for (int n = 1; n < 8; ++n)
      EXPECT_FALSE(ini.ReadString("Anzeige Einstellungen Kanal 01", "Messgröße" + std::to_string(n), "").empty()) << n;
    EXPECT_EQ(ini.ReadString("Anzeige Einstellungen Kanal 01", "Einheit1", ""), "V");
  }
}
