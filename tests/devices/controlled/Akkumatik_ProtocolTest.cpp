// The Akkumatik toolbox without its window: field rules, command buttons and status line, and
// the named settings in Akkumatik_Settings.xml.
#include "AkkumatikFrame.h"
#include "DateTime.h"
#include "Akkumatik_Protocol.h"
#include "FakeClockFixture.h"
#include "FakeSerialPeer.h"
#include "Session.h"
#include "ToolboxPort.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct AkkumatikRemoteTest : FakeClockFixture {
  fs::path dir;
  void SetUp() override {
    FakeClockFixture::SetUp();
    Si().Level = static_cast<int>(TSiLevel::Warning);
    dir = fs::temp_directory_path() /
          ("qx_akkumatik_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    SetToolboxPort(nullptr);
    fs::remove_all(dir);
    FakeClockFixture::TearDown();
  }
  std::string File() const { return (dir / "Akkumatik_Settings.xml").string(); }
};

std::string ReadAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(AkkumatikRemoteTest, RulesFollowChannelBatteryAndProgram) {
  TQXAkkumatikRemote r(ActiveSession());
  // Channel 2 with "Li37": charging only, at most 3 cells and 2600 mA, "NORMAL" only.
  r.Fields.Zellenzahl = 10;
  r.Fields.LadeStrom = 5000;
  r.UserSetKanal(false);
  EXPECT_EQ(r.Rules.Programme, std::vector<std::string>{"LADEN"});
  EXPECT_EQ(r.Rules.ZellenMax, 3);
  EXPECT_EQ(r.Fields.Zellenzahl, 3);
  EXPECT_EQ(r.Fields.LadeStrom, 2600);
  EXPECT_FALSE(r.Rules.DischargeVisible);
  EXPECT_EQ(r.Rules.Ladearten, std::vector<std::string>{"NORMAL"});
  EXPECT_FALSE(r.Rules.LadeArtEnabled);
  EXPECT_TRUE(r.Modified);

  // Channel 1, "LiFe", "(L)E+L": discharge and cycles, "NORMAL" and "FAST"; "FAST" sends 3.
  r.UserSetKanal(true);
  r.UserSetAkkuTyp(6);
  EXPECT_EQ(r.Rules.Programme.back(), "LAGERN");
  r.UserSetProgramm(4);
  EXPECT_TRUE(r.Rules.DischargeEnabled);
  EXPECT_TRUE(r.Rules.ZyklenEnabled);
  EXPECT_EQ(r.Rules.Ladearten, (std::vector<std::string>{"NORMAL", "FAST"}));
  r.UserSetLadeArt(1);
  EXPECT_EQ(r.Params().LadeArt, 3);
  EXPECT_EQ(r.Rules.ZellenMax, 14);
  EXPECT_EQ(TQXAkkumatikRemote::LimitToMax(40, r.Rules.ZellenMax), 14);  // 40 typed, Enter

  // "NIMH" presets "DELTA-PK-2"; with "LADEMENGE" the current mode is forced to "FEST".
  r.UserSetAkkuTyp(1);
  EXPECT_EQ(r.Fields.ChargeStopMode, 3);
  r.UserSetProgramm(0);
  r.UserSetStopMode(0);
  EXPECT_FALSE(r.Rules.StromwahlEnabled);
  EXPECT_EQ(r.Fields.Stromwahl, 2);
  r.UserSetStopMode(2);
  EXPECT_TRUE(r.Rules.StromwahlEnabled);
  // "AUTO": both current fields off.
  r.UserSetStromwahl(0);
  EXPECT_FALSE(r.Rules.LadeStromEnabled);
  EXPECT_FALSE(r.Rules.EntladeStromEnabled);
  r.UserSetStromwahl(1);
  EXPECT_TRUE(r.Rules.LadeStromEnabled);

  // "LAGERN": no amount, charge mode and current mode fixed.
  r.UserSetAkkuTyp(5);
  r.UserSetProgramm(7);
  EXPECT_FALSE(r.Rules.MengeEnabled);
  EXPECT_FALSE(r.Rules.LadeArtEnabled);
  EXPECT_EQ(r.Fields.Stromwahl, 2);
  EXPECT_EQ(r.Fields.Zyklenzahl, 1);
}

