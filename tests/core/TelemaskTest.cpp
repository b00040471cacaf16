#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "Session.h"
#include "SysUtils.h"
#include "Telemask.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Appends the checksum of "$" .. last ";" and CR LF.
Bytes WithChecksum(const std::string& body, bool hex = false, bool additive = false, bool lowerHex = false) {
  unsigned sum = 0;
  for (unsigned char b : body) sum = additive ? ((sum + b) & 0xFF) : (sum ^ b);
  std::string cs = hex ? IntToHex(sum, 2) : std::to_string(sum);
  if (lowerHex) cs = LowerCase(cs);
  return body + cs + "\r\n";
}

Bytes Record(const Bytes& telegram, uint32_t marker, uint32_t counter) {
  Bytes r = telegram;
  for (uint32_t v : {marker, counter})
    for (int i = 0; i < 4; ++i) r += static_cast<char>((v >> (8 * i)) & 0xFF);
  return r;
}

// A port that is never open: the framing sends nothing.
struct NoPort : IQXDevicePort {
  bool Active() const override { return false; }
  void ClearRxQueue() override {}
  void SendString(const Bytes&) override {}
};

// The framing of the receive path: the chunk behind the rest, every whole telegram out.
void Feed(TQXDevice& d, const Bytes& chunk, std::vector<Bytes>& out) {
  NoPort port;
  Bytes data = chunk;
  d.FrameChunk(data, d.RestBuffer, port, out);
}

// A Telemask device as a definition file makes it: 3 channels, 4 states, 3 elements on channel 1.
// Time comes from the telegram unless the caller gives other time keys.
std::unique_ptr<TQXTelemask> MakeDevice(const std::string& extraGeraet = "", const std::string& timeKeys = "TimeGiven=1\n") {
  auto d = std::make_unique<TQXTelemask>();
  TMemIniFile ini;
  ini.SetText("[Gerät]\nKanalAnzahl=3\n" + extraGeraet + timeKeys +
              "[Stati]\nStatiAnzahl=5\n001=Laden\n002=Entladen\n005=Formieren\n"
              "[Anzeige Einstellungen Kanal 01]\nWerteAnzahl=3\nMessgröße1=Spannung\nEinheit1=V\n"
              "Messgröße2=Strom\nEinheit2=A\nOffsetWert2=1\nFaktor2=2\nOffsetSumme2=0,5\n"
              "GaugeWertNr1=2\nGaugeWertNr2=7\nBigLetterWertNr1=1\n"
              "[Anzeige Einstellungen Kanal 02]\nWerteAnzahl=2\n"
              "[Anzeige Einstellungen Kanal 03]\nWerteAnzahl=4\n");
  TDevicePortSettings port;
  LoadGeraeteMemIni(*d, ini, port);
  return d;
}

}  // namespace

TEST(Telemask, ValidityOfTelegrams) {
  auto d = MakeDevice();
  const Bytes good = WithChecksum("$1;1;0.5;12.3;4;");
  Bytes wrongSum = good;
  wrongSum[wrongSum.size() - 3] = wrongSum[wrongSum.size() - 3] == '9' ? '8' : '9';
  struct Case {
    Bytes telegram;
    bool valid;
  };
  const Case cases[] = {
      {good, true},
      {WithChecksum("$;1;0.5;12.3;4;"), true},            // no channel digit: channel 1
      {wrongSum, false},
      {"$1;1;0.5;12.3;4;0\r\n", true},                    // checksum "0": not checked
      {"$1;1;0.5;12.3;4;099\r\n", true},                  // leading "0": not checked
      {"$1;1;0.5;12.3;4;1234\r\n", false},                // four digits
      {"$1;1;0.5;12.3;4;\r\n", false},                    // empty checksum field
      {WithChecksum("$1;1;0.5;12.3;"), false},            // too few fields
      {WithChecksum("$1;1;0.5;12.3;4;5;"), false},        // too many fields
      {WithChecksum("$1,1,0.5,12.3,4,;;;;"), false},      // wrong delimiter
      {WithChecksum("$9;1;0.5;12.3;4;"), false},          // no channel 9
      {WithChecksum("$1;1;0.5;12.3;4;").substr(0, good.size() - 1), false},  // no LF
      {"#" + good.substr(1), false},
      {WithChecksum("$1;abc;0.5;12.3;4;"), true},         // status alone does not invalidate
      {WithChecksum("$1;abc;0.5;x?;4;"), false},          // bad status: values still checked
      {WithChecksum("$1;#;0.5;12.3;garbage;"), false},
      {WithChecksum("$1;1;0.5;12.3;x;"), false},          // value not a number
      {WithChecksum("$1;1;0.5;;4;"), true},               // empty value
      {WithChecksum("$1;1;0.5;1,5 V;4;"), true},          // tolerant number
      {"End of data\r\n", false},
      {"$3;Start\r\n", true},
      {"$", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.telegram);
    EXPECT_EQ(d->DatenGueltig(c.telegram), c.valid);
  }
  // Channel 3 carries four elements: the same telegram fails its delimiter count.
  EXPECT_FALSE(d->DatenGueltig(WithChecksum("$3;1;0.5;12.3;4;")));
  EXPECT_TRUE(d->DatenGueltig(WithChecksum("$3;1;0.5;12.3;4;7;")));
}

