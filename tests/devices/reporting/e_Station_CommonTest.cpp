// e-Station chargers: framing with receive time, validity, recording decision, data-set split and
// names, decoding for all four classes, measuring pauses, redraw stability, bad bytes, factory
// and default device files.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "ProgramSettings.h"
#include "ReportingDevices.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "e_Station_Common.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Builds 76-byte e-Station telegrams and follows them through four driver classes: cutting them
// out of the byte stream, stamping them with the host's clock, checking, splitting into data sets,
// naming and decoding. ESFields holds the field values, EsRaw places them in a telegram, and
// Framed appends a receive time as text, the form in which framing hands telegrams on. The fixture
// installs a fake host whose clock the tests move by hand. A driver keeps the unfinished rest of
// the stream and data of earlier records, so the calls within a test build on each other.
struct ESFields {
  int mode = 0x81, battery = 0x81, nicd = 0x80, nimh = 0x80, log = 0x81;
  int current = 150;   // 0.01 A
  int voltage = 1260;  // 0.01 V
  int ext = 25, in = 31, further = 1234, capacity = 456;
  std::vector<int> cells{420, 421, 419};
};

// Writes a value as two bytes, hundreds first, each with 0x80 added. pos counts from 1, so 34
// fills b[33] and b[34]; 1260 splits into 12 and 60 and is stored as 0x8C and 0xBC. The value must
// lie between 0 and 12799: then both bytes are 0x80 or higher and cannot be mistaken for the
// braces around a telegram.
void PutPair(Bytes& b, int pos, int value) {
  b[static_cast<size_t>(pos - 1)] = static_cast<char>(0x80 + value / 100);
  b[static_cast<size_t>(pos)] = static_cast<char>(0x80 + value % 100);
}

Bytes EsRaw(const ESFields& f) {
  // 0x80 is the zero of this encoding, so positions that are not set below read as 0.
  Bytes b(76, static_cast<char>(0x80));
  b.front() = '{';
  b.back() = '}';
  // The single-byte fields are stored as they are, so callers pass them with 0x80 already added,
  // unlike the plain numbers given to PutPair.
  b[8] = static_cast<char>(f.mode);
  b[12] = static_cast<char>(f.nicd);
  b[16] = static_cast<char>(f.nimh);
  b[23] = static_cast<char>(f.battery);
  b[24] = static_cast<char>(f.log);
  PutPair(b, 34, f.current);
  PutPair(b, 36, f.voltage);
  PutPair(b, 38, f.ext);
  PutPair(b, 40, f.in);
  PutPair(b, 42, f.further);
  PutPair(b, 44, f.capacity);
  // Cell c starts at position 46 + 2c. Fifteen cells fit; a sixteenth would overwrite the closing
  // brace and write past the end.
  for (size_t c = 0; c < f.cells.size(); ++c) PutPair(b, 46 + 2 * static_cast<int>(c), f.cells[c]);
  return b;
}

// The fraction .5 is exact in binary, so the text form is just 46000.5, which the locale test
// compares literally.
constexpr double kDay0 = 46000.5;  // a receive time as day number
constexpr double kSecond = 1.0 / 86400.0;

Bytes Framed(const ESFields& f, double dayNumber) { return EsRaw(f) + FloatToStr(dayNumber); }

// The pause settings are global, so they get the same values before and after each test:
// replacement off, length 1. A test that changes them need not put them back.
struct EStationFixture : ReportingLogFixture {
  TFakeHost host;
  void SetUp() override {
    ReportingLogFixture::SetUp();
    host.now = kDay0;
    SetHost(&host);
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
  }
  void TearDown() override {
    // The host is a member of the fixture and was installed by address, so it has to be taken out
    // before the fixture is destroyed.
    SetHost(nullptr);
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
    ActiveSession().FreeDevice();
    ReportingLogFixture::TearDown();
  }

  // The receive path's framing: chunk appended to the rest, telegrams cut until none is left.
  std::vector<Bytes> Feed(TQXDevice& dev, const Bytes& chunk) { return FrameChunkOf(dev, chunk, dev.RestBuffer); }
};

