// DPR loggers: the toolbox's jobs against a scripted logger through the real receive path, the
// settings block, the editing rules, the image cut, and the drivers' decoding.
#include "DPR_Logger.h"
#include "DPR_Protocol.h"
#include "DatasetDisplay.h"
#include "DeviceServices.h"
#include "FakeSerialPeer.h"
#include "GlobalUtils.h"
#include "LogStream.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

Bytes Hex(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b += static_cast<char>(x);
  return b;
}

// A settings answer: channel mask, samples per second (and pulses for version 2).
Bytes SettingsAnswer(int version, uint8_t mask, int samples, int pulses = 1) {
  Bytes a(DPRSettingsLength(version), '\0');
  a[2] = static_cast<char>(mask);
  a[4] = 0;  // delayed trigger, 2 s
  a[6] = 4;
  a[16] = static_cast<char>(samples - 1);
  if (version == 2) a[17] = static_cast<char>(pulses - 1);
  return a;
}

// The logger at the far end: answers by command, the memory image in chunks.
struct DPRRig {
  TFakeHost host;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TQXDPRProtocol> tb;
  std::unique_ptr<TFakeSerialPeer> peer;
  uint8_t type;
  Bytes elements = Hex({0x01, 0x00});
  Bytes settings;
  Bytes image;
  size_t chunk = 6541;
  int chunkGapMs = 3000;  // 5 chunks over 15 s: longer than the time-out, never silent for 10 s
  Bytes clearAnswer = "P";

  explicit DPRRig(uint8_t t, int portStatus = 0) : type(t) {
    SetHost(&host);
    rx = std::make_unique<TQXReceiveHarness>(t, false);
    const int v = t <= 48 ? 1 : 2;
    tb = std::make_unique<TQXDPRProtocol>(ActiveSession(), v, t, host);
    settings = SettingsAnswer(v, 0x03, 10);
    RegisterToolboxProtocol(t, tb.get());
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    peer->script = [this](const Bytes& w) {
      TFakeSerialPeer::Answers a;
      if (w == "??????????") a.push_back({"!"});
      else if (w == "F") a.push_back({Hex({0x01, 0x0C})});
      else if (w == "E") a.push_back({elements});
      else if (w == "V") a.push_back({settings});
      else if (w == "CX") {
        if (!clearAnswer.empty()) a.push_back({clearAnswer});
      } else if (w == "U") {
        for (size_t p = 0; p < image.size(); p += chunk) a.push_back({image.substr(p, chunk), chunkGapMs});
      }
      return a;
    };
    peer->evaluateHeld = [this] { rx->rx.EvaluateHeld(); };
    SetToolboxPort(peer.get());
    ActiveSession().State().PortStatus = portStatus;
  }
  ~DPRRig() {
    SetToolboxPort(nullptr);
    UnregisterToolboxProtocol(type, tb.get());
    peer.reset();
    tb.reset();
    rx.reset();
    SetHost(nullptr);
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> s;
    for (const auto& m : host.shown) s.push_back(m.text);
    return s;
  }
};

// An image: the runs given, each closed by six FFh, then FFh up to the memory's size.
Bytes Image(const std::vector<Bytes>& runs, size_t size = kDPRImageSize) {
  Bytes img;
  for (const Bytes& r : runs) img += r + Bytes(6, '\xFF');
  img.resize(std::max(size, img.size()), '\xFF');
  return img;
}

Bytes Repeat(const Bytes& rec, int n) {
  Bytes r;
  for (int i = 0; i < n; ++i) r += rec;
  return r;
}

}  // namespace

