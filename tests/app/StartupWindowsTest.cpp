// Splash window, first-start wizard and the program body with its forms (offscreen).
#include "ChannelLogic.h"
#include "DevicePortLogic.h"
#include "FirstStartWizard.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "OmniXML_INI.h"
#include "ProgramWindow.h"
#include "PtyPair.h"
#include "QXMain.h"
#include "RecordingFiles.h"
#include "QxVersion.h"
#include "SplashScreen.h"
#include "Startup.h"
#include "TranslationCheck.h"
#include "WindowShot.h"

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Runs the splash window, the first-start wizard and the program body against a temporary folder,
// with a recording host in place of real message boxes. Tests drive the windows through their own
// buttons and slots, calling the timer slot directly instead of waiting, and then check the
// widgets, the recorded messages and the files written. The splash window is shared through the
// global SplashScreenForm, which clears itself when the window dies, so the fixture can delete
// whatever a test leaves behind. The wizard gets its ports, device files and folder choice through
// TWizardSources, so a test decides what it finds.
void PutFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Objects released with deleteLater stay alive until an event loop handles them. The tests run
// none at this point, so the pending deletions are delivered by hand.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Gives each test an empty folder, a fresh fake host and its own XDG_DATA_HOME. The host and the
// environment variable are process-wide, so TearDown has to put both back.
struct StartupWindows : ::testing::Test {
  fs::path base;
  TFakeHost host;
  std::optional<std::string> oldXdg;
  void SetUp() override {
    static int n = 0;
    // The process id keeps parallel test runs apart, the static counter keeps the tests of one run
    // apart.
    base = fs::temp_directory_path() / ("qx_startwin_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    fs::remove_all(base);
    fs::create_directories(base);
    SetHost(&host);
    // An unset variable leaves oldXdg empty, which TearDown tells apart from a variable set to an
    // empty text.
    if (const char* v = ::getenv("XDG_DATA_HOME")) oldXdg = v;
    ::setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
  }
  void TearDown() override {
    // The pointer is null if the test already deleted the window, and deleting null does nothing.
    // This and the pending deletions come before SetHost(nullptr), so the windows go while the
    // host is still installed.
    delete SplashScreenForm.data();
    FlushDeletes();
    SetHost(nullptr);
    if (oldXdg) ::setenv("XDG_DATA_HOME", oldXdg->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    // With an error code, remove_all reports a failure there instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(base, ec);
  }
};

TEST(SplashMemory, RoundsUpToKibAndMib) {
  // 50 << 20 is 52428800 bytes: divided by 1024 that is 51200 kB, and again 50 MB, both exact. One
  // byte more starts a new unit in both, so the text says 51201 kB and 51 MB.
  EXPECT_EQ(TSplashScreenForm::MemoryUsageText(50ll << 20), "Speicherbelastung: 51200 kB (50 MB)");
  EXPECT_EQ(TSplashScreenForm::MemoryUsageText((50ll << 20) + 1), "Speicherbelastung: 51201 kB (51 MB)");
  EXPECT_GT(TSplashScreenForm::WorkingSetBytes(), 0);
}

TEST_F(StartupWindows, SplashStaysUntilTimerAndAllowCloseWhicheverIsLater) {
  // The window needs both the timer's end and the permission to close. Each pass lets the other
  // one come last, and only the last one may hide it.
  for (bool allowFirst : {true, false}) {
    SplashScreenForm = new TSplashScreenForm(base.string());
    TSplashScreenForm* s = SplashScreenForm;
    s->ShowSplashScreen(false);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->size(), QSize(612, 412));
    EXPECT_FALSE(s->SchliessenButton->isVisible());
    EXPECT_TRUE(s->Labels[12]->isVisible());
    // Only the interval is checked; the test calls SplashTimerTimer itself, so it does not spend
    // the 3 seconds.
    EXPECT_EQ(s->SplashTimer->interval(), 3000);
    EXPECT_TRUE(s->TimerRunning());
    s->SetState("State: Quorvix gets active ...");
    EXPECT_EQ(s->Labels[12]->text(), "State: Quorvix gets active ...");
    EXPECT_EQ(s->Labels[13]->text(), "State: Quorvix gets active ...");
    EXPECT_TRUE(s->Labels[11]->text().startsWith("Speicherbelastung: "));

    if (allowFirst) {
      s->AllowClose(true);
      EXPECT_TRUE(s->isVisible()) << "the 3 seconds are not over";
      s->SplashTimerTimer();
    } else {
      // The tick stops the timer but leaves the window open, so the later AllowClose has to do the
      // closing itself.
      s->SplashTimerTimer();
      EXPECT_TRUE(s->isVisible()) << "not yet allowed";
      EXPECT_FALSE(s->TimerRunning());
      s->AllowClose(true);
    }
    EXPECT_FALSE(s->isVisible());
    FlushDeletes();
    // Even after the pending deletions are delivered the pointer still holds the window: closing
    // the splash only hides it. The test therefore deletes it before the next pass creates
    // another.
    EXPECT_EQ(SplashScreenForm.data(), s) << "hidden, kept for the information box";
    delete s;
  }
}

TEST_F(StartupWindows, TitleSplashAndFilesShowTheOneVersionOfTheBuild) {
  // QX_VERSION carries no "V"; the title, the splash and the recording files add it.
  const std::string version = std::string("V") + QX_VERSION;
  EXPECT_EQ(TMainWindowConfig().VersionText, version);
  EXPECT_EQ(CaptionText(TMainWindowConfig().VersionText, "", false, false), "Quorvix - " + version);
  EXPECT_EQ(std::string(kRecordingProgramVersion), version);
  SplashScreenForm = new TSplashScreenForm(base.string());
  SplashScreenForm->ShowSplashScreen(false);
  EXPECT_EQ(SplashScreenForm->Labels[2]->text().toStdString(), "Build : " + version);
  // rfind with start position 0 succeeds only at the very beginning, so this is a prefix test:
  // GetExeVersion may append more after the version, but has no "V" before it.
  EXPECT_EQ(GetExeVersion().rfind(QX_VERSION, 0), 0u);
}

TEST_F(StartupWindows, MissingPictureIsReportedAndInfoBoxClosesOnlyByButton) {
  SplashScreenForm = new TSplashScreenForm(base.string());
  SplashScreenForm->ShowSplashScreen(false);
  // The fixture's folder is empty, so the picture cannot be loaded. That costs one message, and
  // the window carries on.
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].caption, "Exception");
  EXPECT_EQ(host.shown[0].kind, TMsgKind::Error);
  EXPECT_NE(host.shown[0].text.find(", error raised in ShowSplashScreen: "), std::string::npos);
  // Both closing conditions are met here, so the window is hidden but still alive for the next
  // step.
  SplashScreenForm->SplashTimerTimer();
  SplashScreenForm->AllowClose(true);

  // The information box reuses the hidden window.
  TSplashScreenForm* s = SplashScreenForm;
  // The argument true selects the information box: the close button appears and the two state
  // labels disappear.
  s->ShowSplashScreen(true);
  EXPECT_TRUE(s->isVisible());
  EXPECT_TRUE(s->SchliessenButton->isVisible());
  EXPECT_FALSE(s->Labels[12]->isVisible());
  EXPECT_FALSE(s->Labels[13]->isVisible());
  bool released = false;
  QObject::connect(s, &TSplashScreenForm::InfoBoxClosed, [&] { released = true; });
  s->SchliessenButton->click();
  // The signal arrives during the click itself, while the window is deleted later. That is why the
  // pointer is checked only after FlushDeletes.
  EXPECT_TRUE(released);
  FlushDeletes();
  EXPECT_TRUE(SplashScreenForm.isNull());

  // A fresh information box never closes by its timer.
  SplashScreenForm = new TSplashScreenForm(base.string());
  SplashScreenForm->ShowSplashScreen(true);
  // In the information box the tick must have no effect, even on a window that was never a splash.
  SplashScreenForm->SplashTimerTimer();
  EXPECT_TRUE(SplashScreenForm->isVisible());
}

