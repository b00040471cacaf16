// The Installer's windows over the run core (offscreen), against a local update server.

#include "platform/input/FieldInput.h"
#include "InstallerFixture.h"

#include "DefaultLocale.h"
#include "InstallForm.h"
#include "InstallRun.h"
#include "LForm.h"
#include "TranslationCheck.h"
#include "WarningForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <fstream>

#include <sys/resource.h>

using namespace installer;
using qxtest::TFullDisk;

namespace {

const std::string kBase = "//Update/Quorvix V2/";

class InstallerWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!qApp) {
      static int argc = 1;
      static char name[] = "installer_ui_tests";
      static char* argv[] = {name, nullptr};
      field_input::Install(new QApplication(argc, argv));  // as the program starts
    }
  }

  void SetUp() override {
    info = {"Quorvix V2", "Quorvix V2", "Quorvix Team", "2", srv.Host(), "/Update"};
    std::string prefix = "program bytes";
    installerFile = env.Root + "home/Installer";
    WriteFileAtomic(installerFile, prefix + BareEndRecord(prefix.size(), AppInfoXml(info)), 0755);
    const std::string prog = "main program";
    const std::string xml = "<Install_Data><F1><Filename>quorvix</Filename><MD5>" + BytesMD5Hex(prog) +
                            "</MD5><FileSize>12</FileSize><StartMenuName>Quorvix V2</StartMenuName>"
                            "<Properties StartMenuLink=\"1\" DesktopLink=\"1\"/></F1></Install_Data>";
    srv.Put(kBase + "Install.xml", xml);
    srv.Put(kBase + "quorvix.qxzip", BuildZip({{"quorvix", prog}}));
    srv.Put("/", "ok");
    srv.Put("/version.txt", "1");
  }

  std::unique_ptr<TInstallForm> Form(bool uninstallCopy = false) {
    auto f = std::make_unique<TInstallForm>(QString::fromStdString(installerFile), true, uninstallCopy);
    f->ShowMessage = [this](const QString& t) { messages << t; };
    f->show();
    return f;
  }

  // Publishes the main program with bytes that do not compress, so that its package keeps about
  // their size; returns the package.
  std::string PublishProgram(size_t size) {
    std::string prog(size, '\0');
    uint32_t x = 12345;
    for (char& c : prog) c = char((x = x * 1103515245u + 12345u) >> 24);
    const std::string xml = "<Install_Data><F1><Filename>quorvix</Filename><MD5>" + BytesMD5Hex(prog) +
                            "</MD5><FileSize>" + std::to_string(size) +
                            "</FileSize><StartMenuName>Quorvix V2</StartMenuName><Properties StartMenuLink=\"1\"/></F1>"
                            "</Install_Data>";
    const std::string pkg = BuildZip({{"quorvix", prog}});
    srv.Put(kBase + "Install.xml", xml);
    srv.Put(kBase + "quorvix.qxzip", pkg);
    return pkg;
  }

  // The window on its install page, the run started and ended.
  std::unique_ptr<TInstallForm> Run() {
    auto f = Form();
    f->UsageAccept->setChecked(true);
    f->ButtonStartClick();
    EXPECT_EQ(f->StartTag(), 0);
    f->ButtonStartClick();
    EXPECT_TRUE(WaitRun(*f));
    return f;
  }

  // Waits for the worker's result, bounded.
  static bool WaitRun(TInstallForm& f) {
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    QObject::connect(&f, &TInstallForm::RunFinished, &loop, [&] { loop.exit(0); });
    guard.start(30000);
    return loop.exec() == 0;
  }

  // Waits for the background internet check, bounded.
  static bool WaitIdle(TInstallForm& f) {
    QDeadlineTimer deadline(30000);
    while (f.Running() && !deadline.hasExpired()) {
      QEventLoop loop;
      QTimer::singleShot(20, &loop, &QEventLoop::quit);
      loop.exec();
    }
    QCoreApplication::processEvents();
    return !f.Running();
  }

  // The usage conditions as installed (data/<name>).
  static QString Conditions(const char* name) {
    QFile file(QString(QX_SOURCE_DIR) + "/data/" + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString("missing");
  }

  // The shown name of a desktop entry in the start-menu folder; empty without the file.
  std::string EntryName(const std::string& file) const {
    std::ifstream in(env.Root + "data/applications/Quorvix V2/" + file);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("Name=", 0) == 0) return line.substr(5);
    return {};
  }

  static void Shot(QWidget& w, const char* name) {
    const QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) w.grab().save(dir + "/" + name + ".png");
  }

  qxtest::TEnvFolders env;
  qxtest::TUpdateServer srv;
  TAppInfo info;
  std::string installerFile;
  QStringList messages;
};

} // namespace