TEST_F(EStationFixture, FramingDropsStrayBytesKeepsPartsAndStampsEachTelegram) {
  TQXeStation701 dev;
  const Bytes a = EsRaw({}), b = EsRaw({.current = 200});
  // Two stray bytes: they and the telegram up to its "}" are lost; the next one is framed.
  auto got = Feed(dev, "xy" + a + b);
  // The chunk starts with "x", so everything through the first closing brace goes, 2 + 76 bytes,
  // and only b remains.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], b + FloatToStr(kDay0));
  EXPECT_TRUE(sink->Contains("DATEN GELÖSCHT !!!!!!"));
  EXPECT_TRUE(dev.RestBuffer.empty());

  // 75 bytes stay in the rest; the next chunk completes the telegram.
  got = Feed(dev, a.substr(0, 75));
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(dev.RestBuffer, a.substr(0, 75));
  // The clock moves between the two chunks: the stamp must be the time at which the telegram
  // became complete, not the time at which its first 75 bytes came.
  host.now = kDay0 + 2 * kSecond;
  got = Feed(dev, a.substr(75) + b.substr(0, 10));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], a + FloatToStr(kDay0 + 2 * kSecond));
  EXPECT_EQ(dev.RestBuffer, b.substr(0, 10));
  // Otherwise the ten bytes of b would lie in front of the next chunk and shift its telegrams.
  dev.RestBuffer.clear();

  // Two telegrams in one chunk.
  got = Feed(dev, a + b);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].substr(0, 76), a);
  EXPECT_EQ(got[1].substr(0, 76), b);

  // Garbage without "}" is dropped whole; a block whose 76th byte is wrong is cut but refused.
  EXPECT_TRUE(Feed(dev, Bytes(500, 'z')).empty());
  EXPECT_TRUE(dev.RestBuffer.empty());
  Bytes bad = a;
  // The block still starts with "{" and has 76 bytes, which is enough for it to be cut out; the
  // wrong end is noticed only in DatenGueltig. Callers therefore have to check each framed
  // telegram.
  bad[75] = 'x';
  got = Feed(dev, bad);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(dev.DatenGueltig(got[0]));
}

TEST_F(EStationFixture, ValidityRecordingAndStatusNames) {
  TQXeStationBC8 driver;
  IQXTelegramDecoder& dev = driver;
  // Both forms must pass: the bare 76 bytes, as in old records, and the telegram with the time
  // text behind it.
  EXPECT_TRUE(dev.DatenGueltig(EsRaw({})));
  EXPECT_TRUE(dev.DatenGueltig(Framed({}, kDay0)));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten gültig (BC8)"));
  // Three different reasons to refuse: one byte short, empty, and the right length and start but
  // no closing brace at the end.
  for (Bytes t : {EsRaw({}).substr(0, 75), Bytes(), Bytes(76, '{')}) EXPECT_FALSE(dev.DatenGueltig(t));
  Bytes t = EsRaw({});
  t[0] = '[';
  EXPECT_FALSE(dev.DatenGueltig(t));
  EXPECT_TRUE(sink->Contains("DatenGueltig --> Daten NICHT gültig (BC8)"));

  EXPECT_TRUE(dev.IsLogData(EsRaw({})));
  EXPECT_FALSE(dev.IsLogData(EsRaw({.log = 0x80})));
  EXPECT_TRUE(sink->Contains("IsLogData --> Daten werden NICHT aufgezeichnet (BC8)"));

  struct Case {
    int battery, mode, nicd, nimh;
    const char* name;
  };
  // In these cases the lowest mode bit separates Laden (0x91, 0x81) from Entladen (0x90, 0x80),
  // and modes with 0x10 set add the cycle. The cycle number comes from the counter of the battery
  // type: 0x83 in nimh gives 3 for NiMH, 0x85 in nicd gives 5 for NiCd. A battery code without a
  // name leaves the name empty.
  for (const Case c : {Case{0x82, 0x91, 0x80, 0x83, "[NiMH] Laden (Zyklus : 3)"},
                       Case{0x83, 0x90, 0x85, 0x80, "[NiCd] Entladen (Zyklus : 5)"},
                       Case{0x84, 0x90, 0x83, 0x83, "[Pb] Entladen (Zyklus : "},
                       Case{0x81, 0x80, 0x80, 0x80, "[Lithium] Entladen"}, Case{0x81, 0x81, 0x80, 0x80, "[Lithium] Laden"},
                       Case{0x10, 0x22, 0x80, 0x80, ""}}) {
    std::string name;
    dev.DatensatzName(MakeStoredRecord(Framed({.mode = c.mode, .battery = c.battery, .nicd = c.nicd, .nimh = c.nimh}, kDay0), 0, 1),
                      name);
    EXPECT_EQ(name, c.name);
  }
  EXPECT_TRUE(sink->Contains("DatensatzName --> [Lithium] Laden (BC8)"));
}