// A channel or battery type chosen lowers the values already entered to its maxima: each is named
// with the value entered, the new value and the maximum; a choice that lowers nothing says nothing.
// A stored active setting that loading refuses is told when the window's state is restored.
TEST_F(AkkumatikRemoteTest, AChoiceThatLowersEnteredValuesNamesEach) {
  TQXAkkumatikRemote r(ActiveSession());
  r.UserSetAkkuTyp(4);  // "Li37": 12 cells on channel 1, 3 on channel 2
  r.Fields.Zellenzahl = 4;
  r.Fields.LadeStrom = 3000;
  const std::string told = r.UserSetKanal(false);
  EXPECT_EQ(told,
            "Kanal 2 nimmt nicht, was eingegeben war:\n"
            "\"Zellenzahl\": 4 wurde auf 3 gesenkt (höchstens 3).\n"
            "\"Ladestrom (mA)\": 3000 wurde auf 2600 gesenkt (höchstens 2600).");
  EXPECT_EQ(r.Fields.Zellenzahl, 3);
  EXPECT_EQ(r.Fields.LadeStrom, 2600);
  EXPECT_EQ(r.UserSetKanal(true), "") << "nothing lowered";
  r.Fields.Zellenzahl = 30;
  r.UserSetAkkuTyp(0);  // NiCd takes 34
  EXPECT_EQ(r.UserSetAkkuTyp(2), "Kanal 1 nimmt nicht, was eingegeben war:\n\"Zellenzahl\": 30 wurde auf 20 gesenkt (höchstens 20).");
  // A switch that resets the program, the cycles and the charge mode names them beside the
  // lowered values; a battery type's own stop method preset is not named.
  r.UserSetAkkuTyp(1);  // NIMH: "PULS" on channel 1
  r.UserSetProgramm(2);  // "E+L"
  r.UserSetNumber(r.Fields.Zyklenzahl, 5);
  r.UserSetLadeArt(1);
  r.Fields.Zellenzahl = 10;
  EXPECT_EQ(r.UserSetKanal(false),
            "Kanal 2 nimmt nicht, was eingegeben war:\n"
            "\"Zellenzahl\": 10 wurde auf 8 gesenkt (höchstens 8).\n"
            "\"Zyklen\": 5 wurde zu 1.\n"
            "\"Programm\": E+L wurde zu LADEN.\n"
            "\"Ladeart\": PULS wurde zu NORMAL.");
  r.UserSetKanal(true);
  r.UserSetProgramm(7 - 1);  // "SENDERLADEN": the current mode fixed
  EXPECT_EQ(r.UserSetAkkuTyp(5), "") << "LiPo presets its stop method itself";

  TQXAkkumatikFields bad = r.Fields;
  bad.AkkuTyp = 8;
  ASSERT_TRUE(r.Settings.Add("Bad", bad));
  r.Settings.StoreDialogState(1, r.Settings.IndexOf("Bad"));
  const std::string restored = r.RestoreDialogState();
  EXPECT_NE(restored.find("\"Akkutyp\" hat keinen Eintrag 8."), std::string::npos) << restored;
  EXPECT_NE(restored.find("Nichts des Settings wurde geladen."), std::string::npos) << restored;
}

// A battery type switch keeps the charge mode's place in its list; where that place now holds
// another entry, the note names the entry as it was and as it is (channel 1, program "LADEN").
TEST_F(AkkumatikRemoteTest, ABatteryTypeSwitchNamesTheChargeModeWhoseEntryChanged) {
  struct Case {
    int from, ladeArt, to;
    const char* told;  // the charge mode's line ("" : the note names no charge mode)
  };
  const Case cases[] = {
      {1, 1, 4, "\"Ladeart\": PULS wurde zu FAST."},     // NIMH "PULS" -> Li36
      {0, 1, 6, "\"Ladeart\": PULS wurde zu FAST."},     // NICD "PULS" -> LiFe
      {1, 2, 5, "\"Ladeart\": REFLEX wurde zu NORMAL."},  // no third entry for lithium
      {7, 1, 0, "\"Ladeart\": FAST wurde zu PULS."},     // IUxx "FAST" -> NICD
      {4, 1, 5, ""},                                   // "FAST" stays "FAST"
      {1, 0, 5, ""},                                   // "NORMAL" stays "NORMAL"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.ladeArt) + " -> " + std::to_string(c.to));
    TQXAkkumatikRemote r(ActiveSession());
    r.UserSetKanal(true);
    r.UserSetAkkuTyp(c.from);
    r.UserSetProgramm(0);
    r.UserSetLadeArt(c.ladeArt);
    const std::string told = r.UserSetAkkuTyp(c.to);
    if (*c.told) {
      EXPECT_EQ(told.rfind("Kanal 1 nimmt nicht, was eingegeben war:\n", 0), 0u) << told;
      EXPECT_NE(told.find(std::string("\n") + c.told), std::string::npos) << told;
    } else {
      EXPECT_EQ(told.find("Ladeart"), std::string::npos) << told;
    }
  }
}

