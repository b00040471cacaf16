// Ultra Duo Plus 50/60 driver through the real receiver: framing and the split of both outputs,
// the toolbox's side channel, channels, recording, data sets and names, decoding, DUMP lines and
// bad input.
#include "GraupnerUltraDuoP50.h"
#include "Framing.h"
#include "HexChargerDevices.h"
#include "HexChargerTestSupport.h"
#include "ProgramSettings.h"
#include "RecordTrailer.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "GraupnerUltraDuoPlus_Protocol.h"
#include "Session.h"

#include <array>
#include <cstdio>

namespace {

// Both outputs share this layout on the 50 and 60, cycle and seven cells included. Unlike the 40's
// helper the temperature defaults to 0, so a test that checks it has to set it.
struct P50Out {
  int input = 12500, status = 0, op = 0, cycle = 0, mv = 0, ma = 0, mah = 0, temp = 0, sign = 1, unit = 0;
  std::array<int, 7> cells{};
};

Bytes P50Block(const P50Out& o) {
  char buf[128];
  // The widths add up to 30 characters and the seven cells add 28, giving 58 per output. As with
  // any %0nX, a value too wide for its field lengthens the block and shifts the rest.
  std::snprintf(buf, sizeof buf, "%04X%02X%02X%02X%04X%04X%04X%04X%02X%02X", o.input, o.status, o.op, o.cycle, o.mv,
                o.ma, o.mah, o.temp, o.sign, o.unit);
  Bytes b = buf;
  for (int c : o.cells) {
    std::snprintf(buf, sizeof buf, "%04X", c);
    b += buf;
  }
  return b;
}

// A status telegram of type 63 (126 characters) or 144 (138).
Bytes Udp(const P50Out& a, const P50Out& b, bool sixty = false) {
  // Type 144 has a longer prefix and also six characters between the outputs, so the two do not
  // shift alike: output 1's status moves from index 9 to 15, output 2's from 67 to 79. The length
  // is 1 + 10 + 58 + 6 + 58 + 5 = 138.
  if (sixty) return "\f" + Bytes(10, '0') + P50Block(a) + Bytes(6, '0') + P50Block(b) + "0000\r";
  return "\f0000" + P50Block(a) + P50Block(b) + "0000\r";
}

P50Out Charging(int op, int mv = 12000, int ma = 1500) {
  P50Out o;
  o.status = 1;
  o.op = op;
  o.mv = mv;
  o.ma = ma;
  o.mah = 100;
  // Three cells carry a voltage and four are zero, which is what the bar counts in the tests rest
  // on.
  o.cells = {4000, 4000, 4000, 0, 0, 0, 0};
  return o;
}

struct Udp50 : HexChargerFixture {
  void SetUp() override {
    HexChargerFixture::SetUp();
    // Tests here change shared link state (ReadSettingsActive, Tap, Record_Finished_Mode) and
    // leave it so; the reset before and after keeps them independent.
    ResetUdpLink();
  }
  void TearDown() override {
    ResetUdpLink();
    HexChargerFixture::TearDown();
  }
};

}  // namespace

