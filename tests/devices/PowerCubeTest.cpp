// PowerCube driver: validity of the text lines, decoding, data-set split and names, redraws,
// the main window's framing with the real driver, and bad input.
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "PowerCube.h"
#include "PortInterfaces.h"
#include "ProgramSettings.h"
#include "ReportingDevices.h"
#include "ReportingTestSupport.h"
#include "TypeFramings.h"

#include <cstdio>

namespace {

// A data line of 27 characters: time, voltage in mV, current in mA, sign character.
Bytes Line(int t, int mv, int ma, char sign = ':', const char* end = "\r\n") {
  // With the defaults the text is 2 + 5 + 1 + 5 + 1 + 5 + 1 + 5 = 25 characters plus CR LF, so 27:
  // Line(10, 12000, 1800) gives "1:00010 12000 01800:00000". The number widths are minimums, so
  // values above 99999 would lengthen the line.
  char buf[64];
  std::snprintf(buf, sizeof buf, "1:%05d %05d %05d%c00000%s", t, mv, ma, sign, end);
  return buf;
}
// A status line whose mode character stands 18 characters behind "TEMA"; with "SCD300" it is
// recorded (and so carries the mode into a loaded recording), without it only shown live.
Bytes Status(char mode, const char* tail = "SCD300\r\n") { return Bytes("TEMA") + Bytes(14, 'x') + mode + tail; }

// Data sets as the recording model forms them: a set is named by its first graphic record.
struct CubeRecorder {
  struct Set {
    std::string name = "Datensatz ohne Grafikdaten";
    bool named = false;
    std::vector<Bytes> records;
  };
  // Declared ahead of rx, which is initialised from it. The driver belongs to the caller and must
  // outlive the recorder.
  TQXPowerCube& dev;
  MiniRecorder rx{dev};
  std::vector<Set> sets;
  // Index of the next record to judge. It persists between calls, so a record is shown to the
  // driver once although Update runs after every batch.
  size_t judged = 0;

  // Works on channel 0 only. Records must reach DatensatzAenderung in the order received, because
  // the driver compares a record with the one it judged before.
  void Update() {
    auto& r = rx.records[0];
    for (; judged < r.size(); ++judged) {
      const Bytes& rec = r[judged];
      if (dev.DatensatzAenderung(rec, sets.empty())) sets.push_back({});
      ASSERT_FALSE(sets.empty());
      Set& s = sets.back();
      s.records.push_back(rec);
      // A status record may open a set but cannot name it, so naming waits for the first data
      // line. A set without one keeps the default name.
      if (!s.named && dev.IsGraphicData(rec)) {
        dev.DatensatzName(rec, s.name);
        s.named = true;
      }
    }
  }
  // The display routine: graphic records decoded with their index among the graphic records,
  // the others handed to KonvertierenNoGraphicDaten.
  std::vector<DrawnRow> Draw(const Set& s) {
    // Redraws a set from its stored records alone. The values array is shared by all rows, as in
    // the display routine, so whatever the driver leaves behind from the previous record would
    // show up here.
    LiveDisplays fill;
    TQXValues values{};
    std::vector<DrawnRow> out;
    // Counts graphic records only: with a status line in front, the first data line still gets
    // index 0, while its counter is already 2.
    int32_t index = 0;
    for (const Bytes& rec : s.records) {
      const TQXRecordView view(rec);
      if (!dev.IsGraphicData(rec)) {
        // Must happen in record order, since the status line sets the mode with which the
        // following data lines are decoded.
        dev.KonvertierenNoGraphicDaten(rec, static_cast<int32_t>(view.Counter()));
        continue;
      }
      // Every value starts out valid, so the driver itself has to clear the flag for a value it
      // cannot supply. Such a value becomes NaN in the row.
      for (auto& v : values) {
        v.RowCount = 0;
        v.Valid = true;
      }
      dev.KonvertierenGeratedaten(false, true, rec, index++, view.Counter(), 1000, fill, values);
      DrawnRow row;
      for (int k = 0; k < TQXPowerCube::kValues; ++k) {
        const auto& v = values[static_cast<size_t>(k)];
        row.push_back(v.Valid ? v.Value : std::nan(""));
      }
      out.push_back(row);
    }
    return out;
  }
  // The whole batch runs through the live path before any record is judged for data sets, so
  // splitting and naming must not depend on the two being interleaved.
  void ReceiveAll(const std::vector<Bytes>& telegrams) {
    for (const Bytes& t : telegrams) EXPECT_TRUE(rx.Receive(t)) << StrToReadableAscii(t);
    Update();
  }
};

// Driver and recorder are new for each test, but the settings are global. They are therefore reset
// both before and after, so that a test that changes them does not affect the next one.
struct PowerCube : ReportingLogFixture {
  TQXPowerCube dev;
  CubeRecorder rec{dev};
  void SetUp() override {
    ReportingLogFixture::SetUp();
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
  }
  void TearDown() override {
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
    ReportingLogFixture::TearDown();
  }
};

}  // namespace