TEST(Telemask, ChecksumFormats) {
  auto hexXor = MakeDevice("PrüfsummenFormat=HEX\n");
  auto hexAdd = MakeDevice("PrüfsummenFormat=hex\nPrüfsummenberechnung=Addieren\n");
  auto decAdd = MakeDevice("Prüfsummenberechnung=keine\n");
  for (const char* body : {"$1;1;0.5;12.3;4;", "$1;2;17;99;0.25;", "$2;1;3;4;"}) {
    SCOPED_TRACE(body);
    EXPECT_TRUE(hexXor->DatenGueltig(WithChecksum(body, true)));
    EXPECT_TRUE(hexXor->DatenGueltig(WithChecksum(body, true, false, true)));  // either case
    EXPECT_FALSE(hexXor->DatenGueltig(WithChecksum(body, false)));
    EXPECT_TRUE(hexAdd->DatenGueltig(WithChecksum(body, true, true)));
    EXPECT_TRUE(decAdd->DatenGueltig(WithChecksum(body, false, true)));
  }
  EXPECT_FALSE(hexXor->DatenGueltig("$1;1;0.5;12.3;4;3G\r\n"));
  EXPECT_FALSE(hexXor->DatenGueltig("$1;1;0.5;12.3;4;3\r\n"));  // one digit
  EXPECT_TRUE(hexXor->DatenGueltig("$1;1;0.5;12.3;4;0A\r\n"));  // leading "0": not checked
}

TEST(Telemask, HexadecimalValues) {
  auto d = MakeDevice("WerteFormat=HEX\n");
  EXPECT_TRUE(d->DatenGueltig(WithChecksum("$1;1;1F;FF;-0A;")));
  EXPECT_FALSE(d->DatenGueltig(WithChecksum("$1;1;1F;FG;0A;")));
  EXPECT_TRUE(d->IsWertInteger("-1f"));
  EXPECT_TRUE(d->IsWertInteger("A B"));
  EXPECT_FALSE(d->IsWertInteger("-"));
  EXPECT_FALSE(d->IsWertInteger(""));
  EXPECT_EQ(d->WertToInteger("-0A"), -10);
  EXPECT_EQ(d->WertToInteger(""), 0);
  EXPECT_DOUBLE_EQ(d->WertToFloat("ff"), 255.0);
  TQXValues v{};
  d->KonvertierenGeratedaten(false, true, WithChecksum("$1;1;1E;0A;-2;"), 0, 1, 1000, MainLiveDisplays(), v);
  EXPECT_DOUBLE_EQ(v[0].Value, 30.0);
  EXPECT_DOUBLE_EQ(v[1].Value, 10.0);
  EXPECT_DOUBLE_EQ(v[2].Value, (-2 + 1) * 2 + 0.5);
}

TEST(Telemask, DecimalFieldHelpers) {
  TQXTelemask d;
  EXPECT_TRUE(d.IsWertInteger("-5"));
  EXPECT_TRUE(d.IsWertInteger("17"));
  EXPECT_FALSE(d.IsWertInteger("1.5"));
  EXPECT_FALSE(d.IsWertInteger("$1F"));
  EXPECT_FALSE(d.IsWertInteger("99999999999"));
  EXPECT_EQ(d.WertToInteger("-5"), 5);  // digits only
  EXPECT_EQ(d.WertToInteger("a1b2"), 12);
  EXPECT_EQ(d.WertToInteger("xyz"), 0);
  EXPECT_GT(d.WertToInteger(std::string(40, '9')), 0);  // never overflows into a negative
  EXPECT_TRUE(d.IsWertFloat("0"));
  EXPECT_TRUE(d.IsWertFloat("12,5"));
  EXPECT_FALSE(d.IsWertFloat("abc"));
  EXPECT_DOUBLE_EQ(d.WertToFloat("12,5"), 12.5);
  d.TimeMode = 1;
  EXPECT_DOUBLE_EQ(d.GetZeitWert("7"), 0);
  d.TimeMode = 2;
  EXPECT_DOUBLE_EQ(d.GetZeitWert("45000,25"), 45000.25);
  d.TimeMode = 0;
  EXPECT_DOUBLE_EQ(d.GetZeitWert("3.5"), 3.5);
  EXPECT_DOUBLE_EQ(d.GetZeitWert(""), 0);
}

