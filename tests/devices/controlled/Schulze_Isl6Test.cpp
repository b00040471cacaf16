// Schulze 330d and isl6 (type codes 13, 14): framing of whole lines, line kinds, channels,
// data-set split and names, live and fill decoding, measuring pauses and bad bytes.
#include "ControlledTestSupport.h"
#include "Schulze_Isl6.h"
#include "Session.h"

#include <cstdio>

namespace {

Bytes Line(char ch, int time, int mv, int ma, char sign = ':', char mode = 'l', bool longLine = false) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%c:%05d %05d %05d%c%c %s\r\n", ch, time, mv, ma, sign, mode, longLine ? "1234" : "");
  return buf;
}

const Bytes kA1 = "\r\n(A1) Akku_dran\r\n";
const Bytes kA2 = "(A2) Akku_dran\r\n";

struct Isl6 : ControlledFixture {};

}  // namespace

TEST_F(Isl6, LinesAreFramedAsTheMainWindowDidBefore) {
  struct Case {
    uint8_t type;
    std::vector<Bytes> chunks;
    std::vector<Bytes> want;
    Bytes rest;
  };
  const std::vector<Case> cases = {
      // Short chunks are lines as they are; longer ones are cut after each LF, the rest waits.
      {13, {Bytes(20, 'a'), "aaaaaaaaaa\nbbbbbbbbbb\ncccccccccc", "dd\n"},
       {Bytes(20, 'a'), "aaaaaaaaaa\n", "bbbbbbbbbb\n", "ccccccccccdd\n"}, ""},
      {14, {Bytes(30, 'k'), Bytes(9, 'k') + "\n", Bytes(28, 'z')}, {Bytes(39, 'k') + "\n", Bytes(28, 'z')}, ""},
      // A whole line and the start of the next: the start waits for its end.
      {14, {Line('1', 5, 12000, 1000) + "2:000", "07 11000 00500:l \r\n"}, {Line('1', 5, 12000, 1000), Line('2', 7, 11000, 500)}, ""},
  };
  for (const Case& c : cases) {
    TQXReceiveHarness rx(c.type);
    for (const Bytes& chunk : c.chunks) rx.Feed(chunk);
    EXPECT_EQ(rx.evaluated, c.want) << int(c.type);
    EXPECT_EQ(rx.Rest(), c.rest);
  }
}

TEST_F(Isl6, LineKindsByLengthAndLineEnds) {
  TQXIsl6 driver;
  IQXTelegramDecoder& d = driver;
  const std::vector<std::pair<Bytes, bool>> cases = {
      {Line('1', 1, 12000, 1000), true},                // 24
      {Line('2', 1, 12000, 1000, ':', 'l', true), true},  // 28
      {kA1, true},
      {"\n\r(A1) Akku_dran\r\n", false},
      {kA2, true},
      {"A1 Fertig   \r\n", true},  // 14
      {Bytes(64, 'x') + "\r\n", true},
      {Bytes(23, 'x') + "\n", false},
      {Bytes(25, 'x') + "\r\n", false},
      {"", false},
  };
  for (const auto& [t, ok] : cases) EXPECT_EQ(d.DatenGueltig(t), ok) << StrToReadableAscii(t);
  EXPECT_TRUE(d.IsLogData(kA1));
  EXPECT_TRUE(d.IsLogData(kA2));
  EXPECT_FALSE(d.IsLogData(Bytes(64, 'x') + "\r\n"));
  EXPECT_FALSE(d.IsGraphicData(kA1));
  EXPECT_EQ(d.GetDatenKanal(kA1), 0);
  EXPECT_EQ(d.GetDatenKanal(kA2), 1);
  EXPECT_EQ(d.GetDatenKanal("xx Akku_dran\r\n"), 1);
  EXPECT_EQ(d.GetDatenKanal(Line('2', 1, 1, 1)), 1);
}

TEST_F(Isl6, DataLineIsDecodedShownRecordedAndNamed) {
  TQXReceiveHarness rx(14);
  ActiveSession().State().ShownChannel = 1;
  const Bytes line = "2:00012 11850 01500:l \r\n";
  ASSERT_EQ(line.size(), 24u);
  rx.Feed(line);
  ASSERT_EQ(rx.Records(1).size(), 1u);
  EXPECT_TRUE(rx.Records(0).empty());
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  ASSERT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Cell(0, 5), "Modus");
  EXPECT_EQ(g.Cell(1, 5), "Laden (Kürzel: l)");
  EXPECT_EQ(g.Cell(1, 0), "12");
  EXPECT_EQ(g.Cell(1, 2), "+1.5 A");
  EXPECT_EQ(rx.Live().LCDText(1).Text, "11.850 V");
  const auto sets = rx.DataSets(1);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "Laden");
  const auto rows = rx.Draw(sets[0]);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], 12);
  EXPECT_DOUBLE_EQ(rows[0][1], 11.85);
  EXPECT_DOUBLE_EQ(rows[0][2], 1.5);
  EXPECT_DOUBLE_EQ(rows[0][3], 1.5 / 3.6);
  EXPECT_DOUBLE_EQ(rows[0][4], 11.85 * 1.5);
  EXPECT_DOUBLE_EQ(rows[0][5], 11.85 * 1.5 / 3600);

  // A line of channel 2 while channel 1 is shown leaves the live grid alone.
  ActiveSession().State().ShownChannel = 0;
  rx.Feed(Line('2', 13, 9000, 500, '-', 'e'));
  EXPECT_EQ(g.Cell(1, 0), "12");
}