// One driver gets all records in order and compares each with what came before. Time and counter
// are running sums of the steps, so changing one row moves all later ones.
TEST_F(EStationFixture, DataSetSplit) {
  struct Step {
    ESFields f;
    double dt;  // seconds after the previous record
    uint32_t counterStep;
    uint32_t marker;
    bool newSet;
    const char* what;
  };
  // The limit for the gap lies between 8.5 s and 9.5 s. Once a field is changed, the following
  // rows keep it, since a return to the old value would itself open a new set and hide the
  // condition under test. A counter step of 2 already splits here.
  const std::vector<Step> steps = {
      {{}, 0, 1, 0, true, "first"},
      {{}, 1, 1, 0, false, "next"},
      {{}, 8.5, 1, 0, false, "8.5 s gap"},
      {{}, 9.5, 1, 0, true, "9.5 s gap"},
      {{.battery = 0x82}, 1, 1, 0, true, "battery type"},
      {{.mode = 0x91, .battery = 0x82}, 1, 1, 0, true, "mode"},
      {{.mode = 0x91, .battery = 0x82, .nimh = 0x81}, 1, 1, 0, true, "NiMH cycles"},
      {{.mode = 0x91, .battery = 0x82, .nicd = 0x81, .nimh = 0x81}, 1, 1, 0, true, "NiCd cycles"},
      {{.mode = 0x91, .battery = 0x82, .nicd = 0x81, .nimh = 0x81}, 1, 1, 0, false, "same again"},
      {{.mode = 0x91, .battery = 0x82, .nicd = 0x81, .nimh = 0x81}, 1, 2, 0, true, "counter jumps by 2"},
      {{.mode = 0x91, .battery = 0x82, .nicd = 0x81, .nimh = 0x81}, 1, 1, 8, true, "marker"},
      {{.mode = 0x91, .battery = 0x82, .nicd = 0x81, .nimh = 0x81}, 1, static_cast<uint32_t>(-1), 0, true, "backwards"},
  };
  TQXeStation501DX devDriver;
  IQXTelegramDecoder& dev = devDriver;
  double t = kDay0;
  uint32_t counter = 5;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    t += s.dt * kSecond;
    // The count starts at 5, so the first record has 6. Adding the unsigned -1 wraps around and
    // takes one off, which turns 17 into 16 in the last step.
    counter += s.counterStep;
    EXPECT_EQ(dev.DatensatzAenderung(MakeStoredRecord(Framed(s.f, t), s.marker, counter), i == 0), s.newSet) << s.what;
  }
  EXPECT_TRUE(sink->Contains("DatensatzAenderung --> Neuer Datensatz (e-Stat. 501DX)"));

  // Old records without time text: only fields, marker and counter decide.
  TQXeStation501DX oldDriver;
  IQXTelegramDecoder& old = oldDriver;
  EXPECT_TRUE(old.DatensatzAenderung(MakeStoredRecord(EsRaw({}), 0, 1), true));
  EXPECT_FALSE(old.DatensatzAenderung(MakeStoredRecord(EsRaw({}), 0, 2), false));
}