TEST(Telemask, ChannelsAndRecording) {
  auto d = MakeDevice();
  struct Case {
    Bytes telegram;
    uint8_t channel;
    bool log;
  };
  const Case cases[] = {
      {WithChecksum("$1;1;0.5;1;2;"), 0, true},
      {WithChecksum("$;1;0.5;1;2;"), 0, true},
      {WithChecksum("$2;2;0.5;1;"), 1, true},
      {WithChecksum("$3;5;0.5;1;2;3;"), 2, true},
      {WithChecksum("$4;1;0.5;1;2;"), 3, false},  // only three channels
      {WithChecksum("$8;1;0.5;1;2;"), 7, false},
      {WithChecksum("$9;1;0.5;1;2;"), 0, true},   // unknown digit routes to channel 1
      {WithChecksum("$1;0;0.5;1;2;"), 0, false},  // status 0
      {WithChecksum("$1;6;0.5;1;2;"), 0, false},  // status above StatiAnzahl
      {WithChecksum("$1;-5;0.5;1;2;"), 0, true},  // digits only: status 5
      {WithChecksum("$1;;0.5;1;2;"), 0, true},    // empty status counts as 1
      {WithChecksum("$1;abc;0.5;1;2;"), 0, true},
      {"$3;Start\r\n", 2, true},
      {"$7;Start\r\n", 6, true},                  // start telegrams are always recorded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.telegram);
    EXPECT_EQ(d->GetDatenKanal(c.telegram), c.channel);
    EXPECT_EQ(d->IsLogData(c.telegram), c.log);
  }
  EXPECT_EQ(d->DatenelementeAnzahl(0), 3);
  EXPECT_EQ(d->DatenelementeAnzahl(1), 2);
  EXPECT_EQ(d->DatenelementeAnzahl(2), 4);
  EXPECT_EQ(d->DatenelementeAnzahl(3), 4);  // default of a channel without definition
  EXPECT_EQ(d->DatenelementeAnzahl(12), 0);
}

TEST(Telemask, GraphicDataAndNames) {
  auto d = MakeDevice();
  EXPECT_TRUE(d->IsGraphicData(Record(WithChecksum("$1;1;0.5;1;2;"), 0, 3)));
  EXPECT_FALSE(d->IsGraphicData(Record("$3;Start\r\n", 0, 3)));
  EXPECT_FALSE(d->IsGraphicData(WithChecksum("$1;1;-0.5;1;2;")));
  EXPECT_FALSE(d->IsGraphicData(WithChecksum("$1;0;0.5;1;2;")));
  EXPECT_TRUE(d->IsGraphicData(WithChecksum("$1;;0.5;1;2;")));
  struct Case {
    const char* status;
    const char* name;
  };
  for (const Case& c : {Case{"1", "Laden"}, Case{"2", "Entladen"}, Case{"3", "Unknown State"}, Case{"-5", "Formieren"},
                        Case{"", "Laden"}, Case{"7", "UNKNOWN STATUS (7)"}, Case{"0", "UNKNOWN STATUS (0)"}}) {
    std::string name;
    d->DatensatzName(Record(WithChecksum(std::string("$1;") + c.status + ";0.5;1;2;"), 0, 1), name);
    EXPECT_EQ(name, c.name) << c.status;
  }
}

TEST(Telemask, DataSetSplit) {
  auto d = MakeDevice();
  auto rec = [](const std::string& status, const std::string& time, uint32_t counter, uint32_t marker = 0,
                char channel = '1') {
    return Record(WithChecksum(std::string("$") + channel + ";" + status + ";" + time + ";1;2;"), marker, counter);
  };
  struct Step {
    Bytes record;
    bool first;
    bool newSet;
    const char* why;
  };
  const Step steps[] = {
      {rec("1", "0", 1), true, true, "first record"},
      {rec("1", "1", 2), false, false, "continues"},
      {rec("1", "2", 4), false, false, "counter step 2"},
      {rec("1", "3", 7), false, true, "counter step 3"},
      {rec("1", "4", 8), false, false, "continues"},
      {rec("1", "5", 9, 8), false, true, "force bit"},
      {rec("1", "6", 10, 0x14000000), false, false, "import marker without force bit"},
      {rec("1", "2", 11), false, true, "time goes back"},
      {rec("2", "3", 12), false, true, "status changes"},
      {rec("2", "4", 11), false, true, "counter goes back"},
      {Record("$1;Start\r\n", 0, 12), false, true, "start telegram"},
      {rec("2", "0", 13), false, false, "after a start any status continues"},
      {rec("2", "1", 14), true, true, "first flag"},
      {rec("1", "0", 1, 0, '2'), false, true, "channel 2 has its own history"},
      {rec("2", "5", 15), false, false, "channel 1 unaffected by channel 2"},
      {Record("$;Start\r\n", 0, 16), false, true, "start without channel digit"},
  };
  for (const auto& s : steps) EXPECT_EQ(d->DatensatzAenderung(s.record, s.first), s.newSet) << s.why;
  // A record too short to carry marker and counter is read as counter 0 and does not crash.
  EXPECT_TRUE(d->DatensatzAenderung("$1", false));
  // After a reset the channel's next record starts a set (its status differs from the reset 0).
  d->InitValues(0);
  EXPECT_TRUE(d->DatensatzAenderung(rec("1", "0", 1), false));
}