TEST_F(PowerCube, ValidityByLengthLineEndAndStatus) {
  struct Case {
    Bytes t;
    bool ok;
  };
  const Bytes l = Line(10, 12000, 1800);
  // Good data lines have 27 characters, 29 with a second CR LF, or 30 with one more byte behind
  // that. The 27 zero bytes at the end show that the right length alone is not enough.
  const Case cases[] = {
      {l, true},
      {Line(10, 12000, 1800, ':', "\r\n\r\n"), true},
      {Line(10, 12000, 1800, ':', "\r\n\r\n\xFF"), true},
      {Line(10, 12000, 1800, ':', "\r\n\r\nab"), false},  // 31 characters
      {Line(10, 12000, 1800, ':', "\r\nxy"), false},      // 29 without the second CR LF
      {Line(10, 12000, 1800, ':', "\n\r"), false},
      {l.substr(0, 26), false},
      {l + "x", false},
      {Status(0x23), true},
      {"TEMA", true},
      {Status(0x23) + Line(10, 1, 1), false},  // glued lines: the framing cuts them
      {"SCD300 " + Bytes(18, 'z') + "\r\n", true},
      {"", false},
      {Bytes(27, '\0'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(dev.DatenGueltig(c.t), c.ok) << StrToReadableAscii(c.t);
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten NICHT gültig (PowerCube)"));
}

TEST_F(PowerCube, RecordsDataStatusAndScdLinesDrawsOnlyData) {
  EXPECT_TRUE(dev.IsGraphicData(Line(10, 1, 1)));
  EXPECT_TRUE(dev.IsLogData(Line(10, 1, 1)));
  EXPECT_FALSE(dev.IsGraphicData(Status(0x20)));
  EXPECT_TRUE(dev.IsLogData(Status(0x20)));
  EXPECT_FALSE(dev.IsLogData(Status(0x20, "yy\r\n")));
  // 7 + 18 + 2 = 27 characters, exactly the length of a data line, so the driver has to tell the
  // two apart by content.
  const Bytes scd = "SCD300 " + Bytes(18, 'z') + "\r\n";
  EXPECT_FALSE(dev.IsGraphicData(scd));
  EXPECT_TRUE(dev.IsLogData(scd));
  EXPECT_TRUE(dev.HasToolbox());
  // Time, voltage, current, charge, power and energy, in the order in which the rows are checked
  // below.
  EXPECT_EQ(dev.DatenelementeAnzahl(0), 6);
}

TEST_F(PowerCube, ChargeStepAndEnergyFollowTheMode) {
  struct Case {
    char mode;
    // Charge added by one line at 1800 mA: 1800 * 60 / 3600 = 30 mAh for a 60 s line, 1800 * 10 /
    // 3600 = 5 mAh for a 10 s line.
    char sign;
    double mahPerLine;
    // Lines per hour, which turns watts into Wh per line: 21.6 / 60 = 0.36 for 60 s lines, 21.6 /
    // 360 = 0.06 for 10 s lines.
    double divisor;  // 0: no energy value
  };
  // Mode 0x23 appears with both signs because the sign matters there: charging counts 60 s per
  // line, discharging 10 s. The last two modes count no charge and give no energy.
  const Case cases[] = {
      {0x23, ':', 30, 60}, {0x23, '-', 5, 360}, {0x24, ':', 30, 60}, {0x20, ':', 5, 360},
      {0x21, '-', 5, 360}, {0x22, ':', 5, 360}, {0x25, ':', 0, 0},   {'\0', ':', 0, 0},
  };
  // A new driver per case keeps the mode and the live charge of the previous case out of the sums.
  for (const Case& c : cases) {
    TQXPowerCube d;
    CubeRecorder r{d};
    // The device times must advance at the pace of the mode, or the second line would open a data
    // set of its own and the check for one set would fail.
    const int step = c.divisor == 60 ? 60 : 10;
    r.ReceiveAll({Status(c.mode), Line(step, 12000, 1800, c.sign), Line(2 * step, 12000, 1800, c.sign)});
    ASSERT_EQ(r.sets.size(), 1u) << int(c.mode);
    const auto rows = r.Draw(r.sets[0]);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[1][0], 2.0 * step);
    EXPECT_DOUBLE_EQ(rows[1][1], 12.0);
    EXPECT_DOUBLE_EQ(rows[1][2], 1.8);
    // The second row holds the sum of both lines, so the first line already counts in full: 60 mAh
    // for the first case.
    EXPECT_NEAR(rows[1][3], 2 * c.mahPerLine, 1e-9) << int(c.mode);
    EXPECT_NEAR(rows[1][4], 21.6, 1e-9);
    // Two lines give 2 * 0.36 = 0.72 Wh or 2 * 0.06 = 0.12 Wh.
    if (c.divisor > 0) EXPECT_NEAR(rows[1][5], 2 * 21.6 / c.divisor, 1e-9);
    else EXPECT_TRUE(std::isnan(rows[1][5])) << "energy shown in an unknown mode";
    // The live path counted the same charge.
    EXPECT_NEAR(d.LiveCharge, 2 * c.mahPerLine, 1e-9);
  }
}

TEST_F(PowerCube, LiveDisplaysAndFloatPanel) {
  rec.ReceiveAll({Status(0x23), Line(60, 12345, 1800, ':')});
  const LiveDisplays& live = rec.rx.live;
  EXPECT_DOUBLE_EQ(live.Gauges[0].Value, 12.345);
  EXPECT_DOUBLE_EQ(live.Gauges[1].Value, 1.8);
  EXPECT_DOUBLE_EQ(live.Gauges[2].Value, 30);
  EXPECT_NEAR(live.Gauges[3].Value, 12.345 * 1.8, 1e-9);
  EXPECT_EQ(live.LCDTexts[0].Text, "12.345 V");
  EXPECT_EQ(live.LCDTexts[1].Text, "+1.800 A");
  EXPECT_EQ(live.LCDTexts[2].Text, "+30 mAh");
  ASSERT_EQ(live.LiveDatenGrid.RowCount(), 5);
  const char* labels[] = {"Zeit", "Spannung", "Strom", "Ladung", "Leistung"};
  // The grid drops trailing zeros and the plus sign of the charge, while the LCD texts keep three
  // decimals and the sign. The power is 12.345 * 1.8 = 22.221 W.
  const char* texts[] = {"60", "12.345 V", "+1.8 A", "30 mAh", "22.221 W"};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(live.LiveDatenGrid.Cell(0, r), labels[r]);
    EXPECT_EQ(live.LiveDatenGrid.Cell(1, r), texts[r]);
  }
  // A discharge line shows its own sign; device time 10 restarts the live charge.
  rec.ReceiveAll({Line(10, 11000, 1000, '-')});
  EXPECT_EQ(live.LCDTexts[1].Text, "-1.000 A");
  // 1000 mA for 10 s is 2.78 mAh. The 30 mAh from before are gone because the device time fell
  // from 60 to 10.
  EXPECT_NEAR(dev.LiveCharge, 1.0 / 3.6 * 10, 1e-9);

  LiveDisplays fill;
  TQXValues values{};
  // Record 0 is the status line, so record 1 is the first data line, with counter 2 and graphic
  // index 0. The panel shows 30 mAh and not the live 2.78, so a redraw keeps its own charge.
  dev.KonvertierenGeratedaten(false, true, rec.rx.records[0][1], 0, 2, 1000, fill, values);
  EXPECT_EQ(fill.FloatPanel.Text, "12.345 V\r\n+1.800 A\r\n+30 mAh");
}

TEST_F(PowerCube, DataSetSplitAndNames) {
  // In this mode a step of 60 s or 10 s continues a data set and the neighbouring values do not. A
  // status line opens a new set even before its first data line arrives.
  rec.ReceiveAll({
      Status(0x23),
      Line(60, 12000, 1800), Line(120, 12000, 1800),  // 60 s steps: one data set
      Line(131, 12000, 1800),                         // 11 s: new
      Line(190, 12000, 1800),                         // 59 s: new
      Line(251, 12000, 1800),                         // 61 s: new
      Line(261, 12000, 1800),                         // 10 s: same
      Line(600, 12000, 1800), Line(10, 12000, 1800),  // new, then falling time: new
      Status(0x20), Line(10, 8000, 500, '-'), Line(20, 8000, 500, '-'),
  });
  std::vector<std::string> names;
  std::vector<size_t> sizes;
  for (const auto& s : rec.sets) {
    names.push_back(s.name);
    sizes.push_back(s.records.size());
  }
  const std::vector<std::string> wantNames = {"PB Laden", "PB Laden", "PB Laden", "PB Laden",
                                              "PB Laden", "PB Laden", "NIMH 1 Entladen"};
  EXPECT_EQ(names, wantNames);
  // A status line counts in the set it opens: 1 + 2 = 3 records in the first and in the last set.
  // The sizes add up to the 12 telegrams received.
  EXPECT_EQ(sizes, (std::vector<size_t>{3, 1, 1, 2, 1, 1, 3}));
  EXPECT_TRUE(sink->Contains("DatensatzAenderung --> Neuer Datensatz (PowerCube)"));
  EXPECT_TRUE(sink->Contains("DatensatzName --> Entladen (PowerCube)"));
}

TEST_F(PowerCube, CounterGapAndMarkerStartNewDataSets) {
  // The times rise by 10 s from line to line, so in the calls below only the counter, the marker
  // or the status line can cause a split.
  const Bytes l = Line(10, 12000, 100);
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(l, 0, 1), true));
  EXPECT_FALSE(dev.DatensatzAenderung(MakeStoredRecord(Line(20, 12000, 100), 0, 3), false));  // step 2 allowed
  // The counter goes from 3 to 6, a step of 3 and one more than allowed. The next call steps back
  // from 6 to 5, which also splits.
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(Line(30, 12000, 100), 0, 6), false));
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(Line(40, 12000, 100), 0, 5), false));
  // The counter step from 5 to 6 is fine; the marker 8 alone opens the set. The record after it,
  // without a marker, continues that set.
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(Line(50, 12000, 100), 8, 6), false));
  EXPECT_FALSE(dev.DatensatzAenderung(MakeStoredRecord(Line(60, 12000, 100), 0, 7), false));
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(Status(0x20), 0, 8), false));
}

