/*
 * Drives the global settings dialog through its controls and click handlers and checks what
 * arrives behind it: the settings model, an INI store, web server hooks, signals and, in the later
 * tests, a whole program window. The path under test is load into the model, show() to fill the
 * controls, edit, then ButtonOKClick() to apply or ButtonCancelClick() and reject() to drop. The
 * first group builds the dialog on its own around a local model; the second takes it from the
 * program, so that its announcements pass through the real wiring. Several tests reuse one dialog
 * and depend on show() filling the controls again.
 */
#include "GlobalSettings_Form.h"
#include "GeraetPort_Form.h"

#include "HostServices.h"
#include "platform/LiveWidgets.h"
#include "ProgramWindowFixture.h"
#include "ObjektWizard.h"
#include "QXObjekte.h"
#include "QXTranslator.h"
#include "RecordingFiles.h"
#include "WindowShot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as written, so a search that includes "\n" is exact. A file that
// cannot be opened reads as an empty string, and the callers' find() then reports npos.
std::string ReadFileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes the place of the main window and the web server. The lambdas from Host() capture this, so
// the object must stay where it is and outlive the dialog that holds them. Declaring it before the
// dialog ensures that, as locals are destroyed in reverse order.
struct FakeHooks {
  bool portOpen = false;
  bool running = false;
  int starts = 0, stops = 0, redraws = 0;
  std::string ip;
  int port = 0;
  TGlobalSettings::THost Host() {
    TGlobalSettings::THost h;
    h.MainPortOpen = [this] { return portOpen; };
    h.WebServerRunning = [this] { return running; };
    // Stop and start keep the running flag in step with the calls, so WebServerRunning gives a
    // matching answer if the dialog asks in between.
    h.StopWebServer = [this] {
      ++stops;
      running = false;
    };
    h.StartWebServer = [this](const std::string& boundIp, int boundPort) {
      ++starts;
      running = true;
      ip = boundIp;
      port = boundPort;
    };
    h.Redraw = [this] { ++redraws; };
    return h;
  }
};

// host_ is installed as the current host around each test, so a message the dialog raises ends up
// in host_.shown, where a test can count it and read its caption.
class GlobalSettingsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs and neighbouring tests out of each
    // other's settings file.
    dir_ = fs::temp_directory_path() / ("qx_globset_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    ini_ = std::make_unique<TOmniXML_INI>((dir_ / "Settings.xml").string(), "Quorvix_Settings");
    SetHost(&host_);
  }
  void TearDown() override {
    SetHost(nullptr);
    // With an error_code, a folder that cannot be removed does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  std::unique_ptr<TOmniXML_INI> ini_;
  TQXState state_;
  TFakeHost host_;
};

}  // namespace