TEST(Telemask, DecodesIntoValuesAndLiveDisplays) {
  auto d = MakeDevice();
  d->CurrentChannel = 0;
  LiveDisplays live;
  live.Gauges[0].ScaleMax = 10;
  TQXValues v{};
  v[2].Valid = true;
  d->KonvertierenGeratedaten(true, false, WithChecksum("$1;1;0.5;12.3;4;"), -1, 3, 1000, live, v);
  live.FlushTexts();  // texts are made when the displays are read
  EXPECT_TRUE(v[0].Valid);
  EXPECT_DOUBLE_EQ(v[0].Value, 0.5);
  EXPECT_TRUE(v[1].Valid);
  EXPECT_DOUBLE_EQ(v[1].Value, 12.3);
  EXPECT_DOUBLE_EQ(v[2].Value, (4 + 1) * 2 + 0.5);
  EXPECT_EQ(live.Gauges[0].Value, 10.5);  // gauge 1 shows value 2
  EXPECT_EQ(live.Gauges[0].ScaleMax, 20);  // the scale grows to the next step
  EXPECT_EQ(live.Gauges[0].Caption2, Format("%.2f (min : %.3f) (max : %.3f)", {10.5, 10.5, 10.5}));
  EXPECT_EQ(live.Gauges[1].Value, 0);     // value 7 does not exist
  EXPECT_EQ(live.LCDTexts[0].Text, Format("%5.3f", {12.3}) + " V");
  EXPECT_EQ(live.LiveDatenGrid.Cell(0, 0), "Zeit");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 0), Format("%6.3f", {0.5}) + " s");
  EXPECT_EQ(live.LiveDatenGrid.Cell(0, 1), "Spannung");
  const char dp = FormatSettings().DecimalSeparator;
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), std::string("12") + dp + "3 V");  // trailing zeros stripped
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 2), std::string("10") + dp + "5 A");

  // An empty value is invalid and the grid keeps the old text.
  d->KonvertierenGeratedaten(true, false, WithChecksum("$1;1;1.5;;4;"), -1, 4, 1000, live, v);
  live.FlushTexts();
  EXPECT_FALSE(v[1].Valid);
  EXPECT_EQ(v[1].Value, 0);
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), std::string("12") + dp + "3 V");

  // Another channel than the shown one changes values but not the displays.
  const unsigned revision = live.Revision;
  d->KonvertierenGeratedaten(true, false, WithChecksum("$2;1;9;8;"), -1, 1, 1000, live, v);
  EXPECT_DOUBLE_EQ(v[1].Value, 8);
  EXPECT_EQ(live.Revision, revision);

  // Start telegrams and status 0 with time 0 decode nothing.
  for (const Bytes& t : {Bytes("$1;Start\r\n"), Bytes("$;Start\r\n"), WithChecksum("$1;0;0;5;6;")}) {
    TQXValues w{};
    w[0].Valid = w[1].Valid = true;
    d->KonvertierenGeratedaten(false, true, t, 0, 1, 1000, live, w);
    EXPECT_FALSE(w[0].Valid);
    EXPECT_FALSE(w[1].Valid);
  }
}

TEST(Telemask, TimeModesAndScale) {
  TQXValues v{};
  // Time from the counter: counter x step, scaled.
  auto counted = MakeDevice("", "TimeGiven=0\nTimeStep_ms=200\nTimeScale=2\n");
  ASSERT_EQ(counted->TimeMode, 1);
  counted->KonvertierenGeratedaten(false, true, Record(WithChecksum("$1;1;99;1;2;"), 0, 5), 0, 5, 200,
                                   MainLiveDisplays(), v);
  EXPECT_DOUBLE_EQ(v[0].Value, 5 * 0.2 * 2);
  // Time from the telegram, scaled.
  auto given = MakeDevice("TimeScale=0,5\n");
  given->KonvertierenGeratedaten(false, true, WithChecksum("$1;1;7;1;2;"), 0, 5, 1000, MainLiveDisplays(), v);
  EXPECT_DOUBLE_EQ(v[0].Value, 3.5);
  // Time stamped by the program: a date-time, never scaled.
  auto stamped = MakeDevice("", "TimeGiven=0\nTimeStep_ms=0\nTimeScale=3\n");
  ASSERT_EQ(stamped->TimeMode, 2);
  Bytes t = WithChecksum("$1;1;0;1;2;");
  stamped->SetTimeStamp(t, 45000.5);
  EXPECT_EQ(t.substr(0, 17), "$1;1;45000.5;1;2;");
  stamped->KonvertierenGeratedaten(false, true, t, 0, 1, 0, MainLiveDisplays(), v);
  EXPECT_DOUBLE_EQ(v[0].Value, 45000.5);
  Bytes timeLast = "$1;1;0";
  stamped->SetTimeStamp(timeLast, 2.25);
  EXPECT_EQ(timeLast, "$1;1;2.25");
  Bytes shortOne = "$1;1";
  stamped->SetTimeStamp(shortOne, 1.0);
  EXPECT_EQ(shortOne, "$1;1");
}