TEST_F(EStationFixture, DecodeAllClasses) {
  struct Case {
    std::shared_ptr<TQXeStationBase> dev;
    int values, rows, cells;
    const char* countLog;
  };
  // The devices are held by shared_ptr because the elements of an initializer list are copied,
  // which unique_ptr does not allow. The numbers belong together: values are 9 plus the cells
  // (902: 9 + 12 = 21), rows are 8 plus the cells, or 7 for the 501DX (7 + 5 = 12).
  const std::vector<Case> cases = {
      {std::make_shared<TQXeStation501DX>(), 14, 12, 5, "DatenelementeAnzahl : 12 + 2 (e-Stat. 501DX)"},
      {std::make_shared<TQXeStation701>(), 17, 16, 8, "DatenelementeAnzahl : 15 + 2 (e-Stat. 701)"},
      {std::make_shared<TQXeStationBC8>(), 17, 16, 8, "DatenelementeAnzahl : 15 + 2 (BC8)"},
      {std::make_shared<TQXeStation902>(), 21, 20, 12, "DatenelementeAnzahl : 19 + 2 (e-Stat. 902)"},
  };
  ESFields f;
  f.cells = {401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413};  // 13th must never show
  f.mode = 0x91;
  f.battery = 0x82;
  f.nimh = 0x83;
  for (const Case& c : cases) {
    TQXeStationBase& dev = *c.dev;
    EXPECT_EQ(dev.DatenelementeAnzahl(0), c.values);
    EXPECT_TRUE(sink->Contains(c.countLog));
    const Bytes tel = Framed(f, kDay0 + 0.123456);

    LiveDisplays live;
    TQXValues none{};
    dev.KonvertierenGeratedaten(true, false, tel, -1, 7, 1000, live, none);
    for (const auto& v : none) EXPECT_FALSE(v.Valid);
    // The time text in the telegram selects mode 2; the old record at the end of the loop must
    // bring the same driver back to 0, so the mode follows each telegram.
    EXPECT_EQ(dev.TimeMode, 2);
    const TStringGrid& g = live.LiveDatenGrid;
    ASSERT_EQ(g.RowCount(), c.rows);
    EXPECT_EQ(g.Cell(0, 0), "Ladezeit");
    EXPECT_EQ(g.Cell(1, 0), FloatToStr(kDay0 + 0.123456));
    EXPECT_EQ(g.Cell(1, 1), "12.60 V");
    // The grid pads the current with a blank in front, while the LCD below shows the same value
    // without it.
    EXPECT_EQ(g.Cell(1, 2), " 1.50 A");
    EXPECT_EQ(g.Cell(1, 3), "18.90 W");
    int r = 4;
    // Twelve rows mark the 501DX, whose grid has no row for the external temperature. From here on
    // r counts along, so the checks below fit both layouts.
    if (c.rows != 12) {
      EXPECT_EQ(g.Cell(0, r), "ext. Temp");
      EXPECT_EQ(g.Cell(1, r++), "25.00 °C");
    }
    EXPECT_EQ(g.Cell(0, r), "int. Temp");
    EXPECT_EQ(g.Cell(1, r++), "31.00 °C");
    EXPECT_EQ(g.Cell(0, r), "Ladung");
    EXPECT_EQ(g.Cell(1, r++), "   456 mAh");
    EXPECT_EQ(g.Cell(0, r), "Lipo Z1");
    EXPECT_EQ(g.Cell(1, r), "4.01 V");
    EXPECT_EQ(g.Cell(0, c.rows - 2), "Lipo Z" + std::to_string(c.cells));
    EXPECT_EQ(g.Cell(0, c.rows - 1), "Status");
    EXPECT_EQ(g.Cell(1, c.rows - 1), "[NiMH] Laden (Zyklus : 3)");
    EXPECT_EQ(live.LCDText(1).Text, "12.60 V");
    EXPECT_EQ(live.LCDText(2).Text, "1.50 A");
    EXPECT_EQ(live.LCDText(3).Text, "456 mAh");
    EXPECT_DOUBLE_EQ(live.Gauge(4).Value, 18.9);
    EXPECT_EQ(live.LipoZellanzeige.Values.size(), static_cast<size_t>(c.cells));

    TQXValues v{};
    dev.KonvertierenGeratedaten(false, true, MakeStoredRecord(tel, 0, 7), 0, 7, 1000, live, v);
    // Order: time, voltage, current, charge, power, energy, external and internal temperature,
    // then the field "further", which is scaled by 100 (1234 gives 12.34). Temperatures and charge
    // are whole numbers. The external temperature is expected from the 501DX too, although its
    // grid leaves it out. The cells follow from index 9.
    const double want[] = {kDay0 + 0.123456, 12.6, 1.5, 456, 18.9, 18.9 / 3600, 25, 31, 12.34};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(v[static_cast<size_t>(i)].Value, want[i], 1e-9) << i;
    for (int k = 0; k < c.cells; ++k) EXPECT_NEAR(v[static_cast<size_t>(9 + k)].Value, 4.01 + 0.01 * k, 1e-9);
    // The first index behind the last cell; a class that decoded one cell too many would set it.
    EXPECT_FALSE(v[static_cast<size_t>(c.values)].Valid);
    EXPECT_EQ(live.FloatPanel.Text, "12.60 V\r\n1.50 A\r\n456 mAh");

    // Old record without time text: timed from counter and time step.
    TQXValues o{};
    dev.KonvertierenGeratedaten(false, true, MakeStoredRecord(EsRaw(f), 0, 7), 0, 7, 500, live, o);
    EXPECT_EQ(dev.TimeMode, 0);
    // Counter 7 times 500 ms gives 3.5 s.
    EXPECT_DOUBLE_EQ(o[0].Value, 3.5);
  }
}