TEST_F(GlobalSettingsFormTest, DefaultsShowAndPagesFollowTheList) {
  ProgramSettings m;
  m.Einstellungen_Laden(*ini_, state_);  // no keys
  TGlobalSettings d(m);
  d.show();
  EXPECT_FALSE(d.AutoSave_Use->isChecked());
  EXPECT_EQ(d.AutoSave_Minutes->value(), 15);
  EXPECT_TRUE(d.Autosave_BackupFile->isChecked());
  EXPECT_TRUE(d.SepSemikolon->isChecked());
  EXPECT_EQ(d.Messpausenersatz_Wert->value(), 1);
  EXPECT_TRUE(d.AlphaBlendOnOff->isChecked());
  EXPECT_EQ(d.AlphaBlendValue->value(), 2);
  for (QCheckBox* c : {d.CheckBox_GrafikExport_Datum, d.CheckBox_GrafikExport_Uhrzeit, d.CheckBox_GrafikExport_Dateiname,
                       d.CheckBox_GrafikExport_FullPath})
    EXPECT_TRUE(c->isChecked());
  EXPECT_FALSE(d.WebserverActive->isChecked());
  // No address stored: the box and the link show the one the server binds.
  EXPECT_EQ(d.WebserverIP->currentText(), "127.0.0.1");
  EXPECT_EQ(d.WebserverPort->value(), 8099);
  EXPECT_EQ(d.CallWebside->text(), "http://127.0.0.1:8099");
  // The address list: this machine's IPv4 addresses and the loopback address last.
  QStringList ips;
  for (int i = 0; i < d.WebserverIP->count(); ++i) ips << d.WebserverIP->itemText(i);
  ASSERT_FALSE(ips.isEmpty());
  EXPECT_EQ(ips.back(), "127.0.0.1");
  EXPECT_EQ(ips.count("127.0.0.1"), 1);
  for (const QString& ip : ips) {
    in_addr a{};
    // inet_pton returns 1 for a valid dotted IPv4 text and 0 otherwise, so a host name or an IPv6
    // address in the list would fail here.
    EXPECT_EQ(::inet_pton(AF_INET, ip.toStdString().c_str(), &a), 1) << ip.toStdString();
  }

  EXPECT_EQ(d.ListBox1->count(), 9);  // the resistor page has no entry
  // No page name is cut: the list is wide enough for the longest.
  EXPECT_GE(d.ListBox1->viewport()->width(), d.ListBox1->sizeHintForColumn(0));
  EXPECT_EQ(d.ListBox1->horizontalScrollBar()->maximum(), 0);
  // One page more than the list has entries. Row 7 below still gives page 7, so rows and pages
  // must share their index up to there, with no offset for the page that has no entry.
  EXPECT_EQ(d.SettingsTab->count(), 10);
  EXPECT_EQ(d.HeadLabel->text(), "Allgemeine Programmeinstellungen");
  d.ListBox1->setCurrentRow(7);
  EXPECT_EQ(d.SettingsTab->currentIndex(), 7);
  EXPECT_EQ(d.HeadLabel->text(), "Webserver (Experimentell !!)");
  d.reject();
}