TEST(Telemask, FramesEveryTelegramWhateverTheChunkBoundaries) {
  auto d = MakeDevice();
  std::vector<Bytes> telegrams;
  Bytes stream = "noise";
  for (int i = 0; i < 30; ++i) {
    telegrams.push_back(WithChecksum("$1;1;" + std::to_string(i) + ";12.345;" + std::to_string(i * 7) + ";"));
    stream += telegrams.back();
    if (i % 4 == 1) stream += "\r\n";  // stray line ends between telegrams
  }
  ASSERT_GT(stream.size(), 2 * kTelemaskMaxFrame);
  for (size_t a = 0; a <= stream.size(); ++a) {
    for (size_t b : {a, std::min(stream.size(), a + 1), std::min(stream.size(), a + 37)}) {
      TQXTelemask& dev = *d;
      dev.RestBuffer.clear();
      std::vector<Bytes> out;
      Feed(dev, stream.substr(0, a), out);
      Feed(dev, stream.substr(a, b - a), out);
      Feed(dev, stream.substr(b), out);
      ASSERT_EQ(out, telegrams) << "split at " << a << " and " << b;
      EXPECT_TRUE(dev.RestBuffer.empty());
      for (const auto& t : out) EXPECT_TRUE(dev.DatenGueltig(t));
    }
  }
  // One byte at a time.
  d->RestBuffer.clear();
  std::vector<Bytes> out;
  for (char c : stream) Feed(*d, Bytes(1, c), out);
  EXPECT_EQ(out, telegrams);
}

TEST(Telemask, LargeChunkLosesNoTelegramPastTheFrameLimit) {
  auto d = MakeDevice();
  Bytes chunk;
  std::vector<Bytes> telegrams;
  for (int i = 0; i < 500; ++i) {
    telegrams.push_back(WithChecksum("$1;1;" + std::to_string(i) + ";3.7;1;"));
    chunk += telegrams.back();
  }
  std::vector<Bytes> out;
  Feed(*d, chunk, out);
  EXPECT_EQ(out, telegrams);
  EXPECT_TRUE(d->RestBuffer.empty());
}

TEST(Telemask, FrameLimitPerTelegram) {
  auto d = MakeDevice();
  const Bytes next = WithChecksum("$1;1;1;2;3;");
  // "$" + 252 characters + CR LF = 255 characters: still a telegram.
  const Bytes longest = "$1;" + std::string(250, 'x') + "\r\n";
  ASSERT_EQ(longest.size(), 255u);
  const Bytes tooLong = "$1;" + std::string(251, 'x') + "\r\n";
  std::vector<Bytes> out;
  Feed(*d, longest + tooLong + next, out);
  EXPECT_EQ(out, (std::vector<Bytes>{longest, next}));
  // Split right before the line end of the over-long telegram.
  out.clear();
  d->RestBuffer.clear();
  const Bytes stream = tooLong + next;
  Feed(*d, stream.substr(0, 254), out);
  EXPECT_EQ(d->RestBuffer.size(), 254u);
  Feed(*d, stream.substr(254), out);
  EXPECT_EQ(out, (std::vector<Bytes>{next}));
  EXPECT_TRUE(d->RestBuffer.empty());
}

TEST(Telemask, BrokenPacketKeepsTheTelegramAfterTheSecondDollar) {
  auto d = MakeDevice();
  const Bytes good = WithChecksum("$1;1;5;6;7;");
  std::vector<Bytes> out;
  Feed(*d, "$1;1;0.$2;1" + good + "$$$" + good, out);
  EXPECT_EQ(out, (std::vector<Bytes>{good, good}));
  EXPECT_TRUE(d->RestBuffer.empty());
}

// An end telegram between telegrams is framed on its own line, refused and answered by a beep.
TEST(Telemask, EndTelegramIsFramedRefusedAndBeeps) {
  TFakeHost host;
  SetHost(&host);
  auto d = MakeDevice();
  const Bytes t = WithChecksum("$1;1;5;6;7;");
  std::vector<Bytes> out;
  Feed(*d, "noise\r\n" + t + "End\r\n" + t, out);
  Feed(*d, "End of log\r\n", out);
  ASSERT_EQ(out, (std::vector<Bytes>{t, "End\r\n", t, "End of log\r\n"}));
  EXPECT_TRUE(d->RestBuffer.empty());
  for (const Bytes& telegram : out) EXPECT_EQ(d->DatenGueltig(telegram), telegram[0] == '$');
  EXPECT_EQ(host.beeps, 2);
  SetHost(nullptr);
}

