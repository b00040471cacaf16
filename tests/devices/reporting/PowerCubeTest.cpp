// PowerCube driver: validity of the text lines, decoding, data-set split and names, redraws,
// the main window's framing with the real driver, and bad input.
#include "DeviceUtils.h"
#include "FakeSerialPeer.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "PowerCube.h"
#include "PortInterfaces.h"
#include "ProgramSettings.h"
#include "ReportingDevices.h"
#include "ReportingTestSupport.h"
#include "ReceiveHarness.h"
#include "Session.h"

#include <cstdio>

namespace {

// A data line of 27 characters: time, voltage in mV, current in mA, sign character.
Bytes Line(int t, int mv, int ma, char sign = ':', const char* end = "\r\n") {
  char buf[64];
  std::snprintf(buf, sizeof buf, "1:%05d %05d %05d%c00000%s", t, mv, ma, sign, end);
  return buf;
}
// A status line whose mode character stands 18 characters behind "TEMA"; with "SCD300" it is
// recorded (and so carries the mode into a loaded recording), without it only shown live.
Bytes Status(char mode, const char* tail = "SCD300\r\n") { return Bytes("TEMA") + Bytes(14, 'x') + mode + tail; }

// The registered driver behind the real receiver; its data sets as the recording model forms
// them (a set is named by its first graphic record).
struct CubeRecorder {
  TQXReceiveHarness rx{17};
  TQXPowerCube& dev = rx.Driver<TQXPowerCube>();
  std::vector<TQXReceiveHarness::DataSet> sets;

  std::vector<DrawnRow> Draw(const TQXReceiveHarness::DataSet& s) { return rx.Draw(s); }
  void ReceiveAll(const std::vector<Bytes>& telegrams) {
    for (const Bytes& t : telegrams) EXPECT_TRUE(rx.Receive(t)) << StrToReadableAscii(t);
    sets = rx.DataSets(0);
  }
};

struct PowerCube : ReportingLogFixture {
  CubeRecorder rec;
  TQXPowerCube& dev = rec.dev;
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
  const Bytes scd = "SCD300 " + Bytes(18, 'z') + "\r\n";
  EXPECT_FALSE(dev.IsGraphicData(scd));
  EXPECT_TRUE(dev.IsLogData(scd));
  EXPECT_EQ(dev.DatenelementeAnzahl(0), 6);
}

TEST_F(PowerCube, ChargeStepAndEnergyFollowTheMode) {
  struct Case {
    char mode;
    char sign;
    double mahPerLine;
    double divisor;  // 0: no energy value
  };
  const Case cases[] = {
      {0x23, ':', 30, 60}, {0x23, '-', 5, 360}, {0x24, ':', 30, 60}, {0x20, ':', 5, 360},
      {0x21, '-', 5, 360}, {0x22, ':', 5, 360}, {0x25, ':', 0, 0},   {'\0', ':', 0, 0},
  };
  for (const Case& c : cases) {
    CubeRecorder r;
    TQXPowerCube& d = r.dev;
    const int step = c.divisor == 60 ? 60 : 10;
    r.ReceiveAll({Status(c.mode), Line(step, 12000, 1800, c.sign), Line(2 * step, 12000, 1800, c.sign)});
    ASSERT_EQ(r.sets.size(), 1u) << int(c.mode);
    const auto rows = r.Draw(r.sets[0]);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[1][0], 2.0 * step);
    EXPECT_DOUBLE_EQ(rows[1][1], 12.0);
    EXPECT_DOUBLE_EQ(rows[1][2], 1.8);
    EXPECT_NEAR(rows[1][3], 2 * c.mahPerLine, 1e-9) << int(c.mode);
    EXPECT_NEAR(rows[1][4], 21.6, 1e-9);
    if (c.divisor > 0) EXPECT_NEAR(rows[1][5], 2 * 21.6 / c.divisor, 1e-9);
    else EXPECT_TRUE(std::isnan(rows[1][5])) << "energy shown in an unknown mode";
    // The live path counted the same charge.
    EXPECT_NEAR(d.LiveCharge, 2 * c.mahPerLine, 1e-9);
  }
}

