// Logs of real GPS receivers (../shared/testdata/nmea beside the source tree) through the real
// receiver into the NMEA 0183 device: every recorded fix carries the position, altitude and speed
// that the reference decoder reported for the same time of day. Skipped where the logs are absent.
#include "../controlled/FakeClockFixture.h"
#include "Nmea.h"
#include "NmeaReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace nmearef;

namespace {

// The log through the receive path in chunks as a serial port hands them on.
void Replay(TQXReceiveHarness& rx, const std::string& log) {
  for (size_t p = 0; p < log.size(); p += 37) rx.Feed(log.substr(p, 37));
}

using NmeaRealLogs = FakeClockFixture;

TEST_F(NmeaRealLogs, EveryRecordedFixAgreesWithTheReference) {
  if (!fs::exists(LogDir())) GTEST_SKIP() << "no receiver logs in " << LogDir().string();
  int logs = 0;
  for (const auto& e : fs::directory_iterator(LogDir())) {
    if (e.path().extension() != ".log" || !fs::exists(e.path().string() + ".chk")) continue;
    ++logs;
    SCOPED_TRACE(e.path().filename().string());
    Si().Enabled = false;
    TQXReceiveHarness rx(141);
    Replay(rx, ReadFile(e.path()));
    const auto refs = References(ReadFile(e.path().string() + ".chk"));
    size_t checked = 0;
    for (const auto& set : rx.DataSets(0)) {
      for (const auto& row : rx.Draw(set)) {
        const int64_t ms = DayMsOf(row[0]);
        const auto it = refs.find(ms);
        if (it == refs.end()) continue;  // the reference reported nothing for this second
        const Reference& r = it->second;
        EXPECT_NEAR(row[1], r.lat, 1e-6) << ms;
        EXPECT_NEAR(row[2], r.lon, 1e-6) << ms;
        if (std::isnan(r.alt)) {
          EXPECT_TRUE(std::isnan(row[5])) << ms;
        } else {
          EXPECT_NEAR(row[5], r.alt, 0.1) << ms;
        }
        if (!std::isnan(r.speed)) {
          EXPECT_NEAR(row[4], r.speed * 3.6, 0.01) << ms;
        }
        ++checked;
      }
    }
    EXPECT_GT(checked, 0u);
  }
  EXPECT_GE(logs, 8);
}

TEST_F(NmeaRealLogs, ALongLoggerSessionReplaysWithoutErrors) {
  const fs::path p = LogDir() / "dataexplorer-NMEA-Adapter-20060509.nmea";
  if (!fs::exists(p)) GTEST_SKIP() << "no logger session at " << p.string();
  Si().Enabled = false;
  TQXReceiveHarness rx(141);
  Replay(rx, ReadFile(p));
  size_t rows = 0;
  for (const auto& set : rx.DataSets(0))
    for (const auto& row : rx.Draw(set)) {
      ++rows;
      ASSERT_TRUE(std::isfinite(row[1]) && std::isfinite(row[2]));
    }
  EXPECT_GT(rows, 500u);
  EXPECT_LT(rx.Rest().size(), 10000u);
}

}  // namespace