TEST_F(AkkumatikRemoteTest, FirstStartAndClosingWriteTheFile) {
  {
    TQXAkkumatikRemote r(ActiveSession());
    r.OpenSettings(File());
    EXPECT_FALSE(r.Fields.Kanal1);  // empty Active_Channel: channel 2
    EXPECT_TRUE(r.SelectedSetting.empty());
    ASSERT_TRUE(r.CloseAndSave());
  }
  const std::string text = ReadAll(File());
  EXPECT_NE(text.find("encoding=\"ISO-8859-1\""), std::string::npos);
  EXPECT_NE(text.find("the charger \"AKKUMATIK\". Please do not change the"), std::string::npos);
  TQXLatin1XmlStore s;
  std::string error;
  ASSERT_TRUE(s.Load(File(), error)) << error;
  EXPECT_EQ(s.Value("AM_Settings/Dialog-Settings/Active_Channel"), "2");
  EXPECT_EQ(s.Value("AM_Settings/Dialog-Settings/Channel2/Active_Setting"), "-1");
}

TEST_F(AkkumatikRemoteTest, SettingsAreKeptByNameInAnyLetterCase) {
  TQXAkkumatikRemote r(ActiveSession());
  r.OpenSettings(File());
  r.Fields.Kapazitaet = 1500;
  EXPECT_EQ(r.AddSetting("Lipo klein"), "");
  r.Fields.Kapazitaet = 3300;
  EXPECT_EQ(r.AddSetting("Akku groß"), "");
  EXPECT_EQ(r.AddSetting("Müll"), "");
  for (const char* taken : {"LIPO KLEIN", "MÜLL"}) EXPECT_EQ(r.AddSetting(taken), "Setting schon vorhanden !") << taken;
  EXPECT_EQ(r.Settings.Names(), (std::vector<std::string>{"Akku groß", "Lipo klein", "Müll"}));

  // Renaming onto another setting in any letter case is refused; onto its own name it is not,
  // and the setting takes the shown values.
  r.Fields.Kanal1 = true;
  r.SelectedSetting = "Lipo klein";
  EXPECT_EQ(r.RenameSetting("AKKU GROß"), "Setting ist bereits vorhanden !");
  EXPECT_EQ(r.RenameSetting("lipo KLEIN"), "");
  EXPECT_EQ(r.Settings.Names(), (std::vector<std::string>{"Akku groß", "lipo KLEIN", "Müll"}));

  // The stored index follows the selected name after a removal.
  ASSERT_TRUE(r.CloseAndSave());
  EXPECT_EQ(r.Settings.Store().Value("AM_Settings/Dialog-Settings/Channel1/Active_Setting"), "1");
  r.SelectedSetting = "Akku groß";
  EXPECT_EQ(r.RemoveSetting(), "");
  r.SelectedSetting = "lipo KLEIN";
  ASSERT_TRUE(r.CloseAndSave());
  EXPECT_EQ(r.Settings.Store().Value("AM_Settings/Dialog-Settings/Channel1/Active_Setting"), "0");

  // Back from the file: the names as written, the selected one loaded.
  TQXAkkumatikRemote back(ActiveSession());
  back.OpenSettings(File());
  EXPECT_TRUE(back.Fields.Kanal1);
  EXPECT_EQ(back.SelectedSetting, "lipo KLEIN");
  EXPECT_EQ(back.Fields.Kapazitaet, 3300);
  EXPECT_EQ(back.Settings.Names(), (std::vector<std::string>{"lipo KLEIN", "Müll"}));
}