TEST_F(Udp50, BothOutputsBusySplitIntoTwoTelegrams) {
  TQXReceiveHarness rx(63);
  P50Out a = Charging(1);
  // 0x00FA is 250, in tenths 25.0; with sign 0 and unit 1 it shows as "-25.0 °F".
  a.temp = 0x00FA;
  a.sign = 0;
  a.unit = 1;
  const Bytes buffer = Udp(a, Charging(2, 8000, 900));
  ASSERT_EQ(buffer.size(), 126u);
  rx.Feed(buffer);
  ASSERT_EQ(rx.evaluated.size(), 2u);
  // Output 1 first with output 2's status (characters 68-69) zeroed, then the copy with 10-11 zeroed.
  EXPECT_EQ(rx.evaluated[0].substr(67, 2), "00");
  EXPECT_EQ(rx.evaluated[0].substr(9, 2), "01");
  EXPECT_EQ(rx.evaluated[1].substr(9, 2), "00");
  EXPECT_EQ(rx.evaluated[1].substr(67, 2), "01");
  EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[0]), 0);
  EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[1]), 1);
  // The second telegram, with output 1's status zeroed, was evaluated last and decides both flags.
  EXPECT_FALSE(UdpState().Kanal1Aktiv);
  EXPECT_TRUE(UdpState().Kanal2Aktiv);
  EXPECT_TRUE(rx.Rest().empty());

  // The shown channel is "Kanal 1": the first telegram's values; the second leaves them.
  EXPECT_EQ(GridValue(rx, "Spannung"), "12.000 V");
  EXPECT_EQ(GridValue(rx, "Temperatur"), "-25.0 °F");
  EXPECT_EQ(GridValue(rx, "Modus"), "Charge mode : 1");
  EXPECT_EQ(GridValue(rx, "Status"), "LiIo/Po/Fe Automatic charge : 1");
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 17);
  EXPECT_EQ(rx.Live().LipoZellanzeige.Values.size(), 3u);

  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  EXPECT_EQ(rx.DataSets(0)[0].name, "Charge mode - LiIo/Po/Fe Automatic");
  ASSERT_EQ(rx.DataSets(1).size(), 1u);
  EXPECT_EQ(rx.DataSets(1)[0].name, "Charge mode - Normal");
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0][1], 12.0);
  EXPECT_DOUBLE_EQ(rows[0][2], 1.5);
  EXPECT_DOUBLE_EQ(rows[0][4], 18.0);
  // 18 W held for one second, in watt-hours.
  EXPECT_DOUBLE_EQ(rows[0][5], 18.0 / 3600.0);
  EXPECT_DOUBLE_EQ(rows[0][7], -25.0);
  EXPECT_DOUBLE_EQ(rows[0][8], 4.0);
  EXPECT_TRUE(SameRows(rows, rx.Draw(rx.DataSets(0)[0])));
}

TEST_F(Udp50, LinkModeIsOneTelegramOnKanal3) {
  TQXReceiveHarness rx(63);
  // The link telegram lands on channel index 2, so that one has to be shown before feeding for the
  // grid to be filled.
  ActiveSession().State().ShownChannel = 2;
  // Operation 9 on both busy outputs is what makes the link. The pair is then kept whole instead
  // of being split, and the values are combined: 12 V + 11 V = 23 V, and three cells from each
  // side make six bars.
  rx.Feed(Udp(Charging(9), Charging(9, 11000, 1000)));
  ASSERT_EQ(rx.evaluated.size(), 1u);
  EXPECT_EQ(rx.Decoder().GetDatenKanal(rx.evaluated[0]), 2);
  EXPECT_EQ(rx.Records(0).size(), 0u);
  ASSERT_EQ(rx.DataSets(2).size(), 1u);
  EXPECT_EQ(rx.DataSets(2)[0].name, "Charge mode - CV-LINK");
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 24);
  EXPECT_EQ(GridValue(rx, "Spannung"), "23.000 V");
  EXPECT_EQ(rx.Live().LipoZellanzeige.Values.size(), 6u);
  const auto rows = rx.Draw(rx.DataSets(2)[0]);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 31u);
  EXPECT_DOUBLE_EQ(rows[0][1], 23.0);
  // Each output's own power is added: 12 V * 1.5 A and 11 V * 1 A. Multiplying the summed voltage
  // by one current would give another figure.
  EXPECT_DOUBLE_EQ(rows[0][10], 18.0 + 11.0);
}

TEST_F(Udp50, ChannelRecordingAndNamesByStatus) {
  // Each telegram has at most one busy output, and the direct calls must agree on its channel,
  // whether it is recorded and its name.
  struct Case {
    P50Out a, b;
    int channel;
    bool recorded;
    const char* name;
  };
  P50Out idle;
  P50Out fin = Charging(0);
  fin.status = 5;
  P50Out cyc = Charging(2);
  cyc.status = 2;
  cyc.cycle = 3;
  const Case cases[] = {
      {idle, idle, 0, false, "..."},
      {idle, Charging(8), 1, true, "Charge mode - CVCC"},
      {fin, idle, 0, false, "Finish - Trickle Charge / Balancing"},
      {cyc, idle, 0, true, "Discharge mode - Normal - Zyklus : 3"},
      {Charging(9), idle, 0, true, "Charge mode"},  // code 9 adds nothing outside link mode
  };
  TQXReceiveHarness rx(63);
  auto& dev = rx.Driver<TQXGraupnerUltraDuoP50>();
  for (const Case& c : cases) {
    const Bytes t = Udp(c.a, c.b);
    EXPECT_TRUE(dev.DatenGueltig(t));
    EXPECT_EQ(dev.GetDatenKanal(t), c.channel);
    EXPECT_EQ(dev.IsLogData(t), c.recorded);
    std::string name;
    dev.DatensatzName(MakeStoredRecord(t, 0, 1), name);
    EXPECT_EQ(name, c.name);
  }
  UdpState().Record_Finished_Mode = true;
  // Status 5 was not recorded in the loop; the setting alone changes that.
  EXPECT_TRUE(dev.IsLogData(Udp(fin, idle)));

  // Idle charger shows "Not operation" live.
  rx.Feed(Udp(idle, idle));
  EXPECT_EQ(GridValue(rx, "Modus"), "Not operation : 0");
  // For a status and code without a text the argument stays as it was, so a caller must preset it.
  std::string op = "keep";
  TQXGraupnerUltraDuoP50::GetOpModeStr(4, 0, op);
  EXPECT_EQ(op, "keep");
  TQXGraupnerUltraDuoP50::GetOpModeStr(6, 17, op);
  EXPECT_EQ(op, "connection error");
}

