// NMEA 0183 GPS receiver: sentence helpers, fix gathering, checks, recording decision,
// data-set split, decoding, factory and default INI file, and bad input.
#include "DatasetDisplay.h"
#include "DateTime.h"
#include "DeviceUtils.h"
#include "IniFile.h"
#include "Log.h"
#include "LoggerDevices.h"
#include "NMEA_Utils.h"
#include "Nmea.h"
#include "ReceiveHarness.h"
#include "RecordView.h"
#include "SysUtils.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// "$body*CS" with the right checksum, CR LF behind.
std::string Sentence(const std::string& body) { return "$" + body + "*" + NmeaChecksum(body) + "\r\n"; }

// Field order follows the RMC sentence: time, status, position, speed in knots, course, then the
// date as ddmmyy. The position stays fixed at 48.1173 N, 11.516667 E, so a test varies just the
// fields it is about, and empty strings for speed or course give a receiver that reports neither.
std::string Rmc(const std::string& time, const std::string& status = "A", const std::string& date = "191194",
                const std::string& speed = "022.4", const std::string& course = "084.4") {
  return Sentence("GPRMC," + time + "," + status + ",4807.038,N,01131.000,E," + speed + "," + course + "," + date +
                  ",003.1,W");
}
// The default time equals the "225446" that most tests pass to Rmc, because a fix prefers the GGA
// of its own time. A test that moves the RMC time has to move this one too, or it exercises the
// fallback for a GGA of another time.
std::string Gga(const std::string& alt = "545.4", const std::string& sats = "08", const std::string& time = "225446",
                const std::string& talker = "GP") {
  return Sentence(talker + "GGA," + time + ",4807.038,N,01131.000,E,1," + sats + ",0.9," + alt + ",M,46.9,M,,");
}
std::string GgaAt(const std::string& time) { return Gga("545.4", "08", time); }
// The last three fields, 2.5, 1.3 and 2.1, are the DOPs that come out as values 7, 8 and 9 of a
// decoded fix.
std::string Gsa() { return Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"); }

// The receive path's framing: rest in front of the chunk, every whole fix out.
std::vector<Bytes> Feed(TQXGPS_NMEA& dev, const Bytes& chunk) { return FrameChunkOf(dev, chunk, dev.RestBuffer); }

// Gives each test a fresh memory sink with logging at Debug level, so the driver's logging
// statements run along with the code under test. The decimal separator is set to a point because
// the tests compare formatted text such as "18.52 km/h". TearDown removes the sink and switches
// logging off, so nothing carries over into the next test.
struct NmeaFixture : ::testing::Test {
  std::shared_ptr<TSiMemorySink> sink = std::make_shared<TSiMemorySink>();
  void SetUp() override {
    FormatSettings().DecimalSeparator = '.';
    Si().ClearSinks();
    Si().AddSink(sink);
    Si().Enabled = true;
    Si().Level = static_cast<int>(TSiLevel::Debug);
    SiDevice->Active = true;
    SiDevice->Level = static_cast<int>(TSiLevel::Debug);
  }
  void TearDown() override {
    Si().ClearSinks();
    Si().Enabled = false;
  }
};

// Expected moment on the date "191194" that Rmc sends by default: day 19, month 11, and the
// two-digit year 94 read as 2094.
TDateTime At(int h, int m, int s, int ms = 0) { return EncodeDateTime(2094, 11, 19, h, m, s, ms); }

}  // namespace