// Names holding characters ISO-8859-1 has no byte for stay apart over a new start: the file keeps
// them as character references and each loads its own values.
TEST_F(AkkumatikRemoteTest, NamesBeyondLatin1StayApartOverANewStart) {
  const struct {
    const char* name;
    int capacity;
  } cases[] = {{"Akku €", 1100}, {"Akku Ω", 2200}, {"Akku ł", 3300}, {"Akku ä", 4400}};
  {
    TQXAkkumatikRemote r(ActiveSession());
    r.OpenSettings(File());
    for (const auto& c : cases) {
      r.Fields.Kapazitaet = c.capacity;
      ASSERT_EQ(r.AddSetting(c.name), "") << c.name;
    }
    ASSERT_TRUE(r.CloseAndSave());
  }
  const std::string text = ReadAll(File());
  EXPECT_NE(text.find("Akku &#8364;"), std::string::npos) << text;
  EXPECT_NE(text.find("Akku \xE4"), std::string::npos) << "the file stays ISO-8859-1";
  TQXAkkumatikRemote back(ActiveSession());
  back.OpenSettings(File());
  ASSERT_EQ(back.Settings.Names().size(), 4u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(back.LoadSetting(c.name), "");
    EXPECT_EQ(back.Fields.Kapazitaet, c.capacity);
  }
}