TEST(DPRProtocol, ReadVersionAndSettings) {
  DPRRig r(47);
  r.settings = SettingsAnswer(1, 0x87, 25);
  r.settings[4] = static_cast<char>(128 + 12);  // current trigger 12 A
  r.settings[15] = 0x01;
  r.settings[5] = 0x01;  // over-current 0x0105 - 4 = 257
  r.settings[6] = 0x05;
  r.tb->Button1Click();
  r.host.Advance(100);
  EXPECT_EQ(r.peer->written, (std::vector<Bytes>{"??????????", "F", "V"}));
  EXPECT_EQ(r.tb->View().Firmware, "1.012");
  const TQXDPRSettings& s = r.tb->View().Settings;
  EXPECT_TRUE(s.Current && s.Voltage && s.Temp1 && s.HiRes);
  EXPECT_FALSE(s.Temp2);
  EXPECT_TRUE(s.TriggerCurrent);
  EXPECT_EQ(s.Trigger, 12);
  EXPECT_EQ(s.Samples, 25);
  EXPECT_TRUE(s.AlarmCurrent);
  EXPECT_EQ(s.AlarmI, 257);
  EXPECT_FALSE(r.tb->Table().TimeoutArmed());
  EXPECT_EQ(ActiveSession().State().PortStatus, 2);  // the job opened the port with recording
  r.host.Advance(30000);
  EXPECT_TRUE(r.Shown().empty());
  EXPECT_TRUE(r.rx->evaluated.empty());
}

TEST(DPRProtocol, EmptyMemoryEndsAfterElements) {
  DPRRig r(48);
  r.elements = Hex({0x00, 0x00});
  r.tb->ButtonDatenspeicherAuslesenClick();
  r.host.Advance(30000);
  EXPECT_EQ(r.peer->written, (std::vector<Bytes>{"??????????", "F", "E"}));
  EXPECT_EQ(r.Shown(), (std::vector<std::string>{"Keine Elemente im Speicher vorhanden !"}));
  EXPECT_EQ(r.tb->View().Elemente, "0");
}

TEST(DPRProtocol, ReadOutRecordsEveryRunAndClearsTheMemory) {
  DPRRig r(47, 1);
  r.image = Image({Repeat(Hex({0x80, 0x40}), 3), Repeat(Hex({0x10, 0x20}), 2)});
  r.tb->ButtonDatenspeicherAuslesenClick();
  r.host.Advance(20000);
  EXPECT_EQ(r.peer->written, (std::vector<Bytes>{"??????????", "F", "E", "V", "U", "CX"}));
  EXPECT_EQ(r.tb->View().Progress, 100);
  EXPECT_EQ(r.Shown(), (std::vector<std::string>{"Speicher gelöscht !"}));
  // The settings answer opens each run's data set.
  ASSERT_EQ(r.rx->evaluated.size(), 7u);
  EXPECT_EQ(r.rx->evaluated[0], r.settings);
  EXPECT_EQ(r.rx->evaluated[4], r.settings);
  const auto sets = r.rx->DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].name, "Aufzeichnung");
  const auto rows = r.rx->Draw(sets[0]);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NEAR(rows[0][2], 31.37248, 1e-5);
  EXPECT_NEAR(rows[0][1], 8.43264, 1e-5);
  EXPECT_NEAR(rows[0][3], 31.37248 / 3.6 / 10, 1e-9);
  EXPECT_NEAR(rows[2][3], 3 * 31.37248 / 3.6 / 10, 1e-9);
  EXPECT_NEAR(rows[2][6], 31.37248 * 8.43264, 1e-6);
  EXPECT_TRUE(SameRows(rows, r.rx->Draw(sets[0])));
  EXPECT_EQ(r.rx->Draw(sets[1]).size(), 2u);
  r.host.Advance(30000);
  EXPECT_EQ(r.Shown().size(), 1u);  // no time-out afterwards

  // The port goes back to open without recording when the window closes.
  r.tb->Close();
  EXPECT_EQ(ActiveSession().State().PortStatus, 1);
}