// Covers the string helpers that the framing and the check build on. Malformed input is answered
// with an empty string or false, not with an exception.
TEST(NmeaUtils, ChecksumAndSentenceParts) {
  EXPECT_EQ(NmeaChecksum("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), "47");
  // The checksum is an XOR that starts at 0, so an empty body gives "00" and a single byte 0Ah
  // gives itself, padded to two upper-case digits.
  EXPECT_EQ(NmeaChecksum(""), "00");
  EXPECT_EQ(NmeaChecksum("\x0A"), "0A");

  // The digits come back in upper case whatever the sentence used, and a trailing CR does no harm.
  // One digit after the "*" is not a checksum and gives an empty string.
  EXPECT_EQ(NmeaGetChecksum("$GPXXX,1*4f"), "4F");
  EXPECT_EQ(NmeaGetChecksum("$GPXXX,1*4f\r"), "4F");
  EXPECT_EQ(NmeaGetChecksum("$GPXXX,1*4"), "");
  EXPECT_EQ(NmeaGetChecksum("$GPXXX,1"), "");
  EXPECT_EQ(NmeaGetChecksum(""), "");

  // The body is what stands between "$" and "*"; with either of them missing the result is empty,
  // the same as for "$*", which has nothing between them.
  EXPECT_EQ(NmeaGetBody("$GPXXX,1*4F"), "GPXXX,1");
  EXPECT_EQ(NmeaGetBody("GPXXX,1*4F"), "");
  EXPECT_EQ(NmeaGetBody("$GPXXX,1"), "");
  EXPECT_EQ(NmeaGetBody(""), "");
  EXPECT_EQ(NmeaGetBody("$*"), "");

  EXPECT_TRUE(NmeaSentenceValid("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r"));
  EXPECT_TRUE(NmeaSentenceValid("$GPXXX,1*" + LowerCase(NmeaChecksum("GPXXX,1"))));
  EXPECT_FALSE(NmeaSentenceValid("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*48"));
  EXPECT_FALSE(NmeaSentenceValid("garbage"));
}

// The result is a date-time in days, with -1 for anything that cannot be read: a missing or
// non-numeric time, a point without digits behind it, month 13, hour 25, too few fields or a
// sentence that is no RMC.
TEST(NmeaUtils, RmcDateTime) {
  struct Case {
    std::string body;
    TDateTime expected;
  };
  // Fraction digits count by their place: ".5" is 500 ms and ".05" is 50 ms. More than three
  // digits are cut, not rounded, so ".9999" gives 999 ms and does not spill into the next second.
  const Case cases[] = {
      {"GPRMC,225446.000,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E", At(22, 54, 46)},
      // the fraction is a decimal fraction of the second
      {"GPRMC,225446.5,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E", At(22, 54, 46, 500)},
      {"GPRMC,225446.05,A,,,,,,,191194", At(22, 54, 46, 50)},
      {"GPRMC,225446.123,A,,,,,,,191194", At(22, 54, 46, 123)},
      {"GPRMC,225446.9999,A,,,,,,,191194", At(22, 54, 46, 999)},
      {"GPRMC,225446.5x,A,,,,,,,191194", -1},
      {"GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E", At(22, 54, 46)},
      {"GNRMC,225446,A,,,,,,,191194", At(22, 54, 46)},
      {"GPRMC,,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E", -1},
      {"GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191394,020.3,E", -1},  // month 13
      {"GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,,020.3,E", -1},
      {"GPRMC,2x5446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E", -1},
      {"GPRMC,225446.,A,,,,,,,191194", -1},
      {"GPRMC,225446,A,,,,,,", -1},                               // fewer than ten fields
      {"GPGGA,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194", -1},  // no RMC
      {"", -1},
      {"GPRMC,256046,A,,,,,,,191194", -1},  // hour 25
  };
  // Failures are compared exactly with -1. Good times get a tolerance of 1e-9 days, about 0.09 ms,
  // which is tight enough to tell neighbouring milliseconds apart.
  for (const auto& c : cases) {
    const TDateTime t = NmeaRmcDateTime(c.body);
    if (c.expected < 0)
      EXPECT_EQ(t, -1) << c.body;
    else
      EXPECT_NEAR(t, c.expected, 1e-9) << c.body;
  }
}

// The last two digits before the point are minutes, those in front of them degrees: 4807.038 is 48
// + 7.038 / 60 = 48.1173, and 01131.000 is 11 + 31 / 60 = 11.516667. S and W in either case make
// the result negative, a missing hemisphere leaves it positive, and unreadable text gives 0.
TEST(NmeaUtils, CoordinatesToDegrees) {
  struct Case {
    const char* value;
    const char* hemisphere;
    double expected;
  };
  const Case cases[] = {
      {"4807.038", "N", 48.1173},  {"4807.038", "s", -48.1173},   {"01131.000", "E", 11.516667},
      {"01131.000", "W", -11.516667}, {"", "N", 0},               {"01131.000", "", 11.516667},
      {"01131.000", "w", -11.516667}, {"ab07.038", "N", 0},       {"48", "N", 0},
      {"4807.0x8", "N", 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(NmeaCoordToDegrees(c.value, c.hemisphere), c.expected, 1e-6) << c.value << " " << c.hemisphere;
}

// Splits "address: value unit" and drops the checksum from the "*" on. The three strings are
// reused from call to call on purpose: the second call must clear the unit "km/h" left by the
// first, and the empty field must clear all three.
TEST(NmeaUtils, MLinkFieldParts) {
  std::string a, v, u;
  MLinkSplitField("03: 12.50 km/h*5A", a, v, u);
  EXPECT_EQ(a, "03");
  EXPECT_EQ(v, "12.50");
  EXPECT_EQ(u, "km/h");
  MLinkSplitField("7: -.-", a, v, u);
  EXPECT_EQ(a, "7");
  EXPECT_EQ(v, "-.-");
  EXPECT_EQ(u, "");
  MLinkSplitField("", a, v, u);
  EXPECT_EQ(a + v + u, "");
}

// Nothing in the stream marks the end of a fix, so the driver holds the sentences back until the
// RMC of the next fix arrives. That RMC stays in Sentences as the start of the following fix.
TEST_F(NmeaFixture, AFixIsHandedOnWhenTheNextFixBegins) {
  TQXGPS_NMEA dev;
  const std::string r1 = Rmc("225446"), g1 = Gga(), s1 = Gsa(), r2 = Rmc("225447");
  EXPECT_TRUE(Feed(dev, r1 + g1 + s1).empty());
  const auto out = Feed(dev, r2);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], r1 + g1 + s1);
  ASSERT_EQ(dev.Sentences.size(), 1u);
  EXPECT_EQ(dev.Sentences.front(), r2);
  // Several fixes in one chunk come out one by one.
  const auto more = Feed(dev, GgaAt("225447") + Rmc("225448") + GgaAt("225448") + Rmc("225449") + "x");
  // Three RMCs come in but two fixes go out: the one opened by r2 in the call before, and that of
  // 225448. The RMC of 225449 has no successor yet and stays gathered.
  ASSERT_EQ(more.size(), 2u);
  EXPECT_EQ(more[0], r2 + GgaAt("225447"));
  EXPECT_EQ(more[1], Rmc("225448") + GgaAt("225448"));
}

TEST_F(NmeaFixture, SentencesAreCutOnlyOnceACharacterFollowsTheChecksum) {
  const std::string stream = Rmc("225446") + Gga() + Gsa() + Rmc("225447") + Gga();
  // The whole stream at once and the stream cut at every position give the same fix.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    // A new driver for each cut, so no rest from the previous position helps or disturbs. The
    // first and last cut make one of the two chunks empty, which must change nothing either.
    TQXGPS_NMEA dev;
    auto out = Feed(dev, stream.substr(0, cut));
    for (auto& t : Feed(dev, stream.substr(cut))) out.push_back(t);
    ASSERT_EQ(out.size(), 1u) << cut;
    EXPECT_EQ(out[0], Rmc("225446") + Gga() + Gsa()) << cut;
  }
  // Right behind the second checksum digit the sentence stays in the rest.
  TQXGPS_NMEA dev;
  const std::string r = Rmc("225446");
  // Dropping the two characters CR LF ends the chunk exactly behind the second checksum digit. The
  // single CR fed afterwards is enough to release the sentence.
  Feed(dev, r.substr(0, r.size() - 2));
  EXPECT_TRUE(dev.Sentences.empty());
  EXPECT_EQ(dev.RestBuffer, r.substr(0, r.size() - 2));
  Feed(dev, "\r");
  EXPECT_EQ(dev.Sentences.size(), 1u);
}

// Five talkers open a fix with their RMC; the other two yield no telegram at all. The GSV in front
// of the first RMC belongs to no fix and must not turn up in the output.
TEST_F(NmeaFixture, EveryTalkerStartsAFixOtherSentencesNot) {
  struct Case {
    std::string talker;
    bool fix;
  } cases[] = {{"GP", true}, {"GN", true}, {"GL", true}, {"GA", true}, {"GB", true}, {"BD", false}, {"XX", false}};
  for (const Case& c : cases) {
    TQXGPS_NMEA dev;
    const std::string r1 = Sentence(c.talker + "RMC,225446,A,4807.038,N,01131.000,E,1,2,191194,,");
    const std::string r2 = Sentence(c.talker + "RMC,225447,A,4807.038,N,01131.000,E,1,2,191194,,");
    const std::string gga = Gga("545.4", "08", "225446", c.talker);
    const auto out = Feed(dev, Sentence("GPGSV,1,1,00") + r1 + gga + r2 + "\r\n");
    ASSERT_EQ(out.size(), c.fix ? 1u : 0u) << c.talker;
    if (!c.fix) continue;
    EXPECT_EQ(out[0], r1 + gga) << c.talker;
    // Decoding has to accept the same talkers as the framing: if DecodeFix knew only "GPGGA", a GN
    // or GL fix would be framed correctly and still lose its altitude.
    const TQXGPS_NMEA::TFix x = TQXGPS_NMEA::DecodeFix(out[0]);
    EXPECT_TRUE(x.Has[5]) << c.talker;
    EXPECT_DOUBLE_EQ(x.V[5], 545.4) << c.talker;
  }
}

// Receivers that send GGA and GSA before the RMC of the same second: each fix takes the GGA of
// its own time and the GSA behind that GGA, whichever order they come in.
TEST_F(NmeaFixture, AFixTakesTheGgaOfItsOwnTime) {
  const std::string gsaA = Sentence("GPGSA,A,3,04,,,,,,,,,,,,2.0,1.0,1.5");
  const std::string gsaB = Sentence("GPGSA,A,3,04,,,,,,,,,,,,3.0,2.0,2.5");
  // Both streams describe the same two seconds with different altitudes, satellite counts and
  // DOPs, so a GGA or GSA attached to the wrong RMC shows up as a wrong value. The RMC of 225448
  // is there to close the second fix.
  const std::string before = Gga("100.0", "05", "225446") + gsaA + Rmc("225446") + Gga("200.0", "06", "225447") +
                             gsaB + Rmc("225447") + Gga("300.0", "07", "225448") + Rmc("225448");
  const std::string after = Rmc("225446") + Gga("100.0", "05", "225446") + gsaA + Rmc("225447") +
                            Gga("200.0", "06", "225447") + gsaB + Rmc("225448");
  for (const std::string& stream : {before, after}) {
    TQXGPS_NMEA dev;
    const auto out = Feed(dev, stream + "\r\n");
    ASSERT_EQ(out.size(), 2u);
    const TQXGPS_NMEA::TFix a = TQXGPS_NMEA::DecodeFix(out[0]), b = TQXGPS_NMEA::DecodeFix(out[1]);
    EXPECT_DOUBLE_EQ(a.V[5], 100.0);
    EXPECT_DOUBLE_EQ(a.V[6], 5);
    EXPECT_DOUBLE_EQ(a.V[7], 2.0);
    EXPECT_DOUBLE_EQ(b.V[5], 200.0);
    EXPECT_DOUBLE_EQ(b.V[9], 2.5);
  }
}

// Without a GGA of the RMC's own time a fix takes what came up to the next RMC, in order: a GGA of
// another time, a GSA without any GGA; only a GGA of the next RMC's time (and its GSA) waits for it.
TEST_F(NmeaFixture, WithoutAGgaOfItsTimeAFixTakesWhatFollowsItsRmc) {
  const std::string gsaA = Sentence("GPGSA,A,3,04,,,,,,,,,,,,2.0,1.0,1.5");
  const std::string gsaB = Sentence("GPGSA,A,3,04,,,,,,,,,,,,3.0,2.0,2.5");
  // In the third case the first fix is its RMC alone: the GGA of 225447 and the GSA behind it
  // arrive earlier than their RMC and are kept for it, so they appear in the second fix, placed
  // behind that RMC.
  struct Case {
    const char* what;
    std::string stream;
    std::vector<std::string> fixes;
  } cases[] = {
      {"GGA of another time", Rmc("225446") + GgaAt("225440") + Gsa() + Rmc("225447"),
       {Rmc("225446") + GgaAt("225440") + Gsa()}},
      {"RMC and GSA only", Rmc("225446") + gsaA + Rmc("225447") + gsaB + Rmc("225448"),
       {Rmc("225446") + gsaA, Rmc("225447") + gsaB}},
      {"a second without GGA before the next RMC's own", Rmc("225446") + Gga("200.0", "06", "225447") + gsaB +
           Rmc("225447") + Rmc("225448"),
       {Rmc("225446"), Rmc("225447") + Gga("200.0", "06", "225447") + gsaB}},
  };
  for (const Case& c : cases) {
    TQXGPS_NMEA dev;
    const auto out = Feed(dev, c.stream + "\r\n");
    ASSERT_EQ(out.size(), c.fixes.size()) << c.what;
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], c.fixes[i]) << c.what << " fix " << i;
  }
  // The values: altitude and satellites of the GGA, the three DOPs of the GSA.
  TQXGPS_NMEA dev;
  const auto out = Feed(dev, cases[0].stream + "\r\n");
  ASSERT_EQ(out.size(), 1u);
  const TQXGPS_NMEA::TFix x = TQXGPS_NMEA::DecodeFix(out[0]);
  EXPECT_DOUBLE_EQ(x.V[5], 545.4);
  EXPECT_DOUBLE_EQ(x.V[6], 8);
  EXPECT_DOUBLE_EQ(x.V[7], 2.5);
  EXPECT_DOUBLE_EQ(x.V[8], 1.3);
  EXPECT_DOUBLE_EQ(x.V[9], 2.1);
  const auto gsaOnly = Feed(dev, Rmc("225450") + gsaA + Rmc("225451") + "\r\n");
  // The RMC of 225447 was still open in this driver from the stream before, and the RMC of 225450
  // closes it as the first telegram. The fix with the GSA alone is therefore the one at index 1.
  ASSERT_EQ(gsaOnly.size(), 2u);
  const TQXGPS_NMEA::TFix y = TQXGPS_NMEA::DecodeFix(gsaOnly[1]);
  // Without a GGA the altitude is marked as absent through Has, while the DOPs of the GSA are
  // still taken.
  EXPECT_FALSE(y.Has[5]);
  EXPECT_TRUE(y.Has[7] && y.Has[8] && y.Has[9]);
  EXPECT_DOUBLE_EQ(y.V[8], 1.0);
}