TEST_F(InstallerWindows, DoneTextAndLanguageWindow) {
  EXPECT_EQ(TInstallForm::DoneText(3, 10), "3 von 10 Dateien geladen");
  EXPECT_EQ(TInstallForm::DoneText(0, 0), "0 von 0 Dateien geladen");
  TLForm lang(QString::fromStdString(installerFile), false);
  lang.Deu->setChecked(true);
  lang.show();
  EXPECT_EQ(lang.windowTitle(), "Sprache / Language");
  EXPECT_EQ(lang.Button1->text(), "Weiter ...");
  Shot(lang, "TLForm");
  lang.Button1Click();
  ASSERT_NE(lang.MainForm(), nullptr);
  EXPECT_TRUE(lang.MainForm()->isVisible());
  EXPECT_FALSE(lang.isVisible());
  lang.MainForm()->close();
}

// English chosen: the dictionary built into the program turns every window of the Installer
// English, through a whole web installation; German again when chosen back.
TEST_F(InstallerWindows, EnglishWindowsShowNoGermanText) {
  const QString ts = QString(QX_SOURCE_DIR) + "/data/Language/installer_en.ts";
  auto germanLeft = [&](QWidget* w) { return qxtest::Std(qxtest::GermanLeft(qxtest::ShownTexts(w), ts)); };
  const std::vector<std::string> none;
  ::unsetenv("QX_INSTALLER_LANG_DIR");
  EXPECT_EQ(InstallerTranslationFile(), ":/Language/installer_en.qm");
  ASSERT_TRUE(QFileInfo::exists(":/Language/installer_en.qm"));

  TLForm lang(QString::fromStdString(installerFile), false);
  lang.Eng->setChecked(true);
  lang.show();
  EXPECT_EQ(lang.Button1->text(), "Continue ...");
  EXPECT_EQ(germanLeft(&lang), none);
  // Every text whole, in either language, and room for the caption beside the window buttons.
  EXPECT_EQ(qxtest::Std(qxtest::CutTexts(&lang)), none);
  EXPECT_GE(lang.width(), QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(lang.windowTitle()) + 100);
  Shot(lang, "TLForm_english");
  // Qt's own buttons follow: English now, German with "Deutsch".
  EXPECT_EQ(QMessageBox(QMessageBox::Question, "", "", QMessageBox::Yes).button(QMessageBox::Yes)->text(), "&Yes");
  lang.Deu->setChecked(true);
  EXPECT_EQ(lang.Button1->text(), "Weiter ...");
  EXPECT_EQ(qxtest::Std(qxtest::CutTexts(&lang)), none);
  const QString yes = QMessageBox(QMessageBox::Question, "", "", QMessageBox::Yes).button(QMessageBox::Yes)->text();
  if (yes != "&Yes") {
    EXPECT_EQ(yes, "&Ja");
  }
  lang.Eng->setChecked(true);

  lang.Button1Click();
  TInstallForm* f = lang.MainForm();
  ASSERT_NE(f, nullptr);
  f->ShowMessage = [this](const QString& t) { messages << t; };
  EXPECT_EQ(f->windowTitle(), "Install & Update");
  EXPECT_EQ(f->HeaderLabel1->text(), "Welcome to the Quorvix V2 - INSTALLATION");
  EXPECT_EQ(f->UsageCondition->toPlainText(), Conditions("Nutzungsbedingungen_en.txt"));
  EXPECT_EQ(germanLeft(f), none);
  Shot(*f, "TInstallForm_english");
  f->UsageAccept->setChecked(true);
  f->ButtonStartClick();
  f->ButtonSettingsClick();
  EXPECT_EQ(f->ButtonSettings->text(), "<< Done");
  EXPECT_EQ(germanLeft(f), none);
  Shot(*f, "TInstallForm_settings_english");
  f->ButtonSettingsClick();
  EXPECT_EQ(f->ButtonSettings->text(), "Settings");
  ASSERT_TRUE(WaitIdle(*f));

  // During the run: the cancel button and its confirmation, which is withdrawn.
  f->ButtonStartClick();
  EXPECT_EQ(f->ButtonStart->text(), "Cancel");
  f->ButtonStartClick();
  TWarningForm& w = *f->Warning();
  EXPECT_EQ(w.windowTitle(), "WARNING");
  EXPECT_EQ(w.Header->text(), "Really cancel the installation?");
  EXPECT_EQ(germanLeft(f), none);
  Shot(w, "TWarningForm_english");
  w.CancleButton->click();
  ASSERT_TRUE(WaitRun(*f));
  EXPECT_EQ(f->ButtonStart->text(), "Done");
  EXPECT_EQ(f->DoneLabel->text(), "1 of 1 files loaded");
  EXPECT_EQ(germanLeft(f), none);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  // The start menu's entries: the uninstall entry named in English, its file as always.
  EXPECT_EQ(EntryName("Quorvix V2 Deinstallation.desktop"), "Quorvix V2 Uninstall");
  EXPECT_EQ(EntryName("Quorvix V2 Webupdate.desktop"), "Quorvix V2 Webupdate");
  f->close();
}