TEST(DPRProtocol, ImageWaitsForItsLastByteAndTimesOutOnSilence) {
  DPRRig r(47);
  r.image = Image({Repeat(Hex({0x80, 0x40}), 3)}).substr(0, kDPRImageSize - 1);
  r.tb->ButtonDatenspeicherAuslesenClick();
  r.host.Advance(16000);
  EXPECT_EQ(r.tb->ImageSize(), kDPRImageSize - 1);
  EXPECT_TRUE(r.rx->evaluated.empty());
  EXPECT_TRUE(r.Shown().empty());
  EXPECT_TRUE(r.tb->TransferRunning());
  r.host.Advance(10000);
  EXPECT_EQ(r.Shown(), (std::vector<std::string>{"Logger antwortet nicht."}));
  // The time-out ends the read-out as the port's close does: the settings answer and the image's
  // three whole records are handed on, the newest data set shown, and the transfer is over.
  EXPECT_EQ(r.rx->evaluated.size(), 4u);
  EXPECT_EQ(r.peer->showNewest, 1);
  EXPECT_FALSE(r.tb->TransferRunning());
  EXPECT_EQ(r.tb->ImageSize(), 0u);
  // A new job starts with an empty image; what the first one brought stays.
  r.image = Image({Repeat(Hex({0x80, 0x40}), 3)});
  r.tb->ButtonDatenspeicherAuslesenClick();
  r.host.Advance(20000);
  EXPECT_EQ(r.rx->evaluated.size(), 8u);
}

// While the image comes in every job waits: refused with the kit's one message, nothing sent
// ("Löschen" would clear the logger's memory), the image kept whole and evaluated at its end.
TEST(DPRProtocol, JobsWaitWhileTheImageComesIn) {
  using TJob = void (TQXDPRProtocol::*)();
  const std::pair<const char*, TJob> jobs[] = {{"Ausführen", &TQXDPRProtocol::Button1Click},
                                               {"Start Auslesen", &TQXDPRProtocol::ButtonDatenspeicherAuslesenClick},
                                               {"Löschen", &TQXDPRProtocol::ButtonSpeicherLoeschenClick},
                                               {"Einstellungen setzen", &TQXDPRProtocol::Button2Click}};
  for (uint8_t type : {47, 50})
    for (const auto& [name, job] : jobs) {
      SCOPED_TRACE(std::string(name) + " type " + std::to_string(type));
      DPRRig r(type);
      r.tb->View().SpeicherLoeschen = false;
      r.image = Image({Repeat(Hex({0x80, 0x40}), 3)});
      r.tb->ButtonDatenspeicherAuslesenClick();
      r.host.Advance(4000);  // the first chunks of the image
      const size_t image = r.tb->ImageSize();
      ASSERT_GT(image, 0u);
      ASSERT_TRUE(r.tb->TransferRunning());
      const size_t written = r.peer->written.size();
      (r.tb.get()->*job)();
      ASSERT_EQ(r.Shown().size(), 1u);
      EXPECT_NE(r.Shown()[0].find("Es läuft gerade"), std::string::npos) << r.Shown()[0];
      EXPECT_EQ(r.peer->written.size(), written) << "sent during the image";
      EXPECT_EQ(r.tb->ImageSize(), image);
      r.host.Advance(20000);
      EXPECT_EQ(r.rx->evaluated.size(), 4u) << "the image was not evaluated whole";
      EXPECT_EQ(r.Shown().size(), 1u);
    }
}

TEST(DPRProtocol, ClearAnswers) {
  struct Case {
    Bytes answer;
    std::vector<std::string> shown;
  };
  for (const Case& c : {Case{"P", {"Speicher gelöscht !"}}, Case{"f", {"ERROR: Speicher löschen nicht erfolgreich !"}},
                        Case{"x", {}}, Case{"", {"Keine Daten im Logger!"}}}) {
    DPRRig r(49);
    r.clearAnswer = c.answer;
    r.tb->ButtonSpeicherLoeschenClick();
    r.host.Advance(11000);
    EXPECT_EQ(r.peer->written, (std::vector<Bytes>{"CX"}));
    EXPECT_EQ(r.Shown(), c.shown) << c.answer;
  }
}