TEST_F(GlobalSettingsFormTest, OkWritesModelAndFileCancelChangesNothing) {
  // Values seeded before loading. "|" has no button of its own and must come back as the special
  // separator; the resistor values belong to the page without list entry and are looked up again
  // at the end.
  ini_->WriteString("Tabellen Einstellungen", "Separator", "|");
  ini_->WriteBool("externer Widerstand", "Entladewiderstand beruecksichtigen", true);
  ini_->WriteString("externer Widerstand", "Entladewiderstand MilliOhm", "470");
  ProgramSettings m;
  m.Einstellungen_Laden(*ini_, state_);
  FakeHooks hooks;
  TGlobalSettings d(m, hooks.Host());
  // OK saves through this pointer. The checks below read the same object back, not the file on
  // disk.
  d.Ini = ini_.get();

  d.show();
  EXPECT_TRUE(d.SepSpeziell->isChecked());
  EXPECT_EQ(d.SpezialSeparator->text(), "|");
  // Edits discarded by "Abbrechen".
  d.AutoSave_Use->setChecked(true);
  d.SepKomma->setChecked(true);
  d.WebserverActive->setChecked(true);
  const ProgramSettings before = m;
  d.ButtonCancelClick();
  EXPECT_EQ(m.AutoSave_Use, before.AutoSave_Use);
  EXPECT_EQ(m.CSVSeparator, "|");
  EXPECT_FALSE(m.WebserverActive);
  EXPECT_FALSE(d.AutoSave_Use->isChecked());  // controls restored
  // The web server box was ticked before the cancel, so a start here would mean that edits take
  // effect without OK.
  EXPECT_EQ(hooks.starts, 0);
  // The fallback is false, so this holds both when the key is missing and when it is stored as
  // false.
  EXPECT_FALSE(ini_->ReadBool("AutoSave", "AutoSave verwenden", false));

  // Edits kept by "OK".
  d.show();
  d.AutoSave_Use->setChecked(true);
  d.AutoSave_Minutes->setValue(30);
  // The model still holds "|" as special separator. The newly chosen button has to win, which
  // turns "|" into "*" in model and store.
  d.SepStern->setChecked(true);
  d.PfadLogDateien->setText("/daten/logs");
  d.Checkbox_MesspausenAusblendung->setChecked(true);
  d.Messpausenersatz_Wert->setValue(4);
  d.ObjektVerwLoeschen->setChecked(true);
  d.WebserverActive->setChecked(true);
  d.WebserverIP->setCurrentText("127.0.0.1");
  d.WebserverPort->setValue(8080);
  d.ButtonOKClick();
  EXPECT_TRUE(m.AutoSave_Use);
  EXPECT_EQ(m.AutoSave_Minutes, 30);
  EXPECT_EQ(m.CSVSeparator, "*");
  EXPECT_EQ(m.PfadLogDateien, "/daten/logs/");  // ApplySettings adds the separator
  EXPECT_TRUE(m.ObjektVerwLoeschen);
  EXPECT_FALSE(m.ObjektVerwUmbenennen);
  // Active flag and port changed in the same OK, yet the server is started once, with the final
  // address and port.
  EXPECT_EQ(hooks.starts, 1);
  EXPECT_EQ(hooks.ip, "127.0.0.1");
  EXPECT_EQ(hooks.port, 8080);
  EXPECT_EQ(d.CallWebside->text(), "http://127.0.0.1:8080");
  // The fallbacks "", 0 and false in these reads differ from the expected values, so a key that
  // was not written fails instead of passing by default.
  EXPECT_EQ(ini_->ReadString("Tabellen Einstellungen", "Separator", ""), "*");
  EXPECT_EQ(ini_->ReadInteger("AutoSave", "Minuten", 0), 30);
  EXPECT_EQ(ini_->ReadString("Programmeinstellungen", "Pfad für Logdateien", ""), "/daten/logs/");
  EXPECT_TRUE(ini_->ReadBool("GrafikEinstellungen", "Messpausenausblendung", false));
  // The page without list entry survives unchanged.
  EXPECT_TRUE(ini_->ReadBool("externer Widerstand", "Entladewiderstand beruecksichtigen", false));
  EXPECT_EQ(ini_->ReadString("externer Widerstand", "Entladewiderstand MilliOhm", ""), "470");
}

TEST_F(GlobalSettingsFormTest, SpecialSeparatorAndObjectGroups) {
  ProgramSettings m;
  m.Einstellungen_Laden(*ini_, state_);
  TGlobalSettings d(m);
  d.show();
  d.SepSpeziell->setChecked(true);
  // Two characters, because the special separator is a text and must not be cut to its first
  // character.
  d.SpezialSeparator->setText("||");
  d.ObjektVerwVerwenden->setChecked(true);
  // isHidden() reads the group's own state. isVisible() would also be false while another page is
  // in front, whatever the box says.
  EXPECT_FALSE(d.ObjektPfadGroup->isHidden());
  d.ButtonOKClick();
  EXPECT_EQ(m.CSVSeparator, "||");
  EXPECT_TRUE(m.SepSpeziell);
  d.show();
  EXPECT_TRUE(d.SepSpeziell->isChecked());
  EXPECT_EQ(d.SpezialSeparator->text(), "||");
  d.ObjektVerwVerwenden->setChecked(false);
  EXPECT_TRUE(d.ObjektPfadGroup->isHidden());
  d.reject();
}