TEST(Telemask, GarbageNeverGrowsTheRestBuffer) {
  auto d = MakeDevice();
  const Bytes good = WithChecksum("$1;1;5;6;7;");
  std::mt19937 rng(4711);
  std::uniform_int_distribution<int> byte(0, 255), len(0, 700);
  std::vector<Bytes> out;
  for (int i = 0; i < 3000; ++i) {
    Bytes chunk(static_cast<size_t>(len(rng)), '\0');
    for (auto& c : chunk) c = static_cast<char>(byte(rng));
    if (i % 5 == 0) chunk += "$";
    Feed(*d, chunk, out);
    ASSERT_LT(d->RestBuffer.size(), kTelemaskMaxFrame);
  }
  for (const auto& t : out) {
    EXPECT_LE(t.size(), kTelemaskMaxFrame);
    d->DatenGueltig(t);  // decided, never raised
    TQXValues v{};
    d->KonvertierenGeratedaten(false, true, t, 0, 1, 1000, MainLiveDisplays(), v);
    d->IsLogData(t);
    d->IsGraphicData(t);
    d->DatensatzAenderung(t, false);
    std::string name;
    d->DatensatzName(t, name);
  }
  // A "$" without line end for megabytes, then a "$" run: the next telegram still comes through.
  out.clear();
  d->RestBuffer.clear();
  Feed(*d, "$1;" + std::string(4u << 20, '7'), out);
  EXPECT_TRUE(out.empty());
  EXPECT_LT(d->RestBuffer.size(), kTelemaskMaxFrame);
  Feed(*d, std::string(1u << 20, '$'), out);
  EXPECT_LT(d->RestBuffer.size(), kTelemaskMaxFrame);
  Feed(*d, good, out);
  EXPECT_EQ(out, (std::vector<Bytes>{good}));
}

TEST(Telemask, FactoryCreatesTheTelemaskFamily) {
  RegisterCoreDevices();
  ActiveSession().CreateDevice(54, "Telemask\\Beispiel Lader");
  auto* t = dynamic_cast<TQXTelemask*>(ActiveSession().Device());
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsTelemask);
  EXPECT_EQ(t->DeviceName, "Telemask\\Beispiel Lader");
  EXPECT_STREQ(t->ClassName(), "TQXTelemask");
  EXPECT_TRUE(t->Constants.CanImportGeraetedaten);
  ActiveSession().CreateDevice(173, "");
  ASSERT_NE(dynamic_cast<TQXFLIGHTCOMMAND_GSU*>(ActiveSession().Device()), nullptr);
  EXPECT_TRUE(ActiveSession().Device()->IsTelemask);
  EXPECT_STREQ(ActiveSession().Device()->ClassName(), "TQXFLIGHTCOMMAND_GSU");
  ActiveSession().FreeDevice();
}