TEST(DPRProtocol, IncompleteReadOutAsksBeforeClearing) {
  DPRRig r(47, 2);
  // A settings answer cut short: it cannot be recorded, so the memory is not cleared unasked.
  r.settings = r.settings.substr(0, 12);
  r.image = Image({Repeat(Hex({0x80, 0x40}), 2)});
  r.host.answers.push_back(mrNo);
  r.tb->ButtonDatenspeicherAuslesenClick();
  r.host.Advance(20000);
  ASSERT_EQ(r.host.shown.size(), 1u);
  EXPECT_EQ(r.host.shown[0].kind, TMsgKind::Confirmation);
  EXPECT_EQ(r.peer->written.back(), "U");
  // The port was recording before: closing leaves it.
  r.tb->Close();
  EXPECT_EQ(ActiveSession().State().PortStatus, 2);
  EXPECT_TRUE(r.peer->statusChanges.empty());
}

TEST(DPRProtocol, WriteSettingsThenReadBack) {
  DPRRig r(47);
  TQXDPRSettings& s = r.tb->View().Settings;
  s.TriggerCurrent = true;
  s.Trigger = 17;
  s.Samples = 10;
  r.tb->Button2Click();
  EXPECT_EQ(r.peer->written, (std::vector<Bytes>{"P"}));
  r.host.Advance(99);
  EXPECT_EQ(r.peer->written.size(), 1u);
  r.host.Advance(1);
  ASSERT_EQ(r.peer->written.size(), 2u);
  const Bytes block = r.peer->written[1];
  ASSERT_EQ(block.size(), 19u);
  EXPECT_EQ(static_cast<uint8_t>(block[3]), 143);
  EXPECT_EQ(static_cast<uint8_t>(block[4]), 145);
  r.host.Advance(499);
  EXPECT_EQ(r.peer->written.size(), 2u);
  r.host.Advance(200);
  EXPECT_EQ(r.peer->written, (std::vector<Bytes>{"P", block, "??????????", "F", "V"}));
  EXPECT_EQ(r.Shown(), (std::vector<std::string>{"Settings erfolgreich im Logger eingetragen."}));

  // A read-back that ends in the time-out confirms nothing.
  r.peer->script = nullptr;
  r.host.shown.clear();
  r.tb->Button2Click();
  r.host.Advance(20000);
  EXPECT_EQ(r.Shown(), (std::vector<std::string>{"Logger antwortet nicht."}));
}

