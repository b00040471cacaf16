// Ultra Duo Plus 40/45 driver through the real receiver: split of both outputs, channels,
// validity by type, texts and names of its own, values per channel, data sets and bad input.
#include "GraupnerUltraDuoP40.h"
#include "Framing.h"
#include "LiveHelpers.h"
#include "HexChargerTestSupport.h"
#include "ProgramSettings.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "GraupnerUltraDuoPlus_Protocol.h"
#include "Session.h"

#include <array>
#include <cstdio>

namespace {

// Fields hold the raw numbers a telegram carries; the driver scales them, so 12500 reads as 12.5,
// a temp of 250 as 25.0, and sign 0 turns the temperature negative. A default Out has status 0 and
// counts as an idle output.
struct Out {
  int input = 12500, status = 0, op = 0, cycle = 0, mv = 0, ma = 0, mah = 0, temp = 250, sign = 1, unit = 0;
  std::array<int, 14> cells{};
};

// digits is only a minimum width: 12500 in four digits gives "30D4" and 9 in two gives "09", but a
// negative value or one too large for its field comes out longer and shifts every field behind it.
Bytes P40Hex(int v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

// Output 1 with its cycle and 14 cells, output 2 without a cycle and with 4 cells.
Bytes Block(const Out& o, bool first) {
  // Order and widths are what the offsets in the tests rest on. The fields before the cells take
  // 30 characters with the cycle and 28 without, so output 1 fills 30 + 56 = 86 and output 2 fills
  // 28 + 16 = 44.
  Bytes b = P40Hex(o.input, 4) + P40Hex(o.status, 2) + P40Hex(o.op, 2) + (first ? P40Hex(o.cycle, 2) : "") + P40Hex(o.mv, 4) +
            P40Hex(o.ma, 4) + P40Hex(o.mah, 4) + P40Hex(o.temp, 4) + P40Hex(o.sign, 2) + P40Hex(o.unit, 2);
  for (int c = 0; c < (first ? 14 : 4); ++c) b += P40Hex(o.cells[static_cast<size_t>(c)], 4);
  return b;
}

// A status telegram of type 92 (140 characters) or 143 (146).
Bytes Tele40(const Out& a, const Out& b, bool fortyFive = false) {
  // The longer prefix moves everything behind it by six: output 1's status sits at index 9 or 15,
  // output 2's at 95 or 101. The length is 1 + 4 + 86 + 44 + 5 = 140, or 146.
  return "\f" + Bytes(fortyFive ? 10 : 4, '0') + Block(a, true) + Block(b, false) + "0000\r";
}

Out Busy(int status, int op, int mv = 12000, int ma = 1500) {
  Out o;
  o.status = status;
  o.op = op;
  o.mv = mv;
  o.ma = ma;
  o.mah = 100;
  // Cell 14 alone is 3900, so a 3.9 in a result proves that the last cell was read. Output 2 sends
  // just the first four: three at 4000 and a zero.
  o.cells = {4000, 4000, 4000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3900};
  return o;
}

struct Udp40 : HexChargerFixture {
  void SetUp() override {
    HexChargerFixture::SetUp();
    // Link state is shared between tests, and some set flags such as Record_Finished_Mode without
    // putting them back, hence a reset on both sides of each test.
    ResetUdpLink();
  }
  void TearDown() override {
    ResetUdpLink();
    HexChargerFixture::TearDown();
  }
};

}  // namespace

TEST_F(Udp40, BothOutputsBusySplitAndCvFastTexts) {
  TQXReceiveHarness rx(92);
  Out a = Busy(1, 9);
  a.cycle = 2;
  const Bytes t = Tele40(a, Busy(2, 9, 8000, 900));
  ASSERT_EQ(t.size(), 140u);
  rx.Feed(t);
  ASSERT_EQ(rx.evaluated.size(), 2u);
  // Output 1 first with output 2's status (characters 96-97) zeroed, then the copy with 10-11 zeroed.
  EXPECT_EQ(rx.evaluated[0].substr(95, 2), "00");
  EXPECT_EQ(rx.evaluated[0].substr(9, 2), "01");
  EXPECT_EQ(rx.evaluated[1].substr(9, 2), "00");
  EXPECT_EQ(rx.evaluated[1].substr(95, 2), "02");
  EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[0]), 0);
  EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[1]), 1);
  // The flags follow the telegram evaluated last. That is the copy with output 1's status zeroed,
  // so output 1 reads as inactive although the charger reported it busy.
  EXPECT_FALSE(UdpState().Kanal1Aktiv);
  EXPECT_TRUE(UdpState().Kanal2Aktiv);

  EXPECT_EQ(GridValue(rx, "Status"), "CV-FAST charge : 9");
  EXPECT_EQ(GridValue(rx, "Zyklus"), "2");
  EXPECT_EQ(GridValue(rx, "Zelle 14"), "3.900 V");
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 24);
  // Cells at zero get no bar: three at 4000 plus cell 14 make four.
  EXPECT_EQ(rx.Live().LipoZellanzeige.Values.size(), 4u);
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  EXPECT_EQ(rx.DataSets(0)[0].name, "Charge mode - CV-FAST charge - Zyklus : 2");
  ASSERT_EQ(rx.DataSets(1).size(), 1u);
  EXPECT_EQ(rx.DataSets(1)[0].name, "Discharge mode");  // 9 has no discharge suffix

  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 1u);
  // Eight columns come before the cells, so 8 + 14 = 22 and cell 14 lands at index 21; output 2
  // has 8 + 4 = 12.
  ASSERT_EQ(rows[0].size(), 22u);
  EXPECT_DOUBLE_EQ(rows[0][1], 12.0);
  // Power is derived, not sent: 12.0 V times 1.5 A.
  EXPECT_DOUBLE_EQ(rows[0][4], 18.0);
  EXPECT_DOUBLE_EQ(rows[0][6], 12.5);
  EXPECT_DOUBLE_EQ(rows[0][7], 25.0);
  EXPECT_DOUBLE_EQ(rows[0][21], 3.9);
  const auto rows2 = rx.Draw(rx.DataSets(1)[0]);
  ASSERT_EQ(rows2[0].size(), 12u);
  EXPECT_DOUBLE_EQ(rows2[0][1], 8.0);
  EXPECT_DOUBLE_EQ(rows2[0][2], 0.9);
  EXPECT_DOUBLE_EQ(rows2[0][8], 4.0);
  // Drawing the same set again must give equal rows, so no value may carry over from one drawing
  // to the next.
  EXPECT_TRUE(SameRows(rows, rx.Draw(rx.DataSets(0)[0])));
}