TEST_F(AkkumatikRemoteTest, ShortAndForeignSettingsAreReadSafely) {
  std::ofstream(File(), std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><AM_Settings><Dialog-Settings><Active_Channel>1"
         "</Active_Channel></Dialog-Settings><Akku-Settings>"
         "<Setting Name=\"kurz\"><SettingType>Akku</SettingType><Channel>yes</Channel><AccuTyp>1</AccuTyp>"
         "<CurrentMode>x</CurrentMode></Setting>"
         "<Setting Name=\"fremd\"><SettingType>System</SettingType></Setting>"
         "<Setting Name=\"M\xFC" "ll\"><SettingType>Akku</SettingType></Setting>"
         "</Akku-Settings></AM_Settings>";
  TQXAkkumatikRemote r(ActiveSession());
  r.OpenSettings(File());
  EXPECT_EQ(r.Settings.Names(), (std::vector<std::string>{"fremd", "kurz", "Müll"}));
  EXPECT_EQ(r.LoadSetting("kurz"), "");
  EXPECT_TRUE(r.Fields.Kanal1);
  EXPECT_EQ(r.Fields.AkkuTyp, 1);
  EXPECT_EQ(r.Fields.Kapazitaet, 2100);  // missing children keep their defaults
  EXPECT_NE(r.LoadSetting("fremd").find("Kein gültiges Akku-Setting! (falscher Identifier)"), std::string::npos);
  // A setting without 13 children is never written.
  r.SelectedSetting = "kurz";
  r.Fields.Kapazitaet = 999;
  EXPECT_EQ(r.WriteSetting(), "");
  bool wrong = false;
  EXPECT_EQ(r.Settings.Read("kurz", wrong).value().Kapazitaet, 2100);
}

// A file that exists but cannot be read is the user's: nothing writes over it until a setting
// changes, and the first change copies it aside (saying so). A missing file is made new.
TEST_F(AkkumatikRemoteTest, AnUnreadableFileIsKeptUntilASettingChanges) {
  const std::string broken =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><AM_Settings><Akku-Settings><Setting Name=\"Lipo 3S\">"
      "<SettingType>Akku</SettingType></Settin></Akku-Settings></AM_Settings>";
  std::ofstream(File(), std::ios::binary) << broken;
  host.now = EncodeDateTime(2026, 12, 16, 14, 5, 9);
  const fs::path copy = dir / "Akkumatik_Settings_unreadable_2026-12-16_14-05-09.xml";
  {
    TQXAkkumatikRemote r(ActiveSession());
    r.OpenSettings(File());
    EXPECT_TRUE(r.SettingsUnreadable());
    EXPECT_TRUE(r.Settings.Names().empty());
    // Told once in a run, with the path and the parser's reason, also by a window made anew.
    const std::string note = r.UnreadableNote();
    EXPECT_NE(note.find(File()), std::string::npos) << note;
    EXPECT_NE(note.find("mismatch"), std::string::npos) << note;
    EXPECT_EQ(r.UnreadableNote(), "");
    TQXAkkumatikRemote again(ActiveSession());
    again.OpenSettings(File());
    EXPECT_EQ(again.UnreadableNote(), "");
    // Channel and selection stored, closed: the file stays as it was.
    r.UserSetKanal(true);
    ASSERT_TRUE(r.CloseAndSave());
    ASSERT_TRUE(again.CloseAndSave());
    EXPECT_EQ(ReadAll(File()), broken);
    EXPECT_FALSE(fs::exists(copy));

    // The first new setting copies the file aside first and says where; the next says nothing.
    const std::string told = r.AddSetting("NiMH 8");
    EXPECT_NE(told.find(copy.string()), std::string::npos) << told;
    EXPECT_EQ(ReadAll(copy.string()), broken);
    EXPECT_EQ(ReadAll(File()), broken);
    r.SelectedSetting = "NiMH 8";
    EXPECT_EQ(r.WriteSetting(), "");
    ASSERT_TRUE(r.CloseAndSave());
  }
  TQXAkkumatikRemote back(ActiveSession());
  back.OpenSettings(File());
  EXPECT_FALSE(back.SettingsUnreadable());
  EXPECT_EQ(back.Settings.Names(), std::vector<std::string>{"NiMH 8"});
  EXPECT_EQ(ReadAll(copy.string()), broken);
}

struct RemoteRig {
  TQXReceiveHarness rx{12};
  TFakeSerialPeer peer;
  std::unique_ptr<TQXAkkumatikRemote> remote;
  explicit RemoteRig(TFakeHost& host) : peer(host, [this](const Bytes& c) { rx.Feed(c); }) {
    peer.script = [](const Bytes&) { return TFakeSerialPeer::Answers{{"A122 ", 20}}; };
    SetToolboxPort(&peer);
    remote = std::make_unique<TQXAkkumatikRemote>(ActiveSession());
  }
  ~RemoteRig() {
    remote.reset();
    SetToolboxPort(nullptr);
  }
  TQXAkkumatik& Driver() { return rx.Driver<TQXAkkumatik>(); }
};

// A stored setting whose numbers lie outside their fields' limits loads with each number brought
// into its limits, also a field that channel 2 hides: what is shown is what "Senden" sends.
TEST_F(AkkumatikRemoteTest, ALoadedSettingComesIntoItsFieldsLimits) {
  RemoteRig g(host);
  TQXAkkumatikRemote& r = *g.remote;
  r.OpenSettings(File());
  struct Case {
    const char* what;
    bool kanal1;
    int TQXAkkumatikFields::*field;
    int stored, loaded;
  } cases[] = {
      {"discharge current above 5000", true, &TQXAkkumatikFields::EntladeStrom, 6000, 5000},
      {"channel 2's hidden discharge current of 0", false, &TQXAkkumatikFields::EntladeStrom, 0, 50},
      {"cycles above 9", true, &TQXAkkumatikFields::Zyklenzahl, 12, 9},
      {"channel 2's charge current above 2600", false, &TQXAkkumatikFields::LadeStrom, 5000, 2600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TQXAkkumatikFields f;
    f.Kanal1 = c.kanal1;
    f.Programm = c.kanal1 ? 2 : 0;  // cycles count for "E+L"
    f.*c.field = c.stored;
    ASSERT_TRUE(r.Settings.Add(c.what, f));
    r.UserSetKanal(c.kanal1);
    EXPECT_EQ(r.LoadSetting(c.what), "");
    EXPECT_EQ(r.Fields.*c.field, c.loaded);
    EXPECT_EQ(r.OutOfLimits(), "");
  }
}

// A close that cannot write the settings file says so, naming the file and the reason; the
// settings stay, and the next close writes them.
TEST_F(AkkumatikRemoteTest, AFailedWriteOfTheSettingsIsToldAndTriedAgain) {
  TQXAkkumatikRemote r(ActiveSession());
  r.OpenSettings(File());
  ASSERT_EQ(r.AddSetting("Lipo"), "");
  fs::create_directories(File() + ".tmp");  // the write's temporary file cannot be made
  std::string note;
  EXPECT_FALSE(r.CloseAndSave(&note));
  EXPECT_NE(note.find("Die Akkumatik-Settings konnten nicht gespeichert werden:"), std::string::npos) << note;
  EXPECT_NE(note.find(File()), std::string::npos) << note;
  EXPECT_NE(note.find("Is a directory"), std::string::npos) << note;
  EXPECT_FALSE(fs::exists(File()));
  fs::remove(File() + ".tmp");
  note.clear();
  EXPECT_TRUE(r.CloseAndSave(&note));
  EXPECT_EQ(note, "");
  EXPECT_NE(ReadAll(File()).find("Lipo"), std::string::npos);
}

TEST_F(AkkumatikRemoteTest, ButtonsFollowTheFirmwareAndWriteTheFrames) {
  RemoteRig g(host);
  TQXAkkumatikRemote& r = *g.remote;
  EXPECT_FALSE(r.EnableFBCommandButtons());
  EXPECT_EQ(r.StatusLabel, "Abfrage Firmwareversion...");
  g.Driver().ReadSWVersion();
  host.Advance(50);
  EXPECT_TRUE(r.SendenEnabled && r.StartEnabled && r.StopEnabled);

  std::vector<std::pair<int64_t, Bytes>> sent;
  g.peer.script = [&](const Bytes& w) {
    sent.emplace_back(host.tick, w);
    return TFakeSerialPeer::Answers{{"A122 ", 20}};
  };
  int shown = -1;
  r.ShowChannel = [&](int c) { shown = c; };
  r.StartClicked();
  host.Advance(1000);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].second, AkkumatikFrame('1', AkkuParamsToStr(r.Params())));
  EXPECT_EQ(sent[1].second, Bytes("\x02" "44B\x03", 5));
  EXPECT_EQ(sent[1].first - sent[0].first, 120);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(r.StartEnabled);

  // Three commands queued at once: the buttons stay off until the queue is worked off.
  g.peer.script = [&](const Bytes& w) {
    sent.emplace_back(host.tick, w);
    return TFakeSerialPeer::Answers{{"A122 ", 20}};
  };
  g.Driver().Start(true);
  g.Driver().Start(true);
  g.Driver().Start(true);
  EXPECT_FALSE(r.StartEnabled);
  host.Advance(50);
  EXPECT_EQ(g.Driver().QueuedCommands(), 2u);
  EXPECT_FALSE(r.StartEnabled);
  host.Advance(1000);
  EXPECT_TRUE(r.StartEnabled);

  r.UserSetKanal(false);
  r.StopClicked();
  host.Advance(100);
  EXPECT_EQ(sent.back().second, Bytes("\x02" "42D\x03", 5));
  EXPECT_EQ(shown, 1);
}