TEST_F(InstallerWindows, PagesSettingsAndWebInstall) {
  auto f = Form();
  ASSERT_TRUE(f->Valid());
  EXPECT_EQ(f->Pages->currentWidget(), f->Page1_Welcome);
  EXPECT_EQ(f->HeaderLabel1->text(), "Willkommen zur Quorvix V2 - INSTALLATION");
  // The usage conditions shown are the installed file's.
  EXPECT_TRUE(f->UsageCondition->toPlainText().startsWith("Nutzungsbedingungen\n\n"));
  EXPECT_EQ(f->UsageCondition->toPlainText(), Conditions("Nutzungsbedingungen.txt"));
  EXPECT_EQ(f->InstallToFolder->text().toStdString(), env.Root + "home/.local/opt/Quorvix V2/");
  EXPECT_FALSE(f->Setting_CreateQuickstartIcon->isEnabled());
  Shot(*f, "TInstallForm_welcome");
  EXPECT_FALSE(f->ButtonStart->isEnabled());
  f->UsageAccept->setChecked(true);
  EXPECT_TRUE(f->ButtonStart->isEnabled());
  f->ButtonStartClick();
  EXPECT_EQ(f->Pages->currentWidget(), f->Page2_Install);
  EXPECT_EQ(f->StartTag(), 0);
  EXPECT_EQ(f->ButtonStart->text(), "Start");
  EXPECT_EQ(f->SpeedLabel->text(), "0 kb/s");

  // Settings: a port that is no number is refused, nothing stored.
  f->ButtonSettingsClick();
  EXPECT_EQ(f->Pages->currentWidget(), f->Page3_Settings);
  f->Setting_CreateDesktopIcon->setChecked(true);
  f->UseProxy->setChecked(true);
  f->ProxyPort->setText("80a");
  Shot(*f, "TInstallForm_settings");
  f->ButtonSettingsClick();
  EXPECT_EQ(f->Pages->currentWidget(), f->Page3_Settings);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_FALSE(FileExists(SettingsPath(info.GUID)));
  f->UseProxy->setChecked(false);
  f->ProxyPort->setText("0");
  f->ButtonSettingsClick();
  EXPECT_EQ(f->Pages->currentWidget(), f->Page2_Install);
  EXPECT_TRUE(FileExists(SettingsPath(info.GUID)));
  // The internet check runs in the background; wait for it.
  ASSERT_TRUE(WaitIdle(*f));
  EXPECT_TRUE(f->LogRTF->toPlainText().contains("Internet Connection OK"));

  f->ButtonStartClick();
  EXPECT_EQ(f->StartTag(), 1);
  EXPECT_EQ(f->ButtonStart->text(), "Abbrechen");
  ASSERT_TRUE(WaitRun(*f));
  EXPECT_EQ(f->StartTag(), 100);
  EXPECT_EQ(f->ButtonStart->text(), "Fertig");
  EXPECT_EQ(f->DoneLabel->text(), "1 von 1 Dateien geladen");
  EXPECT_TRUE(f->LogRTF->toPlainText().contains("Installation / Update done successfully !"));
  EXPECT_TRUE(FileExists(env.Root + "home/.local/opt/Quorvix V2/quorvix"));
  EXPECT_TRUE(FileExists(env.Root + "desktop/Quorvix V2.desktop"));
  EXPECT_EQ(EntryName("Quorvix V2 Deinstallation.desktop"), "Quorvix V2 Deinstallation");
  f->DownloadPanel->show();
  Shot(*f, "TInstallForm_done");
  f->close();

  // Started again: update mode.
  auto u = Form();
  EXPECT_EQ(u->Mode(), TInstallForm::TMode::Update);
  EXPECT_EQ(u->HeaderLabel1->text(), "Willkommen zum Quorvix V2 - UPDATE");
  EXPECT_TRUE(u->InstallToFolder->isReadOnly());
  EXPECT_FALSE(u->SelectFolder->isEnabled());
  EXPECT_TRUE(u->Setting_CreateDesktopIcon->isChecked()); // stored settings are read back
  u->close();

  // The uninstall copy.
  auto d = Form(true);
  EXPECT_EQ(d->Pages->currentWidget(), d->Page4_Unistall);
  EXPECT_EQ(d->StartTag(), 999);
  d->ButtonStartClick();
  ASSERT_TRUE(WaitRun(*d));
  EXPECT_TRUE(d->UninstallDone());
  EXPECT_EQ(d->StartTag(), 101);
  EXPECT_TRUE(d->LogRTF->toPlainText().contains("-> deleted"));
  EXPECT_FALSE(FileExists(env.Root + "home/.local/opt/Quorvix V2/quorvix"));
  Shot(*d, "TInstallForm_uninstall");
}