// The fix of 225446 is still open when the port is opened again. If DeviceFirstOpen did not drop
// it, the RMC of 235900 would close it and a stale record would come first, giving two records
// instead of one.
TEST_F(NmeaFixture, AReopenedPortForgetsTheLastFixOfTheEarlierTransmission) {
  TQXReceiveHarness rx(141);
  rx.Feed(Rmc("225446") + Gga());
  rx.Device().DeviceFirstOpen(rx.serial);
  rx.Feed(Rmc("235900") + GgaAt("235900") + Rmc("235901") + "\r\n");
  ASSERT_EQ(rx.Records(0).size(), 1u);
  EXPECT_EQ(rx.Records(0)[0].substr(0, 14), "$GPRMC,235900,");
}

TEST_F(NmeaFixture, GarbageAndOverlongInputStayBounded) {
  TQXGPS_NMEA dev;
  // A "*" before the "$" gives an empty entry; the text before it is dropped.
  Feed(dev, Rmc("225446") + "junk*12 more" + Gga() + Rmc("225447") + "\n");
  // The fix carrying the empty entry fails the check instead of passing garbage.
  // (It was handed on with the second RMC.)
  TQXGPS_NMEA dev2;
  const auto out = Feed(dev2, Rmc("225446") + "junk*12 more" + Rmc("225447") + "\n");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FALSE(dev2.DatenGueltig(out[0]));

  // A sentence that never ends: the rest is emptied beyond 10000 characters.
  TQXGPS_NMEA dev3;
  Feed(dev3, "$GPGGA," + std::string(9000, 'x'));
  // "$GPGGA," has 7 characters, so the rest holds 9007. The next 2000 bring it to 11007, beyond
  // the limit of 10000, and it is emptied as a whole, not trimmed.
  EXPECT_EQ(dev3.RestBuffer.size(), 9007u);
  Feed(dev3, std::string(2000, 'y'));
  EXPECT_TRUE(dev3.RestBuffer.empty());

  // An overlong sentence is cut to 255 characters.
  TQXGPS_NMEA dev4;
  Feed(dev4, Rmc("225446") + "$GPXXX," + std::string(1000, 'z') + "*00\r\n");
  ASSERT_EQ(dev4.Sentences.size(), 2u);
  // 255 characters of the sentence plus CR LF. The cut also loses the checksum, but the entry
  // still counts as a sentence of the open fix.
  EXPECT_EQ(dev4.Sentences.back().size(), 257u);

  // A fix whose next "$GPRMC" never comes does not grow without end.
  TQXGPS_NMEA dev5;
  Feed(dev5, Rmc("225446"));
  for (int i = 0; i < 1000; ++i) Feed(dev5, Gga());
  EXPECT_LE(dev5.Sentences.size(), TQXGPS_NMEA::kMaxSentencesPerFix + 1);
}