TEST(DPRSettingsBlock, LayoutOfBothVersions) {
  TQXDPRSettings s;
  s.Samples = 15;
  s.Current = s.Voltage = s.HiRes = true;
  s.Trigger = 129;
  s.AlarmCurrent = true;
  s.AlarmI = 404;
  s.AlarmVoltage = true;
  s.AlarmU = 911;
  s.AlarmTemp = true;
  s.AlarmT = 50;
  const Bytes v1 = DPRSettingsBlock(s, 1, 48);
  EXPECT_EQ(StrToHex(v1.substr(0, 17)), StrToHex(Hex({0, 67, 0x83, 0, 127, 0x01, 0x98, 0x03, 0x8F, 0, 205, 0, 0, 0, 0,
                                                       0x07, 14})));
  int sum = 0;
  for (int i = 0; i < 17; ++i) sum += static_cast<uint8_t>(v1[static_cast<size_t>(i)]);
  EXPECT_EQ(static_cast<uint8_t>(v1[17]), sum % 256);
  EXPECT_EQ(v1[18], 'X');

  s.Speed = true;
  s.Pulses = 256;
  s.TriggerCurrent = true;
  s.Trigger = 3;
  s.AlarmCurrent = s.AlarmVoltage = s.AlarmTemp = false;
  const Bytes v2 = DPRSettingsBlock(s, 2, 51);
  ASSERT_EQ(v2.size(), 21u);
  EXPECT_EQ(static_cast<uint8_t>(v2[2]), 0x93);
  EXPECT_EQ(static_cast<uint8_t>(v2[3]), 0);  // no table for the 150 A logger
  EXPECT_EQ(static_cast<uint8_t>(v2[4]), 131);
  EXPECT_EQ(static_cast<uint8_t>(v2[6]), 4);
  EXPECT_EQ(static_cast<uint8_t>(v2[17]), 255);
  EXPECT_EQ(static_cast<uint8_t>(v2[18]), 0x28);
  EXPECT_EQ(v2[20], 'X');
  // The block read back gives the same controls (the disabled alarms at their encoded rest).
  s.AlarmI = 0;
  s.AlarmU = 0;
  s.AlarmT = 255;
  EXPECT_EQ(DPRSettingsOf(v2, 2), s);
  // Intervals: 1000 / n, 67 for 15.
  for (auto [n, hi, lo] : {std::tuple{1, 3, 232}, std::tuple{3, 1, 77}, std::tuple{50, 0, 20}}) {
    s.Samples = n;
    const Bytes b = DPRSettingsBlock(s, 1, 47);
    EXPECT_EQ(static_cast<uint8_t>(b[0]), hi) << n;
    EXPECT_EQ(static_cast<uint8_t>(b[1]), lo) << n;
  }
}