// An install folder typed as "~/..." or without a leading "/" is the user's own: typed into the
// field key by key and started, the run installs into the home folder without asking for
// administrator rights (no pkexec on PATH) and the field shows where it went.
TEST_F(InstallerWindows, ATypedHomeOrRelativeFolderIsTheUsersOwn) {
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  ::setenv("PATH", (env.Root + "outside").c_str(), 1);
  const std::pair<QString, std::string> folders[] = {
      {"~/Programme/Quorvix V2", env.Root + "home/Programme/Quorvix V2/"}, {"Quorvix", env.Root + "home/Quorvix/"}};
  for (const auto& [typed, where] : folders) {
    SCOPED_TRACE(typed.toStdString());
    messages.clear();
    auto f = Form();
    f->UsageAccept->setChecked(true);
    f->ButtonStartClick();
    QTest::mouseClick(f->InstallToFolder, Qt::LeftButton);
    f->InstallToFolder->selectAll();
    QTest::keyClick(f->InstallToFolder, Qt::Key_Backspace);
    QTest::keyClicks(f->InstallToFolder, typed);
    ASSERT_EQ(f->InstallToFolder->text(), typed);
    QTest::mouseClick(f->ButtonStart, Qt::LeftButton);
    ASSERT_TRUE(WaitRun(*f));
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(f->ButtonStart->text(), "Fertig");
    EXPECT_TRUE(FileExists(where + "quorvix")) << where;
    EXPECT_EQ(f->InstallToFolder->text().toStdString(), where);
    f->close();
    TManifest m;
    std::string p;
    ASSERT_TRUE(FindManifest(info, m, p));
    EXPECT_EQ(m.InstallLocation, where);
    ::unlink(p.c_str());  // the next folder installs anew
  }
  ::setenv("PATH", savedPath.c_str(), 1);
}