TEST_F(PowerCube, LiveDisplaysAndFloatPanel) {
  rec.ReceiveAll({Status(0x23), Line(60, 12345, 1800, ':')});
  LiveDisplays& live = rec.rx.Live();
  EXPECT_DOUBLE_EQ(live.Gauges[0].Value, 12.345);
  EXPECT_DOUBLE_EQ(live.Gauges[1].Value, 1.8);
  EXPECT_DOUBLE_EQ(live.Gauges[2].Value, 30);
  EXPECT_NEAR(live.Gauges[3].Value, 12.345 * 1.8, 1e-9);
  EXPECT_EQ(live.LCDText(1).Text, "12.345 V");
  EXPECT_EQ(live.LCDText(2).Text, "+1.800 A");
  EXPECT_EQ(live.LCDText(3).Text, "+30 mAh");
  ASSERT_EQ(live.LiveDatenGrid.RowCount(), 5);
  const char* labels[] = {"Zeit", "Spannung", "Strom", "Ladung", "Leistung"};
  const char* texts[] = {"60", "12.345 V", "+1.8 A", "30 mAh", "22.221 W"};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(live.LiveDatenGrid.Cell(0, r), labels[r]);
    EXPECT_EQ(live.LiveDatenGrid.Cell(1, r), texts[r]);
  }
  // A discharge line shows its own sign; device time 10 restarts the live charge.
  rec.ReceiveAll({Line(10, 11000, 1000, '-')});
  EXPECT_EQ(live.LCDText(2).Text, "-1.000 A");
  EXPECT_NEAR(dev.LiveCharge, 1.0 / 3.6 * 10, 1e-9);

  LiveDisplays fill;
  TQXValues values{};
  dev.KonvertierenGeratedaten(false, true, rec.rx.Records(0)[1], 0, 2, 1000, fill, values);
  EXPECT_EQ(fill.FloatPanel.Text, "12.345 V\r\n+1.800 A\r\n+30 mAh");
}

TEST_F(PowerCube, DataSetSplitAndNames) {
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
  EXPECT_EQ(sizes, (std::vector<size_t>{3, 1, 1, 2, 1, 1, 3}));
  EXPECT_TRUE(sink->Contains("DatensatzAenderung --> Neuer Datensatz (PowerCube)"));
  EXPECT_TRUE(sink->Contains("DatensatzName --> Entladen (PowerCube)"));
}

TEST_F(PowerCube, CounterGapAndMarkerStartNewDataSets) {
  const Bytes l = Line(10, 12000, 100);
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(l, 0, 1), true));
  EXPECT_FALSE(dev.DatensatzAenderung(MakeStoredRecord(Line(20, 12000, 100), 0, 3), false));  // step 2 allowed
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(Line(30, 12000, 100), 0, 6), false));
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(Line(40, 12000, 100), 0, 5), false));
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(Line(50, 12000, 100), 8, 6), false));
  EXPECT_FALSE(dev.DatensatzAenderung(MakeStoredRecord(Line(60, 12000, 100), 0, 7), false));
  EXPECT_TRUE(dev.DatensatzAenderung(MakeStoredRecord(Status(0x20), 0, 8), false));
}

TEST_F(PowerCube, RedrawGivesTheSameValues) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 2;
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
  EXPECT_NEAR(first[3][3], (1.8 * 3 + 1.6) / 3.6 * 60, 1e-9);

  const auto second = rec.Draw(rec.sets[1]);
  const auto third = rec.Draw(rec.sets[2]);
  // The last status line set NIMH 1; the second data set still decodes in PB.
  EXPECT_TRUE(SameRows(rec.Draw(rec.sets[1]), second));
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
  dev.KonvertierenGeratedaten(true, false, Status(0x24, "yy\r\n"), -1, 1, 1000, live, none);
  dev.KonvertierenGeratedaten(true, false, Line(60, 4000, 1800), -1, 2, 1000, live, none);
  EXPECT_EQ(dev.Modus, 0x24);
  EXPECT_NEAR(dev.LiveCharge, 30, 1e-9);
}