// Records of one data set with the given currents (0.01 A) and a voltage that follows them.
std::vector<Bytes> PauseRun(const std::vector<int>& currents) {
  std::vector<Bytes> out;
  for (size_t i = 0; i < currents.size(); ++i)
    out.push_back(MakeStoredRecord(Framed({.current = currents[i], .voltage = 1200 + static_cast<int>(i)}, kDay0 + i * kSecond),
                                   0, static_cast<uint32_t>(i + 1)));
  return out;
}

TEST_F(EStationFixture, MeasuringPauseReplacement) {
  TQXeStation701 devDriver;
  IQXTelegramDecoder& dev = devDriver;
  TQXReceiveHarness::DataSet s;
  s.records = PauseRun({100, 110, 0, 120, 130, 140, 150});
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  // With a length of 3, the pause at index 2 and the two records after it take current and voltage
  // from index 1, 1.1 A and 12.01 V. The real 1.2 A and 1.3 A are covered as well; index 5 shows
  // its own 1.4 A again.
  GlobalSettings().Messpausenersatz_Wert = 3;
  auto rows = DrawRecords(dev, s.records);
  const double want[] = {1.0, 1.1, 1.1, 1.1, 1.1, 1.4, 1.5};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NEAR(rows[i][2], want[i], 1e-9) << i;
    const double volt = i >= 2 && i <= 4 ? 12.01 : 12.0 + 0.01 * i;
    EXPECT_NEAR(rows[i][1], volt, 1e-9) << i;
    // The power is calculated from the replaced values, not from those in the telegram.
    EXPECT_NEAR(rows[i][4], rows[i][1] * rows[i][2], 1e-9) << i;
  }
  // A second drawing with the same driver must not start with a replacement left over from the
  // first.
  EXPECT_TRUE(SameRows(rows, DrawRecords(dev, s.records)));

  GlobalSettings().Checkbox_MesspausenAusblendung = false;
  rows = DrawRecords(dev, s.records);
  EXPECT_NEAR(rows[2][2], 0.0, 1e-9);
  EXPECT_NEAR(rows[3][2], 1.2, 1e-9);

  // A fall in the first record is never replaced; 0.01 A is a pause for all, 0.02 A for the 902 only.
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 1;
  // There is no earlier record to take values from, so the 0 A stays as it is.
  s.records = PauseRun({0, 100});
  EXPECT_NEAR(DrawRecords(dev, s.records)[0][2], 0.0, 1e-9);
  s.records = PauseRun({100, 1, 2});
  EXPECT_NEAR(DrawRecords(dev, s.records)[1][2], 1.0, 1e-9);
  EXPECT_NEAR(DrawRecords(dev, s.records)[2][2], 0.02, 1e-9);
  TQXeStation902 dev902Driver;
  IQXTelegramDecoder& dev902 = dev902Driver;
  // For the 902 both low records count as pauses, and the second still gets the 1.0 A of record 0,
  // the last one before them.
  EXPECT_NEAR(DrawRecords(dev902, s.records)[2][2], 1.0, 1e-9);
}