// Canned answers for the wizard, plus a record of the folders it asked to list. The ListINIFiles
// callback keeps a pointer to this object, so it must outlive the wizard that uses it.
struct WizardRun {
  std::vector<std::string> listedFolders;
  TWizardSources Sources() {
    TWizardSources s;
    s.ListINIFiles = [this](const std::string& folder) {
      listedFolders.push_back(folder);
      return TStringList{"Akku.ini", "Telemask\\Logger.ini"};
    };
    s.SerialPortEntries = [] { return TStringList{"/dev/ttyUSB0  -  FT232R  -  FTDI"}; };
    s.ChooseFolder = [](const std::string&) { return std::string("/data/Logs"); };
    return s;
  }
};

TEST_F(StartupWindows, WizardNavigatesAndWritesItsAnswers) {
  // Akku names a vendor and Logger does not, so the device page has to deal with both cases.
  PutFile(base / "Geraete/Akku.ini", "[Gerät]\r\nHersteller=Acme\r\n");
  PutFile(base / "Geraete/Telemask/Logger.ini", "[Gerät]\r\n");
  PutFile(base / "DevicePort.ini", "");
  WizardRun run;
  TStartWizard_Form w(run.Sources());
  w.WizardUserRoot = base.string();
  w.WizardDeviceDir = (base / "Geraete").string();
  EXPECT_EQ(w.windowTitle(), "Quorvix Wizard");
  EXPECT_EQ(w.PageIndex(), 0);
  EXPECT_FALSE(w.Button_Back->isEnabled());
  // The wizard is never shown in this test, and isVisible would be false for every child of an
  // unshown window. isHidden tells whether the label itself was hidden.
  EXPECT_TRUE(w.TypLabel->isHidden());
  EXPECT_EQ(w.Button_Next->text(), "Weiter   >");

  // Changing the language relabels the wizard at once, including texts of pages not yet reached.
  w.StartWiz_Language->setCurrentIndex(1);  // English
  EXPECT_EQ(w.Head_2->text(), "Which port is used by your device?");
  EXPECT_EQ(w.Button_Cancel->text(), "Cancel");
  w.Button_Next->click();
  EXPECT_EQ(w.PageIndex(), 1);
  EXPECT_EQ(w.Site->text(), "Port");
  EXPECT_TRUE(w.Button_Back->isEnabled());
  EXPECT_FALSE(w.TypLabel->isHidden());

  // The slot is called directly because no popup opens here. Without the check box the list holds
  // just the one entry the source reports.
  w.StartWiz_ComComboDropDown();
  ASSERT_EQ(w.StartWiz_ComCombo->count(), 1);
  w.StartWiz_CustomCom->setChecked(true);
  w.StartWiz_ComComboDropDown();
  // The source lists only ttyUSB0, so this name can come only from the names offered with the
  // check box ticked.
  const int usb1 = w.StartWiz_ComCombo->findText("/dev/ttyUSB1");
  ASSERT_GE(usb1, 0);
  w.StartWiz_ComCombo->setCurrentIndex(usb1);
  w.StartWiz_ComComboDropDown();  // refilled, choice kept
  EXPECT_EQ(w.StartWiz_ComCombo->currentText(), "/dev/ttyUSB1");

  w.Button_Next->click();
  EXPECT_EQ(w.Site->text(), "Device");
  // The device list is filled by the time its page is reached. Its entries carry two texts: the
  // caption for the user and, as item data, the full form with the vendor, which may be the
  // placeholder.
  ASSERT_EQ(w.StartWiz_DeviceCombo->count(), 2);
  // A device file's placeholder vendor is not shown; the entry keeps it for the settings.
  EXPECT_EQ(w.StartWiz_DeviceCombo->itemText(1), "Telemask\\Logger");
  EXPECT_EQ(w.StartWiz_DeviceCombo->itemData(1).toString(), "Telemask\\Logger  -  NO VENDOR");
  EXPECT_EQ(w.StartWiz_DeviceCombo->itemText(0), "Akku  -  Acme");
  // The wizard must ask for the folder in WizardDeviceDir, unchanged.
  EXPECT_EQ(run.listedFolders.back(), (base / "Geraete").string());
  w.StartWiz_DeviceCombo->setCurrentIndex(0);

  w.Button_Next->click();
  // The stubbed folder choice answers "/data/Logs". The field shows it as it is; the closing slash
  // is added only when the setting is stored.
  w.LogFilePathButton->click();
  EXPECT_EQ(w.LogFilePath->text(), "/data/Logs");
  w.Button_Next->click();
  EXPECT_EQ(w.PageIndex(), 4);
  EXPECT_EQ(w.Button_Next->text(), "Done");
  EXPECT_TRUE(w.StartWiz_AutoSave->isChecked());
  EXPECT_FALSE(w.StartWiz_Backup->isChecked());
  // Going back from the last page has to undo the "Done" caption, in the language chosen on the
  // first page.
  w.Button_Back->click();
  EXPECT_EQ(w.Button_Next->text(), "Next   >");
  w.Button_Next->click();
  w.StartWiz_Backup->setChecked(true);
  // The answers are kept in the widgets until the last click; before "Done" no settings file may
  // exist.
  EXPECT_FALSE(fs::exists(base / "Settings.xml"));
  w.Button_Next->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);

  TOmniXML_INI s((base / "Settings.xml").string(), "Quorvix_Settings");
  // The stored language is the list index plus one: English has index 1 and is saved as 2.
  EXPECT_EQ(s.ReadInteger("Language", "Lang Tag", 0), 2);
  // The item data "Akku  -  Acme" is stored as name and vendor joined by a semicolon.
  EXPECT_EQ(s.ReadString("Gerät", "Name", ""), "Akku;Acme");
  EXPECT_TRUE(s.ReadBool("AutoSave", "AutoSave verwenden", false));
  EXPECT_TRUE(s.ReadBool("AutoSave", "Backup anlegen", false));
  EXPECT_EQ(s.ReadString("Programmeinstellungen", "Pfad für Logdateien", ""), "/data/Logs/");
  // The port is filed under the vendor as section and the device name as key, here [Acme]
  // Akku=/dev/ttyUSB1.
  EXPECT_EQ(TMemIniFile((base / "DevicePort.ini").string()).ReadString("Acme", "Akku", ""), "/dev/ttyUSB1");
}

