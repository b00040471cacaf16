// LipoControl balancers (type codes 33, 36, 120): line checks and their logged reasons, recording
// decisions, data-set split and names, decoding into the live displays and the values, the main
// window's framing and the driver's own framing feeding it, redraws, bad bytes, factory and INIs.
#include "DateTime.h"
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "FakePorts.h"
#include "HostServices.h"
#include "IniFile.h"
#include "LipoControl.h"
#include "ReportingDevices.h"
#include "ReportingTestSupport.h"
#include "ReceiveHarness.h"
#include "Session.h"

#include <cstdio>

namespace {

// The balancer's line as it sends it: two characters, FF, mode, cell count, four hex digits per
// cell in mV, four more characters and CR.
Bytes RawLine(char mode, const std::vector<int>& mv, const Bytes& tail = "0000") {
  Bytes b = "ab\x0C";
  b += mode;
  b += static_cast<char>('0' + mv.size());
  for (int v : mv) {
    char h[8];
    std::snprintf(h, sizeof h, "%04X", v);
    b += h;
  }
  return b + tail + "\r";
}

// As the main window hands it on: the counter in front.
Bytes LipoControlLine(int timeValue, char mode, const std::vector<int>& mv, const Bytes& tail = "0000") {
  return Format("%6d", {timeValue}) + RawLine(mode, mv, tail);
}

std::vector<int> Cells(size_t n, int mv = 3800) { return std::vector<int>(n, mv); }

struct LipoFixture : ReportingLogFixture {
  TFakeHost host;
  void SetUp() override {
    ReportingLogFixture::SetUp();
    SetHost(&host);
  }
  void TearDown() override {
    SetHost(nullptr);
    ActiveSession().FreeDevice();
    ReportingLogFixture::TearDown();
  }
};

}  // namespace

TEST_F(LipoFixture, DatenGueltigChecksLengthCellCountFormFeedAndCr) {
  TQXLipoControl driver;
  IQXTelegramDecoder& d = driver;
  const Bytes six = LipoControlLine(1, 'I', Cells(6));
  ASSERT_EQ(six.size(), 40u);
  const Bytes twelve = LipoControlLine(1, 'I', Cells(12));
  ASSERT_EQ(twelve.size(), 64u);
  ASSERT_EQ(twelve[10], '<');
  const Bytes two = LipoControlLine(1, 'I', Cells(2));
  ASSERT_EQ(two.size(), 24u);
  for (const Bytes& good : {six, twelve, two}) EXPECT_TRUE(d.DatenGueltig(good)) << StrToReadableAscii(good);
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten gültig (LipoControl)"));
  EXPECT_TRUE(sink->Contains("Zellen: 6"));

  Bytes noFF = six;
  noFF[8] = ' ';
  Bytes lf = six;
  lf.back() = '\n';
  Bytes countOff = six;
  countOff[10] = '7';  // says 7 cells in a 6-cell line
  const Bytes thirteen = LipoControlLine(1, 'I', Cells(13));
  const Bytes one = LipoControlLine(1, 'I', Cells(1)) + "xxxx";  // 24 characters, one cell
  for (const Bytes& bad : {noFF, lf, countOff, thirteen, one, six.substr(0, 39), six + "\r", Bytes(), Bytes(23, '\r'),
                           six.substr(6)})
    EXPECT_FALSE(d.DatenGueltig(bad)) << StrToReadableAscii(bad);
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten NICHT gültig (LipoControl)"));
  EXPECT_TRUE(sink->Contains("Byte 3 falsch : dez. 32"));
  EXPECT_TRUE(sink->Contains("Endbyte (40) falsch : dez. 10"));
  EXPECT_TRUE(sink->Contains("Die Anzahl der Bytes passt nicht : 40"));
  EXPECT_TRUE(sink->Contains("Die Zellenzahl passt nicht : 13"));
  EXPECT_TRUE(sink->Contains("Die Zellenzahl passt nicht : 1"));
}