TEST_F(NmeaFixture, EverySentenceMustCarryItsChecksum) {
  TQXGPS_NMEA driver;
  IQXTelegramDecoder& dev = driver;
  EXPECT_TRUE(dev.DatenGueltig(Rmc("225446") + Gga() + Gsa()));
  std::string bad = Gga();
  // Position 10 is the fourth digit of the time, so 225446 becomes 225946 while the checksum stays
  // as it was. One such sentence between two good ones rejects the whole fix.
  bad[10] = '9';
  EXPECT_FALSE(dev.DatenGueltig(Rmc("225446") + bad + Gsa()));
  // A telegram without any sentence counts as invalid; passing it because no checksum failed would
  // let empty data through.
  EXPECT_FALSE(dev.DatenGueltig(""));
  EXPECT_FALSE(dev.DatenGueltig("\r\n"));
  const std::string body = "GPRMC,225446,A,4807.038,N,01131.000,E,1,2,191194,,";
  EXPECT_TRUE(dev.DatenGueltig("$" + body + "*" + LowerCase(NmeaChecksum(body)) + "\r\n"));
  EXPECT_FALSE(dev.DatenGueltig("$" + body + "\r\n"));
}

// The status field must be exactly "A". "V", "AA", a fix without RMC and an RMC too short to have
// a status are all not recorded.
TEST_F(NmeaFixture, OnlyFixesWithStatusAAreRecorded) {
  TQXGPS_NMEA driver;
  IQXTelegramDecoder& dev = driver;
  EXPECT_TRUE(dev.IsLogData(Rmc("225446", "A") + Gga()));
  EXPECT_FALSE(dev.IsLogData(Rmc("225446", "V") + Gga()));
  EXPECT_FALSE(dev.IsLogData(Rmc("225446", "AA")));
  EXPECT_FALSE(dev.IsLogData(Gga() + Gsa()));
  EXPECT_FALSE(dev.IsLogData(Sentence("GPRMC,1")));
  // The first RMC line decides.
  EXPECT_FALSE(dev.IsLogData(Rmc("225446", "V") + Sentence("GNRMC,225446,A,,,,,,,191194")));
}

