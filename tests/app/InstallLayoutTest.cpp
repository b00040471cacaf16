// "cmake --install" in both layouts, each once into a throwaway DESTDIR: the program folder
// (/opt/quorvix) and the system layout (/usr, stripped). Where each file lands, what the desktop
// makes of the desktop entries (Quorvix's and Framesmith's) and the file types, and what Quorvix
// finds when it runs from there.
#include "HelpController.h"
#include "DeviceUtils.h"
#include "GeraetPort_Form.h"
#include "HostServices.h"
#include "Log.h"
#include "ProgramState.h"
#include "ProgramWindow.h"
#include "QXApp.h"
#include "QXMain.h"
#include "Receiver.h"
#include "SplashScreen.h"
#include "StartupLogic.h"
#include "WindowShot.h"
#include "LoggerGuard.h"

#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file and link below a folder, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_directory()) out.push_back(fs::relative(it->path(), folder).string());
  std::sort(out.begin(), out.end());
  return out;
}

struct TRun {
  int code = -1;
  std::string out;
};

// A program with its output; env adds to the test's environment.
TRun RunTool(const QString& program, const QStringList& args, const std::map<QString, QString>& env = {}) {
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const auto& [k, v] : env) e.insert(k, v);
  p.setProcessEnvironment(e);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  TRun r;
  if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit) return r;
  r.code = p.exitCode();
  r.out = p.readAll().toStdString();
  return r;
}

bool HaveTool(const char* name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

const char* const kTools[] = {"desktop-file-validate", "update-mime-database", "xdg-mime"};

// The two installs, made once for every test here.
struct TLayout {
  fs::path dest;    // DESTDIR
  std::string prefix;
  TRun install;
  fs::path Root() const { return dest / prefix.substr(1); }
};

class InstallLayouts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = fs::temp_directory_path() / ("qx_layouts_" + std::to_string(::getpid()));
    fs::remove_all(base_);
    for (TLayout* l : {&folder_, &system_}) {
      const bool sys = l == &system_;
      l->dest = base_ / (sys ? "system" : "folder");
      l->prefix = sys ? "/usr" : "/opt/quorvix";
      QStringList args{"--install", QStringLiteral(QX_BINARY_DIR), "--prefix", QString::fromStdString(l->prefix)};
      if (sys) args << "--strip";
      l->install = RunTool(QStringLiteral(QX_CMAKE_COMMAND), args, {{"DESTDIR", QString::fromStdString(l->dest.string())}});
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  void SetUp() override {
    for (const TLayout* l : {&folder_, &system_})
      ASSERT_EQ(l->install.code, 0) << l->prefix << ":\n" << l->install.out;
  }
  // A throwaway home for what a test starts.
  fs::path Home(const std::string& tag) const {
    const fs::path h = base_ / ("home-" + tag);
    fs::create_directories(h);
    return h;
  }

  static inline fs::path base_;
  static inline TLayout folder_, system_;
};

struct TExpected {
  const char* folderLayout;  // below /opt/quorvix
  const char* systemLayout;  // below /usr
};
const TExpected kPlaces[] = {
    {"quorvix", "bin/quorvix"},
    {"framesmith", "bin/framesmith"},
    {"Installer", "lib/quorvix/Installer"},
    {"Updater", "lib/quorvix/Updater"},
    {"TMInfo.rvf", "share/quorvix/TMInfo.rvf"},
    {"TMHowTo_de.rvf", "share/quorvix/TMHowTo_de.rvf"},
    {"Geraete/Akkumatik.ini", "share/quorvix/Geraete/Akkumatik.ini"},
    {"Geraete/~Fragezeichen.jpg", "share/quorvix/Geraete/~Fragezeichen.jpg"},
    {"Geraete/Spectra II.ini", "share/quorvix/Geraete/Spectra II.ini"},
    {"Geraete/Telemask/Beispiel Lader.ini", "share/quorvix/Geraete/Telemask/Beispiel Lader.ini"},
    {"Templates Desktop/Nur Grafik.qxd", "share/quorvix/Templates Desktop/Nur Grafik.qxd"},
    {"DesktopDefault.qxd", "share/quorvix/DesktopDefault.qxd"},
    {"CleanUp.xml", "share/quorvix/CleanUp.xml"},
    {"Help/Hilfe.html", "share/quorvix/Help/Hilfe.html"},
    {"Bilder/SplashScreen.bmp", "share/quorvix/Bilder/SplashScreen.bmp"},
    {"Language/Quorvix_en.qm", "share/quorvix/Language/Quorvix_en.qm"},
    {"Nutzungsbedingungen.txt", "share/doc/quorvix/Nutzungsbedingungen.txt"},
    {"Nutzungsbedingungen_en.txt", "share/doc/quorvix/Nutzungsbedingungen_en.txt"},
    {"udev/70-quorvix-hid.rules", "lib/udev/rules.d/70-quorvix-hid.rules"},
    {"desktop/quorvix.desktop", "share/applications/quorvix.desktop"},
    {"desktop/framesmith.desktop", "share/applications/framesmith.desktop"},
    {"desktop/quorvix.svg", "share/icons/hicolor/scalable/apps/quorvix.svg"},
    {"desktop/quorvix.xml", "share/mime/packages/quorvix.xml"},
};

// The folder that the program-folder layout installs to, as the system layout would misuse it.
bool FolderLayoutLeftovers(const fs::path& usr) {
  for (const char* p : {"quorvix", "Geraete", "Installer", "Help", "Language", "CleanUp.xml"})
    if (fs::exists(usr / p)) return true;
  return false;
}

}  // namespace