TEST_F(PowerCube, RedrawGivesTheSameValues) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 2;
  // The line at 120 s has zero current and starts the pause. With the limit of 2 it also covers
  // the line at 180 s, although that one carries 1700 mA.
  rec.ReceiveAll({Status(0x23), Line(60, 12000, 1800), Line(120, 12100, 0), Line(180, 12200, 1700),
                  Line(240, 12300, 1600),
                  // no status line: a time jump opens the next data set in the same mode
                  Line(900, 12400, 1500), Line(960, 12500, 1400),
                  Status(0x20), Line(10, 8000, 500), Line(20, 8100, 0)});
  ASSERT_EQ(rec.sets.size(), 3u);
  const auto first = rec.Draw(rec.sets[0]);
  // The current pause is replaced by the previous record's values, once or twice in a row.
  ASSERT_EQ(first.size(), 4u);
  EXPECT_DOUBLE_EQ(first[1][1], 12.0);
  EXPECT_DOUBLE_EQ(first[1][2], 1.8);
  EXPECT_DOUBLE_EQ(first[2][1], 12.0);
  EXPECT_DOUBLE_EQ(first[2][2], 1.8);
  EXPECT_DOUBLE_EQ(first[3][2], 1.6);
  // The replaced current also enters the charge: 1.8 A counts three times and 1.6 A once, so 7.0 /
  // 3.6 * 60 = 116.67 mAh.
  EXPECT_NEAR(first[3][3], (1.8 * 3 + 1.6) / 3.6 * 60, 1e-9);

  // Drawn before the third set, whose status line changes the driver's mode; the second drawing
  // further down comes after that change.
  const auto second = rec.Draw(rec.sets[1]);
  const auto third = rec.Draw(rec.sets[2]);
  // The last status line set NIMH 1; the second data set still decodes in PB.
  EXPECT_TRUE(SameRows(rec.Draw(rec.sets[1]), second));
  // 2.9 / 3.6 * 60 = 48.33 mAh, so the charge starts from zero in this set and uses the 60 s step.
  EXPECT_NEAR(second[1][3], (1.5 + 1.4) / 3.6 * 60, 1e-9);
  EXPECT_TRUE(SameRows(rec.Draw(rec.sets[0]), first));
  EXPECT_TRUE(SameRows(rec.Draw(rec.sets[2]), third));
  EXPECT_EQ(rec.sets[1].name, "PB Laden");
  // Pause replacement off: the raw values.
  GlobalSettings().Checkbox_MesspausenAusblendung = false;
  EXPECT_DOUBLE_EQ(rec.Draw(rec.sets[0])[1][2], 0.0);
}