TEST(DPRSettingsPage, MinCheckAndCalcTime) {
  using B = TQXDPRBox;
  struct Case {
    const char* name;
    int version;
    TQXDPRSettings before;
    B sender;
    bool current, voltage, temp1, temp2, speed;
    bool warns;
  };
  TQXDPRSettings onlyVoltageCleared;  // "Spannung" was the only channel and was clicked off
  onlyVoltageCleared.Current = false;
  TQXDPRSettings alarmCurrentOff;  // alarm on, current unchecked with voltage left
  alarmCurrentOff.Current = false;
  alarmCurrentOff.Voltage = true;
  alarmCurrentOff.AlarmVoltage = true;
  TQXDPRSettings alarmTemp2 = alarmCurrentOff;
  alarmTemp2.Current = true;
  alarmTemp2.Temp2 = true;
  TQXDPRSettings speedOn;
  speedOn.Temp1 = speedOn.Temp2 = speedOn.Speed = true;
  TQXDPRSettings tempOn;
  tempOn.Speed = tempOn.Temp1 = true;
  TQXDPRSettings temp2Only;  // the alarm box took temperature 2, the last channel
  temp2Only.Current = false;
  temp2Only.Temp2 = true;
  temp2Only.AlarmTemp = true;
  const Case cases[] = {
      {"at least one", 1, onlyVoltageCleared, B::Voltage, false, true, false, false, false, false},
      {"alarm adds current", 1, alarmCurrentOff, B::Current, true, true, false, false, false, false},
      {"alarm takes temperature 2", 1, alarmTemp2, B::Temp2, true, true, false, false, false, true},
      {"speed takes temperatures", 2, speedOn, B::Speed, true, false, false, false, true, false},
      {"temperature takes speed", 2, tempOn, B::Temp1, true, false, true, false, false, false},
      {"never empty", 1, temp2Only, B::Temp2, true, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    TQXDPRSettings s = c.before;
    const std::string w = DPRMinCheck(s, c.sender, c.version);
    EXPECT_EQ(s.Current, c.current) << c.name;
    EXPECT_EQ(s.Voltage, c.voltage) << c.name;
    EXPECT_EQ(s.Temp1, c.temp1) << c.name;
    EXPECT_EQ(s.Temp2, c.temp2) << c.name;
    EXPECT_EQ(s.Speed, c.speed) << c.name;
    EXPECT_EQ(!w.empty(), c.warns) << c.name;
    EXPECT_GT(DPRRecordSeconds(s, c.version), 0) << c.name;
  }

  TQXDPRSettings t;
  EXPECT_EQ(DPRCalcTime(t, 1), "9:05:05");
  t.Voltage = t.HiRes = true;
  t.Samples = 10;
  EXPECT_EQ(DPRCalcTime(t, 1), "0:18:10");
  t.Current = t.Voltage = t.HiRes = false;  // nothing selected still divides by one
  EXPECT_EQ(DPRRecordSeconds(t, 1), 3270);
}

TEST(DPRImage, CutByTheLayout) {
  TQXDPRContent c;
  c.Current = c.Voltage = c.Temp1 = c.Temp2 = true;
  c.Samples = 10;
  c.Answer = SettingsAnswer(1, 0x0F, 10);
  const Bytes run = Repeat(Hex({1, 2}), 9) + Hex({1, 2, 3, 4}) + Hex({5, 6});
  auto cut = DPRCutImage(Image({run, Hex({7, 7, 7, 7, 7, 7})}), c, 1);
  ASSERT_GE(cut.size(), 12u);
  EXPECT_EQ(cut[0], c.Answer);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(cut[static_cast<size_t>(i)].size(), 2u) << i;
  EXPECT_EQ(cut[10], Hex({1, 2, 3, 4}));
  EXPECT_EQ(cut[11], Hex({5, 6}));
  EXPECT_EQ(cut[12], c.Answer);  // the next run
  EXPECT_EQ(cut.size(), 16u);

  // Temperatures only: every record is the slow length; FFh after the separator ends it.
  TQXDPRContent t;
  t.Temp1 = t.Temp2 = true;
  t.Answer = "s";
  cut = DPRCutImage(Hex({9, 9, 8, 8, 7, 7}) + Bytes(6, '\xFF') + Hex({0xFF, 1, 2, 3, 4, 5}), t, 1);
  EXPECT_EQ(cut, (std::vector<Bytes>{"s", Hex({9, 9}), Hex({8, 8}), Hex({7, 7})}));
  // Speed as the slow bytes of version 2, and a layout without channels.
  t = TQXDPRContent();
  t.Speed = true;
  t.Answer = "s";
  EXPECT_EQ(DPRCutImage(Hex({1, 2, 3, 4, 5, 6, 7}), t, 2), (std::vector<Bytes>{"s", Hex({1, 2}), Hex({3, 4})}));
  // An image cut short keeps its last whole record; a record cut in two is no record.
  EXPECT_EQ(DPRCutImage(Hex({1, 2, 3, 4, 5, 6, 7}), t, 2, true),
            (std::vector<Bytes>{"s", Hex({1, 2}), Hex({3, 4}), Hex({5, 6})}));
  EXPECT_EQ(DPRCutImage(Bytes(100, 'a'), TQXDPRContent(), 1).size(), 1u);
}

TEST(DPRDriver, DecodesRecordsOfBothVersions) {
  EXPECT_NEAR(DPRTemperature(0xFF), -17.78, 0.005);
  EXPECT_NEAR(DPRTemperature(0), 67.79, 0.005);

  {  // Higher resolution, 100 A logger.
    TQXReceiveHarness rx(48);
    ASSERT_TRUE(rx.Receive(SettingsAnswer(1, 0x83, 1)));
    ASSERT_TRUE(rx.Receive(Hex({0x10, 0x20, 0x0D})));
    const auto sets = rx.DataSets(0);
    ASSERT_EQ(sets.size(), 1u);
    const auto rows = rx.Draw(sets[0]);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0][2], 16 * 0.245098 + 62.49999, 1e-9);
    EXPECT_NEAR(rows[0][1], 32 * 0.032845 + 3 * 8.375475, 1e-9);
    EXPECT_EQ(rows[0].size(), 9u);
  }
  {  // Version 2: speed, efficiency, options from the data set.
    TQXReceiveHarness rx(49);
    ASSERT_TRUE(rx.Receive(SettingsAnswer(2, 0x13, 1, 2)));
    // 36.8 A at 13.2 V: about 484 W, so the efficiency stays below 100 per motor.
    ASSERT_TRUE(rx.Receive(Hex({150, 100, 0x0B, 0xB8})));
    TQXLogMemoryStream& s = *ActiveSession().Stream(0);
    ASSERT_EQ(s.DataSetCount(), 1);
    StringListSetValue(s.DataSet[0]->Parameters, "n100W", "1000");
    StringListSetValue(s.DataSet[0]->Parameters, "AnzahlMotoren", "2");
    StringListSetValue(s.DataSet[0]->Parameters, "AnzahlZellen", "0");
    const auto sets = rx.DataSets(0);
    std::vector<DrawnRow> rows;
    {
      const TQXDataSetInWorkScope w(s, 0);
      rows = rx.Draw(sets[0]);
    }
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 11u);
    EXPECT_DOUBLE_EQ(rows[0][9], 1500);
    const double power = rows[0][6];
    const double e = 1500.0 * 1500 * 1500 * 10000 / 1e9 / power;
    EXPECT_NEAR(rows[0][10], e > 100 ? 0 : 2 * e, 1e-9);
    EXPECT_DOUBLE_EQ(rows[0][8], rows[0][1]);  // cells below 1 count as 1
  }
  {  // Offset and inversion (version 1 keeps whole amperes).
    TQXDPR_V1 d;
    d.DeviceType = 47;
    d.KonvertierenNoGraphicDaten(SettingsAnswer(1, 0x01, 1), 0);
    d.Options.StromOffset = 2;
    d.Options.StromInvertieren = true;
    LiveDisplays live;
    TQXValues v{};
    d.KonvertierenGeratedaten(false, true, Hex({40}) + Bytes(8, '\0'), 1, 1, 1000, live, v);
    EXPECT_NEAR(v[2].Value, -(40 * 0.2450975 + 2), 1e-9);
  }
}