TEST_F(InstallLayouts, EachFileWhereItsLayoutPutsItAndNothingOutsideThePrefix) {
  for (const TLayout* l : {&folder_, &system_}) {
    const bool sys = l == &system_;
    // Everything below DESTDIR lies below the prefix.
    for (const std::string& f : FilesBelow(l->dest))
      EXPECT_EQ(f.rfind(l->prefix.substr(1) + "/", 0), 0u) << l->prefix << ": " << f << " is outside the prefix";
    for (const TExpected& e : kPlaces) {
      const fs::path p = l->Root() / (sys ? e.systemLayout : e.folderLayout);
      EXPECT_TRUE(fs::is_regular_file(p)) << p;
    }
    // Every shipped device file with its pictures, in either layout.
    const fs::path geraete = l->Root() / (sys ? "share/quorvix/Geraete" : "Geraete");
    for (const std::string& f : FilesBelow(fs::path(QX_SOURCE_DIR) / "data" / "Geraete"))
      EXPECT_TRUE(fs::is_regular_file(geraete / f)) << l->prefix << ": " << f;
  }
  EXPECT_FALSE(FolderLayoutLeftovers(system_.Root()));
  // The installed description of the Installer is the built one, byte for byte; --strip stripped
  // the programs (RelWithDebInfo carries debug information).
  const fs::path built = fs::path(QX_BINARY_DIR) / "setup/installer/Installer";
  EXPECT_TRUE(Slurp(system_.Root() / "lib/quorvix/Installer") == Slurp(built));
  EXPECT_LT(fs::file_size(system_.Root() / "bin/quorvix"), fs::file_size(fs::path(QX_BINARY_DIR) / "app/quorvix"));
  // The usage conditions are the Installer's.
  EXPECT_NE(Slurp(folder_.Root() / "Nutzungsbedingungen.txt").find("ohne jede Gewähr"), std::string::npos);
  EXPECT_NE(Slurp(folder_.Root() / "Nutzungsbedingungen_en.txt").find("without any warranty"), std::string::npos);
}