// A portable folder (Settings.xml beside the program) whose uninstall entry is missing is
// installed into through the window as new: the device file Quorvix stored its settings in stays,
// the window's log names it, and the program is the release's.
TEST_F(InstallerWindows, AnInstallationOverAPortableFolderKeepsTheFilesChangedThere) {
  const std::string inst = env.Root + "home/.local/opt/Quorvix V2/";
  auto entry = [](const std::string& name, const std::string& bytes) {
    return "<F" + std::to_string(bytes.size()) + "><Filename>" + name + "</Filename><MD5>" + BytesMD5Hex(bytes) +
           "</MD5><FileSize>" + std::to_string(bytes.size()) + "</FileSize><StartMenuName></StartMenuName>"
           "<Properties/></F" + std::to_string(bytes.size()) + ">";
  };
  const std::string shipped = "[Geraet]\nA=1\n", next = "[Geraet]\nA=22\n", mine = "[Geraet]\nA=1\nPort=/dev/ttyUSB0\n";
  ASSERT_TRUE(CreateFolderPath(inst + "Geraete"));
  WriteFileAtomic(inst + "quorvix", "old program", 0755);
  WriteFileAtomic(inst + "Install.xml", "<Install_Data>" + entry("Geraete\\Akku.ini", shipped) + "</Install_Data>");
  WriteFileAtomic(inst + "Settings.xml", "<Quorvix_Settings/>");
  WriteFileAtomic(inst + "Geraete/Akku.ini", mine);
  srv.Put(kBase + "Install.xml", "<Install_Data>" + entry("quorvix", "main program") + entry("Geraete\\Akku.ini", next) +
                                     "</Install_Data>");
  srv.Put(kBase + "Geraete\\Akku.ini.qxzip", BuildZip({{"Geraete/Akku.ini", next}}));

  // A press and a release of the left button in the middle of the widget.
  auto click = [](QWidget* w) {
    const QPointF at = QRectF(w->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    }
  };
  auto f = Form();
  EXPECT_EQ(f->HeaderLabel1->text(), "Willkommen zur Quorvix V2 - INSTALLATION");
  ASSERT_EQ(f->InstallToFolder->text().toStdString(), inst);
  click(f->UsageAccept);
  ASSERT_TRUE(f->ButtonStart->isEnabled());
  click(f->ButtonStart);
  ASSERT_EQ(f->StartTag(), 0);
  click(f->ButtonStart);
  ASSERT_TRUE(WaitRun(*f));
  const QString log = f->LogRTF->toPlainText();
  EXPECT_TRUE(log.contains("Installation / Update done successfully !")) << log.toStdString();
  EXPECT_TRUE(log.contains("Kept : Geraete\\Akku.ini - changed in the user folder")) << log.toStdString();
  std::string bytes;
  ReadFileBytes(inst + "Geraete/Akku.ini", bytes);
  EXPECT_EQ(bytes, mine);
  ReadFileBytes(inst + "quorvix", bytes);
  EXPECT_EQ(bytes, "main program");
  Shot(*f, "TInstallForm_portable");
  f->close();
}

TEST_F(InstallerWindows, CancelConfirmation) {
  auto f = Form();
  f->UsageAccept->setChecked(true);
  f->ButtonStartClick();
  TWarningForm& w = *f->Warning();
  // "Abbrechen" in the confirmation: the run goes on.
  f->CancelRequest() = false;
  w.show();
  w.CancleButton->click();
  EXPECT_FALSE(f->CancelRequest());
  EXPECT_EQ(f->StartTag(), 0);
  w.SetTexts("Installation wirklich abbrechen?", "Alle bis jetzt installierten Daten werden wieder gelöscht.");
  w.show();
  EXPECT_EQ(w.windowTitle(), "WARNUNG");
  Shot(w, "TWarningForm");
  w.OKButton->click();
  EXPECT_TRUE(f->CancelRequest());
  EXPECT_EQ(f->StartTag(), 100);
  EXPECT_EQ(f->ButtonStart->text(), "Fertig");
  EXPECT_FALSE(w.isVisible());
}

TEST_F(InstallerWindows, MissingDescriptionIsReported) {
  WriteFileAtomic(installerFile, "no archive here", 0755);
  auto f = Form();
  EXPECT_FALSE(f->Valid());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], "Error : Installer has no XML Konfig !!");
}