TEST_F(PowerCube, StatusLineSetsTheModeOnTheLivePathWithoutRecording) {
  LiveDisplays live;
  TQXValues none{};
  // This tail lacks "SCD300", so the line would not be recorded. The mode must still take effect
  // live, or the next line would not count as 60 s and give 30 mAh.
  dev.KonvertierenGeratedaten(true, false, Status(0x24, "yy\r\n"), -1, 1, 1000, live, none);
  dev.KonvertierenGeratedaten(true, false, Line(60, 4000, 1800), -1, 2, 1000, live, none);
  EXPECT_EQ(dev.Modus, 0x24);
  EXPECT_NEAR(dev.LiveCharge, 30, 1e-9);
}

TEST_F(PowerCube, RegisteredAndTheDeviceFileAcceptsTheLines) {
  RegisterReportingDevices();
  CreateDeviceObject(17, "PowerCube");
  ASSERT_NE(dynamic_cast<TQXPowerCube*>(CurrentDevice()), nullptr);
  FreeCurrentDevice();

  const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(17) + ".ini";
  Bytes raw;
  ASSERT_TRUE(ReadFileBytes(path, raw));
  ASSERT_FALSE(raw.empty()) << path;
  // Checks the first line break only: its LF must have a CR directly in front.
  EXPECT_EQ(raw.find("\r\n"), raw.find('\n') - 1);
  // The literal is split because "e1" consists of hex digits and would otherwise be read as part
  // of the \xDF escape.
  EXPECT_NE(raw.find("Messgr\xF6\xDF" "e1="), Bytes::npos);  // Windows-1252
  TMemIniFile ini;
  ASSERT_TRUE(ini.LoadFromFile(path));
  const int size = ini.ReadInteger("serielle Schnittstelle", "ClusterSize", 0);
  const int ext = ini.ReadInteger("serielle Schnittstelle", "ClusterErweiterung", 0);
  // Lines of several lengths: any length is stored; the port's cluster size is 30.
  EXPECT_EQ(size, -30);
  EXPECT_EQ(ext, 0);
  EXPECT_EQ(ini.ReadString("Gerät", "Name", ""), "PowerCube");
  for (int n = 1; n <= 5; ++n)
    EXPECT_FALSE(ini.ReadString("Anzeige Einstellungen Kanal 01", "Messgröße" + std::to_string(n), "").empty()) << n;
  // Five named values plus the time make up the six data elements of the driver.
  EXPECT_TRUE(ini.ReadString("Anzeige Einstellungen Kanal 01", "Messgröße6", "").empty());
}