TEST_F(LipoFixture, OnlyBalancingModesAreRecorded) {
  TQXLipoControl driver;
  IQXTelegramDecoder& d = driver;
  for (char m : std::string("ABCDEFGHIQRSTUVXYZ?")) {
    const bool want = std::string("GHIXY").find(m) != std::string::npos;
    EXPECT_EQ(d.IsLogData(LipoControlLine(5, m, Cells(3))), want) << m;
  }
  EXPECT_FALSE(d.IsLogData(Bytes()));
  EXPECT_TRUE(sink->Contains("Mode: F"));
  EXPECT_TRUE(sink->Contains("IsLogData --> Daten werden aufgezeichnet (LipoControl)"));
  EXPECT_TRUE(sink->Contains("IsLogData --> Daten werden NICHT aufgezeichnet (LipoControl)"));
  EXPECT_EQ(d.DatenelementeAnzahl(0), 15);
  EXPECT_EQ(d.GetMaxKanal(), 0);
  EXPECT_EQ(d.GetDatenKanal(LipoControlLine(5, 'I', Cells(3))), 0);
}

TEST_F(LipoFixture, ModeTexts) {
  const std::vector<std::pair<char, std::string>> cases = {
      {'A', "Lipo power up"}, {'E', "Lipo wiring error"}, {'F', "Lipo balancing finished"},
      {'I', "Lipo charge mode"}, {'Q', "A123 power up"}, {'S', "A123 voltage to high error"},
      {'Y', "A123 charge mode"}, {'W', "UNKNOWN MODE !"}, {'\0', "UNKNOWN MODE !"}};
  for (const auto& [m, text] : cases) EXPECT_EQ(LipoControlModusText(m), text) << m;
}

TEST_F(LipoFixture, LiveDecodingFillsGaugesDigitsGridAndCellBars) {
  TQXLipoControl driver;
  IQXTelegramDecoder& d = driver;
  LiveDisplays live;
  TQXValues none{};
  // The four characters behind the last cell hold hex digits: they must not read as cell 4.
  d.KonvertierenGeratedaten(true, false, LipoControlLine(17, 'I', {3701, 3705, 3699}, "0FA0"), -1, 3, 1000, live, none);
  for (const auto& v : none) EXPECT_FALSE(v.Valid);
  EXPECT_DOUBLE_EQ(live.Gauge(1).Value, 3.701 + 3.705 + 3.699);
  EXPECT_DOUBLE_EQ(live.Gauge(2).Value, 3.701);
  EXPECT_DOUBLE_EQ(live.Gauge(3).Value, 3.705);
  EXPECT_DOUBLE_EQ(live.Gauge(4).Value, 3.699);
  EXPECT_EQ(live.LCDText(1).Text, "11.105 V");
  EXPECT_EQ(live.LCDText(2).Text, "99.84 %");
  EXPECT_EQ(live.LCDText(3).Text, "");

  const TStringGrid& g = live.LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 16);
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Zeit", "    17"}, {"GesamtSpannung", "11.105 V"}, {"Balanced", "99.84 %"}, {"Mode", "Lipo charge mode"},
      {"Lipo Z1", "3.701 V"}, {"Lipo Z2", "3.705 V"}, {"Lipo Z3", "3.699 V"}, {"Lipo Z4", "0.000 V"},
      {"Lipo Z12", "0.000 V"}};
  for (const auto& [label, value] : rows) {
    int r = 0;
    while (r < 16 && g.Cell(0, r) != label) ++r;
    ASSERT_LT(r, 16) << label;
    EXPECT_EQ(g.Cell(1, r), value) << label;
  }
  EXPECT_EQ(g.Cell(0, 15), "Lipo Z12");

  const TCellBarsModel& bars = live.LipoZellanzeige;
  EXPECT_EQ(bars.Values, (std::vector<double>{3.701, 3.705, 3.699}));
  EXPECT_EQ(bars.Labels, (std::vector<std::string>{"1", "2", "3"}));

  // A two-cell line shows both bars; a cell at 0 gets none and the next line clears the old bars.
  d.KonvertierenGeratedaten(true, false, LipoControlLine(18, 'H', {4100, 4150}), -1, 4, 1000, live, none);
  EXPECT_EQ(bars.Labels, (std::vector<std::string>{"1", "2"}));
  d.KonvertierenGeratedaten(true, false, LipoControlLine(19, 'H', {4100, 0, 4000, 4050}), -1, 5, 1000, live, none);
  EXPECT_EQ(bars.Labels, (std::vector<std::string>{"1", "3", "4"}));
  // The empty cell is left out of the minimum.
  EXPECT_EQ(live.LCDText(2).Text, FormatFloat("0.00\" %\"", static_cast<double>(4.0f / 4.1f * 100.0f)));
}

