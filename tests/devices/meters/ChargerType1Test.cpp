// Spectra II: decoding, names and modes, the battery test kept out with the option read from
// Settings.xml with no window, data sets, the current unit's sign, bad bytes.
#include "HostServices.h"
#include "OmniXML_INI.h"
#include "MeterTestSupport.h"
#include "MeterTelegrams.h"
#include "ChargerType1.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

using namespace meters;

using SpectraFixture = MeterFixture;

}  // namespace

// Values are read by position, high byte first: 007Bh = 123 gives 12.3 V, 0Fh = 15 gives 1.5 A,
// 012Ch = 300 gives 300 mAh, and the mode byte 02h gives "Reflex-Laden".
TEST_F(SpectraFixture, DecodesTheTelegram) {
  TQXReceiveHarness rx(1);
  const Bytes t = ByteList({0x00, 0x7B, 0x0F, 0x01, 0x2C, 0x04, 0x01, 0x02, 0x00, 0x00});
  rx.Feed(t);
  ASSERT_EQ(rx.Records(0).size(), 1u);
  LiveDisplays& live = rx.Live();
  EXPECT_EQ(live.LCDText(1).Text, "12.3 V");
  EXPECT_EQ(live.LCDText(2).Text, "1.5 A");
  EXPECT_EQ(live.LCDText(3).Text, "300 mAh");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 6), "2 (Reflex-Laden)");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 7), "Laden");
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].name, "Reflex-Laden");
  const auto rows = rx.Draw(sets[0]);
  EXPECT_DOUBLE_EQ(rows[0][1], 12.3);
  EXPECT_DOUBLE_EQ(rows[0][2], 1.5);
  EXPECT_DOUBLE_EQ(rows[0][3], 300);
  EXPECT_DOUBLE_EQ(rows[0][6], 12.3 / 4);
  // One record stands for one second, so the energy is 12.3 V * 1.5 A / 3600 = 0.005125 Wh.
  EXPECT_NEAR(rows[0][8], 12.3 * 1.5 / 3600, 1e-12);
  // Drawing the same set again must give equal rows, so the sums have to start over with each
  // drawing.
  EXPECT_EQ(rx.Draw(sets[0]), rows);

  TQXSpectraII driver;
  IQXTelegramDecoder& d = driver;
  // An eleventh byte makes the telegram invalid, and so does 01h in place of the closing 00h.
  EXPECT_FALSE(d.DatenGueltig(t + '\0'));
  EXPECT_FALSE(d.DatenGueltig(t.substr(0, 9) + '\x01'));
  std::string name;
  d.DatensatzName(ByteList({0, 0, 0, 0, 0, 4, 1, 0x1A, 0, 0}), name);
  EXPECT_EQ(name, "Entladen+Rx-Laden: Entladen");
  d.DatensatzName(ByteList({0, 0, 0, 0, 0, 0, 1, 0x01, 0, 0}), name);
  EXPECT_EQ(name, "Delta-Peak-Laden, Akkutest");
  LiveDisplays l2;
  TQXValues v{};
  d.KonvertierenGeratedaten(true, false, ByteList({0, 0, 0, 0, 0, 4, 1, 0x0B, 0, 0}), -1, 1, 1000, l2, v);
  EXPECT_EQ(l2.LiveDatenGrid.Cell(1, 7), "Messen");
  EXPECT_EQ(l2.LiveDatenGrid.Cell(1, 6), "11 (Spannung messen)");
  TQXDataInfo info;
  info.WertVorgaben.resize(3);
  // The preset minus is the point of this check: mode 1Ah leaves "-A" alone, while 0Ah, the same
  // value without bit 10h, turns it into "A".
  info.WertVorgaben[2].Einheit = "-A";
  d.DataLabels(info, ByteList({0, 0, 0, 0, 0, 4, 1, 0x1A, 0, 0}), 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "-A");
  d.DataLabels(info, ByteList({0, 0, 0, 0, 0, 4, 1, 0x0A, 0, 0}), 0);
  EXPECT_EQ(info.WertVorgaben[2].Einheit, "A");
}

TEST_F(SpectraFixture, BatteryTestKeptOutWithNoWindow) {
  // Both telegrams carry mode 01h. What marks the battery test is the 00h in byte 5, where the
  // charge has 04h.
  const Bytes test = ByteList({0x00, 0x7B, 0x0F, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00});
  const Bytes charge = ByteList({0x00, 0x7B, 0x0F, 0x00, 0x10, 0x04, 0x01, 0x01, 0x00, 0x00});
  {
    // With no settings file the option counts as off, and the battery test is recorded like any
    // other telegram.
    TQXSpectraII driver;
    IQXTelegramDecoder& d = driver;
    EXPECT_TRUE(d.IsLogData(test));
  }
  // The process id in the file name keeps test processes running side by side from sharing one
  // settings file.
  SettingsFile = std::make_unique<TOmniXML_INI>(
      (std::filesystem::temp_directory_path() / ("qx_meters_" + std::to_string(::getpid()) + ".xml")).string(),
      "Quorvix_Settings");
  SettingsFile->WriteBool(TQXSpectraII::kSection, TQXSpectraII::kOptionKey, true);
  TQXReceiveHarness rx(1);
  rx.Feed(test);
  rx.Feed(charge);
  rx.Feed(charge);
  // The option acts on recording only: all three telegrams are evaluated, but just the two charge
  // records reach the data set.
  EXPECT_EQ(rx.evaluated.size(), 3u);
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);  // the test is not recorded
  EXPECT_EQ(sets[0].name, "Delta-Peak-Laden");
  EXPECT_EQ(sets[0].records.size(), 2u);
  // The cycle changes: a new data set.
  rx.Feed(ByteList({0x00, 0x7B, 0x0F, 0x00, 0x10, 0x04, 0x02, 0x01, 0x00, 0x00}));
  EXPECT_EQ(rx.DataSets(0).size(), 2u);
}

TEST_F(SpectraFixture, BadBytesNeverCrash) {
  TQXSpectraII driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {ByteList({0x00, 0x7B, 0x0F, 0x01, 0x2C, 0x04, 0x01, 0x1F, 0x00, 0x00})}, 3000, 29);
}