namespace {

// A port that delivers nothing by itself: the tests pass the data straight to the framing. The
// cluster size is its only state, and the framing may change it.
struct CubeSerial : ISerialPortNG {
  int cluster = 30;
  bool Active() const override { return true; }
  void SetActive(bool) override {}
  int ClustersWaiting() const override { return 0; }
  Bytes ReadNextCluster(bool& error) override { error = false; return {}; }
  void ClearRxQueue() override {}
  void SendString(const Bytes&) override {}
  void SetDTR(bool) override {}
  void SetRTS(bool) override {}
  bool UsesXonXoff() const override { return false; }
  void ReadRequest() override {}
  std::string PortName() const override { return "fake"; }
  int ClusterSize() const override { return cluster; }
  void SetClusterSize(int bytes) override { cluster = bytes; }
};

// The main window's framing with the registered driver as current device; every telegram it
// hands on goes through the length check of the device file and the driver's validity check.
struct CubeFraming : PowerCube {
  TFakeHost host;
  CubeSerial serial;
  std::unique_ptr<TQXTypeFramings> framing;
  // handed takes everything the framing passes on, accepted only what also passes the checks.
  // Comparing them shows whether the framing offered any incomplete piece.
  std::vector<Bytes> handed, accepted;
  // Unfinished text carried from one Feed to the next.
  Bytes rest;
  void SetUp() override {
    PowerCube::SetUp();
    SetHost(&host);
    RegisterReportingDevices();
    CreateDeviceObject(17, "PowerCube");
    // The device file is not loaded here, so the value it holds is set by hand. Without it the
    // length check below would not be switched off.
    CurrentDevice()->ClusterSize = -30;
    framing = std::make_unique<TQXTypeFramings>(serial);
    framing->Auswertung = [this](const Bytes& t, uint8_t) {
      handed.push_back(t);
      // The registered driver, not the fixture's own dev.
      TQXDevice* d = CurrentDevice();
      // A negative cluster size accepts any length; otherwise the length must equal size plus
      // extension exactly.
      const bool lengthOk = d->ClusterSize < 0 || static_cast<int64_t>(t.size()) == d->ClusterSize + d->ClusterErweiterung;
      const bool ok = !t.empty() && lengthOk && d->DatenGueltig(t);
      if (ok) accepted.push_back(t);
      return ok;
    };
  }
  void TearDown() override {
    // The framing refers to the port and its callback uses the current device, so it goes first.
    framing.reset();
    FreeCurrentDevice();
    SetHost(nullptr);
    PowerCube::TearDown();
  }
  void Feed(const Bytes& chunk) {
    Bytes data = chunk;
    ASSERT_TRUE(framing->Frame(17, data, rest));
  }
};

}  // namespace

