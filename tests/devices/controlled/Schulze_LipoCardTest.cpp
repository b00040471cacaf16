// Schulze LipoCard (type code 16): accepted lengths, data lines with and without cells, the
// split after "(A1) Akku_ab", counter steps, live and fill decoding and bad bytes.
#include "ControlledTestSupport.h"
#include "Schulze_LipoCard.h"

#include <algorithm>
#include <cstdio>

namespace {

// Drives the LipoCard decoder both directly and through a receive harness, with lines built here.
// A line holds counter, millivolts, milliamperes and mode in 24 characters plus CR LF, 26 bytes;
// the cell block adds 40. Lines fed to the harness reach its live grid and its data sets, and
// stored records are then decoded again into value slots. Single decoder calls are made on a fresh
// driver, so that no earlier line has touched its state.
Bytes LipoCardLine(int time, int mv, int ma, const char* mode = "CCCV", bool cells = false) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "1:%05d:%05d %05d %.4s", time, mv, ma, mode);
  Bytes b = buf;
  if (cells) b += " 04100 11 04110 12 04120 13 04130 01234 ";  // columns 25 to 64
  return b + "\r\n";
}

// The four trailing spaces count: 2 + 4 + 1 + 7 + 4 = 18. Trimming them breaks the length check
// below.
const Bytes kAkkuAb = "\r\n(A1) Akku_ab    ";  // 18

struct LipoCard : ControlledFixture {};

}  // namespace

TEST_F(LipoCard, AcceptedLengths) {
  TQXLipoCard driver;
  IQXTelegramDecoder& d = driver;
  ASSERT_EQ(LipoCardLine(1, 1, 1).size(), 26u);
  ASSERT_EQ(LipoCardLine(1, 1, 1, "CCCV", true).size(), 66u);
  ASSERT_EQ(kAkkuAb.size(), 18u);
  // CR goes to the 1-based crlfColumn and LF right after it, so the column must be below n. at(82,
  // 81) fills indexes 80 and 81, the last two bytes.
  auto at = [](size_t n, size_t crlfColumn) {
    Bytes b(n, 'x');
    b[crlfColumn - 1] = '\r';
    b[crlfColumn] = '\n';
    return b;
  };
  const std::vector<std::pair<Bytes, bool>> cases = {
      {at(82, 81), true}, {at(88, 87), true}, {at(209, 26), true}, {at(44, 21), true}, {at(29, 1), true},
      {at(92, 1), true},  {kAkkuAb, true},    {at(209, 25), false}, {at(83, 82), false}, {at(26, 1), false}};
  for (const auto& [t, ok] : cases) {
    EXPECT_EQ(d.DatenGueltig(t), ok) << t.size();
    // The 209-byte and 26-byte samples refused for their line break still count as log data, so
    // the two checks answer independently.
    EXPECT_EQ(d.IsLogData(t), t.size() != 83) << t.size();
  }
}