TEST(Telemask, ShippedDefinitionDecodesItsTelegrams) {
  auto d = std::make_unique<TQXTelemask>();
  d->DeviceName = "Telemask\\Beispiel Lader";
  ASSERT_TRUE(LoadGeraeteIni(*d, GeraeteIniPath(std::string(QX_FIXTURES_DIR) + "/../../data/Geraete", d->DeviceName)));
  const Bytes t1 = WithChecksum("$1;1;12;4150;1500;320;231;", true);
  const Bytes t2 = WithChecksum("$2;2;12;3712;712;", true);
  std::vector<Bytes> out;
  Feed(*d, t1 + t2, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(d->DatenGueltig(out[0]));
  EXPECT_TRUE(d->DatenGueltig(out[1]));
  EXPECT_TRUE(d->IsLogData(out[1]));
  EXPECT_EQ(d->GetDatenKanal(out[1]), 1);
  TQXValues v{};
  d->KonvertierenGeratedaten(false, true, out[0], 0, 1, 1000, MainLiveDisplays(), v);
  EXPECT_DOUBLE_EQ(v[0].Value, 12);
  EXPECT_NEAR(v[1].Value, 4.15, 1e-9);
  EXPECT_NEAR(v[4].Value, 23.1, 1e-9);
  d->KonvertierenGeratedaten(false, true, out[1], 0, 1, 1000, MainLiveDisplays(), v);
  EXPECT_NEAR(v[2].Value, 21.2, 1e-9);
  std::string name;
  d->DatensatzName(out[1], name);
  EXPECT_EQ(name, "Entladen");
}

// One parse serves every operation on the same bytes; it must follow the bytes (a record's
// trailer, a new telegram with the same length) and the definition (value format, time mode).
// The parse's fields of a line are those of the plain split at ";" with trimming, whatever the
// line's length (the scan reads blocks of characters) and wherever its ";" and blanks fall.
TEST(Telemask, ParseFieldsMatchThePlainSplit) {
  struct Probe : TQXTelemask {
    using TQXTelemask::Parse;
  };
  Probe d;
  std::mt19937 rng(62);
  const std::string alphabet = "0123456789;;;; .,-\tx\x01";
  for (int k = 0; k < 4000; ++k) {
    const size_t len = k < 300 ? static_cast<size_t>(k % 100) : rng() % 300;
    std::string line;
    for (size_t i = 0; i < len; ++i) line += alphabet[rng() % alphabet.size()];
    const bool crlf = rng() % 2 == 0;
    const Bytes telegram = crlf ? Record(line + "\r\n", 0, 0x3B3B3B3B) : line;
    SCOPED_TRACE(StrToReadableAscii(telegram));
    const auto& p = d.Parse(telegram);
    EXPECT_EQ(p.Line, line);
    const TStringList want = SplitString(line, ';', true, false);
    ASSERT_EQ(p.Fields.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(p.Fields[i], want[i]) << "field " << i;
    EXPECT_EQ(p.Closed, static_cast<size_t>(std::count(line.begin(), line.end(), ';')));
  }
}

TEST(Telemask, SharedParseFollowsBytesAndDefinition) {
  auto d = MakeDevice();
  LiveDisplays live;
  TQXValues v{};
  const Bytes a = WithChecksum("$1;1;2.5;12,5;7;");
  const Bytes b = WithChecksum("$1;1;3.5;13,5;8;");
  ASSERT_EQ(a.size(), b.size());
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < 2; ++k) {
      const Bytes& t = k == 0 ? a : b;
      ASSERT_TRUE(d->DatenGueltig(t));
      d->KonvertierenGeratedaten(false, false, t, -1, 1, 1000, live, v);
      EXPECT_DOUBLE_EQ(v[1].Value, k == 0 ? 12.5 : 13.5);
      // The record of the same telegram: a counter byte ";" must not move the fields.
      const Bytes r = Record(t, 0, 0x3B3B3B3B);
      EXPECT_TRUE(d->IsGraphicData(r));
      d->KonvertierenGeratedaten(false, true, r, 0, 1, 1000, live, v);
      EXPECT_DOUBLE_EQ(v[0].Value, k == 0 ? 2.5 : 3.5);
    }
  }
  // Bytes that begin with the last line but end it elsewhere, or not at all: a line of their own.
  {
    const Bytes line = "$1;1;4.5;14,5;9";
    struct Case {
      const char* what;
      Bytes first, then;
      double value;  // element 2 of `then`
    };
    const Case cases[] = {
        {"line goes on after the last one's end", line + "\r\n", line + "5\r\n", 95},
        {"no line end, then one further on", line, line + "7\r\n", 97},
        {"no line end, then longer without one", line, line + "3", 93},
        {"line end, then the same bytes without it", line + "\r\n", line + "\r", 9},
        {"a CR at the old end, the LF missing", line + "\r\n", line + "\rX\r\n", 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      auto fresh = MakeDevice();
      TQXValues want{};
      fresh->KonvertierenGeratedaten(false, true, c.then, 0, 1, 1000, live, want);
      d->KonvertierenGeratedaten(false, true, c.first, 0, 1, 1000, live, v);
      d->KonvertierenGeratedaten(false, true, c.then, 0, 1, 1000, live, v);
      EXPECT_EQ(v[2].Valid, want[2].Valid);
      EXPECT_DOUBLE_EQ(v[2].Value, want[2].Value);
      if (c.value != 0) {
        EXPECT_DOUBLE_EQ(v[2].Value, (c.value + 1) * 2 + 0.5);
      }
    }
  }
  // Tolerant fields still convert by the full rules.
  d->KonvertierenGeratedaten(false, false, WithChecksum("$1;1;1;1.234,5 V;x7;"), -1, 1, 1000, live, v);
  EXPECT_DOUBLE_EQ(v[1].Value, StrToFloatTolerant("1.234,5 V"));
  EXPECT_DOUBLE_EQ(v[2].Value, (StrToFloatTolerant("x7") + 1) * 2 + 0.5);
  // The same bytes read again after the value format changed to hexadecimal.
  const Bytes h = WithChecksum("$1;1;10;1A;2;");
  d->KonvertierenGeratedaten(false, false, h, -1, 1, 1000, live, v);
  EXPECT_DOUBLE_EQ(v[0].Value, 10);
  d->ValuesHex = true;
  d->KonvertierenGeratedaten(false, false, h, -1, 1, 1000, live, v);
  EXPECT_DOUBLE_EQ(v[0].Value, 16);
  EXPECT_DOUBLE_EQ(v[1].Value, 26);
  d->ValuesHex = false;
  // Time mode 1 takes the time from the counter, whatever the field says.
  d->TimeMode = 1;
  d->KonvertierenGeratedaten(false, false, h, -1, 4, 500, live, v);
  EXPECT_DOUBLE_EQ(v[0].Value, 2.0);
}

// The display routine reads the records of a whole batch again after the batch arrived: in order,
// or any of them later, each decodes to its own values (as a device that never saw another
// telegram decodes it), lines longer than a port telegram too.
TEST(Telemask, RecordsOfABatchReadAgainDecodeToTheirOwnValues) {
  auto d = MakeDevice();
  LiveDisplays live;
  std::vector<Bytes> telegrams;
  for (int i = 0; i < 700; ++i)
    telegrams.push_back(WithChecksum("$1;1;" + std::to_string(i) + ";" + std::to_string(i % 97) + ",5;" +
                                     std::to_string(i * 3) + ";"));
  telegrams.push_back(WithChecksum("$1;1;5;" + std::string(300, '7') + ";1;"));
  auto expectOwn = [&](const Bytes& record, const Bytes& telegram) {
    auto fresh = MakeDevice();
    TQXValues want{}, got{};
    fresh->KonvertierenGeratedaten(false, true, record, 0, 1, 1000, live, want);
    d->KonvertierenGeratedaten(false, true, record, 0, 1, 1000, live, got);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(got[k].Valid, want[k].Valid) << telegram << " element " << k;
      EXPECT_DOUBLE_EQ(got[k].Value, want[k].Value) << telegram << " element " << k;
    }
  };
  size_t first = 0;
  for (const size_t batch : {size_t{1}, size_t{256}, size_t{300}, telegrams.size() - 557}) {
    const size_t end = first + batch;
    for (size_t i = first; i < end; ++i) {
      ASSERT_TRUE(d->DatenGueltig(telegrams[i]));
      TQXValues v{};
      d->KonvertierenGeratedaten(true, false, telegrams[i], -1, 1, 1000, live, v);
    }
    for (size_t i = first; i < end; ++i) expectOwn(Record(telegrams[i], 0, static_cast<uint32_t>(i)), telegrams[i]);
    first = end;
  }
  ASSERT_EQ(first, telegrams.size());
  std::mt19937 rng(3);
  for (int k = 0; k < 200; ++k) {
    const Bytes& t = telegrams[rng() % telegrams.size()];
    expectOwn(Record(t, 0, 1), t);
  }
}