// "*.QXR und *.QXO registrieren" names the file types and Quorvix in the language in use.
TEST_F(GlobalSettingsFormTest, FileTypesAreRegisteredInTheLanguageInUse) {
  // The environment belongs to the whole process, so the old values are put back at the end. had
  // tells an unset variable from one set to an empty text: the first needs unsetenv, the second
  // setenv.
  struct TEnv {
    const char* name;
    std::string old;
    bool had;
  } env[] = {{"XDG_DATA_HOME", {}, false}, {"XDG_CONFIG_HOME", {}, false}};
  // Points both variables into the test's folder, for instance XDG_DATA_HOME to
  // dir_/XDG_DATA_HOME, so that registering leaves the desktop entries of the user running the
  // tests alone.
  for (auto& e : env) {
    if (const char* v = std::getenv(e.name)) e.old = v, e.had = true;
    ::setenv(e.name, (dir_ / e.name).c_str(), 1);
  }
  // Language 2 expects the English name, 1 the German one. Both rounds write the same files, so
  // the second also shows that existing entries are replaced. Ending with 1 leaves German in use,
  // the language of the texts other tests expect.
  for (int lang : {2, 1}) {
    ASSERT_EQ(SetProgramLanguage(QX_LANGUAGE_DIR, lang), lang);
    ProgramSettings m;
    TGlobalSettings d(m);
    d.ProgramPath = "/opt/quorvix/quorvix";
    d.QXRDateiendungRegistrieren->setChecked(true);
    // setChecked() emits no clicked signal, so the handler is called by hand with the box already
    // in the state a click would leave.
    d.QXRDateiendungRegistrierenClick();
    EXPECT_TRUE(d.QXRDateiendungRegistrieren->isChecked());
    const std::string name = lang == 2 ? "Quorvix - data visualisation for model builders"
                                       : "Quorvix - Datenvisualisierung für Modellbauer";
    for (const char* file : {"applications/quorvix-datei.desktop", "applications/quorvix-objekt.desktop"})
      EXPECT_NE(ReadFileText(dir_ / "XDG_DATA_HOME" / file).find("Name=" + name + "\n"), std::string::npos) << file;
    // The closing tag is left out of the search, so text may follow the name in the comment
    // element.
    EXPECT_NE(ReadFileText(dir_ / "XDG_DATA_HOME/mime/packages/quorvix-qxr.xml").find("<comment>" + name), std::string::npos);
  }
  for (const auto& e : env) {
    if (e.had) ::setenv(e.name, e.old.c_str(), 1);
    else ::unsetenv(e.name);
  }
  // Registering in either language must raise no message.
  EXPECT_TRUE(host_.shown.empty());
}

TEST_F(GlobalSettingsFormTest, PassthroughRefusedWhileMainPortOpen) {
  ProgramSettings m;
  FakeHooks hooks;
  hooks.portOpen = true;
  TGlobalSettings d(m, hooks.Host());
  d.show();
  d.PassthroughActive->setChecked(true);
  d.PassthroughActiveClick();
  EXPECT_FALSE(d.PassthroughActive->isChecked());
  // ASSERT rather than EXPECT: with an empty list the next line would read past its end.
  ASSERT_EQ(host_.shown.size(), 1u);
  EXPECT_EQ(host_.shown[0].caption, "Quorvix Main Port active!");
  d.reject();
  EXPECT_FALSE(m.PassthroughActive);
}

// The pass-through port list holds the system's ports once the dialog has been shown (the start
// makes the dialog without asking the system); showing it again adds no second copy and keeps
// the choice.
TEST_F(GlobalSettingsFormTest, PassthroughListsTheSystemPortsWhenShown) {
  ProgramSettings m;
  TGlobalSettings d(m);
  EXPECT_EQ(d.PassthroughPortselect->count(), 0);
  QStringList system;
  // Asked of the system by the test itself, so the comparison fits the machine it runs on. Without
  // any port both lists are empty and the rounds still check that nothing is invented.
  for (const auto& p : EnumerateSystemSerialPorts()) system << QString::fromStdString(p.Name);
  for (int round = 0; round < 2; ++round) {
    d.show();
    QStringList listed;
    for (int i = 0; i < d.PassthroughPortselect->count(); ++i) listed << d.PassthroughPortselect->itemText(i);
    EXPECT_EQ(listed, system) << "round " << round;
    // The last entry is chosen because a refill that falls back to the first one then shows up,
    // given two or more ports. The reject() that follows must not undo the choice.
    if (round == 0 && !system.isEmpty()) d.PassthroughPortselect->setCurrentIndex(static_cast<int>(system.size()) - 1);
    d.reject();
  }
  if (!system.isEmpty()) {
    EXPECT_EQ(d.PassthroughPortselect->currentText(), system.back());
  }
}