TEST_F(InstallLayouts, DesktopEntryValidatesAndTheFileTypesAreKnownToTheDesktop) {
  for (const char* tool : kTools) ASSERT_TRUE(HaveTool(tool)) << tool << " is missing: bash scripts/install-deps.sh";
  struct Case {
    const TLayout* layout;
    const char* entry;
    const char* exec;
    const char* icon;
    const char* mime;  // null: the program opens no files of the desktop
  };
  const Case cases[] = {
      {&folder_, "desktop/quorvix.desktop", "Exec=\"/opt/quorvix/quorvix\" %F\n", "Icon=/opt/quorvix/desktop/quorvix.svg\n",
       "desktop/quorvix.xml"},
      {&system_, "share/applications/quorvix.desktop", "Exec=\"/usr/bin/quorvix\" %F\n", "Icon=quorvix\n",
       "share/mime/packages/quorvix.xml"},
      {&folder_, "desktop/framesmith.desktop", "Exec=\"/opt/quorvix/framesmith\"\n",
       "Icon=/opt/quorvix/desktop/quorvix.svg\n", nullptr},
      {&system_, "share/applications/framesmith.desktop", "Exec=\"/usr/bin/framesmith\"\n", "Icon=quorvix\n", nullptr},
  };
  for (const Case& c : cases) {
    const fs::path entry = c.layout->Root() / c.entry;
    const TRun v = RunTool("desktop-file-validate", {QString::fromStdString(entry.string())});
    EXPECT_EQ(v.code, 0) << entry << ":\n" << v.out;
    EXPECT_TRUE(v.out.empty()) << v.out;  // no warnings either
    const std::string text = Slurp(entry);
    EXPECT_NE(text.find(c.exec), std::string::npos) << text;
    EXPECT_NE(text.find(c.icon), std::string::npos) << text;
    if (!c.mime) {
      EXPECT_EQ(text.find("MimeType="), std::string::npos) << text;
      continue;
    }
    EXPECT_NE(text.find("MimeType=application/x-quorvix-datei;application/x-quorvix-objekt;\n"), std::string::npos);

    // The shipped file types, as a desktop with its own data folder sees them.
    const fs::path data = Home(c.layout == &system_ ? "mime-system" : "mime-folder") / "share";
    fs::create_directories(data / "mime/packages");
    fs::copy_file(c.layout->Root() / c.mime, data / "mime/packages/quorvix.xml", fs::copy_options::overwrite_existing);
    ASSERT_EQ(RunTool("update-mime-database", {QString::fromStdString((data / "mime").string())}).code, 0);
    for (const auto& [file, type] : {std::pair<const char*, const char*>{"Ladung 1.qxr", "application/x-quorvix-datei"},
                                     {"~Objekt.qxo", "application/x-quorvix-objekt"}}) {
      std::ofstream(data / file) << "QX";
      const TRun q = RunTool("xdg-mime", {"query", "filetype", QString::fromStdString((data / file).string())},
                         {{"XDG_DATA_HOME", QString::fromStdString(data.string())}, {"XDG_CURRENT_DESKTOP", ""}});
      EXPECT_EQ(q.out, std::string(type) + "\n") << file;
    }
  }
}

TEST_F(InstallLayouts, ShippedFoldersAndThePermissionMessageNameTheInstalledFiles) {
  const TShippedFolders folder = FindShippedFolders((folder_.Root()).string());
  EXPECT_EQ(folder.Data, folder_.Root().string());
  EXPECT_EQ(folder.Programs, folder_.Root().string());
  EXPECT_FALSE(folder.System);
  const TShippedFolders sys = FindShippedFolders((system_.Root() / "bin").string());
  EXPECT_EQ(sys.Data, (system_.Root() / "share/quorvix").string());
  EXPECT_EQ(sys.Programs, (system_.Root() / "lib/quorvix").string());
  EXPECT_TRUE(sys.System);
  for (const TShippedFolders* f : {&folder, &sys}) {
    EXPECT_TRUE(fs::is_regular_file(f->Programs + "/Installer")) << f->Programs;
    ASSERT_TRUE(fs::is_regular_file(f->UdevRule)) << f->UdevRule;
    EXPECT_NE(Slurp(f->UdevRule).find("hidraw"), std::string::npos);
  }

  // A USB HID device without permission: the message names the installed rule and the root
  // command that installs it; a serial port keeps the group remedy.
  TRxErrorMsg denied;
  denied.Fault = TPortFault::NoPermission;
  for (const auto& [programDir, rule] : {std::pair{folder_.Root(), folder.UdevRule}, {system_.Root() / "bin", sys.UdevRule}}) {
    const std::string hid = PortOpenErrorText("/dev/hidraw3", denied, true, programDir.string());
    EXPECT_NE(hid.find(rule), std::string::npos) << hid;
    EXPECT_NE(hid.find("sudo install -m 0644 '" + rule + "' /etc/udev/rules.d/"), std::string::npos) << hid;
    EXPECT_EQ(hid.find("dialout"), std::string::npos) << hid;
    EXPECT_NE(PortOpenErrorText("/dev/ttyUSB0", denied).find("dialout"), std::string::npos);
  }
  // Where udev already reads the rule, the command applies it to the present devices.
  EXPECT_EQ(UdevRuleCommand("/usr/lib/udev/rules.d/70-quorvix-hid.rules"), "sudo udevadm trigger --subsystem-match=hidraw");
  EXPECT_EQ(UdevRuleCommand("/opt/it's/udev/70-quorvix-hid.rules"),
            "sudo install -m 0644 '/opt/it'\\''s/udev/70-quorvix-hid.rules' /etc/udev/rules.d/");
}