TEST_F(LipoFixture, FillDecodingGivesFifteenValuesAndThePanel) {
  TQXLipoControl driver;
  IQXTelegramDecoder& d = driver;
  LiveDisplays fill;
  TQXValues v{};
  std::vector<int> mv;
  for (int k = 0; k < 12; ++k) mv.push_back(3600 + 10 * k);
  d.KonvertierenGeratedaten(false, true, MakeStoredRecord(LipoControlLine(42, 'Y', mv), 0, 9), 0, 9, 1000, fill, v);
  EXPECT_DOUBLE_EQ(v[0].Value, 42);
  double total = 0;
  for (int k = 0; k < 12; ++k) {
    EXPECT_DOUBLE_EQ(v[static_cast<size_t>(3 + k)].Value, mv[static_cast<size_t>(k)] / 1000.0) << k;
    total += mv[static_cast<size_t>(k)] / 1000.0;
  }
  EXPECT_NEAR(v[1].Value, total, 1e-9);
  EXPECT_NEAR(v[2].Value, 3.6 / 3.71 * 100, 1e-4);
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(v[static_cast<size_t>(i)].Valid) << i;
  EXPECT_EQ(fill.FloatPanel.Text, FormatFloat("0.000\" V\"", total) + "\r\n" + FormatFloat("0.00\" %\"", v[2].Value) +
                                      "\r\nMode: A123 charge mode");
  EXPECT_TRUE(fill.LipoZellanzeige.Values.empty());  // the fill path leaves the live displays alone
  EXPECT_EQ(fill.LiveDatenGrid.RowCount(), LiveDisplays().LiveDatenGrid.RowCount());

  // Cells 1 and 2 only: the rest reads 0, balance from the two.
  TQXValues w{};
  d.KonvertierenGeratedaten(false, true, MakeStoredRecord(LipoControlLine(43, 'I', {3000, 0}), 0, 10), 1, 10, 1000, fill, w);
  EXPECT_DOUBLE_EQ(w[1].Value, 3.0);
  EXPECT_DOUBLE_EQ(w[2].Value, 100.0);  // the empty cell counts for neither extreme
  for (int k = 4; k < 15; ++k) EXPECT_EQ(w[static_cast<size_t>(k)].Value, 0) << k;
}

TEST_F(LipoFixture, DataSetSplitFollowsTimeValueModeMarkerAndCounter) {
  TQXLipoControl d;
  struct Step {
    int timeValue;
    char mode;
    uint32_t marker, counter;
    bool first, want;
    const char* why;
  };
  const std::vector<Step> steps = {
      {5, 'I', 0, 10, true, true, "first record"},
      {6, 'I', 0, 11, false, false, "next line"},
      {8, 'I', 0, 12, false, false, "time step of 2"},
      {11, 'I', 0, 13, false, true, "time step of 3"},
      {12, 'H', 0, 14, false, true, "mode changes"},
      {13, 'H', 0, 15, false, false, "same again"},
      {14, 'H', 8, 16, false, true, "marker"},
      {15, 'H', 0, 17, false, false, "same again"},
      {16, 'H', 0, 19, false, true, "counter gap (17 to 19)"},
      {17, 'H', 0, 18, false, true, "counter back"},
      {1, 'H', 0, 19, false, true, "time value 1"},
      {2, 'H', 0, 20, false, false, "same again"},
      {0, 'H', 0, 21, false, false, "time back by 2"},
      {2, 'H', 0, 22, false, false, "time forward by 2"},
  };
  for (const Step& s : steps)
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(LipoControlLine(s.timeValue, s.mode, Cells(4)), s.marker, s.counter), s.first),
              s.want)
        << s.why;
  EXPECT_TRUE(sink->Contains("DatensatzAenderung --> Neuer Datensatz (LipoControl)"));
  EXPECT_EQ(d.Split.LastCounter, 22);
  EXPECT_EQ(d.LastTimeValue, 2);
  EXPECT_EQ(d.LastMode, 'H');
}