TEST(DPRDriver, DataSetSplit) {
  TQXDPR_V1 driver;
  IQXTelegramDecoder& d = driver;
  struct Step {
    Bytes t;
    uint32_t marker, k;
    bool first, expected;
  };
  const Bytes rec = Hex({1, 2});
  const Bytes set = SettingsAnswer(1, 3, 10);
  const Step steps[] = {{set, 0, 1, true, true},  {rec, 0, 2, false, false}, {rec, 0, 7, false, true},
                        {rec, 0, 7, false, false}, {rec, 0, 8, false, false}, {rec, 0, 6, false, true},
                        {set, 0, 7, false, true},  {set, 0, 8, false, false}, {rec, 8, 9, false, true}};
  for (const Step& s : steps) EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(s.t, s.marker, s.k), s.first), s.expected) << s.k;
}

TEST(DPRDriver, BadInputNeverCrashes) {
  TQXDPR_V2 d;
  d.DeviceType = 50;
  FuzzDriver(d, {SettingsAnswer(2, 0x9F, 50, 3), Hex({1, 2, 3, 4, 5})}, 3000, 47);

  // Garbage at every stage of a read-out, and an oversized image chunk.
  DPRRig r(50);
  std::mt19937 rng(4711);
  r.peer->script = [&](const Bytes& w) {
    TFakeSerialPeer::Answers a;
    Bytes g(static_cast<size_t>(rng() % 40), '\0');
    for (char& c : g) c = static_cast<char>(rng());
    a.push_back({g});
    if (w == "U") a.push_back({Bytes(kDPRImageSize + 5000, '\x01')});
    return a;
  };
  for (int i = 0; i < 5; ++i) {
    r.tb->ButtonDatenspeicherAuslesenClick();
    r.host.Advance(25000);
    EXPECT_LE(r.tb->ImageSize(), kDPRImageSize);
  }
  r.tb->Button1Click();
  r.host.Advance(25000);
}