TEST_F(Udp50, ToolboxAnswersGoAsideOnlyWhileAnOperationRuns) {
  TQXReceiveHarness rx(63);
  std::vector<Bytes> answers;
  // The lambda refers to the local vector, so the tap must not run once this test body has ended.
  UdpLink().Tap = [&](const Bytes& a) { answers.push_back(a); };
  rx.Feed("\f0000\x06");
  EXPECT_TRUE(answers.empty());  // no operation: ignored
  // The ACK is dropped, but the started block stays in the buffer to be completed.
  EXPECT_EQ(rx.Rest(), "\f0000");

  UdpState().ReadSettingsActive = true;
  // Without this the start left over from the first feed would stand before the second.
  rx.Rest().clear();
  rx.Feed("\f0000\x06");
  // The ACK arrives in the middle of an unfinished block and is handed over at once, while the
  // block keeps waiting for its CR.
  EXPECT_EQ(answers, (std::vector<Bytes>{"\x06"}));
  EXPECT_EQ(rx.Rest(), "\f0000");
  rx.Feed("12AB\r\x15");
  // The CR completes the waiting block with the new characters, and the NAK behind it follows as
  // an answer of its own, so the order of arrival is kept.
  EXPECT_EQ(answers, (std::vector<Bytes>{"\x06", "\f000012AB\r", "\x15"}));
  EXPECT_TRUE(rx.evaluated.empty());

  // Text before a telegram is dropped only up to its FF.
  rx.Feed("abc" + Udp(Charging(1), P50Out()));
  // ReadSettingsActive is still set, yet a full status telegram goes to the decoder and not to the
  // tap. Output 2 is idle, hence one evaluation.
  EXPECT_EQ(rx.evaluated.size(), 1u);
}

TEST_F(Udp50, Type144ShiftsTheFields) {
  TQXReceiveHarness rx(144);
  const Bytes t = Udp(Charging(1), Charging(3), true);
  ASSERT_EQ(t.size(), 138u);
  rx.Feed(t);
  ASSERT_EQ(rx.evaluated.size(), 2u);
  EXPECT_EQ(rx.evaluated[0].substr(79, 2), "00");
  EXPECT_EQ(rx.evaluated[1].substr(15, 2), "00");
  EXPECT_EQ(rx.Records(0).size(), 1u);
  EXPECT_EQ(rx.Records(1).size(), 1u);
  EXPECT_EQ(GridValue(rx, "Spannung"), "12.000 V");
  // A 126-character telegram frames on a 60 but is not valid there.
  EXPECT_FALSE(rx.Decoder().DatenGueltig(Udp(Charging(1), P50Out())));
}

TEST_F(Udp50, DataSetSplitByCounterStatusCycleAndMarker) {
  TQXReceiveHarness rx(63);
  auto& dev = rx.Driver<TQXGraupnerUltraDuoP50>();
  const Bytes t = Udp(Charging(1), P50Out());
  P50Out c2 = Charging(1);
  c2.cycle = 2;
  struct Step {
    Bytes t;
    uint32_t marker, counter;
    bool isNew;
  };
  // Equal or consecutive counters continue a set, while 9 to 11 leaves a gap and starts one.
  // Marker 8 splits although 11 to 12 is consecutive, and so does cycle 2 at 13. In the last step
  // the counter runs backwards and the cycle changes as well.
  const Step steps[] = {{t, 0, 7, true},  {t, 0, 8, false}, {t, 0, 8, false}, {t, 0, 9, false},
                        {t, 0, 11, true}, {t, 8, 12, true}, {Udp(c2, P50Out()), 0, 13, true},
                        {t, 0, 12, true}};
  bool first = true;
  for (const Step& s : steps) {
    EXPECT_EQ(dev.DatensatzAenderung(MakeStoredRecord(s.t, s.marker, s.counter), first), s.isNew) << s.counter;
    first = false;
  }
}