TEST_F(Udp40, OutputTwoShowsItsOwnGrid) {
  TQXReceiveHarness rx(92);
  // Must be set before Feed, because the grid is filled while the telegram is evaluated.
  ActiveSession().State().ShownChannel = 1;
  // 77 is a marker value: the output 2 telegram has to leave this gauge untouched.
  SetGaugeValue(rx.Live().Gauge(4), 77);
  Out b = Busy(2, 7, 8000, 900);
  b.sign = 0;
  rx.Feed(Tele40(Out(), b));
  // Output 1 is idle, so there is nothing to split and the telegram is evaluated once.
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 13);
  EXPECT_EQ(GridValue(rx, "Zyklus"), "<none>");
  EXPECT_EQ(GridValue(rx, "Status"), "STORE mode Discharge : 7");
  EXPECT_EQ(GridValue(rx, "Temperatur"), "-25.0 °C");
  EXPECT_EQ(GridValue(rx, "Zelle 4"), "0.000 V");
  EXPECT_LE(rx.Live().LipoZellanzeige.Values.size(), 4u);
  EXPECT_DOUBLE_EQ(rx.Live().Gauge(4).Value, 77);
  ASSERT_EQ(rx.DataSets(1).size(), 1u);
  EXPECT_EQ(rx.DataSets(1)[0].name, "Discharge mode - STORE mode (Discharge)");
}

TEST_F(Udp40, NamesValidityAndRecordingByStatus) {
  struct Case {
    Out a, b;
    int channel;
    bool recorded;
    const char* name;
  };
  Out fin = Busy(5, 0);
  Out fin2 = Busy(5, 0);
  const Case cases[] = {
      {Out(), Out(), 0, false, ""},
      {fin, Out(), 0, false, "Trickle Charge / Balancing"},
      {Out(), Busy(1, 11), 1, true, "Charge mode - STORE mode (charge)"},
      {Busy(2, 5), Out(), 0, true, "Discharge mode"},
      {Busy(7, 0), Out(), 0, true, "Balance mode"},
      {Out(), Busy(9, 0), 1, true, "Motor mode"},
      {Busy(1, 12), Out(), 0, true, "Charge mode"},
  };
  TQXReceiveHarness rx(92);
  auto& dev = rx.Driver<TQXGraupnerUltraDuoP40>();
  for (const Case& c : cases) {
    const Bytes t = Tele40(c.a, c.b);
    EXPECT_TRUE(dev.DatenGueltig(t));
    EXPECT_EQ(dev.GetDatenKanal(t), c.channel);
    EXPECT_EQ(dev.IsLogData(t), c.recorded);
    // Preset so that the idle case shows the name being emptied rather than left alone.
    std::string name = "old";
    dev.DatensatzName(MakeStoredRecord(t, 0, 1), name);
    EXPECT_EQ(name, c.name);
  }
  UdpState().Record_Finished_Mode = true;
  // The same finished telegrams were refused in the loop above; the setting alone turns them into
  // recorded data, on either output.
  EXPECT_TRUE(dev.IsLogData(Tele40(fin, Out())));
  EXPECT_TRUE(dev.IsLogData(Tele40(Out(), fin2)));
  EXPECT_TRUE(dev.Constants.HasToolbox);
  EXPECT_EQ(dev.DatenelementeAnzahl(0), 22);
  EXPECT_EQ(dev.DatenelementeAnzahl(1), 12);
  // A 146-character telegram is framed on a 40 but fails validity.
  rx.Feed(Tele40(Busy(1, 1), Out(), true));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_FALSE(dev.DatenGueltig(rx.evaluated[0]));
  EXPECT_TRUE(rx.Records(0).empty());
}