TEST_F(NmeaFixture, DataSetSplit) {
  struct Step {
    std::string time;
    uint32_t counter;
    uint32_t marker;
    bool first;
    bool expected;
    const char* what;
  };
  // Each step is judged against the record before it, so the order and the times depend on one
  // another. A time difference of 20 s continues and 21 s splits; a counter step of 5 (4 to 9)
  // continues and one of 6 (9 to 15) splits. Steps that test the counter or the marker keep the
  // times 1 s apart, so the time cannot be the cause.
  const Step steps[] = {
      {"120000", 1, 0, true, true, "first record"},
      {"120001", 2, 0, false, false, "next second"},
      {"120021", 3, 0, false, false, "20 s apart continue"},
      {"120042", 4, 0, false, true, "21 s apart start a new one"},
      {"120043", 9, 0, false, false, "four unrecorded fixes between"},
      {"120044", 15, 0, false, true, "five unrecorded fixes between"},
      {"120045", 14, 0, false, true, "counter going back"},
      {"120046", 15, 0x08, false, true, "marker forces"},
      {"120047", 16, 0x14000000, false, false, "imported marker"},
      {"120020", 17, 0, false, true, "27 s back in time"},
      {"", 18, 0, false, true, "unreadable time"},
  };
  TQXGPS_NMEA dev;
  for (const auto& s : steps) {
    const Bytes rec = MakeStoredRecord(Rmc(s.time) + Gga(), s.marker, s.counter);
    EXPECT_EQ(dev.DatensatzAenderung(rec, s.first), s.expected) << s.what;
    // The counter is remembered after every record, also after one that started a data set;
    // otherwise the next comparison would be made against an older record.
    EXPECT_EQ(dev.Split.LastCounter, static_cast<int32_t>(s.counter));
  }
  std::string name;
  dev.DatensatzName(Rmc("120000"), name);
  EXPECT_EQ(name, "NMEA");
}