// Several telegrams between two reads of the displays: the texts show the newest valid value
// of each field, the gauge tracks the minimum and maximum of all of them, and a reset of the
// displays drops what was not read yet.
TEST(Telemask, LiveTextsBetweenReadsLoseNothing) {
  auto d = MakeDevice();
  d->CurrentChannel = 0;
  LiveDisplays live;
  live.Gauges[0].ScaleMax = 100;
  TQXValues v{};
  const char dp = FormatSettings().DecimalSeparator;
  d->KonvertierenGeratedaten(true, false, WithChecksum("$1;1;1;11;1;"), -1, 1, 1000, live, v);
  d->KonvertierenGeratedaten(true, false, WithChecksum("$1;1;2;12;9;"), -1, 2, 1000, live, v);
  d->KonvertierenGeratedaten(true, false, WithChecksum("$1;1;3;;4;"), -1, 3, 1000, live, v);  // value 1 invalid
  live.FlushTexts();
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 0), Format("%6.3f", {3.0}) + " s");
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), "12 V");  // the newest valid value 1
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 2), std::string("10") + dp + "5 A");
  EXPECT_EQ(live.LCDTexts[0].Text, Format("%5.3f", {12.0}) + " V");
  EXPECT_DOUBLE_EQ(live.Gauges[0].MinTracked, 4.5);   // (1 + 1) * 2 + 0.5
  EXPECT_DOUBLE_EQ(live.Gauges[0].MaxTracked, 20.5);  // (9 + 1) * 2 + 0.5
  EXPECT_EQ(live.Gauges[0].Caption2, Format("%.2f (min : %.3f) (max : %.3f)", {10.5, 4.5, 20.5}));
  // Read again without news: nothing changes.
  const unsigned rev = live.Revision;
  live.FlushTexts();
  EXPECT_EQ(live.Revision, rev);
  // Dropped before the read: the texts stay as the reset left them.
  d->KonvertierenGeratedaten(true, false, WithChecksum("$1;1;4;99;4;"), -1, 4, 1000, live, v);
  live.DropTexts();
  live.LiveDatenGrid.SetCell(1, 1, "");
  live.FlushTexts();
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), "");
  // A device that is gone leaves nothing behind to run.
  d->KonvertierenGeratedaten(true, false, WithChecksum("$1;1;5;77;4;"), -1, 5, 1000, live, v);
  d.reset();
  live.FlushTexts();
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), "");
}