// "OK" announces the settings once the model holds them; the object management box announces
// its state at once. The dialog itself knows nothing of the main window.
TEST_F(GlobalSettingsFormTest, OkAnnouncesTheAppliedSettings) {
  ProgramSettings m;
  m.Einstellungen_Laden(*ini_, state_);
  TGlobalSettings d(m);
  std::vector<int> minutesSeen;
  // The slot reads the model at the moment of the signal. Seeing 45 and not the default 15
  // therefore proves that the model was written before the announcement.
  QObject::connect(&d, &TGlobalSettings::SettingsChanged, [&] { minutesSeen.push_back(m.AutoSave_Minutes); });
  std::vector<bool> objectsSeen;
  QObject::connect(&d, &TGlobalSettings::ObjektVerwendungChanged, [&](bool on) { objectsSeen.push_back(on); });
  d.show();  // showing fills the controls and announces the stored state of the box
  EXPECT_EQ(objectsSeen, std::vector<bool>{false});
  // Drops the entry made by show(), so that the next check sees just the two toggles.
  objectsSeen.clear();
  d.AutoSave_Minutes->setValue(45);
  d.ObjektVerwVerwenden->setChecked(true);
  d.ObjektVerwVerwenden->setChecked(false);
  EXPECT_EQ(objectsSeen, (std::vector<bool>{true, false}));
  // The edit of the minutes has to stay silent until OK, unlike the object management box.
  EXPECT_TRUE(minutesSeen.empty());
  // Every page, to look at when asked for.
  for (int row = 0; row < d.ListBox1->count(); ++row) {
    d.ListBox1->setCurrentRow(row);
    SaveWindowShot(&d, ("global_settings_page" + std::to_string(row)).c_str());
  }
  d.ButtonOKClick();
  // A single entry also proves that one OK announces once.
  EXPECT_EQ(minutesSeen, std::vector<int>{45});
  // "Abbrechen" announces nothing.
  d.show();
  d.ButtonCancelClick();
  EXPECT_EQ(minutesSeen.size(), 1u);

  // The object wizard's pages, to look at when asked for.
  if (!qgetenv("QX_SCREENSHOT_DIR").isEmpty()) {
    TObjektWizardForm w;
    w.show();
    for (int i = 0; i < w.Pages->count(); ++i) {
      w.Pages->setCurrentIndex(i);
      SaveWindowShot(&w, ("objekt_wizard_page" + std::to_string(i)).c_str());
    }
  }
}

namespace {
// app, form and Session() in the tests below come from the base fixture, which runs the dialog
// inside the program instead of alone.
class GlobalSettingsWiringTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_globset_wiring"; }
};
}  // namespace