TEST_F(Udp50, DumpLinesFromTheGraphTransfer) {
  TQXReceiveHarness rx(63);
  EXPECT_TRUE(rx.Evaluate("DUMP;1;     0;12.345;1.500;23.400\r\n"));
  // Commas are read as decimal points too. The time is not 0, so the line joins the set begun
  // before it.
  EXPECT_TRUE(rx.Evaluate("DUMP;1;     1;12,5;1,0;23,5\r\n"));
  // A line without usable values is still accepted and takes its place as a row.
  EXPECT_TRUE(rx.Evaluate("DUMP;1;     2;bad\r\n"));
  EXPECT_TRUE(rx.Evaluate("DUMP;2;     0;1;2;3\r\n"));
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  EXPECT_EQ(rx.DataSets(0)[0].name, "Memory Dump");
  EXPECT_EQ(rx.DataSets(1).size(), 1u);
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_DOUBLE_EQ(rows[0][0], 0);
  EXPECT_DOUBLE_EQ(rows[0][1], 12.345);
  EXPECT_DOUBLE_EQ(rows[0][2], 1.5);
  // Computed from the line's voltage and current, as for a telegram.
  EXPECT_DOUBLE_EQ(rows[0][4], 12.345 * 1.5);
  EXPECT_DOUBLE_EQ(rows[0][7], 23.4);
  // NaN marks a column the line has no value for; it equals nothing, itself included, so it needs
  // isnan.
  EXPECT_TRUE(std::isnan(rows[0][3]));
  EXPECT_DOUBLE_EQ(rows[1][1], 12.5);
  // A line without its values has none, not the previous line's.
  for (double v : rows[2]) EXPECT_TRUE(std::isnan(v));
}

TEST_F(Udp50, MeasuringPauseRepeatsThePreviousRecord) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 1;
  TQXReceiveHarness rx(63);
  auto& dev = rx.Driver<TQXGraupnerUltraDuoP50>();
  // The middle record's current drops to 20 mA and counts as a pause, so its row repeats the first
  // record in full, voltage included: 12.0 and not 12.1. The third record shows its own values
  // again.
  const std::vector<Bytes> recs = {MakeStoredRecord(Udp(Charging(1, 12000, 1500), P50Out()), 0, 1),
                                   MakeStoredRecord(Udp(Charging(1, 12100, 20), P50Out()), 0, 2),
                                   MakeStoredRecord(Udp(Charging(1, 12200, 1400), P50Out()), 0, 3)};
  const auto rows = DrawRecords(dev, recs);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_DOUBLE_EQ(rows[1][1], 12.0);
  EXPECT_DOUBLE_EQ(rows[1][2], 1.5);
  EXPECT_DOUBLE_EQ(rows[1][4], 18.0);
  EXPECT_DOUBLE_EQ(rows[2][1], 12.2);
  // The remembered record must not leak into a second drawing, or the rows would differ.
  EXPECT_TRUE(SameRows(rows, DrawRecords(dev, recs)));
}

TEST_F(Udp50, BadInputNeitherCrashesNorGrows) {
  TQXReceiveHarness rx(63);
  const Bytes good = Udp(Charging(1), Charging(2));
  FuzzDriver(rx.Device(), {good, Udp(Charging(9), Charging(9)), "DUMP;1;     0;1;2;3\r\n"}, 400, 7);
  for (int i = 0; i < 300; ++i) {
    // Lengths 0 to 125 leave out the closing CR, so pieces of telegrams collect in the buffer.
    Bytes chunk = good.substr(0, static_cast<size_t>(i % 126));
    for (auto& c : chunk)
      if ((static_cast<unsigned>(c) * 31u + static_cast<unsigned>(i)) % 17 == 0) c = static_cast<char>(i);
    rx.Feed(chunk);
    // Checked after each chunk, so that growth shows at the step that causes it.
    ASSERT_LE(rx.Rest().size(), kMaxRestBuffer);
  }
  rx.Feed(Bytes(100000, '5'));
  EXPECT_LE(rx.Rest().size(), kMaxRestBuffer);
}