TEST_F(NmeaFixture, DecodingIntoValuesAndTheLiveGrid) {
  TQXGPS_NMEA dev;
  LiveDisplays live;
  TQXValues values{};
  const Bytes fix = Rmc("225446.000", "A", "191194", "010.0", "084.4") + Gga("545.4", "08") + Gsa();
  // The fill path takes a stored record, the telegram with its marker and counter, whereas the
  // live call further down takes the bare fix with index -1.
  dev.KonvertierenGeratedaten(false, true, MakeStoredRecord(fix, 0, 7), 0, 7, 1000, live, values);
  EXPECT_EQ(dev.TimeMode, 2);
  // Order of the values: date-time, latitude, longitude, course, speed, altitude, satellites and
  // three DOPs. The speed is converted from knots to km/h: 10.0 × 1.852 = 18.52.
  const double expected[10] = {At(22, 54, 46), 48.1173, 11.516667, 84.4, 18.52, 545.4, 8, 2.5, 1.3, 2.1};
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(values[static_cast<size_t>(i)].Value, expected[i], 1e-6) << i;
    EXPECT_TRUE(values[static_cast<size_t>(i)].Valid) << i;
  }
  EXPECT_EQ(dev.DatenelementeAnzahl(0), 10);
  EXPECT_EQ(live.LiveDatenGrid.RowCount(), 0) << "the fill path leaves the live displays alone";

  dev.KonvertierenGeratedaten(true, false, fix, -1, 7, 1000, live, values);
  ASSERT_EQ(live.LiveDatenGrid.RowCount(), 10);
  EXPECT_EQ(live.LiveDatenGrid.Cell(0, 1), "Latitude");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), "48.117300 °");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 4), "18.52 km/h");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 5), "545.40 m");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 6), "8.00");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 9), "2.1");
  EXPECT_EQ(live.LCDText(3).Text, "545.400");

  // Empty course, no GGA or GSA: no value (the charts do not fall to zero); speed 0.
  TQXValues v2{};
  dev.KonvertierenGeratedaten(false, true, MakeStoredRecord(Rmc("225446", "A", "191194", "", ""), 0, 1), 0, 1, 1000,
                              live, v2);
  EXPECT_FALSE(v2[3].Valid);
  EXPECT_TRUE(v2[4].Valid);
  // Altitude, satellites and DOPs have no source in an RMC alone, so they must be marked invalid
  // and not shown as 0.
  for (int i = 5; i < 10; ++i) EXPECT_FALSE(v2[static_cast<size_t>(i)].Valid) << i;
}

