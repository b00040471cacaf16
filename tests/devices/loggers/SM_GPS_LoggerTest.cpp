// SM GPS logger through the real receiver: the NMEA fix with its SMGPS, UNILOG and M-Link values,
// the has-value flags, the units from "$MLINK" lines alone, the data-set split and bad input.
#include "../controlled/FakeClockFixture.h"
#include "NMEA_Utils.h"
#include "SM_GPS_Logger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The checksum is computed over the body between "$" and "*", so each sentence built here is valid
// until a test damages it.
std::string GpsSentence(const std::string& body) { return "$" + body + "*" + NmeaChecksum(body) + "\r\n"; }
std::string GpsRmc(const std::string& t) { return GpsSentence("GPRMC," + t + ",A,4807.038,N,01131.000,E,022.4,084.4,191194,,"); }
std::string GpsGga(const std::string& t) { return GpsSentence("GPGGA," + t + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"); }

using SMGps = FakeClockFixture;

// Element positions the checks rely on: SMGPS fields fill 10 to 15, UNILOG fields 16 to 24, and
// M-Link address n lies at 25 + n, so address 05 is element 30 and 12 is element 37.
TEST_F(SMGps, FixValuesAndHasValueFlags) {
  TQXReceiveHarness rx(142);
  EXPECT_EQ(rx.Decoder().DatenelementeAnzahl(0), 41);
  const std::string fix1 = GpsRmc("120000") + GpsGga("120000") + GpsSentence("GPSMGPS,1,2,3,4,5,6") +
                           GpsSentence("GPUNILOG,11.5,2,3,4,5,6,7,---,9") + GpsSentence("MLINK,05: -.- V,06: 3.5 A,12: -,- %");
  // Another sentence's fields in the same chunk name no unit.
  const std::string fix2 = GpsRmc("120001") + GpsGga("120001") + GpsSentence("GPXXX,07: 1 km,08: 2 m");
  // Three RMC sentences go in but two rows are expected; the last one does not count as a fix of
  // its own.
  rx.Feed(fix1 + fix2 + GpsRmc("120002") + "\r\n");
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  const auto rows = rx.Draw(sets[0]);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0][5], 545.4, 1e-9);
  EXPECT_DOUBLE_EQ(rows[0][10], 1);
  EXPECT_DOUBLE_EQ(rows[0][15], 6);
  EXPECT_DOUBLE_EQ(rows[0][16], 11.5);
  EXPECT_DOUBLE_EQ(rows[0][22], 7);
  EXPECT_TRUE(std::isnan(rows[0][23]));  // "---"
  EXPECT_DOUBLE_EQ(rows[0][24], 9);
  EXPECT_TRUE(std::isnan(rows[0][30]));  // "-.-"
  EXPECT_DOUBLE_EQ(rows[0][31], 3.5);
  EXPECT_TRUE(std::isnan(rows[0][37]));  // "-,-"
  EXPECT_TRUE(std::isnan(rows[0][25]));
  // A fix without SMGPS, UNILOG or M-Link lines carries none of their values.
  for (size_t i = 10; i <= 40; ++i) EXPECT_TRUE(std::isnan(rows[1][i])) << i;
  auto& d = rx.Driver<TQXSM_GPS_LOG>();
  TQXDataInfo info;
  d.DataLabels(info, Bytes(), 0);
  EXPECT_EQ(info.WertVorgaben[30].Name, "5 MLink [V]");
  EXPECT_EQ(info.WertVorgaben[30].Einheit, "V");
  // The unit is kept although the value "-,-" itself is missing.
  EXPECT_EQ(info.WertVorgaben[37].Name, "12 MLink [%]");
  // Element 32 is address 7, which only the GPXXX sentence mentioned.
  EXPECT_EQ(info.WertVorgaben[32].Name, "N/A");
  EXPECT_EQ(d.Units.Unit(7), "");
  EXPECT_EQ(sets[0].name, "SM - GPS Log");
}

TEST_F(SMGps, CounterMayRunSixtyAhead) {
  TQXReceiveHarness rx(142);
  auto& d = rx.Driver<TQXSM_GPS_LOG>();
  // A record here is the RMC sentence, four zero bytes, then the counter with its low byte first.
  auto rec = [](uint32_t counter) {
    Bytes r = GpsRmc("120000");
    for (int i = 0; i < 4; ++i) r += '\0';
    for (int i = 0; i < 4; ++i) r += static_cast<char>((counter >> (8 * i)) & 0xFF);
    return r;
  };
  EXPECT_TRUE(d.DatensatzAenderung(rec(1), true));
  EXPECT_FALSE(d.DatensatzAenderung(rec(61), false));
  // Counts from 1 again, so that 62 is 61 ahead; measured from the 61 before, it would be just 1
  // ahead.
  d.DatensatzAenderung(rec(1), true);
  EXPECT_TRUE(d.DatensatzAenderung(rec(62), false));
}

TEST_F(SMGps, BadInput) {
  Si().Enabled = false;
  TQXReceiveHarness rx(142);
  // The fixed seed repeats the same damage on each run.
  std::mt19937 rng(142);
  // Holds an address of 99, one that is no number, a value too large for a double, a field cut off
  // after its address, and empty UNILOG values.
  const std::string good = GpsRmc("120000") + GpsSentence("MLINK,99: 1 V,x: 2 A,03: 1e400 V,04") + GpsSentence("GPUNILOG,,,") + GpsRmc("120001");
  for (int i = 0; i < 2000; ++i) {
    std::string chunk = good;
    // Up to four characters become separators or line ends, which shifts sentence and field
    // borders.
    for (int m = static_cast<int>(rng() % 5); m > 0; --m) chunk[rng() % chunk.size()] = "$*,:- \r\n"[rng() % 8];
    // Starting at a random offset, a chunk often begins in mid-sentence.
    rx.Feed(chunk.substr(rng() % chunk.size()));
    ASSERT_LE(rx.Rest().size(), 10000u + chunk.size());
  }
  // No values are compared; drawing whatever was stored only has to finish.
  for (const auto& s : rx.DataSets(0)) rx.Draw(s);
}

}  // namespace