// A port the system does not list (a pseudo-terminal, a renamed adapter) is typed into the port
// list, as in the device dialog: it stays when the list is filled again. On a real first start
// (a fresh user folder, no DevicePort.ini yet) it is stored for the device chosen, and the
// program's "Port öffnen" opens it.
TEST_F(StartupWindows, WizardTakesATypedPort) {
  // A pseudo-terminal gives a name that can really be opened, which the end of the test needs.
  PtyPair pty;
  ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  fs::create_directories(base / "Geraete");
  fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / "Testformat Lader.ini",
                base / "Geraete" / "Testformat Lader.ini");
  // The file must be missing here, because this test covers the wizard creating it; the test above
  // starts with an empty one.
  ASSERT_FALSE(fs::exists(base / "DevicePort.ini"));
  {
    // The wizard lives in its own block, so it is gone before the program opens the folder it
    // wrote.
    TWizardSources sources;
    sources.ListINIFiles = [](const std::string& folder) { return TDevicePortLogic::ListINIFiles(folder); };
    TStartWizard_Form w(sources);
    w.WizardUserRoot = base.string();
    w.WizardDeviceDir = (base / "Geraete").string();
    w.show();
    w.Button_Next->click();
    ASSERT_EQ(w.PageIndex(), 1);
    w.StartWiz_ComComboDropDown();
    // A combo box has a line edit only when it is editable, so a null pointer means that no name
    // can be typed.
    QLineEdit* typed = w.StartWiz_ComCombo->lineEdit();
    ASSERT_NE(typed, nullptr) << "the port list takes no typed name";
    // Selecting all first makes the typed name replace the current text instead of being added to
    // it.
    typed->selectAll();
    QTest::keyClicks(typed, QString::fromStdString(pty.name));
    w.StartWiz_ComComboDropDown();  // the list drops down again
    EXPECT_EQ(w.StartWiz_ComCombo->currentText().toStdString(), pty.name);
    EXPECT_EQ(w.StartWiz_ComCombo->findText(QString::fromStdString(pty.name)), -1) << "a typed name is not added to the list";
    w.Button_Next->click();
    // The caption may go on with the vendor after the name, so only its beginning is compared.
    const int lader = w.StartWiz_DeviceCombo->findText("Testformat Lader", Qt::MatchStartsWith);
    ASSERT_GE(lader, 0);
    w.StartWiz_DeviceCombo->setCurrentIndex(lader);
    // Three clicks lead from page 2 over 3 to 4, and the last of them is "Done", which accepts the
    // dialog.
    for (int page = 2; page <= 4; ++page) w.Button_Next->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
  }
  EXPECT_EQ(TMemIniFile((base / "DevicePort.ini").string()).ReadString("Testformat", "Testformat Lader", ""), pty.name);

  // The program on that folder: the device of the wizard with its port; "Port öffnen" opens it.
  struct TClosedAtEnd : TProgramWindow {
    // Closing in the destructor also covers an early return from a failed ASSERT, and it happens
    // before TearDown removes the folder and the host.
    ~TClosedAtEnd() { CloseWindow(); }
  } program;
  program.OpenWindow(base.string(), base.string(), [] { RegisterCoreDevices(); });
  program.form->show();
  program.form->FormActivate();
  ASSERT_NE(program.Session().Device(), nullptr);
  EXPECT_EQ(program.Session().Device()->DeviceName, "Testformat Lader");
  // Messages from starting the program are dropped, so whatever is recorded from here on comes
  // from opening the port.
  host.shown.clear();
  QAction* open = program.form->findChild<QAction*>("Geraet_PortOeffnen");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(open->isEnabled());
  open->trigger();
  // Any message counts as a failure, and its text is printed because it names the cause.
  for (const auto& m : host.shown) ADD_FAILURE() << m.text;
  EXPECT_TRUE(program.app->Ports().SerialPortOpen());
  EXPECT_EQ(program.app->Ports().PortSettings().Name, pty.name);
  EXPECT_EQ(program.app->Ports().PortStatus(), 1);
  // The port is closed while the pseudo-terminal still exists; pty is declared first and so is
  // destroyed last.
  program.app->Ports().ClosePortEntry();
}