TEST_F(CubeFraming, LiveLinesWholeSplitAndGluedAreAccepted) {
  const Bytes a = Line(10, 12000, 1800), b = Line(20, 12010, 1800, ':', "\r\n\r\n");
  const Bytes c = Line(30, 12020, 1800, ':', "\r\n\r\n\xFF"), s = Status(0x23);
  Feed(a);
  Feed(b);
  Feed(c);
  Feed(s);
  // The first 12 characters hold no line end and have to wait in rest until the other 15 arrive.
  Feed(a.substr(0, 12));
  Feed(a.substr(12));
  Feed(s + a);
  // A 30-character status chunk is cut at its line ends.
  const Bytes s30 = Status(0x23, "yyyyyy\r\n\r\n\xFF");
  ASSERT_EQ(s30.size(), 30u);
  Feed(s30);
  EXPECT_EQ(accepted, (std::vector<Bytes>{a, b, c, s, a, s, a, s30}));
  EXPECT_EQ(handed, accepted);
  EXPECT_TRUE(rest.empty());
}

TEST_F(CubeFraming, MemoryReadOutLinesAreAccepted) {
  // The large cluster size stands for a memory read-out in progress; the end mark must bring it
  // back to 30.
  serial.cluster = 3000;
  const Bytes a = Line(10, 12000, 1800), b = Line(20, 12010, 1800), c = Line(30, 12020, 1800);
  Bytes dump = Status(0x20) + a + b + c;
  dump += "\r\n\xFF.";  // the end mark, as the framing expects it, behind the last line
  Feed(dump.substr(0, 40));
  Feed(dump.substr(40, 7));
  Feed(dump.substr(47));
  EXPECT_EQ(serial.cluster, 30);
  EXPECT_EQ(accepted, (std::vector<Bytes>{Status(0x20), a, b, c}));
}

