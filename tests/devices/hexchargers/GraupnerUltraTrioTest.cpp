// Ultra Trio Plus 14/16 through the real receiver: one telegram per busy output in the order
// 1, 2, 3, channels, names, data sets, decoding and the live display, bad input.
#include "GraupnerUltraTrio.h"
#include "Framing.h"
#include "HexChargerTestSupport.h"
#include "ProgramState.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"

namespace {

// Feeds hand-built three-output telegrams through the receiver harness and checks what arrives on
// each channel: split telegrams, stored records, data set names and the live grid. Trio fills a
// telegram from a Layout, whose s2 and s3 are the one-based positions of the second and third
// output's status, so one set of values serves both lengths. Within a test the order of the feeds
// matters, because later checks count on records left by earlier ones.
struct Layout {
  int length, s2, s3;
};
// The longer form has eight more characters before the second output, so s2, s3 and the length all
// shift by 8, while the positions Trio uses for output 1 stay the same.
const Layout kP14 = {106, 50, 76}, kP16 = {114, 58, 84};

// Values are four hex digits in thousandths: 2EE0 is 12000, read as 12 V, and 05DC is 1500, read
// as 1.5 A, which gives the 18 W expected further down. Each output gets different numbers, so a
// value taken from the wrong block shows up.
HexTele Trio(const Layout& l, const char* s1, const char* s2, const char* s3, const char* cycle = "00") {
  HexTele x(l.length);
  x.Put(6, "2EE0").Put(10, s1).Put(12, cycle).Put(14, "2EE0").Put(18, "05DC").Put(22, "04D2");
  x.Put(26, "1000").Put(30, "1000").Put(34, "0000");
  x.Put(l.s2, s2).Put(l.s2 + 2, "1F40").Put(l.s2 + 6, "03E8").Put(l.s2 + 14, "0FA0");
  x.Put(l.s3, s3).Put(l.s3 + 2, "0FA0").Put(l.s3 + 6, "01F4").Put(l.s3 + 18, "0FA0");
  return x;
}

using UltraTrio = HexChargerFixture;

}  // namespace

TEST_F(UltraTrio, OneTelegramPerBusyOutputInOrder) {
  struct Case {
    const char *s1, *s2, *s3;
    std::vector<int> channels;
  };
  // The channels are zero-based and list the outputs whose status counts as busy. In the first row
  // 03 is not busy, so only channels 0 and 2 get a telegram; the last two rows have no busy output
  // and must yield nothing.
  const Case cases[] = {
      {"01", "03", "01", {0, 2}},     {"01", "00", "00", {0}},       {"00", "06", "0B", {1, 2}},
      {"01", "02", "0C", {0, 1, 2}},  {"03", "03", "03", {}},        {"05", "04", "07", {}},
  };
  for (const Layout& l : {kP14, kP16})
    for (const Case& c : cases) {
      TQXReceiveHarness rx(l.length == 106 ? 116 : 164);
      rx.Feed(Trio(l, c.s1, c.s2, c.s3, "03"));
      ASSERT_EQ(rx.evaluated.size(), c.channels.size()) << c.s1 << c.s2 << c.s3;
      for (size_t i = 0; i < c.channels.size(); ++i) {
        const Bytes& t = rx.evaluated[i];
        EXPECT_EQ(t.size(), static_cast<size_t>(l.length));
        EXPECT_EQ(rx.Decoder().GetDatenKanal(t), c.channels[i]);
        EXPECT_TRUE(rx.Decoder().DatenGueltig(t));
        EXPECT_TRUE(rx.Decoder().IsLogData(t));
        // Exactly one busy output is left in each copy.
        int busy = 0;
        // Positions are one-based, hence the minus 1 for substr.
        for (int pos : {10, l.s2, l.s3}) {
          const std::string s = t.substr(static_cast<size_t>(pos - 1), 2);
          busy += s == "01" || s == "02" || s == "06" || s == "0B" || s == "0C";
        }
        EXPECT_EQ(busy, 1);
      }
      EXPECT_TRUE(rx.Rest().empty());
    }
}

TEST_F(UltraTrio, NamesAndDataSetsPerChannel) {
  TQXReceiveHarness rx(116);
  rx.Feed(Trio(kP14, "01", "03", "01", "03"));
  ASSERT_EQ(rx.DataSets(0).size(), 1u);
  EXPECT_EQ(rx.DataSets(0)[0].name, "Charge mode - Zyklus : 3");
  ASSERT_EQ(rx.DataSets(2).size(), 1u);
  EXPECT_EQ(rx.DataSets(2)[0].name, "Charge mode");
  EXPECT_EQ(rx.DataSets(1).size(), 0u);
  // The same charge continues; a new cycle on output 1 starts a new data set there only.
  rx.Feed(Trio(kP14, "01", "03", "01", "03"));
  // Only output 1 carries a cycle number, so going from 03 to 04 splits channel 0 and leaves
  // channel 2 in its first data set.
  rx.Feed(Trio(kP14, "01", "03", "01", "04"));
  EXPECT_EQ(rx.DataSets(0).size(), 2u);
  EXPECT_EQ(rx.DataSets(2).size(), 1u);
  rx.Feed(Trio(kP14, "00", "0B", "00"));
  ASSERT_EQ(rx.DataSets(1).size(), 1u);
  EXPECT_EQ(rx.DataSets(1)[0].name, "Storage mode (Charge)");
}