TEST_F(Isl6, DataSetsSplitOnMessagesTimeRestartsAndCounterSteps) {
  TQXReceiveHarness rx(14);
  rx.Feed(Line('1', 249, 12000, 1000));
  rx.Feed(Line('1', 250, 12000, 1000));
  rx.Feed(kA1);  // recorded without values, starts a set
  rx.Feed(Line('1', 1, 12000, 1000));
  rx.Feed(Line('1', 2, 12000, 1000));
  rx.Feed(Line('1', 250, 12000, 1000));
  rx.Feed(Line('1', 1, 12000, 1000));  // time 1 after 250
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[1].records.size(), 4u);
  EXPECT_EQ(TQXRecordView(sets[1].records[0]).Telegram(), kA1);
  EXPECT_EQ(sets[1].name, "Laden");
  EXPECT_EQ(rx.Draw(sets[1]).size(), 3u);

  // Channel 2: time 1 after 250 keeps the set, time 0 starts one; "(A2) Akku_dran" too.
  rx.Feed(Line('2', 250, 12000, 1000, '-', 'e'));
  rx.Feed(Line('2', 1, 12000, 1000, '-', 'e'));
  rx.Feed(Line('2', 0, 12000, 1000, '-', 'e'));
  rx.Feed(kA2);
  rx.Feed(Line('2', 1, 12000, 1000, '-', 'e'));
  const auto two = rx.DataSets(1);
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[0].records.size(), 2u);
  EXPECT_EQ(two[0].name, "Entladen");

  // Counter steps: 2 keeps the set on channel 1, starts one on channel 2.
  for (uint8_t ch : {'1', '2'}) {
    TQXIsl6 driver;
    IQXTelegramDecoder& d = driver;
    const Bytes l = Line(static_cast<char>(ch), 10, 12000, 1000);
    EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(l, 0, 1), true));
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(l, 0, 3), false), ch == '2') << ch;
    EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(l, kMarkerNewDataSet, 4), false));
  }
}

TEST_F(Isl6, FirstDataSetIsNotReplacedWithoutAPause) {
  // The pause counter starts as "no pause": records of the first set keep their own values.
  PauseOn(3);
  TQXReceiveHarness rx(13);
  for (int t = 1; t <= 6; ++t) rx.Feed(Line('1', t, 12000 + t, 1000 * t));
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  EXPECT_EQ(Column(rows, 2), (std::vector<double>{1, 2, 3, 4, 5, 6}));

  // A pause (current 0) and the three records after it take the values before the pause.
  TQXReceiveHarness pause(13);
  const int ma[] = {1000, 0, 0, 2000, 3000, 4000, 5000};
  for (int t = 1; t <= 7; ++t) pause.Feed(Line('1', t, 12000, ma[t - 1]));
  const auto p = pause.Draw(pause.DataSets(0)[0]);
  EXPECT_EQ(Column(p, 2), (std::vector<double>{1, 1, 1, 1, 1, 4, 5}));
  EXPECT_TRUE(SameRows(p, pause.Draw(pause.DataSets(0)[0])));
}

TEST_F(Isl6, BadBytesNeitherCrashNorGrow) {
  TQXIsl6 driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {Line('1', 1, 12000, 1000), kA1, kA2, "2:0x012 1a850 01500:l \r\n"}, 2000, 7);
  TQXReceiveHarness rx(14);
  FeedGarbage(rx, {Line('1', 3, 12000, 1000), Line('2', 4, 11000, 800), kA1, kA2}, 11, kMaxRestBuffer);
  // A number field that holds no number counts as 0; reception goes on.
  TQXReceiveHarness bad(14);
  bad.Feed("1:000x5 12000 01000:l \r\n");
  bad.Feed(Line('1', 6, 12000, 1000));
  ASSERT_EQ(bad.Records(0).size(), 2u);
  const auto rows = bad.Draw(bad.DataSets(0)[0]);
  EXPECT_EQ(Column(rows, 0), (std::vector<double>{0, 6}));
}

TEST_F(Isl6, FactoryAndDeviceFiles) {
  for (uint8_t type : {13, 14})
    CheckDeviceFile(type, "TQXIsl6", {"Spannung", "Strom", "Ladung", "Leistung", "Energie"}, -255, -1);
}