TEST_F(Udp40, Type143ShiftsEveryField) {
  TQXReceiveHarness rx(143);
  auto& dev = rx.Driver<TQXGraupnerUltraDuoP40>();
  Out a = Busy(1, 1, 16800, 2000);
  a.cycle = 1;
  const Bytes t = Tele40(a, Busy(2, 2, 7400, 500), true);
  ASSERT_EQ(t.size(), 146u);
  EXPECT_TRUE(dev.DatenGueltig(t));
  // The reverse of the check on a 40: 140 characters are too short for type 143.
  EXPECT_FALSE(dev.DatenGueltig(Tele40(a, Out())));
  rx.Feed(t);
  ASSERT_EQ(rx.evaluated.size(), 2u);
  EXPECT_EQ(rx.evaluated[0].substr(101, 2), "00");
  EXPECT_EQ(rx.evaluated[1].substr(15, 2), "00");
  EXPECT_EQ(GridValue(rx, "Spannung"), "16.800 V");
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  EXPECT_EQ(rx.DataSets(0)[0].name, "Charge mode - LiIo/Po/Fe Automatic - Zyklus : 1");
  EXPECT_DOUBLE_EQ(rx.Draw(rx.DataSets(1)[0])[0][1], 7.4);
}

TEST_F(Udp40, DataSetSplitByStatusCycleCounterAndDump) {
  TQXReceiveHarness rx(92);
  auto& dev = rx.Driver<TQXGraupnerUltraDuoP40>();
  const Bytes t = Tele40(Busy(1, 1), Out());
  Out c2 = Busy(1, 1);
  c2.cycle = 2;
  const Bytes k2 = Tele40(Out(), Busy(2, 2));
  struct Step {
    Bytes t;
    uint32_t marker, counter;
    bool isNew;
  };
  // Counter 8 to 10 skips a number and starts a new set, as do a changed cycle and a change of
  // output. Output 2 sends no cycle, so its second telegram simply continues. A DUMP line at time
  // 0 opens a set and the line at 10 joins it.
  const Step steps[] = {{t, 0, 7, true},  {t, 0, 8, false},  {t, 0, 10, true},
                        {Tele40(c2, Out()), 0, 11, true},     {t, 8, 12, true},
                        {k2, 0, 1, true}, {k2, 0, 2, false}, {"DUMP;1;     0;1;2;3\r\n", 0, 13, true},
                        {"DUMP;1;    10;1;2;3\r\n", 0, 14, false}};
  bool first = true;
  for (const Step& s : steps) {
    EXPECT_EQ(dev.DatensatzAenderung(MakeStoredRecord(s.t, s.marker, s.counter), first), s.isNew) << s.counter;
    first = false;
  }
}

TEST_F(Udp40, BadInputNeitherCrashesNorGrows) {
  TQXReceiveHarness rx(92);
  const Bytes good = Tele40(Busy(1, 1), Busy(2, 2));
  FuzzDriver(rx.Device(), {good, Tele40(Out(), Busy(9, 0)), "DUMP;2;     0;1;2;3\r\n"}, 400, 11);
  for (int i = 0; i < 300; ++i) {
    // The length runs from 0 to 139, so the closing CR is always cut off and the remainders pile
    // up in the buffer.
    Bytes chunk = good.substr(0, static_cast<size_t>(i % 140));
    // The damage depends only on the character and i, so a failure repeats exactly. At i = 12, for
    // example, 48 * 29 + 12 = 1404 divides by 13, and every '0' becomes byte 12, a false FF.
    for (auto& c : chunk)
      if ((static_cast<unsigned>(c) * 29u + static_cast<unsigned>(i)) % 13 == 0) c = static_cast<char>(i);
    rx.Feed(chunk);
    ASSERT_LE(rx.Rest().size(), kMaxRestBuffer);
  }
  // A run with neither FF nor CR gives the framing nothing to cut at, yet the buffer must stay
  // bounded.
  rx.Feed(Bytes(100000, '5'));
  EXPECT_LE(rx.Rest().size(), kMaxRestBuffer);
}