TEST_F(UltraTrio, DecodingLiveGridAndRecords) {
  TQXReceiveHarness rx(116);
  // ShownChannel is zero-based, so 1 selects output 2.
  ActiveSession().State().ShownChannel = 1;
  rx.Feed(Trio(kP14, "01", "0B", "00"));
  // Channel 2 is shown: output 2's values; output 1's telegram left the display alone.
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 10);
  EXPECT_EQ(GridValue(rx, "Spannung"), "8.000 V");
  EXPECT_EQ(GridValue(rx, "Modus"), "Storage mode (Charge) : 11");
  EXPECT_EQ(GridValue(rx, "Zyklus"), "<none>");
  EXPECT_EQ(rx.Live().LipoZellanzeige.Values.size(), 1u);
  ActiveSession().State().ShownChannel = 0;
  rx.Feed(Trio(kP14, "01", "00", "00", "02"));
  EXPECT_EQ(rx.Live().LiveDatenGrid.RowCount(), 14);
  EXPECT_EQ(GridValue(rx, "Zyklus"), "2");
  EXPECT_EQ(GridValue(rx, "Leistung"), "18.000 W");
  // Trio sets the value at position 34 to zero, and a zero cell gets no bar, which leaves two
  // labels.
  EXPECT_EQ(rx.Live().LipoZellanzeige.Labels, (std::vector<std::string>{"1", "2"}));

  // The cycle went from 00 to 02 between the two feeds, so the first data set of channel 0 holds a
  // single record.
  const auto rows = rx.Draw(rx.DataSets(0)[0]);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 13u);
  EXPECT_DOUBLE_EQ(rows[0][1], 12.0);
  EXPECT_DOUBLE_EQ(rows[0][3], 1234);
  // Energy after one record: 18 W for one second, divided by 3600 to get watt-hours, is 0.005.
  EXPECT_DOUBLE_EQ(rows[0][5], 18.0 / 3600.0);
  EXPECT_DOUBLE_EQ(rows[0][6], 12.0);
  EXPECT_DOUBLE_EQ(rows[0][7], 4.096);
  const auto rows2 = rx.Draw(rx.DataSets(1)[0]);
  ASSERT_EQ(rows2[0].size(), 10u);
  EXPECT_DOUBLE_EQ(rows2[0][7], 4.0);
  // Drawing again must give the same rows, so no running sum may carry over from the previous
  // drawing.
  EXPECT_TRUE(SameRows(rows2, rx.Draw(rx.DataSets(1)[0])));
}

TEST_F(UltraTrio, EveryWholeTelegramOfABufferAndStrayBytes) {
  TQXReceiveHarness rx(164);
  const Bytes a = Trio(kP16, "01", "00", "00"), b = Trio(kP16, "00", "01", "00");
  rx.Feed(a + b);
  ASSERT_EQ(rx.evaluated.size(), 2u);
  // Stray bytes before a telegram and a telegram cut short by the next cost only themselves.
  rx.Feed("ABC" + a.substr(0, 40) + b);
  ASSERT_EQ(rx.evaluated.size(), 3u);
  EXPECT_EQ(rx.evaluated[2], b);
  // A telegram split over two chunks is joined.
  rx.Feed(a.substr(0, 50));
  rx.Feed(a.substr(50));
  ASSERT_EQ(rx.evaluated.size(), 4u);
  // Only the two complete copies of a count; the one cut after 40 characters is not stored, and b
  // belongs to channel 1.
  EXPECT_EQ(rx.Records(0).size(), 2u);
}

TEST_F(UltraTrio, BadInputNeitherCrashesNorGrows) {
  for (uint8_t type : {116, 164}) {
    TQXReceiveHarness rx(type);
    const Layout& l = type == 116 ? kP14 : kP16;
    // All three outputs are busy here, so each whole telegram is split into the largest number of
    // copies.
    const Bytes good = Trio(l, "01", "02", "06");
    FuzzDriver(rx.Device(), {good, Trio(l, "00", "00", "01")}, 400, 3);
    for (int i = 0; i < 200; ++i) {
      // The start moves through 0 to 6 and the length through 0 to 112, giving empty, headless and
      // cut chunks; substr clips a length past the end.
      Bytes chunk = good.substr(static_cast<size_t>(i % 7), static_cast<size_t>(i % 113));
      for (auto& c : chunk)
        if ((static_cast<unsigned>(c) + static_cast<unsigned>(i)) % 11 == 0) c = static_cast<char>(i * 5);
      rx.Feed(chunk);
      // At most one unfinished telegram may wait for more bytes, however much garbage came before.
      ASSERT_LE(rx.Rest().size(), static_cast<size_t>(l.length));
    }
  }
}