// An install description that cannot be read, fetched from the update server or taken from the
// setup's own archive: a message box names the file, as the log does, and nothing is installed.
TEST_F(InstallerWindows, AnUnreadableDescriptionIsShownWithItsFile) {
  const std::string broken = "<Install_Data><F1><Filename>quorvix</Filename>";
  for (bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline setup" : "web installation");
    messages.clear();
    if (offline) {
      const std::string prefix = "program bytes";
      WriteFileAtomic(installerFile, prefix + BuildZip({{"Install.xml", broken}}, AppInfoXml(info)), 0755);
    } else {
      srv.Put(kBase + "Install.xml", broken);
    }
    auto f = Run();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Error in File : ")) << messages[0].toStdString();
    const QString file = messages[0].section('\n', 0, 0).mid(16);
    EXPECT_TRUE(file.endsWith("/Install.xml")) << file.toStdString();
    EXPECT_TRUE(f->LogRTF->toPlainText().contains("Error in File : " + file));
    EXPECT_FALSE(FileExists(env.Root + "home/.local/opt/Quorvix V2/quorvix"));
    f->close();
  }
}

// With a decimal comma the size and speed labels both use it; a whole size shows no separator.
TEST_F(InstallerWindows, SizesAndSpeedUseTheUsersDecimalSeparator) {
  const qxtest::TDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  const std::string pkg = PublishProgram(5000);
  ASSERT_GT(pkg.size() % 1024, 20u) << "a size with a fraction of a KB";
  auto f = Run();
  EXPECT_EQ(f->StartTag(), 100);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_TRUE(QRegularExpression("^\\d+,\\d\\d? KB$").match(f->Size->text()).hasMatch()) << f->Size->text().toStdString();
  EXPECT_TRUE(QRegularExpression("^\\d+,\\d\\d KB/s$").match(f->SpeedLabel->text()).hasMatch())
      << f->SpeedLabel->text().toStdString();
  EXPECT_NE(f->SpeedLabel->text(), "0,00 KB/s") << "a download is never measured as nothing";
  f->close();
}