// "Senden" and "START" never send a number outside its field's limits (the maximum as the
// channel and battery type set it): they name the field and its limits and send nothing.
TEST_F(AkkumatikRemoteTest, ANumberOutsideItsLimitsIsNeverSent) {
  RemoteRig g(host);
  TQXAkkumatikRemote& r = *g.remote;
  g.Driver().ReadSWVersion();
  host.Advance(50);
  ASSERT_TRUE(r.SendenEnabled);
  struct Case {
    const char* what;
    bool kanal1;
    int TQXAkkumatikFields::*field;
    int value;
    const char* named;  // the field and its limits in the message
  } cases[] = {
      {"charge current typed into channel 1", true, &TQXAkkumatikFields::LadeStrom, 25100,
       "\"Ladestrom (mA)\": 25100 liegt außerhalb der Grenzen 50 bis 9950."},
      {"channel 2's charge current", false, &TQXAkkumatikFields::LadeStrom, 2700,
       "\"Ladestrom (mA)\": 2700 liegt außerhalb der Grenzen 50 bis 2600."},
      {"cells beyond Li37's twelve", true, &TQXAkkumatikFields::Zellenzahl, 13,
       "\"Zellenzahl\": 13 liegt außerhalb der Grenzen 0 bis 12."},
      {"a discharge current below 50", true, &TQXAkkumatikFields::EntladeStrom, 10,
       "\"Entladestrom (mA)\": 10 liegt außerhalb der Grenzen 50 bis 5000."},
      {"a capacity beyond 16 bits", true, &TQXAkkumatikFields::Kapazitaet, 70000,
       "\"Kapazität (mAh)\": 70000 liegt außerhalb der Grenzen 0 bis 65535."},
      {"an emptied charge current", true, &TQXAkkumatikFields::LadeStrom, TQXAkkumatikRemote::kEmptyNumber,
       "\"Ladestrom (mA)\": \"\" liegt außerhalb der Grenzen 50 bis 9950."},
      // A list that shows no entry.
      {"a battery type beyond its list", true, &TQXAkkumatikFields::AkkuTyp, 8, "\"Akkutyp\" hat keinen Eintrag 8."},
      {"a current mode beyond its list", true, &TQXAkkumatikFields::Stromwahl, 5, "\"Stromwahl\" hat keinen Eintrag 5."},
      {"a stop method beyond its list", true, &TQXAkkumatikFields::ChargeStopMode, 7,
       "\"Abschaltung\" hat keinen Eintrag 7."},
  };
  std::vector<Bytes> sent;
  g.peer.script = [&](const Bytes& w) {
    sent.push_back(w);
    return TFakeSerialPeer::Answers{{"A122 ", 20}};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.UserSetKanal(c.kanal1);
    const TQXAkkumatikFields before = r.Fields;
    r.Fields.*c.field = c.value;
    for (auto click : {&TQXAkkumatikRemote::Senden, &TQXAkkumatikRemote::StartClicked}) {
      const std::string told = (r.*click)();
      EXPECT_NE(told.find(c.named), std::string::npos) << told;
      EXPECT_NE(told.find("Es wurde nichts gesendet."), std::string::npos) << told;
      host.Advance(500);
      EXPECT_EQ(sent, std::vector<Bytes>());
    }
    r.Fields = before;
  }
  // Within the limits it goes out.
  EXPECT_EQ(r.Senden(), "");
  host.Advance(500);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], AkkumatikFrame('1', AkkuParamsToStr(r.Params())));
}