TEST_F(EStationFixture, RecordingAndRedrawGiveSameValues) {
  // Type code 40 creates the 902.
  TQXReceiveHarness rec(40);
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 2;
  const int currents[] = {300, 310, 0, 320, 330, 340};
  for (int i = 0; i < 6; ++i) {
    host.now = kDay0 + i * kSecond;
    rec.Feed(EsRaw({.current = currents[i]}));
  }
  // Not recorded: the counter moves on and the next recorded telegram opens a new data set.
  host.now += kSecond;
  // This telegram takes counter 7, so the next recorded one has 8 after 6. The changed mode would
  // open a new data set as well.
  rec.Feed(EsRaw({.log = 0x80}));
  host.now += kSecond;
  rec.Feed(EsRaw({.mode = 0x80}));
  // The telegram that is not recorded is still evaluated, hence 6 + 2 = 8, while the records below
  // add up to 6 + 1.
  ASSERT_EQ(rec.evaluated.size(), 8u);
  for (const Bytes& t : rec.evaluated) EXPECT_TRUE(rec.Decoder().DatenGueltig(t));
  ASSERT_EQ(rec.DataSets(0).size(), 2u);
  EXPECT_EQ(rec.DataSets(0)[0].name, "[Lithium] Laden");
  EXPECT_EQ(rec.DataSets(0)[1].name, "[Lithium] Entladen");
  ASSERT_EQ(rec.DataSets(0)[0].records.size(), 6u);
  const auto first = rec.Draw(rec.DataSets(0)[0]);
  rec.Draw(rec.DataSets(0)[1]);
  EXPECT_TRUE(SameRows(first, rec.Draw(rec.DataSets(0)[0])));
  // With a length of 2, the pause at index 2 and the record after it show the 3.1 A of index 1.
  EXPECT_NEAR(first[2][2], 3.1, 1e-9);
  EXPECT_NEAR(first[0][0], kDay0, 1e-9);
  EXPECT_NEAR(first[5][0], kDay0 + 5 * kSecond, 1e-9);
  double energy = 0;
  // The energy is the sum of the drawn powers, one second per record, so replaced values count in
  // it like measured ones.
  for (const auto& r : first) energy += r[4];
  EXPECT_NEAR(first.back()[5], energy / 3600, 1e-12);
}

// The receive time goes into the recording: written with "." whatever the locale, read back with
// "." or "," (records written by older versions under a comma locale).
TEST_F(EStationFixture, CommaLocaleTimeText) {
  // This is a global setting; the last line of the test restores it for the tests that follow.
  FormatSettings().DecimalSeparator = ',';
  TQXeStationBC8 dev;
  const auto got = Feed(dev, EsRaw({}));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].substr(76), "46000.5");
  // Both spellings must give the same day number although the comma is the current separator.
  for (const Bytes& t : {got[0], got[0].substr(0, 76) + "46000,5"}) {
    TQXValues v{};
    LiveDisplays live;
    dev.KonvertierenGeratedaten(false, true, MakeStoredRecord(t, 0, 1), 0, 1, 1000, live, v);
    EXPECT_DOUBLE_EQ(v[0].Value, kDay0);
  }
  FormatSettings().DecimalSeparator = '.';
}