// The live row "Sekunden" shows the seconds from the first fix of the data set the fix goes into,
// as the time axis counts them (not the fix's date-time in days): a gap of more than 20 s starts
// again at 0. While the port does not record, the display counts alike.
TEST_F(NmeaFixture, TheLiveSecondsRowCountsFromTheDataSetsFirstFix) {
  struct Step {
    const char* time;
    const char* shown;  // "Sekunden" once the next fix's RMC has handed this fix on
  };
  // The step from 120005.500 to 120025 is 19.5 s, so the count runs on to 25. From 120025 to
  // 120047 it is 22 s, more than the 20 s allowed, and the count starts again at 0.
  const Step steps[] = {{"120000", "0"},   {"120001", "1"}, {"120005.500", "5.5"}, {"120025", "25"},
                        {"120047", "0"},   {"120048", "1"}, {"120049", "2"}};
  for (const bool recording : {true, false}) {
    SCOPED_TRACE(recording ? "recording" : "port open without recording");
    TQXReceiveHarness rx(kTypeNmea0183, recording);
    // Runs one round beyond the steps, because a fix is displayed only when the next RMC closes
    // it. The RMC of 120050 closes the last step, and in round i the grid shows step i - 1.
    for (size_t i = 0; i <= std::size(steps); ++i) {
      const std::string time = i < std::size(steps) ? steps[i].time : "120050";
      rx.Feed(Rmc(time) + GgaAt(time.substr(0, 6)));
      if (i == 0) continue;
      EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(0, 0), "Sekunden");
      EXPECT_EQ(rx.Live().LiveDatenGrid.Cell(1, 0), steps[i - 1].shown) << steps[i - 1].time;
    }
    if (recording) {
      EXPECT_EQ(rx.DataSets(0).size(), 2u);
    }
  }
}

TEST_F(NmeaFixture, TheStoredRecordsTrailerIsNotReadAsASentence) {
  // A counter whose bytes read "GGA" must not overwrite the altitude.
  TQXGPS_NMEA driver;
  IQXTelegramDecoder& dev = driver;
  LiveDisplays live;
  TQXValues values{};
  const uint32_t counter = 0x00414747;  // bytes 47 47 41 00
  // The counter is stored behind the telegram, lowest byte first. Decoding must stop where the
  // telegram ends, or these bytes would be searched for sentence names as well.
  dev.KonvertierenGeratedaten(false, true, MakeStoredRecord(Rmc("225446") + Gga("545.4"), 0, counter), 0, counter,
                              1000, live, values);
  EXPECT_NEAR(values[5].Value, 545.4, 1e-9);
}

TEST_F(NmeaFixture, GpsSeriesAndFactory) {
  RegisterLoggerDevices();
  ASSERT_NE(DriverDescriptor(141), nullptr);
  const TQXDriverConstants& c = DriverDescriptor(141)->Constants;
  EXPECT_TRUE(c.HasGPSData);
  EXPECT_TRUE(c.CanImportGeraetedaten);
  EXPECT_FALSE(c.HasToolbox);
  // The indexes refer to the value order of the decoder, so they have to change together with it.
  EXPECT_EQ(c.GPSSeriesIndex, (std::array<int32_t, 4>{1, 0, 4, 3}));  // longitude, latitude, altitude, speed

  // Registering again must neither fail nor disturb the entry for type 141; the device created
  // next shows that the factory still finds the driver.
  RegisterLoggerDevices();
  RegisterLoggerDevices();
  ActiveSession().CreateDevice(141, "NMEA 0183");
  ASSERT_NE(ActiveSession().Device(), nullptr);
  EXPECT_STREQ(ActiveSession().Device()->ClassName(), "TQXGPS_NMEA");
  ActiveSession().FreeDevice();

  TMemIniFile ini;
  const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(141) + ".ini";
  ASSERT_TRUE(ini.LoadFromFile(path)) << path;
  EXPECT_LT(ini.ReadInteger("serielle Schnittstelle", "ClusterSize", 0), 0);
  EXPECT_EQ(ini.ReadString("Gerät", "Device_Typ", ""), "SERIAL");
  // Names are required for the keys 1 to 9; an empty string means that the key is missing or has
  // no text.
  for (int n = 1; n < 10; ++n)
    EXPECT_FALSE(ini.ReadString("Anzeige Einstellungen Kanal 01", "Messgröße" + std::to_string(n), "").empty()) << n;
}