// The program hands the announcement on: the big digits keep their size and take the chosen
// face, the floating panel takes its font, and the object page follows the box.
TEST_F(GlobalSettingsWiringTest, TheWindowFollowsTheDialogsAnnouncements) {
  // The dialog has to be created first; the getter on the next line is checked for null before
  // use.
  app->SettingsDialogs().CreateGlobalSettings();
  TGlobalSettings* dlg = app->SettingsDialogs().GlobalSettingsDialog();
  ASSERT_NE(dlg, nullptr);
  std::vector<int> sizes;
  for (auto* lcd : form->Live().Digits) {
    ASSERT_NE(lcd, nullptr);
    // pointSize() is -1 for a font whose size was set in pixels. For such a digit 30 is the size
    // expected after OK.
    sizes.push_back(lcd->font().pointSize() > 0 ? lcd->font().pointSize() : 30);
  }
  // The fonts are put straight into the session's settings, and OK has to carry them to the
  // window. The 20 given for the digits must be ignored, while the 11 of the floating panel must
  // be taken over. The first flag is bold, the second italic.
  Session().Settings().FontDialogBigLetters = {"Courier", true, false, false, 20, 0};
  Session().Settings().FontDialogFloatPanel = {"Courier", false, true, false, 11, 0};
  dlg->show();
  dlg->ObjektVerwVerwenden->setChecked(true);
  // Checked before OK: the menu follows the box at once. The same check at the end shows that
  // applying does not take it back.
  EXPECT_TRUE(form->Objekte->MenuObjekt->menuAction()->isVisible());
  dlg->ButtonOKClick();
  for (size_t i = 0; i < form->Live().Digits.size(); ++i) {
    const QFont f = form->Live().Digits[i]->font();
    EXPECT_EQ(f.family(), "Courier") << i;
    EXPECT_TRUE(f.bold()) << i;
    EXPECT_EQ(f.pointSize(), sizes[i]) << i;
  }
  ASSERT_NE(form->FloatPanel, nullptr);
  EXPECT_TRUE(form->FloatPanel->font().italic());
  EXPECT_EQ(form->FloatPanel->font().pointSize(), 11);
  EXPECT_TRUE(Session().Settings().ObjektVerwVerwenden);
  EXPECT_TRUE(form->Objekte->MenuObjekt->menuAction()->isVisible());
}

// The measuring-pause options the dialog applies reach the state the drivers read, and the
// window's menu entry shows them.
TEST_F(GlobalSettingsWiringTest, AppliedMeasuringPauseOptionsReachTheSessionState) {
  app->SettingsDialogs().CreateGlobalSettings();
  TGlobalSettings* dlg = app->SettingsDialogs().GlobalSettingsDialog();
  ASSERT_NE(dlg, nullptr);
  // Switching on and then off again catches a value that is only ever set. Both counts differ from
  // the default of 1, so a setting that never arrives is noticed as well.
  for (const auto& [on, count] : {std::pair{true, 4}, {false, 2}}) {
    dlg->show();
    dlg->Checkbox_MesspausenAusblendung->setChecked(on);
    dlg->Messpausenersatz_Wert->setValue(count);
    dlg->ButtonOKClick();
    EXPECT_EQ(Session().State().Checkbox_MesspausenAusblendung, on);
    EXPECT_EQ(Session().State().Messpausenersatz_Wert, count);
    EXPECT_EQ(form->GrafikMesspausenAusblendung->isChecked(), on);
  }
}

namespace {
// Timers that start their countdown anew when their interval is set while they run, as the
// program's timers do.
struct TRestartingTimersHost : TWindowFakeHost {
  class TTimer : public ITimer {
   public:
    explicit TTimer(std::unique_ptr<ITimer> t) : t_(std::move(t)) {}
    // Switching off and on around the change makes the countdown begin again, and a stopped timer
    // stays stopped. Setting 5 min again on a timer 3 min into its 5 would move the save from 2
    // min ahead to 5 min ahead, which is what the test below must be able to detect.
    void SetInterval(int ms) override {
      const bool running = t_->Enabled();
      t_->SetEnabled(false);
      t_->SetInterval(ms);
      t_->SetEnabled(running);
    }
    int Interval() const override { return t_->Interval(); }
    void SetEnabled(bool on) override { t_->SetEnabled(on); }
    bool Enabled() const override { return t_->Enabled(); }
    void SetOnTimer(std::function<void()> f) override { t_->SetOnTimer(std::move(f)); }