TEST_F(PowerCube, RegisteredAndTheDeviceFileAcceptsTheLines) {
  RegisterReportingDevices();
  ActiveSession().CreateDevice(17, "PowerCube");
  ASSERT_NE(dynamic_cast<TQXPowerCube*>(ActiveSession().Device()), nullptr);
  EXPECT_TRUE(ActiveSession().Device()->Constants.HasToolbox);
  ActiveSession().FreeDevice();

  const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(17) + ".ini";
  Bytes raw;
  ASSERT_TRUE(ReadFileBytes(path, raw));
  ASSERT_FALSE(raw.empty()) << path;
  EXPECT_EQ(raw.find("\r\n"), raw.find('\n') - 1);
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
  EXPECT_TRUE(ini.ReadString("Anzeige Einstellungen Kanal 01", "Messgröße6", "").empty());
}

namespace {

// The registered driver behind the real receiver; every telegram its framing hands on goes
// through the evaluation (length check of the device file, validity, recording).
struct CubeFraming : PowerCube {
  TFakeHost host;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::vector<Bytes> handed, accepted;
  void SetUp() override {
    PowerCube::SetUp();
    SetHost(&host);
    rx = std::make_unique<TQXReceiveHarness>(17);
    ASSERT_EQ(rx->serial.cluster, 30);
    rx->rx.Auswertung = [this, real = rx->rx.Auswertung](const Bytes& t, uint8_t mode) {
      handed.push_back(t);
      const size_t before = rx->Records(0).size();
      const bool result = real(t, mode);
      // Accepted: valid by the driver (recorded, or shown live only for an unlogged line).
      if (rx->Records(0).size() > before || (rx->rx.RxIndicator() != imgRxInvalid && rx->rx.RxIndicator() != imgRxError))
        accepted.push_back(t);
      return result;
    };
  }
  void TearDown() override {
    rx.reset();
    SetHost(nullptr);
    PowerCube::TearDown();
  }
  void Feed(const Bytes& chunk) { rx->Feed(chunk); }
};

// The program's port: what the toolbox sends is kept.
struct TCubeSentPort : TQXReceiveHarness::Serial {
  std::vector<Bytes>* sent = nullptr;
  void SendString(const Bytes& d) override { sent->push_back(d); }
};

}  // namespace

TEST_F(CubeFraming, LiveLinesWholeSplitAndGluedAreAccepted) {
  const Bytes a = Line(10, 12000, 1800), b = Line(20, 12010, 1800, ':', "\r\n\r\n");
  const Bytes c = Line(30, 12020, 1800, ':', "\r\n\r\n\xFF"), s = Status(0x23);
  Feed(a);
  Feed(b);
  Feed(c);
  Feed(s);
  Feed(a.substr(0, 12));
  Feed(a.substr(12));
  Feed(s + a);
  // A 30-character status chunk is cut at its line ends.
  const Bytes s30 = Status(0x23, "yyyyyy\r\n\r\n\xFF");
  ASSERT_EQ(s30.size(), 30u);
  Feed(s30);
  EXPECT_EQ(accepted, (std::vector<Bytes>{a, b, c, s, a, s, a, s30}));
  EXPECT_EQ(handed, accepted);
  EXPECT_TRUE(rx->Rest().empty());
}

TEST_F(CubeFraming, MemoryReadOutLinesAreAccepted) {
  rx->serial.cluster = 3000;
  const Bytes a = Line(10, 12000, 1800), b = Line(20, 12010, 1800), c = Line(30, 12020, 1800);
  Bytes dump = Status(0x20) + a + b + c;
  dump += "\r\n\xFF.";  // the end mark, as the framing expects it, behind the last line
  Feed(dump.substr(0, 40));
  Feed(dump.substr(40, 7));
  Feed(dump.substr(47));
  EXPECT_EQ(rx->serial.cluster, 30);
  EXPECT_EQ(accepted, (std::vector<Bytes>{Status(0x20), a, b, c}));
}

TEST_F(CubeFraming, ReadOutEndsWhenTheEndMarkComesInAChunkOfItsOwn) {
  // The port cuts its chunks at line feeds: the last line with the mark's CR LF, then FF.
  rx->serial.cluster = 3000;
  const Bytes a = Line(10, 12000, 1800);
  Feed(a + "\r\n");
  EXPECT_EQ(rx->serial.cluster, 3000);
  Feed("\xFF.");
  EXPECT_EQ(rx->serial.cluster, 30);
}