TEST_F(NmeaFixture, FuzzedInputNeverCrashesOrGrowsWithoutBound) {
  Si().Level = static_cast<int>(TSiLevel::Error);
  // A fixed seed makes the run repeatable, so a failing round can be reproduced.
  std::mt19937 rng(4711);
  const std::string good = Rmc("225446") + Gga() + Gsa() + Rmc("225447", "V") + Gga() + Rmc("225448");
  TQXGPS_NMEA dev;
  LiveDisplays live;
  size_t telegrams = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string chunk;
    // Kind 0 is up to 299 random bytes, kind 1 the good stream with up to five characters
    // replaced, and kind 2 the same with its beginning cut off. The driver is kept over all
    // rounds, so a broken rest or an open fix from one chunk meets the next.
    const int kind = static_cast<int>(rng() % 3);
    if (kind == 0) {
      chunk.resize(rng() % 300);
      for (auto& c : chunk) c = static_cast<char>(rng() % 256);
    } else {
      chunk = good;
      for (int m = static_cast<int>(rng() % 6); m > 0; --m) {
        const size_t at = rng() % chunk.size();
        const char pool[] = {'$', '*', ',', '\r', '\n', 'A', '.', '0', '\0', static_cast<char>(0xFF)};
        chunk[at] = pool[rng() % sizeof(pool)];
      }
      if (kind == 2) chunk = chunk.substr(rng() % chunk.size());
    }
    for (const auto& t : Feed(dev, chunk)) {
      ++telegrams;
      TQXValues values{};
      const bool ok = dev.DatenGueltig(t);
      dev.IsLogData(t);
      // Decoding is called even for telegrams that failed the check, since it must survive them
      // too. Finite values are demanded further down only where the check passed.
      dev.KonvertierenGeratedaten(true, false, t, -1, static_cast<uint32_t>(round), 1000, live, values);
      const Bytes rec = MakeStoredRecord(t, 0, static_cast<uint32_t>(round));
      dev.DatensatzAenderung(rec, false);
      dev.KonvertierenGeratedaten(false, true, rec, 0, static_cast<uint32_t>(round), 1000, live, values);
      for (int i = 0; ok && i < 10; ++i) EXPECT_TRUE(std::isfinite(values[static_cast<size_t>(i)].Value));
    }
    ASSERT_LE(dev.RestBuffer.size(), 10000u + 300u);
    ASSERT_LE(dev.Sentences.size(), TQXGPS_NMEA::kMaxSentencesPerFix + 1);
  }
  // Makes sure the loop body really ran: if the framing let nothing through, the checks on the
  // telegrams would pass without having tested anything.
  EXPECT_GT(telegrams, 100u);
}

// The display routine hands every drawn fix to the 3D track: longitude, altitude and latitude,
// coloured by the speed (the whole part of its value × 100).
TEST_F(NmeaFixture, TheDisplayRoutineDrawsTheTrackOfTheFixes) {
  // Keeps the points handed to Add3DPoint and answers the other chart steps with stubs, so the
  // display routine runs without a real chart.
  struct TrackHost : IDataSetChartSteps {
    std::vector<std::array<double, 4>> points;
    void SaveShownChartToDataSet() override {}
    bool YAxisReduceDown() override { return false; }
    void SetYAxisReduceButton(bool) override {}
    void PlaceQXAxisReduceY(int) override {}
    int ChartRefreshReduction() override { return 7; }
    void Add3DPoint(double x, double y, double z, int colour) override {
      points.push_back({x, y, z, static_cast<double>(colour)});
    }
  };
  TQXReceiveHarness rx(kTypeNmea0183);
  // The two closed fixes differ in speed, 22.4 and 30.5 knots, which is 41.4848 and 56.486 km/h
  // and gives the colours 4148 and 5648. The third RMC only closes the second fix and is not
  // drawn.
  rx.Feed(Rmc("225446") + GgaAt("225446") + Rmc("225447", "A", "191194", "030.5") + Gga("550.0", "08", "225447") +
          Rmc("225448") + "x");
  const auto sets = rx.DataSets(0);
  ASSERT_EQ(sets.size(), 1u);
  // The rows drawn by the harness serve as the reference: the points of the display routine must
  // match them one to one and in the same order.
  const auto rows = rx.Draw(sets[0]);
  ASSERT_EQ(rows.size(), 2u);
  TrackHost host;
  TDataSetRoles roles;
  roles.Chart = &host;
  LogStream_DatensatzAnzeigen(ActiveSession(), *ActiveSession().Stream(0), 0, nullptr, nullptr, roles, false);
  ASSERT_EQ(host.points.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_DOUBLE_EQ(host.points[i][0], rows[i][2]) << i;
    EXPECT_DOUBLE_EQ(host.points[i][1], rows[i][5]) << i;
    EXPECT_DOUBLE_EQ(host.points[i][2], rows[i][1]) << i;
    EXPECT_EQ(host.points[i][3], std::trunc(rows[i][4] * 100)) << i;
  }
  EXPECT_NE(host.points[0][3], host.points[1][3]);  // the speeds differ
}