// The port page as a user on this system reads it, in either language: the check box says what
// it does, whole and without a hint for another system; ticked, the list offers the names this
// system gives serial ports (as the port enumeration names them), whether present or not.
TEST_F(StartupWindows, WizardPortPageOffersThisSystemsPortNames) {
  struct Case {
    int language;
    const char* box;
  };
  for (const Case& c : {Case{0, "verfügbare Ports nicht automatisch ermitteln (wichtig für \"Problemrechner\")"},
                        Case{1, "do not enumerate available ports automatically (important for \"problem PCs\")"}}) {
    SCOPED_TRACE(c.language);
    TWizardSources sources;
    sources.SerialPortEntries = [] { return TStringList{"/dev/ttyUSB0  -  FT232R USB UART  -  FTDI"}; };
    TStartWizard_Form w(sources);
    w.StartWiz_Language->setCurrentIndex(c.language);
    w.show();
    w.Button_Next->click();
    ASSERT_EQ(w.PageIndex(), 1);
    EXPECT_EQ(w.StartWiz_CustomCom->text().toStdString(), c.box);
    // A text cut off inside its parentheses would leave the counts unequal.
    EXPECT_EQ(w.StartWiz_CustomCom->text().count('('), w.StartWiz_CustomCom->text().count(')'));
    // Every text of the page whole at the wizard's size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The posted layout requests are delivered first, as otherwise the texts would be measured
    // against sizes from before the page change. CutTexts must then find nothing.
    EXPECT_EQ(qxtest::Std(qxtest::CutTexts(&w)), std::vector<std::string>());
    SaveWindowShot(&w, c.language == 1 ? "wizard_port_page_en" : "wizard_port_page_de");

    w.StartWiz_CustomCom->setChecked(true);
    w.StartWiz_ComComboDropDown();
    QStringList offered;
    for (int i = 0; i < w.StartWiz_ComCombo->count(); ++i) offered << w.StartWiz_ComCombo->itemText(i);
    for (const char* name : {"/dev/ttyUSB0", "/dev/ttyUSB9", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS1"})
      EXPECT_TRUE(offered.contains(name)) << name;
    // filter keeps the matching entries, so an unchanged list means that none falls outside the
    // pattern. The closing $ also rules out entries with a description, such as the one the source
    // reports.
    EXPECT_EQ(offered.filter(QRegularExpression("^/dev/tty(USB|ACM|S)[0-9]+$")), offered);
    // A set drops duplicates, so equal sizes mean that no name is offered twice, not even ttyUSB0,
    // which the source reports as well.
    EXPECT_EQ(offered.count(), QSet<QString>(offered.begin(), offered.end()).size());
  }
}

// The shipped device files as a new user meets them on the device page: no placeholder vendor
// shown, and the list opens wide enough for every entry.
TEST_F(StartupWindows, WizardListsTheShippedDevicesReadably) {
  const std::string shipped = std::string(QX_SOURCE_DIR) + "/data/Geraete";
  TWizardSources sources;
  sources.ListINIFiles = [](const std::string& folder) { return TDevicePortLogic::ListINIFiles(folder); };
  TStartWizard_Form w(sources);
  w.WizardDeviceDir = shipped;
  w.StartWiz_Language->setCurrentIndex(1);
  w.show();
  w.Button_Next->click();
  // The first click leads to the port page, the second to the device page. No port is chosen, and
  // that must not hold the wizard back.
  w.Button_Next->click();
  // The checks in the loop would pass on an empty list, so a minimum number of entries is required
  // first.
  ASSERT_GT(w.StartWiz_DeviceCombo->count(), 150);
  const QFontMetrics m(w.StartWiz_DeviceCombo->font());
  int widest = 0;
  for (int i = 0; i < w.StartWiz_DeviceCombo->count(); ++i) {
    const QString shown = w.StartWiz_DeviceCombo->itemText(i);
    EXPECT_FALSE(shown.contains("NO VENDOR")) << shown.toStdString();
    widest = std::max(widest, m.horizontalAdvance(shown));
  }
  // The popup is measured by its view and not by the combo box, which may be narrower than its
  // longest entry.
  EXPECT_GE(w.StartWiz_DeviceCombo->view()->minimumWidth(), widest);
  const int imax = w.StartWiz_DeviceCombo->findText("IMAX B6");
  ASSERT_GE(imax, 0);
  // The placeholder vanishes from the caption only; the item data still has it.
  EXPECT_EQ(w.StartWiz_DeviceCombo->itemData(imax).toString(), "IMAX B6  -  NO VENDOR");
}

// The wizard is left from its second page, so it has already taken a step when it is cancelled.
// Without sources it must still be able to move on.
TEST_F(StartupWindows, WizardCancelWritesNothing) {
  TStartWizard_Form w;
  w.WizardUserRoot = base.string();
  w.Button_Next->click();
  w.Button_Cancel->click();
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_FALSE(fs::exists(base / "Settings.xml"));
}

// The whole body on an empty $XDG_DATA_HOME: folders, defaults, the real wizard (scripted through
// its buttons), the splash states and the forms in their order.
TEST_F(StartupWindows, ProgramBodyRunsWizardAndCreatesFormsInOrder) {
  const fs::path prog = base / "prog";
  PutFile(prog / "Geraete/Akku.ini", "[Gerät]\r\nHersteller=Acme\r\n");
  PutFile(prog / "DesktopDefault.qxd", "layout");
  WizardRun run;
  TProgramStart start;
  start.Config = ProgramStartupConfig({"/DEBUG", "a.qxr"});
  // Only the parsing of the switch is checked; the run itself goes on without it.
  EXPECT_TRUE(start.Config.DebugSwitch);
  start.Config.DebugSwitch = false;
  start.Config.ProgramDir = prog.string();
  start.Config.DefaultsDir = prog.string();
  start.WizardSources = run.Sources();
  // Without the message loop RunProgram returns once the forms exist, and the test can inspect
  // them.
  start.RunMessageLoop = false;
  std::vector<std::string> order;
  // Notes each form together with the splash state shown at that moment, for example "TForm1@Init
  // Mainform". One list thus proves both the order of the forms and the order of the states. A
  // missing splash would give "-".
  auto record = [&](const std::string& name) {
    order.push_back(name + "@" + (SplashScreenForm ? SplashScreenForm->Labels[12]->text().toStdString() : "-"));
  };
  QPointer<QWidget> mainForm;
  start.CreateMainForm = [&](const TStartupResult& r) -> QWidget* {
    record("TForm1");
    // The user folder is XDG_DATA_HOME, set by the fixture to base/xdg, with the program's name
    // below it.
    EXPECT_EQ(r.UserRootPath, (base / "xdg/Quorvix").string());
    mainForm = new QWidget;
    return mainForm;
  };
  start.CreateGeraetPort = [&] { record("TGeraetPort_Form"); };
  start.CreateKurveSettings = [&] { record("TKurveSettingsForm"); };

  bool wizardSeen = false;
  // RunProgram blocks in the wizard, so the clicks must be queued beforehand. The timer fires once
  // an event loop runs, which is expected to be the wizard's own.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* wiz = qobject_cast<TStartWizard_Form*>(w); wiz && wiz->isVisible()) {
        wizardSeen = true;
        // Four clicks go from page 0 to page 4, the fifth is "Done" and ends the wizard.
        for (int i = 0; i < 5; ++i) wiz->Button_Next->click();
      }
    }
  });
  EXPECT_EQ(RunProgram(std::move(start)), 0);
  EXPECT_TRUE(wizardSeen);
  const fs::path root = base / "xdg/Quorvix";
  for (const char* dir : {"Debug", "Geraete/Telemask", "Geraete/CSV Import", "Templates Desktop", "Templates Grafik"})
    EXPECT_TRUE(fs::is_directory(root / dir)) << dir;
  EXPECT_TRUE(fs::exists(root / "Geraete/Akku.ini"));
  EXPECT_TRUE(fs::exists(root / "DesktopDefault.qxd"));
  TOmniXML_INI s((root / "Settings.xml").string(), "Quorvix_Settings");
  // The language is left at index 0, which is stored as 1, and the first device of the list is
  // taken without being selected.
  EXPECT_EQ(s.ReadInteger("Language", "Lang Tag", 0), 1);
  EXPECT_EQ(s.ReadString("Gerät", "Name", ""), "Akku;Acme");

  const std::vector<std::string> want = {
      "TForm1@Init Mainform", "TGeraetPort_Form@Create Geraet Port", "TKurveSettingsForm@Create Chart Settings"};
  EXPECT_EQ(order, want);
  ASSERT_TRUE(SplashScreenForm);
  EXPECT_EQ(SplashScreenForm->Labels[12]->text(), "Forms initiated !");
  EXPECT_TRUE(SplashScreenForm->MayClose());
  // The permission is there, but the timer has not fired, so the splash still stands.
  EXPECT_TRUE(SplashScreenForm->isVisible()) << "until its 3 seconds are over";
  ASSERT_TRUE(mainForm);
  EXPECT_TRUE(mainForm->isVisible());
  // RunProgram leaves the main form to its caller here, so the test deletes it.
  delete mainForm.data();
}