TEST_F(CubeFraming, GarbageChunksNeverCrashAndOnlyValidLinesPass) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(17);
  const std::vector<Bytes> good = {Line(10, 12000, 1800), Status(0x23), Line(20, 1, 2, '-', "\r\n\r\n")};
  for (int round = 0; round < 3000; ++round) {
    Bytes t;
    const Bytes& g = good[static_cast<size_t>(round) % good.size()];
    switch (round % 3) {
      case 0: t = g.substr(0, rng() % (g.size() + 1)); break;
      case 1:
        t = g;
        for (int k = 0; k < 3; ++k) t[rng() % t.size()] = static_cast<char>(rng() & 0xFF);
        break;
      default:
        t.resize(rng() % 80);
        for (auto& ch : t) ch = static_cast<char>(rng() & 0xFF);
    }
    // About one round in 50 switches to the read-out size, which then stays until the framing
    // resets it, so both ways of framing meet garbage.
    serial.cluster = rng() % 50 == 0 ? 3000 : serial.cluster;
    Feed(t);
    // rest carries over from round to round, so garbage without a line end must not pile up
    // without limit.
    ASSERT_LE(rest.size(), 4000u);
  }
  Si().Enabled = false;
  // These telegrams passed once already; asking again shows that the verdict does not depend on
  // what the driver saw in between.
  for (const Bytes& t : accepted) EXPECT_TRUE(CurrentDevice()->DatenGueltig(t));
}

TEST_F(PowerCube, FuzzCutShortAndGarbageTelegrams) {
  // Switched on so that the random telegrams also run through the pause replacement.
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  FuzzDriver(dev, {Line(10, 12000, 1800), Status(0x23), Line(60, 12000, 0, '-', "\r\n\r\n"),
                   "SCD300 " + Bytes(18, 'z') + "\r\n"},
             4000, 7);
  // A record far shorter than its trailer and a line with letters in its number fields.
  TQXValues values{};
  LiveDisplays live;
  // Has the 27 characters and separators of a real data line, so the decoder gets as far as the
  // number fields and must leave all six values invalid.
  dev.KonvertierenGeratedaten(true, true, "1:abcde fghij klmno:00000\r\n", 0, 1, 1000, live, values);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(values[static_cast<size_t>(i)].Valid);
  dev.DatensatzAenderung("1", false);
  // Ends before the place of the mode character, so the mode must fall back to zero whatever the
  // random telegrams left in it.
  dev.KonvertierenNoGraphicDaten("TEMA", 1);
  EXPECT_EQ(dev.Modus, '\0');
}
