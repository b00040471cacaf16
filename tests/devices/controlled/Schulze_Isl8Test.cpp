// Schulze isl8 (type code 15): framing of lines and summary blocks, line kinds, the channel rules
// of messages, battery lines and blocks, data-set split, charge steps of 1 or 3 seconds, the
// current's unit on discharge, live and fill decoding and bad bytes.
#include "ControlledTestSupport.h"
#include "Schulze_Isl8.h"
#include "Session.h"

#include <cstdio>

namespace {

// Builds the three shapes of input, a 26-character data line, a 128-character summary block and a
// 51-character battery line, and runs them through the receive harness or directly through a
// TQXIsl8. The tests follow a chunk from framing through the choice of channel to its data set and
// its drawn or live values. Channels are counted from 0 in the code, while the lines name them
// from 1. The driver keeps the previous record's counter, so the counter checks use a new driver
// for each channel.
Bytes Isl8Line(char ch, int time, int mv, int ma, char sign = ':', char mode = 'L', const char* temp = "025") {
  // The temperature is cut to three characters but not padded, so a shorter text would make the
  // line shorter than 26.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%c:%05d %05d %05d%c%c%.3s\r\n", ch, time, mv, ma, sign, mode, temp);
  return buf;
}

Bytes Isl8Block(const std::string& inner) {
  // The leading line ends count towards the 126, which leaves 122 characters for the inner text;
  // more would be cut off.
  Bytes b = "\r\n\r\n" + inner;
  b.resize(126, ' ');
  return b + "\r\n";
}

Bytes Battery(const char* akku) {
  Bytes b = "Akku-Daten gespeichert:    ";  // 27 characters, "Akku n" at column 28
  b += akku;
  b.resize(49, ' ');
  return b + "\r\n";
}

struct Isl8 : ControlledFixture {};

}  // namespace

TEST_F(Isl8, LinesAndBlocksAreFramedAsTheMainWindowDidBefore) {
  TQXReceiveHarness rx(15);
  // This block has line ends near its start and none at its end. Cutting at each LF would tear it
  // apart and leave its tail waiting, so it shows that a remainder of 128 characters is taken
  // whole.
  const Bytes l128 = "x\r\n\r\n" + Bytes(123, 'y');
  for (const Bytes& c : {Bytes(26, 'a'), Bytes(128, 'b'), Bytes(142, 'c'), "ab\n" + l128, Bytes(27, 'd') + "\nee"})
    rx.Feed(c);
  EXPECT_EQ(rx.evaluated, (std::vector<Bytes>{Bytes(26, 'a'), Bytes(128, 'b'), Bytes(142, 'c'), "ab\n", l128,
                                              Bytes(27, 'd') + "\n"}));
  EXPECT_EQ(rx.Rest(), "ee");
}

TEST_F(Isl8, LineKindsAndChannelRules) {
  TQXIsl8 driver;
  IQXTelegramDecoder& d = driver;
  ASSERT_EQ(Isl8Line('1', 1, 1, 1).size(), 26u);
  ASSERT_EQ(Battery("Akku 2").size(), 51u);
  ASSERT_EQ(Isl8Block("A1 voll").size(), 128u);
  // A block needs a word such as "voll" to count, so "A1 nix" fails despite its correct length.
  // The 25 "x" with LF have the length of a data line but are refused as well.
  const std::vector<std::pair<Bytes, bool>> valid = {
      {Isl8Line('3', 1, 1, 1), true}, {"(A2) Akku_dran\r\n", true}, {"Ende \r\n", true}, {Battery("Akku 1"), true},
      {Isl8Block("A1 voll"), true},   {Isl8Block("A1 nix"), false},     {Bytes(25, 'x') + "\n", false}, {"", false}};
  for (const auto& [t, ok] : valid) {
    EXPECT_EQ(d.DatenGueltig(t), ok) << StrToReadableAscii(t);
    EXPECT_EQ(d.IsLogData(t), ok);
  }
  // In the battery line, "(A3" overwrites the first three characters and keeps the length, yet
  // "Akku 2" decides the channel. In both blocks with two batteries, the second and empty one
  // gives the channel, whichever number it has. Messages without a usable number go to channel 0.
  const std::vector<std::pair<Bytes, int>> channels = {
      {Isl8Line('3', 1, 1, 1), 2},           {"(A2) Akku_komb\r\n", 1},       {"(A3) Akku_dran\r\n", 2},
      {"(Ax) Akku_dran\r\n", 0},         {"(A3" + Battery("Akku 2").substr(3), 1},
      {Isl8Block("A1 voll A3 leer"), 2},     {Isl8Block("A2 voll"), 1},           {Isl8Block("A3 voll A1 leer"), 0},
      {"Ende \r\n", 0},
  };
  for (const auto& [t, ch] : channels) EXPECT_EQ(d.GetDatenKanal(t), ch) << StrToReadableAscii(t);
}

TEST_F(Isl8, BlockWithFullAndEmptyBatteryIsRecordedOnChannelThree) {
  TQXReceiveHarness rx(15);
  rx.Feed(Isl8Block("A1 voll  A3 leer"));
  EXPECT_EQ(rx.Records(2).size(), 1u);
  EXPECT_TRUE(rx.Records(0).empty());
}