TEST_F(LipoCard, DataLinesAreShownAndRecorded) {
  TQXReceiveHarness rx(16);
  rx.Feed(LipoCardLine(10, 4000, 1000));
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 9);
  EXPECT_EQ(g.Cell(1, 4), "Laden von LiPo / LiIon (CCCV)");
  EXPECT_EQ(g.Cell(1, 1), "4.000 V");
  EXPECT_EQ(g.Cell(1, 5), "0 V");
  rx.Feed(LipoCardLine(11, 4100, 1000, "CCCV", true));
  EXPECT_EQ(g.Cell(1, 8), "4.13 V");
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "Laden");
  LiveDisplays fill;
  std::vector<TQXValues> got;
  std::vector<std::string> panels;
  TQXLipoCard& d = rx.Driver<TQXLipoCard>();
  for (int i = 0; i < 2; ++i) {
    TQXValues v{};
    // With -1 preset, a slot the decoder skips can be told from a measured 0.
    for (auto& x : v) x.Value = -1;
    d.KonvertierenGeratedaten(false, true, sets[0].records[static_cast<size_t>(i)], i, 1, 1000, fill, v);
    got.push_back(v);
    panels.push_back(fill.FloatPanel.Text);
  }
  // The panel: voltage, current and charge; with cells their four lines too, in a taller panel.
  EXPECT_EQ(panels[0].rfind("Spannung: 4.000 V\r\nStrom: 1.000 A\r\nLadung: ", 0), 0u) << panels[0];
  EXPECT_EQ(std::count(panels[0].begin(), panels[0].end(), '\n'), 2);
  EXPECT_NE(panels[1].find(" mAh\r\nSpannung Zelle 1: 4.100\r\nSpannung Zelle 2: 4.110\r\n"
                           "Spannung Zelle 3: 4.120\r\nSpannung Zelle 4: 4.130"),
            std::string::npos)
      << panels[1];
  // fill serves both records, so this is the height after the one with cells.
  EXPECT_EQ(fill.FloatPanel.Height, 91);
  EXPECT_EQ(got[0][0].Value, 10);
  EXPECT_DOUBLE_EQ(got[0][1].Value, 4.0);
  EXPECT_DOUBLE_EQ(got[0][2].Value, 1.0);
  EXPECT_DOUBLE_EQ(got[0][4].Value, 4.0);
  EXPECT_EQ(got[0][5].Value, -1);  // no cells: slots 5 to 12 unwritten
  // The last field, 01234, is scaled to 1.234 like the voltages, while 11, 12 and 13 stay whole.
  const double cells[] = {4.1, 11, 4.11, 12, 4.12, 13, 4.13, 1.234};
  for (size_t k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(got[1][5 + k].Value, cells[k]) << k;
  // Two records at 1 A make 2 As, and 2 / 3.6 is that charge in mAh.
  EXPECT_DOUBLE_EQ(got[1][3].Value, 2 / 3.6);
  EXPECT_EQ(fill.LipoZellanzeige.Values.size(), 4u);
}

TEST_F(LipoCard, LineAfterAkkuAbAndCounterStepsStartSets) {
  TQXReceiveHarness rx(16);
  rx.Feed(LipoCardLine(10, 4000, 1000));
  rx.Feed(kAkkuAb);
  rx.Feed(LipoCardLine(1, 4000, 1000));  // counter follows on, still a new set
  rx.Feed(LipoCardLine(2, 4000, 1000));
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  // The "(A1) Akku_ab" telegram is recorded too, as the last record of the set it closes.
  EXPECT_EQ(sets[0].records.size(), 2u);

  TQXLipoCard driver;
  IQXTelegramDecoder& d = driver;
  const Bytes l = LipoCardLine(5, 4000, 1000);
  // The line is the same in all three calls, so the other arguments decide: after 1, the value 3
  // stays in the set, while 6, a step of 3, starts a new one.
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(l, 0, 1), true));
  EXPECT_FALSE(d.DatensatzAenderung(MakeStoredRecord(l, 0, 3), false));
  EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(l, 0, 6), false));
}

TEST_F(LipoCard, BadBytesNeitherCrashNorGrow) {
  TQXLipoCard driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {LipoCardLine(1, 4000, 1000), LipoCardLine(2, 4000, 1000, "CCCV", true), kAkkuAb}, 2000, 9);
  TQXReceiveHarness rx(16);
  FeedGarbage(rx, {LipoCardLine(1, 4000, 1000), LipoCardLine(2, 4000, 1000, "CCCV", true), kAkkuAb}, 13, kMaxRestBuffer);
}

// The names run in the order of value slots 1 to 12; slot 0, the counter, is not among them.
TEST_F(LipoCard, FactoryAndDeviceFile) {
  CheckDeviceFile(16, "TQXLipoCard",
                  {"Spannung", "Strom", "Ladung", "Leistung", "Zelle 1", "Zusatzwert 1", "Zelle 2", "Zusatzwert 2",
                   "Zelle 3", "Zusatzwert 3", "Zelle 4", "Zusatzwert 4"},
                  -255, -1);
}