// The run's own work folder failing, each told in one box with the folder and the system's
// reason (not as a file in use); the run ends ("Fertig"), nothing is installed and nothing is left
// in the temporary folder: a downloaded package the work folder cannot take (a full disk: files of
// this process stop at 64 KB), or what it unpacks to (not downloaded again); the Installer's own
// copy; the staged manifest of an update; a work folder that cannot be made; an offline setup
// whose archive cannot be unpacked (a full disk stops the program file or Install.xml itself; a
// damaged entry).
TEST_F(InstallerWindows, WorkFolderFaultsAreToldWithTheFolderAndTheReason) {
  const std::string prog(256 * 1024, 'p');
  auto xml = [](const std::string& file, const std::string& padding) {
    return "<Install_Data><F1><Filename>quorvix</Filename><MD5>" + BytesMD5Hex(file) + "</MD5><FileSize>" +
           std::to_string(file.size()) + "</FileSize><StartMenuName>Quorvix V2</StartMenuName>"
           "<Properties StartMenuLink=\"1\"/></F1><!--" + padding + "--></Install_Data>";
  };
  auto offline = [&](const std::string& zip) {
    const std::string prefix = "program bytes";
    WriteFileAtomic(installerFile, prefix + zip, 0755);
  };
  // The program file's bytes in the archive changed (its check sum no longer fits).
  auto damaged = [&] {
    std::string zip = BuildZip({{"Install.xml", xml(prog, "")}, {"quorvix", prog}}, AppInfoXml(info));
    const size_t local = zip.find(std::string("PK\x03\x04", 4), 4);
    const size_t data = local + 30 + (uint8_t(zip[local + 26]) | uint8_t(zip[local + 27]) << 8) +
                        (uint8_t(zip[local + 28]) | uint8_t(zip[local + 29]) << 8);
    zip[data + 1] = char(zip[data + 1] ^ 0x55);
    return zip;
  };
  const std::string work = env.Root + "tmp/Quorvix V2 2-";
  const std::string tooLarge = std::strerror(EFBIG);
  // A program of 256 KB whose package is small.
  auto publishPacked = [&] {
    srv.Put(kBase + "Install.xml", xml(prog, ""));
    srv.Put(kBase + "quorvix.qxzip", BuildZip({{"quorvix", prog}}));
    ASSERT_LT(BuildZip({{"quorvix", prog}}).size(), 16u * 1024);
  };
  struct Case {
    const char* what;
    std::function<void()> prepare;
    bool fullDisk;
    std::vector<std::string> told;  // the box holds each
    int fetches = 0;                // downloads of the package (0: not looked at)
  } cases[] = {
      {"downloaded package on a full disk", [&] { PublishProgram(256 * 1024); }, true, {work, "quorvix"}},
      {"downloaded package unpacked on a full disk", publishPacked, true,
       {"quorvix kann im Arbeitsordner " + work, "/stage/", "(" + tooLarge + ")"}, 1},
      {"the Installer's own copy on a full disk",
       [&] {
         PublishProgram(1000);
         const std::string program = "program bytes" + std::string(100 * 1024, 'i');
         WriteFileAtomic(installerFile, program + BareEndRecord(program.size(), AppInfoXml(info)), 0755);
       },
       true, {"Installer kann im Arbeitsordner " + work, "(" + tooLarge + ")"}},
      {"the staged manifest of an update on a full disk",
       [&] {
         PublishProgram(1000);
         WriteFileAtomic(installerFile, "program bytes" + BareEndRecord(13, AppInfoXml(info)), 0755);
         // The record of an installation of many files.
         TManifest m;
         m.DisplayName = info.AppName;
         m.InstallLocation = env.Root + "home/.local/opt/Quorvix V2/";
         for (int i = 0; i < 1500; ++i) m.Files.push_back(m.InstallLocation + "Geraete/Gerät " + std::to_string(i) + ".ini");
         ASSERT_TRUE(CreateFolderPath(UserManifestFolder()));
         ASSERT_TRUE(WriteFileAtomic(ManifestPath(UserManifestFolder(), info.GUID), m.Text(), 0644));
         ASSERT_GT(m.Text().size(), 64u * 1024);
       },
       true, {"manifest.ini kann im Arbeitsordner " + work, "(" + tooLarge + ")"}},
      {"program file on a full disk",
       [&] { offline(BuildZip({{"Install.xml", xml(prog, "")}, {"quorvix", prog}}, AppInfoXml(info))); }, true,
       {work, "/archive/", ": quorvix (" + tooLarge + ")"}},
      {"Install.xml on a full disk",
       [&] { offline(BuildZip({{"Install.xml", xml("p", std::string(100 * 1024, 'x'))}, {"quorvix", "p"}}, AppInfoXml(info))); },
       true, {work, "/archive/", ": Install.xml (" + tooLarge + ")"}},
      {"damaged entry", [&] { offline(damaged()); }, false, {work, "/archive/", ": quorvix ("}},
      {"no work folder",
       [&] {
         RemoveTree(env.Root + "tmp");
         WriteFileAtomic(installerFile, "program bytes" + BareEndRecord(13, AppInfoXml(info)), 0755);
       },
       false, {env.Root + "tmp/", "(" + std::string(std::strerror(ENOENT)) + ")"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    c.prepare();
    const int fetchedBefore = srv.Count("HEAD", kBase + "quorvix.qxzip");
    auto f = Form();
    f->UsageAccept->setChecked(true);
    f->ButtonStartClick();
    {
      std::optional<TFullDisk> full;
      if (c.fullDisk) full.emplace();
      f->ButtonStartClick();
      ASSERT_TRUE(WaitRun(*f));
    }
    ASSERT_EQ(messages.size(), 1);
    const std::string shown = messages[0].toStdString();
    for (const std::string& part : c.told) EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
    EXPECT_FALSE(messages[0].contains("Zugriff")) << shown;
    if (c.fetches > 0) {
      EXPECT_EQ(srv.Count("HEAD", kBase + "quorvix.qxzip") - fetchedBefore, c.fetches);
    }
    EXPECT_EQ(f->StartTag(), 100);
    EXPECT_EQ(f->ButtonStart->text(), "Fertig");
    EXPECT_FALSE(FileExists(env.Root + "home/.local/opt/Quorvix V2/quorvix"));
    std::vector<std::string> left;
    ListFilesRecursive(left, env.Root + "tmp", "", true, true);
    EXPECT_TRUE(left.empty()) << left.front();
    f->close();
    RemoveTree(UserManifestFolder());  // the next case installs anew
  }
}