TEST_F(Isl8, DataSetsSplitOnMessagesTimeRestartsAndCounterSteps) {
  TQXReceiveHarness rx(15);
  rx.Feed(Isl8Line('3', 10, 12000, 1000));
  rx.Feed(Isl8Line('3', 11, 12000, 1000));
  // This message becomes the first record of channel 2, which is why the first set counted there
  // below has four records.
  rx.Feed("(A2) Akku_komb\r\n");  // channel 2: no new set
  rx.Feed(Isl8Line('3', 12, 12000, 1000));
  rx.Feed("(A3) Akku_komb\r\n");  // channel 3: new set
  rx.Feed(Isl8Line('3', 13, 12000, 1000));
  EXPECT_EQ(rx.DataSets(2).size(), 2u);
  rx.Feed(Isl8Line('2', 40, 12000, 1000));
  rx.Feed("(A2) Akku_komb\r\n");
  rx.Feed(Isl8Line('2', 41, 12000, 1000));
  rx.Feed("(A2) Akku_dran\r\n");
  // Time 1 directly after the message stays in the set that the message opened; only the later
  // fall from 2 to 1 opens the third.
  rx.Feed(Isl8Line('2', 1, 12000, 1000));
  rx.Feed(Isl8Line('2', 2, 12000, 1000));
  rx.Feed(Isl8Line('2', 1, 12000, 1000));  // time 1 after 2
  const auto sets = rx.DataSets(1);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].records.size(), 4u);  // the first "(A2) Akku_komb", 40, "(A2) Akku_komb", 41
  EXPECT_EQ(sets[1].records.size(), 3u);

  for (char ch : {'1', '2', '3'}) {
    TQXIsl8 driver;
    IQXTelegramDecoder& d = driver;
    const Bytes l = Isl8Line(ch, 10, 12000, 1000);
    EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(l, 0, 1), true));
    // A step of 2 splits channels 2 and 3 but not channel 1, while the step of 7 that follows
    // splits all three.
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(l, 0, 3), false), ch != '1') << ch;
    EXPECT_TRUE(d.DatensatzAenderung(MakeStoredRecord(l, 0, 10), false));
  }
}

TEST_F(Isl8, ChargeStepFollowsTheRecordedTimes) {
  TQXReceiveHarness rx(15);
  ActiveSession().State().ShownChannel = 0;
  // 3.6 A for one second is exactly 1 mAh, so the charge column reads directly as counted seconds.
  for (int t : {10, 11, 14}) rx.Feed(Isl8Line('1', t, 10000, 3600));
  const auto set = rx.DataSets(0)[0];
  const auto rows = rx.Draw(set);
  // 1 s at the first record, 1 s for 11, 3 s for 14: 1, 2, 5 mAh at 3.6 A; energy likewise.
  EXPECT_EQ(Column(rows, 3), (std::vector<double>{1, 2, 5}));
  EXPECT_DOUBLE_EQ(rows[2][5], 36.0 * 5 / 3600);
  EXPECT_EQ(rows[2][6], 25);
  // The live path's steps do not leak into a redraw.
  rx.Feed(Isl8Line('2', 500, 10000, 3600));
  EXPECT_TRUE(SameRows(rows, rx.Draw(set)));
  // The live display sum restarts at time 2 (a step of 3 s after 14).
  rx.Feed(Isl8Line('1', 2, 10000, 3600));
  // Without the restart, the sum of 5 mAh would have grown to 8.
  EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, 3), "+ 3 mAh");
  EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, 5), "Laden (Kürzel: L)");
}

TEST_F(Isl8, DischargeSetShowsTheCurrentUnitWithMinus) {
  TQXIsl8 driver;
  IQXTelegramDecoder& d = driver;
  TQXDataInfo info;
  info.WertVorgaben.resize(8);
  info.WertVorgaben[2].Einheit = "A";
  const Bytes dis = MakeStoredRecord(Isl8Line('1', 1, 1, 1, '-', 'E'), 0, 1);
  d.DataLabels(info, dis, 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "-A");
  // The info still holds "-A" from the first call, so this repeat shows that the minus is not
  // added twice.
  d.DataLabels(info, dis, 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "-A");
  d.DataLabels(info, dis, 1);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "A");
  d.DataLabels(info, MakeStoredRecord(Isl8Line('1', 1, 1, 1), 0, 1), 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "A");
  std::string name;
  d.DatensatzName(dis, name);
  EXPECT_EQ(name, "Entladen");
}

TEST_F(Isl8, BadBytesNeitherCrashNorGrow) {
  TQXIsl8 driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {Isl8Line('1', 1, 12000, 1000), Isl8Block("A1 voll"), Battery("Akku 3"), "(A2) Akku_dran\r\n"}, 2000, 8);
  TQXReceiveHarness rx(15);
  // The temperature " --" keeps the line at 26 characters but holds no number.
  FeedGarbage(rx, {Isl8Line('1', 3, 12000, 1000), Isl8Line('3', 4, 11000, 800, ':', 'L', " --"), Isl8Block("A2 leer")}, 12,
              kMaxRestBuffer);
}

TEST_F(Isl8, FactoryAndDeviceFile) {
  // Temperature is the sixth name and drawn value 6, because value 0 is the time.
  CheckDeviceFile(15, "TQXIsl8", {"Spannung", "Strom", "Ladung", "Leistung", "Energie", "Temperatur"}, -255, -1);
}