// The second form throws after the main form exists. The program body must then report the error,
// delete the main form, return 1 and still let the splash close.
TEST_F(StartupWindows, FormFailureEndsWithExceptionBoxAndNoWindow) {
  TProgramStart start;
  start.Config = ProgramStartupConfig({});
  start.Config.ProgramDir = (base / "prog").string();
  start.Config.DefaultsDir = start.Config.ProgramDir;
  // An empty hook replaces the wizard, which would otherwise wait for clicks that never come.
  start.Hooks.RunFirstStartWizard = [](const std::string&, const std::string&) {};
  start.RunMessageLoop = false;
  QPointer<QWidget> mainForm;
  start.CreateMainForm = [&](const TStartupResult&) -> QWidget* { return mainForm = new QWidget; };
  start.CreateGeraetPort = [] { throw std::runtime_error("kaputt"); };
  EXPECT_EQ(RunProgram(std::move(start)), 1);
  // The tracking pointer turns null only when the window is really destroyed; a merely hidden one
  // would fail here.
  EXPECT_TRUE(mainForm.isNull());
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown.back().caption, "Exception");
  // The text is put together from the exception's class, the place it was caught and, after a line
  // break, its own message.
  EXPECT_EQ(host.shown.back().text, "std::runtime_error, error raised in begin: \r\nkaputt");
  ASSERT_TRUE(SplashScreenForm);
  EXPECT_TRUE(SplashScreenForm->MayClose());
}

}  // namespace