   private:
    std::unique_ptr<ITimer> t_;
  };
  // The inner timer still comes from the fake host, so clock.Advance() drives it. The qualified
  // call is needed, as a plain CreateTimer() would call itself.
  std::unique_ptr<ITimer> CreateTimer() override { return std::make_unique<TTimer>(TWindowFakeHost::CreateTimer()); }
};

class GlobalSettingsAutoSaveTest : public GlobalSettingsWiringTest {
 protected:
  TFakeHost& ProgramHost() override { return clock; }
  void TearDown() override {
    // Recording leaves the first stream modified. The flag is cleared before the base class takes
    // the program down.
    if (Session().Stream(0)) Session().Stream(0)->Info.SetModified(false);
    GlobalSettingsWiringTest::TearDown();
  }
  TRestartingTimersHost clock;
};
}  // namespace

// "OK" restarts the AutoSave countdown only when the interval itself changed: with AutoSave at
// 5 min, an OK 3 min after recording began keeps the save 2 min later, also when another setting
// changed; a new interval counts from the OK.
TEST_F(GlobalSettingsAutoSaveTest, OkKeepsTheNextAutoSaveUnlessTheIntervalChanged) {
  // With 3 of 5 minutes gone, 5 - 3 = 2 remain after the OK in the first two cases. In the third
  // the 10 minutes count from the OK, whatever had passed before.
  const struct {
    const char* what;
    int minutes;    // the interval set in the dialog
    bool backup;    // "Backup Datei anlegen"
    int dueAfterOk; // minutes from the OK to the next AutoSave
  } cases[] = {
      {"nothing changed", 5, true, 2},
      {"another setting changed", 5, false, 2},
      {"the interval changed", 10, true, 10},
  };
  form->FormActivate();
  ASSERT_TRUE(Session().State().InitialisierungBeendet);
  app->SettingsDialogs().CreateGlobalSettings();
  TGlobalSettings* dlg = app->SettingsDialogs().GlobalSettingsDialog();
  ASSERT_NE(dlg, nullptr);
  const std::string temp = AutoSaveTempFile(root.string(), 1);
  constexpr int kMinute = 60000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A file left by the round before would satisfy the final check without any save.
    fs::remove(temp);
    // Set anew in each round, because the OK of the previous one has changed them: the second case
    // leaves the backup off, the third leaves 10 minutes.
    Session().Settings().AutoSave_Use = true;
    Session().Settings().AutoSave_Minutes = 5;
    Session().Settings().Autosave_BackupFile = true;
    app->Files().ApplyAutoSaveSettings();
    // A telegram recorded starts the countdown.
    Session().Stream(0)->RecordEnabled = 1;
    // The length is taken from the current device, so the telegram has the size its settings call
    // for.
    const Bytes t(static_cast<size_t>(Session().Device()->ClusterSize + Session().Device()->ClusterErweiterung), 'A');
    app->Receiver().ImportActive = true;
    app->Receiver().DatenempfangAuswertung(t, 3);
    app->Receiver().ImportActive = false;
    ASSERT_TRUE(app->Files().Timer_AutoSpeichern().Enabled());
    clock.Advance(3 * kMinute);
    dlg->show();
    dlg->AutoSave_Minutes->setValue(c.minutes);
    dlg->Autosave_BackupFile->setChecked(c.backup);
    dlg->ButtonOKClick();
    // Stops 1 ms short of the due time, 119999 ms for 2 minutes. The single millisecond added
    // later then pins the save to the exact moment.
    clock.Advance(c.dueAfterOk * kMinute - 1);
    // Waits for a save in progress before looking for the file, so that a missing file really
    // means none was started.
    app->Files().WaitAutoSave();
    EXPECT_FALSE(fs::exists(temp));
    clock.Advance(1);
    app->Files().WaitAutoSave();
    EXPECT_TRUE(fs::exists(temp));
    // The timer is off after the save, so the next round's telegram has to start a new countdown.
    EXPECT_FALSE(app->Files().Timer_AutoSpeichern().Enabled());
  }
}
