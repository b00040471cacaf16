// The local-time clock: the zone's offset kept per minute, daylight-saving changes at their exact
// time; and one clock reading for the telegrams of a received chunk.
#include "DateTime.h"
#include "HostServices.h"
#include "platform/QtHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// TZ for the test's lifetime, restored afterwards.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (old_) ::setenv("TZ", old_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

// UTC milliseconds of a UTC date and time.
int64_t Utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  const TDateTime t = EncodeDateTime(y, mo, d, h, mi, s, ms);
  return static_cast<int64_t>(std::llround((t - 25569.0) * 86400000.0));
}

std::string Text(TDateTime t) { return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t); }

TEST(LocalClock, DaylightSavingChangesShowAtTheirExactTimeInARecordingAcrossThem) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no zone data on this system";
  const ZoneScope zone("Europe/Berlin");
  struct Reading {
    int64_t utc;
    const char* local;
  };
  // One clock, read in order as a recording reads it: through the spring change (02:00 CET ->
  // 03:00 CEST, 2026-03-29 01:00 UTC) and the autumn change (03:00 CEST -> 02:00 CET,
  // 2026-10-25 01:00 UTC), readings before, inside and after the changing minute.
  const Reading readings[] = {
      {Utc(2026, 3, 29, 0, 58, 59, 500), "2026-03-29 01:58:59.500"},
      {Utc(2026, 3, 29, 0, 59, 30, 0), "2026-03-29 01:59:30.000"},
      {Utc(2026, 3, 29, 0, 59, 59, 999), "2026-03-29 01:59:59.999"},
      {Utc(2026, 3, 29, 1, 0, 0, 0), "2026-03-29 03:00:00.000"},
      {Utc(2026, 3, 29, 1, 0, 0, 250), "2026-03-29 03:00:00.250"},
      {Utc(2026, 3, 29, 1, 17, 3, 40), "2026-03-29 03:17:03.040"},
      {Utc(2026, 10, 25, 0, 59, 59, 900), "2026-10-25 02:59:59.900"},
      {Utc(2026, 10, 25, 1, 0, 0, 100), "2026-10-25 02:00:00.100"},
      {Utc(2026, 10, 25, 1, 0, 59, 0), "2026-10-25 02:00:59.000"},
      {Utc(2026, 12, 31, 22, 59, 59, 999), "2026-12-31 23:59:59.999"},
      {Utc(2026, 12, 31, 23, 0, 0, 0), "2027-01-01 00:00:00.000"},
  };
  TLocalClock clock;
  for (const Reading& r : readings) EXPECT_EQ(Text(clock.At(r.utc)), r.local) << r.utc;
  // The same answers from a clock that starts inside a changing minute.
  TLocalClock fresh;
  EXPECT_EQ(Text(fresh.At(Utc(2026, 3, 29, 1, 0, 0, 250))), "2026-03-29 03:00:00.250");
  EXPECT_EQ(Text(fresh.At(Utc(2026, 3, 29, 0, 59, 59, 999))), "2026-03-29 01:59:59.999");
}

TEST(LocalClock, AgreesWithTheCLibraryAndFollowsAChangedZone) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/Asia/Kolkata")) GTEST_SKIP() << "no zone data on this system";
  TLocalClock clock;
  const int64_t t = Utc(2026, 7, 1, 12, 0, 30, 125);
  {
    const ZoneScope zone("UTC");
    EXPECT_EQ(Text(clock.At(t)), "2026-07-01 12:00:30.125");
  }
  {
    // A new zone is taken in with the next minute.
    const ZoneScope zone("Asia/Kolkata");
    EXPECT_EQ(Text(clock.At(t + 60000)), "2026-07-01 17:31:30.125");
  }
}

TEST(ClockReading, TheTelegramsOfAChunkShareOneReadingUntilTheyWait) {
  TFakeHost host;
  SetHost(&host);
  host.now = 46000.25;
  {
    const TClockReading chunk;
    host.now = 46000.5;  // the clock moves on while the chunk is evaluated
    EXPECT_EQ(HostNow(), 46000.25);
    {
      const TClockReading nested;  // a chunk evaluated inside (a message box's event loop)
      EXPECT_EQ(HostNow(), 46000.5);
    }
    EXPECT_EQ(HostNow(), 46000.25);
    Delay(10);  // a wait reads the clock anew
    EXPECT_GT(HostNow(), 46000.5);
    host.now = 46001.0;
    ShowMessageBox(TMsgKind::Information, "x");
    EXPECT_EQ(HostNow(), 46001.0);
  }
  host.now = 46002.0;
  EXPECT_EQ(HostNow(), 46002.0);
  SetHost(nullptr);
}

}  // namespace