// Quorvix run from <prefix>/bin: a first start copies the shipped device files into the user
// folder, and the window finds its help, its splash picture, the fallback device picture and
// CleanUp.xml in share/quorvix; the web update says why it cannot replace a system installation.
TEST_F(InstallLayouts, QuorvixFromASystemPrefixFindsWhatShipsWithIt) {
  TLoggerGuard logger;
  TFakeHost host;
  SetHost(&host);
  const fs::path bin = system_.Root() / "bin";
  const fs::path home = Home("quorvix");
  TStartupConfig c;
  c.ProgramDir = bin.string();
  c.DefaultsDir = FindShippedFolders(c.ProgramDir).Data;
  c.AppDataDir = (home / "share").string();
  TStartupHooks h;
  h.RunFirstStartWizard = [](const std::string&, const std::string&) {};
  const TStartupResult r = RunStartupBody(c, h);
  const fs::path root = r.UserRootPath;
  EXPECT_TRUE(r.CleanUpDone);
  EXPECT_TRUE(fs::is_regular_file(root / "Geraete" / "Akkumatik.ini"));
  EXPECT_TRUE(fs::is_regular_file(root / "Geraete" / "~Fragezeichen.jpg"));
  EXPECT_TRUE(fs::is_regular_file(root / "DesktopDefault.qxd"));
  {
    TProgramWindow w;
    w.OpenWindow(root.string(), bin.string(), RegisterCoreDevices);
    w.form->show();
    w.form->FormActivate();
    EXPECT_TRUE(fs::is_regular_file(w.form->HelpFile())) << w.form->HelpFile();
    EXPECT_EQ(w.app->Help().HelpPage("Schnelleinstieg"), (system_.Root() / "share/quorvix/Help/Schnelleinstieg.html").string());
    EXPECT_TRUE(fs::is_regular_file(w.app->Help().HelpPage("Schnelleinstieg")));

    w.app->CreateDeviceDialog();
    ASSERT_NE(w.app->DeviceDialog(), nullptr);
    w.app->DeviceDialog()->show();
    w.app->DeviceDialog()->ReadDevice("Akkumatik");
    EXPECT_FALSE(w.app->DeviceDialog()->GeraeteGrafik->pixmap().isNull()) << "no fallback device picture";
    SaveWindowShot(w.app->DeviceDialog(), "TGeraetPort_Form_fallback_picture");
    w.app->DeviceDialog()->hide();

    host.shown.clear();
    w.app->ProgramminfoClick();
    ASSERT_TRUE(SplashScreenForm);
    EXPECT_FALSE(SplashScreenForm->Image1->pixmap().isNull()) << "no splash picture";
    SaveWindowShot(SplashScreenForm.data(), "TSplashScreenForm_system_layout");
    for (const auto& m : host.shown) ADD_FAILURE() << m.text;
    delete SplashScreenForm.data();

    bool started = false;
    w.app->StartProcess = [&](const QString&, const QStringList&) { return started = true; };
    w.app->QuitProgram = [] {};
    EXPECT_FALSE(w.app->Help().StartWebUpdate());
    EXPECT_FALSE(started);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].text.find("nicht beschreibbar"), std::string::npos) << host.shown[0].text;
    EXPECT_NE(host.shown[0].text.find(bin.string()), std::string::npos) << host.shown[0].text;
    EXPECT_TRUE(w.form->isVisible());  // the window stays open
    w.CloseWindow();
  }
  SetHost(nullptr);
}