TEST_F(AkkumatikRemoteTest, AFailedCommandHoldsTheStatusLineFiveSeconds) {
  RemoteRig g(host);
  TQXAkkumatikRemote& r = *g.remote;
  g.Driver().ReadSWVersion();
  host.Advance(50);
  r.FB_ShowSuccess("Start Kanal1", false);
  EXPECT_EQ(r.StatusLabel, "Start Kanal1: Fehler!");
  r.FB_ShowStatus(0, "OK", "Laden,Konstantstrom");
  EXPECT_EQ(r.StatusLabel, "Start Kanal1: Fehler!");
  host.Advance(5000);
  r.FB_ShowStatus(0, "FEHLER AKKU ZU HEISS", "Laden,Konstantstrom");
  EXPECT_EQ(r.StatusLabel, "Laden,Konstantstrom - FEHLER AKKU ZU HEISS");
  EXPECT_EQ(r.StatusCaption, " Status K1 ");
  // The other channel's status is not shown.
  r.FB_ShowStatus(1, "OK", "Entladen");
  EXPECT_EQ(r.StatusLabel, "Laden,Konstantstrom - FEHLER AKKU ZU HEISS");

  r.FB_ShowSuccess("Stop Kanal1", true);
  EXPECT_EQ(r.StatusLabel, "Stop Kanal1: OK");
  r.FB_ShowStatus(0, "OK", "Stop");  // a success is replaced by the next status at once
  EXPECT_EQ(r.StatusLabel, "Stop");

  // Firmware 121: no remote control.
  g.peer.script = [](const Bytes&) { return TFakeSerialPeer::Answers{{"A121 ", 20}}; };
  g.Driver().ClearSWVersion();
  g.Driver().ReadSWVersion();
  host.Advance(50);
  EXPECT_FALSE(r.StartEnabled);
  EXPECT_EQ(r.StatusLabel, "Fernbedienung nicht möglich! (Keine Antwort empfangen)");
}

}  // namespace