TEST_F(LipoFixture, DataSetNameIsModeAndCurrentTime) {
  TQXLipoControl driver;
  IQXTelegramDecoder& d = driver;
  host.now = EncodeDateTime(2026, 3, 4, 9, 8, 7, 0);
  std::string name;
  d.DatensatzName(MakeStoredRecord(LipoControlLine(3, 'I', Cells(3)), 0, 1), name);
  EXPECT_EQ(name, "Lipo charge mode - Balancing    (09:08:07)");
  EXPECT_TRUE(sink->Contains("DatensatzName --> Lipo charge mode - Balancing    (09:08:07) (LipoControl)"));
}

TEST_F(LipoFixture, FramingFeedsTheDriverAndRedrawsAreStable) {
  TQXReceiveHarness rx(33);
  auto& d = rx.Driver<TQXLipoControl>();
  ActiveSession().State().TelegrammZaehler = {0, 0, 0, 0};
  ActiveSession().State().TelegrammZeit = {0, 0, 0, 0};

  // Lines split across chunks and glued together.
  const Bytes a = RawLine('I', {3701, 3705, 3699});
  const Bytes b = RawLine('I', {3702, 3706, 3700});
  rx.Feed(a.substr(0, 10));
  host.Advance(500);
  rx.Feed(a.substr(10) + b.substr(0, 5));
  host.Advance(500);
  rx.Feed(b.substr(5) + RawLine('F', {4200, 4200, 4200}));  // finished: shown, not recorded
  ASSERT_EQ(rx.evaluated.size(), 3u);
  for (const Bytes& t : rx.evaluated) EXPECT_TRUE(d.DatenGueltig(t)) << StrToReadableAscii(t);
  EXPECT_EQ(rx.evaluated[0].substr(0, 6), "     2");  // the counter restarts at 1 and grows first
  EXPECT_EQ(rx.Records(0).size(), 2u);
  EXPECT_EQ(rx.Live().LCDText(1).Text, "12.600 V");  // the finished line is on show

  // Charging again after a pause of more than 4 s: the time value falls back to 2 and the
  // recorded counter jumps over the finished line, so a new data set begins.
  host.Advance(5000);
  rx.Feed(RawLine('I', {3800, 3810, 3790}) + RawLine('I', {3801, 3811, 3791}));
  EXPECT_EQ(rx.evaluated[3].substr(0, 6), "     2");
  auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].records.size(), 2u);
  EXPECT_EQ(sets[1].records.size(), 2u);
  EXPECT_EQ(sets[0].title.substr(0, 33), "1) Lipo charge mode - Balancing  ");

  const auto first = rx.Draw(sets[0]);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_DOUBLE_EQ(first[0][0], 2);
  EXPECT_DOUBLE_EQ(first[1][0], 3);
  EXPECT_NEAR(first[0][1], 11.105, 1e-9);
  EXPECT_NEAR(first[0][2], 99.84, 0.005);
  // Live telegrams between two redraws change nothing.
  rx.Feed(RawLine('H', {3000, 3100}));
  sets = rx.DataSets(0);
  EXPECT_TRUE(SameRows(rx.Draw(sets[0]), first));
  EXPECT_TRUE(SameRows(rx.Draw(sets[1]), rx.Draw(sets[1])));

  // Noise between the lines is evaluated and refused; the driver never sees it as data.
  const size_t before = rx.Records(0).size();
  rx.Feed(Bytes("\n\x01garbage\r", 10) + RawLine('H', {3000, 3100}));
  EXPECT_EQ(rx.Records(0).size(), before + 1);
}