TEST_F(EStationFixture, BadBytesNeverCrash) {
  std::vector<std::unique_ptr<TQXeStationBase>> devs;
  devs.push_back(std::make_unique<TQXeStation501DX>());
  devs.push_back(std::make_unique<TQXeStation902>());
  // The three forms a driver can meet: with time text, bare, and as a stored record with its
  // trailer.
  const std::vector<Bytes> good = {Framed({}, kDay0), EsRaw({.mode = 0x90, .battery = 0x83}),
                                   MakeStoredRecord(Framed({}, kDay0), 0, 3)};
  for (auto& d : devs) {
    FuzzDriver(*d, good, 3000, 7);
    // A fixed seed makes the run repeatable, and both devices get the same chunks.
    std::mt19937 rng(3);
    for (int i = 0; i < 500; ++i) {
      Bytes chunk(rng() % 200, '\0');
      // About a quarter of the bytes are opening braces and a seventh of the remainder closing
      // ones. Purely random bytes would contain them too seldom to reach the framing branches
      // often.
      for (auto& c : chunk) c = static_cast<char>(rng() % 4 == 0 ? '{' : rng() % 7 == 0 ? '}' : rng() & 0xFF);
      Feed(*d, chunk);
      // A rest of 76 bytes or more would mean that a block was left uncut, and the buffer could
      // grow with each chunk. The rest is kept between rounds, so each chunk meets what the
      // previous one left.
      EXPECT_LT(d->RestBuffer.size(), 76u);
    }
  }
}

TEST(EStationRegistration, FactoryAndDefaultDeviceFiles) {
  RegisterReportingDevices();
  struct Case {
    uint8_t type;
    const char* cls;
    int values;
  };
  // Three type codes, 39, 105 and 112, share the class for the BC8, yet each is checked with its
  // own device file.
  for (const Case c : {Case{37, "TQXeStation501DX", 14}, Case{38, "TQXeStation701", 17}, Case{39, "TQXeStationBC8", 17},
                       Case{105, "TQXeStationBC8", 17}, Case{112, "TQXeStationBC8", 17},
                       Case{40, "TQXeStation902", 21}}) {
    ActiveSession().CreateDevice(c.type, DeviceTypeToName(c.type));
    ASSERT_NE(ActiveSession().Device(), nullptr);
    // Compares the text of the names; the class name comes from the object itself, so this shows
    // which class the factory really created.
    EXPECT_STREQ(ActiveSession().Device()->ClassName(), c.cls);
    EXPECT_EQ(ActiveSession().Device()->GetMaxKanal(), 0);
    EXPECT_FALSE(ActiveSession().Device()->Constants.HasToolbox);
    EXPECT_EQ(ActiveSession().Device()->DatenelementeAnzahl(0), c.values);
    const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(c.type) + ".ini";
    TMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path)) << path;
    // The sign is what matters here, and the default 0 makes a missing key fail.
    EXPECT_LT(ini.ReadInteger("serielle Schnittstelle", "ClusterSize", 0), 0) << path;
    // Value 0 is the time and has no entry, so the names run from 1 to values - 1. For the 501DX
    // that is 1 to 13, and number 14 must be missing, which ties the length of the list to the
    // driver.
    for (int v = 1; v < c.values; ++v)
      EXPECT_FALSE(ini.ReadString("Anzeige Einstellungen Kanal 01", "Messgröße" + std::to_string(v), "").empty())
          << path << " " << v;
    EXPECT_TRUE(ini.ReadString("Anzeige Einstellungen Kanal 01", "Messgröße" + std::to_string(c.values), "").empty());
  }
  ActiveSession().FreeDevice();
}

}  // namespace