TEST_F(CubeFraming, GarbageChunksNeverCrashAndOnlyValidLinesPass) {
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
    rx->serial.cluster = rng() % 50 == 0 ? 3000 : rx->serial.cluster;
    Feed(t);
    ASSERT_LE(rx->Rest().size(), 4000u);
  }
  Si().Enabled = false;
  for (const Bytes& t : accepted) EXPECT_TRUE(ActiveSession().Device()->DatenGueltig(t));
}

// The toolbox command: the memory read-out over the port.
TEST_F(CubeFraming, ToolboxCommandReadsOutTheMemory) {
  std::vector<std::string> calls;
  std::vector<Bytes> sent;
  TCubeSentPort port;
  port.sent = &sent;
  port.cluster = 30;
  TQXToolboxCommand command{port, [&] { calls.push_back("open"); }, [&](int img) { calls.push_back(std::to_string(img)); },
                            [&] { calls.push_back("TxTimer"); }};
  ActiveSession().State().PortStatus = 2;
  EXPECT_TRUE(rx->Device().GeraeteToolboxClick(command));
  EXPECT_EQ(port.cluster, 3000);
  EXPECT_EQ(sent, std::vector<Bytes>{"U"});
  EXPECT_EQ(calls, (std::vector<std::string>{"113", "TxTimer"}));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].kind, TMsgKind::Information);

  // The port is opened first; when that fails, only the error box.
  ActiveSession().State().PortStatus = 0;
  sent.clear();
  calls.clear();
  host.shown.clear();
  command.PortOffenMitAufzeichnung = [&] { ActiveSession().State().PortStatus = 2; };
  rx->Device().GeraeteToolboxClick(command);
  EXPECT_EQ(sent, std::vector<Bytes>{"U"});
  ActiveSession().State().PortStatus = 0;
  sent.clear();
  host.shown.clear();
  command.PortOffenMitAufzeichnung = [] {};
  rx->Device().GeraeteToolboxClick(command);
  EXPECT_TRUE(sent.empty());
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].kind, TMsgKind::Error);
  EXPECT_EQ(host.shown[0].text, "Der serielle Port ist nicht geöffnet! Bitte auf Aufzeichnung Starten klicken.");
  ActiveSession().State().PortStatus = 0;
}

TEST_F(PowerCube, FuzzCutShortAndGarbageTelegrams) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  FuzzDriver(dev, {Line(10, 12000, 1800), Status(0x23), Line(60, 12000, 0, '-', "\r\n\r\n"),
                   "SCD300 " + Bytes(18, 'z') + "\r\n"},
             4000, 7);
  // A record far shorter than its trailer and a line with letters in its number fields.
  TQXValues values{};
  LiveDisplays live;
  dev.KonvertierenGeratedaten(true, true, "1:abcde fghij klmno:00000\r\n", 0, 1, 1000, live, values);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(values[static_cast<size_t>(i)].Valid);
  dev.DatensatzAenderung("1", false);
  dev.KonvertierenNoGraphicDaten("TEMA", 1);
  EXPECT_EQ(dev.Modus, '\0');
}

// A read-out cut mid-line by the port's close, or ended by the charger, leaves nothing that the
// next read-out or the live lines would take as their start.
TEST_F(CubeFraming, NothingOfAReadOutIsGluedToWhatComesAfterIt) {
  const Bytes a = Line(10, 12000, 1800), b = Line(20, 12010, 1800), c = Line(30, 12020, 1800);
  const Bytes d = Line(40, 12030, 1800), e = Line(50, 12040, 1800);
  const std::vector<Bytes> dump = {Status(0x20), a, b, c, d, e};
  struct Port : TQXReceiveHarness::Serial {
    void SendString(const Bytes&) override {}
  };
  const int portStatus = ActiveSession().State().PortStatus;
  for (const bool chargerEnded : {false, true}) {
    SCOPED_TRACE(chargerEnded ? "ended by the charger" : "cut by the port's close");
    accepted.clear();
    rx->serial.cluster = 3000;
    if (chargerEnded) {
      Feed(Status(0x20) + a + "\r\n\xFF.");
    } else {
      Feed(Status(0x20) + a + b.substr(0, 13));
      rx->Device().CutTransfer();
      rx->Device().DeviceCleanupOnClose(rx->serial);
    }
    EXPECT_EQ(rx->serial.cluster, 30);
    // The port opened for recording: a status line and a live line come whole.
    accepted.clear();
    Feed(Status(0x23));
    Feed(a);
    EXPECT_EQ(accepted, (std::vector<Bytes>{Status(0x23), a}));
    // The memory read out again: every line of it.
    accepted.clear();
    Port port;
    port.cluster = 30;
    TQXToolboxCommand command{port, [] {}, [](int) {}, [] {}};
    ActiveSession().State().PortStatus = 2;
    Feed(b.substr(0, 9));  // a live line cut short just before the "U"
    rx->Device().GeraeteToolboxClick(command);
    rx->serial.cluster = port.cluster;
    Bytes all;
    for (const Bytes& l : dump) all += l;
    Feed(all.substr(0, 20));
    Feed(all.substr(20) + "\r\n\xFF.");
    EXPECT_EQ(accepted, dump);
    ActiveSession().State().PortStatus = portStatus;
  }
}