// Type code 120 frames as 33 and 36 do: one framing for the family.
TEST_F(LipoFixture, FramingOfTypeCode120CutsLinesAndPutsTheCounterInFront) {
  TQXReceiveHarness rx(120);
  rx.Driver<TQXLipoControl>();
  const Bytes a = RawLine('I', Cells(6));
  rx.Feed(a.substr(0, 7));
  EXPECT_TRUE(rx.evaluated.empty());
  EXPECT_EQ(rx.Rest(), a.substr(0, 7));
  host.Advance(300);
  rx.Feed(a.substr(7) + a + a.substr(0, 3));
  ASSERT_EQ(rx.evaluated.size(), 2u);
  EXPECT_EQ(rx.evaluated[0], "     2" + a);
  EXPECT_EQ(rx.evaluated[1], "     3" + a);
  EXPECT_EQ(rx.Rest(), a.substr(0, 3));
  host.Advance(4001);
  rx.Feed(a.substr(3));
  ASSERT_EQ(rx.evaluated.size(), 3u);
  EXPECT_EQ(rx.evaluated[2], "     2" + a);
  EXPECT_EQ(rx.Records(0).size(), 3u);
  EXPECT_EQ(rx.DataSets(0).size(), 1u);  // counters 1, 2, 3 in a row; time 2, 3, 2 within the step

  // A run of text without CR longer than any line is dropped, not kept for ever.
  rx.Feed(Bytes(200, 'x'));
  EXPECT_TRUE(rx.Rest().empty());
  EXPECT_TRUE(sink->Contains("Text ohne Zeilenende verworfen"));
  rx.Feed(a);
  ASSERT_EQ(rx.evaluated.size(), 4u);
  EXPECT_EQ(rx.evaluated[3], "     3" + a);
}

TEST_F(LipoFixture, CutShortAndGarbageTelegramsNeverCrash) {
  TQXLipoControl d;
  FuzzDriver(d, {LipoControlLine(5, 'I', {3701, 3705, 3699}), LipoControlLine(999999, 'Y', Cells(12)), LipoControlLine(1, 'F', Cells(2))}, 4000, 4711);
  // Framing: random chunks never leave a rest longer than a line.
  std::mt19937 rng(99);
  Bytes rest;
  for (int i = 0; i < 2000; ++i) {
    Bytes data(rng() % 90, '\0');
    for (auto& c : data) c = static_cast<char>(rng() % 4 == 0 ? '\r' : rng() & 0xFF);
    std::vector<Bytes> telegrams;
    TQXReceiveHarness::Serial port;
    d.FrameChunk(data, rest, port, telegrams);
    for (const Bytes& t : telegrams) d.DatenGueltig(t);
    ASSERT_LE(rest.size(), TQXLipoControl::kMaxLineWithoutCounter);
  }
}

TEST(LipoControlRegistration, FactoryAndDeviceFiles) {
  RegisterReportingDevices();
  for (uint8_t type : {uint8_t{33}, uint8_t{36}, uint8_t{120}}) {
    ActiveSession().CreateDevice(type, DeviceTypeToName(type));
    ASSERT_NE(dynamic_cast<TQXLipoControl*>(ActiveSession().Device()), nullptr) << int(type);
    EXPECT_FALSE(ActiveSession().Device()->Constants.HasToolbox);

    const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(type) + ".ini";
    TMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path)) << path;
    EXPECT_EQ(ini.ReadString("Gerät", "Name", ""), DeviceTypeToName(type));
    // Lines of 2 to 12 cells differ in length: the length check must let all of them through.
    EXPECT_LT(ini.ReadInteger("serielle Schnittstelle", "ClusterSize", 0), 0);
    EXPECT_EQ(ini.ReadInteger("serielle Schnittstelle", "LineEndChar", -1), 13);
    const std::string sec = "Anzeige Einstellungen Kanal 01";
    EXPECT_EQ(ini.ReadString(sec, "Messgröße1", ""), "GesamtSpannung");
    EXPECT_EQ(ini.ReadString(sec, "Einheit2", ""), "%");
    EXPECT_EQ(ini.ReadString(sec, "Messgröße14", ""), "Lipo Z12");
    EXPECT_FALSE(ini.ValueExists(sec, "Messgröße15"));
    EXPECT_FALSE(ini.SectionExists("Anzeige Einstellungen Kanal 02"));
  }
  ActiveSession().FreeDevice();
}