// "Geräte Toolbox..." pressed again during the read-out, and a read-out that falls silent: a
// second "U" goes only while nothing came back; the dump coming is refused once, naming the port's
// close, and loses nothing; silence of kSilenceMs ends the read-out as the port's close does (the
// line cluster back, the half line dropped, the newest data set shown).
TEST_F(CubeFraming, ReadOutPressedAgainAndFallingSilent) {
  std::vector<Bytes> sent;
  TCubeSentPort port;
  port.sent = &sent;
  port.cluster = 30;
  TFakeSerialPeer toolboxPort(host, [](const Bytes&) {});
  toolboxPort.cluster = TQXPowerCube::kReadOutCluster;
  SetToolboxPort(&toolboxPort);
  TQXToolboxCommand command{port, [] {}, [](int) {}, [] {}};
  const int portStatus = ActiveSession().State().PortStatus;
  ActiveSession().State().PortStatus = 2;
  const Bytes a = Line(10, 12000, 1800), b = Line(20, 12010, 1800);
  struct Case {
    const char* name;
    bool answered;  // the charger's dump began before the second press
  };
  for (const Case& c : {Case{"no byte back yet", false}, Case{"the dump coming", true}}) {
    SCOPED_TRACE(c.name);
    sent.clear();
    accepted.clear();
    host.shown.clear();
    toolboxPort.showNewest = 0;
    rx->Device().GeraeteToolboxClick(command);
    rx->serial.cluster = port.cluster;
    ASSERT_TRUE(rx->Device().TransferRunning());
    if (c.answered) Feed(a + b.substr(0, 12));
    host.shown.clear();
    rx->Device().GeraeteToolboxClick(command);
    ASSERT_EQ(host.shown.size(), 1u);
    if (c.answered) {
      EXPECT_EQ(sent, std::vector<Bytes>{"U"}) << "a second U cuts the dump";
      EXPECT_NE(host.shown[0].text.find("\"Port schließen\""), std::string::npos) << host.shown[0].text;
      // Nothing of the line under way was dropped.
      Feed(b.substr(12));
      EXPECT_EQ(accepted, (std::vector<Bytes>{a, b}));
      Feed(a.substr(0, 9));
    } else {
      EXPECT_EQ(sent, (std::vector<Bytes>{"U", "U"}));
    }
    // Silent: the read-out runs on until kSilenceMs after the last byte, then ends.
    host.Advance(TQXPowerCube::kSilenceMs - 100);
    EXPECT_TRUE(rx->Device().TransferRunning());
    host.Advance(200);
    EXPECT_FALSE(rx->Device().TransferRunning());
    EXPECT_EQ(toolboxPort.cluster, TQXPowerCube::kLineCluster);
    EXPECT_EQ(toolboxPort.showNewest, 1);
    EXPECT_TRUE(rx->Rest().empty()) << "the half line stays for the next line";
    toolboxPort.cluster = TQXPowerCube::kReadOutCluster;
    // Pressed again now: a new read-out.
    sent.clear();
    rx->Device().GeraeteToolboxClick(command);
    EXPECT_EQ(sent, std::vector<Bytes>{"U"});
    rx->Device().CutTransfer();
    EXPECT_FALSE(rx->Device().TransferRunning());
    host.Advance(2 * TQXPowerCube::kSilenceMs);
    EXPECT_EQ(toolboxPort.showNewest, 1) << "a cut read-out still ended in silence";
  }
  SetToolboxPort(nullptr);
  ActiveSession().State().PortStatus = portStatus;
}
