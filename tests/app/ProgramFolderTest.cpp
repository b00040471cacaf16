// The program folder as "cmake --install" writes it: the same files the build folder holds
// beside the program, a first start from it on an empty user folder, the shipped CleanUp.xml,
// and the shipped desktop layouts as the main window writes and reads them.
#include "DesktopLayout.h"
#include "DevicePortLogic.h"
#include "DeviceUtils.h"
#include "GeraetPort_Form.h"
#include "HostServices.h"
#include "Log.h"
#include "LogStream.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "ProgramWindow.h"
#include "QXMain.h"
#include "controllers/QXDesktopController.h"
#include "RecordingFiles.h"
#include "StartupCleanUp.h"
#include "StartupLogic.h"
#include "WindowShot.h"
#include "LoggerGuard.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QLayout>
#include <QPointer>
#include <QProcess>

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

void Put(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Every file below a folder, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) out.push_back(fs::relative(it->path(), folder).string());
  std::sort(out.begin(), out.end());
  return out;
}

// "cmake --install" of the shipped data into prefix; the exit code.
int InstallDefaults(const fs::path& prefix) {
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  p.start(QStringLiteral(QX_CMAKE_COMMAND), {"--install", QStringLiteral(QX_BINARY_DIR), "--prefix",
                                             QString::fromStdString(prefix.string()), "--component", "Defaults"});
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return -1;
  return p.exitCode();
}

fs::path TempFolder(const std::string& tag) {
  const fs::path p = fs::temp_directory_path() / (tag + "_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// The main window offscreen on a user root, as the program starts it.
struct TWindow : TProgramWindow {
  TWindow(const fs::path& userRoot, const fs::path& programDir) {
    OpenWindow(userRoot.string(), programDir.string(), RegisterCoreDevices);
    form->show();
    form->FormActivate();
  }
  ~TWindow() { CloseWindow(); }
  QDockWidget* Dock(const std::string& name) const { return form->findChild<QDockWidget*>(QString::fromStdString(name)); }
};

TDesktopArrangement ArrangementOf(const fs::path& file) {
  TDesktopLayout layout;
  TDesktopArrangement a;
  std::string message;
  EXPECT_EQ(ReadDesktopLayoutFile(file.string(), layout, message), TDesktopLayoutStatus::Ok) << file << ": " << message;
  EXPECT_TRUE(ParseDesktopArrangement(layout, a, message)) << file << ": " << message;
  return a;
}

// An arrangement without its pixel sizes: what places and shows the bars and panels.
std::vector<std::string> Places(const TDesktopArrangement& a) {
  std::vector<std::string> out;
  for (const auto& b : a.ToolBars)
    out.push_back("bar " + b.Name + " " + std::to_string(b.Area) + "/" + std::to_string(b.Line) + "/" +
                  std::to_string(b.Position) + (b.Visible ? "" : " hidden"));
  for (const auto& d : a.Docks)
    out.push_back("dock " + d.Name + " " + std::to_string(d.Area) + "/" + std::to_string(d.Order) + "/" +
                  std::to_string(d.TabGroup) + (d.Floating ? " floating" : "") + (d.Visible ? "" : " hidden"));
  return out;
}

// The shipped layouts: the window's own arrangement with panels wide enough to read as the
// default, and named ones made from it.
struct TShippedLayout {
  const char* File;  // below the program folder
  bool HideAll;      // every dock panel hidden
  std::vector<std::string> Hide;
};
const TShippedLayout kShippedLayouts[] = {
    {"DesktopDefault.qxd", false, {}},
    {"Templates Desktop/Nur Grafik.qxd", true, {}},
    {"Templates Desktop/Live Anzeige.qxd", false, {"DockKommentar", "DockGrafikMarker", "DockSerialLogging", "DockDebugLogging"}},
};
constexpr int kLeftPanelWidth = 240, kRightPanelWidth = 220;

void ArrangeShipped(TForm1& form, const TShippedLayout& l) {
  form.Toolbar_DesktopResetDefaultClick();  // no default in this root: the built-in arrangement
  QList<QDockWidget*> left, right;
  for (QDockWidget* d : form.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (form.dockWidgetArea(d) == Qt::LeftDockWidgetArea) left << d;
    if (form.dockWidgetArea(d) == Qt::RightDockWidgetArea) right << d;
    if (l.HideAll || std::find(l.Hide.begin(), l.Hide.end(), d->objectName().toStdString()) != l.Hide.end()) d->hide();
  }
  form.resizeDocks(left, QList<int>(left.size(), kLeftPanelWidth), Qt::Horizontal);
  form.resizeDocks(right, QList<int>(right.size(), kRightPanelWidth), Qt::Horizontal);
  QCoreApplication::processEvents();
  form.layout()->activate();  // bars and panels where the arrangement put them
}

class InstalledProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    base = TempFolder("qx_progfolder");
    prog = base / "prog";
    SetHost(&host);
    ASSERT_EQ(InstallDefaults(prog), 0);
  }
  void TearDown() override {
    SetHost(nullptr);
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  // One start of the program body from the installed folder (the wizard is answered elsewhere).
  TStartupResult Start() {
    TStartupConfig c;
    c.ProgramDir = prog.string();
    c.DefaultsDir = FindShippedFolders(prog.string()).Data;
    c.AppDataDir = (base / "xdg").string();
    TStartupHooks h;
    h.RunFirstStartWizard = [](const std::string&, const std::string&) {};
    return RunStartupBody(c, h);
  }
  fs::path Root() const { return base / "xdg" / "Quorvix"; }

  TLoggerGuard logger;
  TFakeHost host;
  fs::path base, prog;
};

}  // namespace

TEST(ProgramFolder, InstallWritesTheLayoutTheBuildFolderHolds) {
  const fs::path prefix = TempFolder("qx_install");
  ASSERT_EQ(InstallDefaults(prefix), 0);
  const std::vector<std::string> installed = FilesBelow(prefix);
  for (const char* f : {"Geraete/Spectra II.ini", "Geraete/Telemask/Beispiel Lader.ini", "Geraete/CSV Import/test.ini",
                        "DesktopDefault.qxd", "Templates Desktop/Nur Grafik.qxd", "CleanUp.xml",
                        "Language/Quorvix_en.qm", "Help/Hilfe.html", "Bilder/SplashScreen.bmp"})
    EXPECT_TRUE(std::binary_search(installed.begin(), installed.end(), f)) << f;
  for (const std::string& f : FilesBelow(fs::path(QX_SOURCE_DIR) / "data" / "Geraete"))
    EXPECT_TRUE(std::binary_search(installed.begin(), installed.end(), "Geraete/" + f)) << f;
  // The build folder holds the same files beside the program for "make run".
  const fs::path beside = fs::path(QX_BINARY_DIR) / "app";
  for (const std::string& f : installed) {
    ASSERT_TRUE(fs::is_regular_file(beside / f)) << f << " is not beside the built program";
    EXPECT_TRUE(Slurp(beside / f) == Slurp(prefix / f)) << f;
  }
  fs::remove_all(prefix);
}

TEST_F(InstalledProgramFolder, FirstStartOffersTheExamplesAndLoadsTheShippedDesktop) {
  const TStartupResult r = Start();
  ASSERT_EQ(r.UserRootPath, Root().string());
  EXPECT_TRUE(r.CleanUpDone);
  EXPECT_EQ(Slurp(Root() / "DesktopDefault.qxd"), Slurp(prog / "DesktopDefault.qxd"));

  // The device list offers the Telemask example; the CSV import finds its definition.
  const TStringList inis = TDevicePortLogic::ListINIFiles((Root() / "Geraete").string());
  EXPECT_NE(std::find(inis.begin(), inis.end(), "Telemask\\Beispiel Lader.ini"), inis.end());
  EXPECT_NE(std::find(inis.begin(), inis.end(), "Akkumatik.ini"), inis.end());

  // The window of that first start: the shipped default desktop, the templates in the list.
  auto sink = std::make_shared<TSiMemorySink>();
  Si().AddSink(sink);
  Si().Enabled = true;
  Si().Level = 0;
  SiCommon->Active = true;
  {
    TWindow w(Root(), prog);
    EXPECT_TRUE(sink->Contains("LoadLayout : " + (Root() / "DesktopDefault.qxd").string()));
    for (const auto& m : host.shown) EXPECT_EQ(m.text.find("Layout"), std::string::npos) << m.text;
    const TDesktopArrangement def = ArrangementOf(prog / "DesktopDefault.qxd");
    for (const auto& d : def.Docks) {
      ASSERT_NE(w.Dock(d.Name), nullptr) << d.Name;
      EXPECT_EQ(!w.Dock(d.Name)->isHidden(), d.Visible) << d.Name;
    }
    QStringList combo;
    for (int i = 0; i < w.form->Desktop().Combo()->count(); ++i) combo << w.form->Desktop().Combo()->itemText(i);
    EXPECT_EQ(combo, (QStringList{"< Work >", "Live Anzeige", "Nur Grafik"}));

    w.app->CreateDeviceDialog();
    ASSERT_NE(w.app->DeviceDialog(), nullptr);
    EXPECT_TRUE(w.app->DeviceDialog()->SetCsvImportDevice(kCsvImportDeviceName));
  }
  Si().RemoveSink(sink);
}

TEST_F(InstalledProgramFolder, ShippedCleanUpArmsTheStepAndARaisedVersionRunsOnce) {
  // Version 1 with every flag written as "0": nothing is removed.
  const std::string shipped = Slurp(prog / "CleanUp.xml");
  EXPECT_EQ(GetCleanUpVersion(prog.string()), 1);
  for (const char* flag : {"EmptyDir_Device", "EmptyDir_Debug", "EmptyDir_DesktopTemplates", "EmptyDir_GrafikTemplates",
                           "EmptyDir_WebServer", "DeleteFile_DesktopDefault", "DeleteFile_DesktopWork",
                           "DeleteFile_SettingsXML"})
    EXPECT_NE(shipped.find(std::string("<") + flag + ">0</" + flag + ">"), std::string::npos) << flag;
  EXPECT_TRUE(CleanUpSteps(prog.string()).empty());

  // A user of an earlier release: a stored port, a working desktop, a named one.
  const std::string myIni = "[Gerät]\r\nUsed=1\r\n[serielle Schnittstelle]\r\nPort=/dev/ttyUSB1\r\n";
  Put(Root() / "Geraete" / "Akkumatik.ini", myIni);
  Put(Root() / "DesktopWork.qxd", "my work");
  Put(Root() / "Templates Desktop" / "Mein.qxd", "mine");
  TStartupResult r = Start();
  EXPECT_TRUE(r.CleanUpDue);
  EXPECT_TRUE(r.CleanUpDone);
  EXPECT_EQ(Slurp(Root() / "CleanUp.xml"), shipped);
  EXPECT_EQ(Slurp(Root() / "Geraete" / "Akkumatik.ini"), myIni);
  EXPECT_EQ(Slurp(Root() / "DesktopWork.qxd"), "my work");
  EXPECT_EQ(Slurp(Root() / "Templates Desktop" / "Mein.qxd"), "mine");
  EXPECT_FALSE(Start().CleanUpDue);

  // A release raises the version and sets a flag: applied at the next start, then never again.
  std::string raised = shipped;
  raised.replace(raised.find("<Version>1<"), 11, "<Version>2<");
  raised.replace(raised.find("<DeleteFile_DesktopWork>0<"), 26, "<DeleteFile_DesktopWork>1<");
  Put(prog / "CleanUp.xml", raised);
  r = Start();
  EXPECT_TRUE(r.CleanUpDue);
  EXPECT_TRUE(r.CleanUpDone);
  EXPECT_FALSE(fs::exists(Root() / "DesktopWork.qxd"));
  EXPECT_EQ(Slurp(Root() / "Geraete" / "Akkumatik.ini"), myIni);
  EXPECT_EQ(GetCleanUpVersion(Root().string()), 2);
  Put(Root() / "DesktopWork.qxd", "my work again");
  EXPECT_FALSE(Start().CleanUpDue);
  EXPECT_EQ(Slurp(Root() / "DesktopWork.qxd"), "my work again");
}

// The shipped layouts are what the main window writes for its arrangements, and it loads them as
// they are. QX_WRITE_DESKTOP_DEFAULTS=<tree>/data writes them anew after the window changed.
TEST(ShippedDesktopLayouts, AreTheWindowsOwnAndLoadAsWritten) {
  const fs::path root = TempFolder("qx_shiplayout");
  // With object management on, so the layouts show the object bar to everyone who uses it.
  Put(root / "Settings.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings><Objektverwaltung><verwenden>1</verwenden>"
      "</Objektverwaltung></Quorvix_Settings>\n");
  Put(root / "Geraete" / "Testformat Lader.ini", Slurp(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / "Testformat Lader.ini"));
  TFakeHost host;
  SetHost(&host);
  {
    TWindow w(root, root);
    const char* rewrite = std::getenv("QX_WRITE_DESKTOP_DEFAULTS");
    for (const auto& l : kShippedLayouts) {
      for (const std::string& name : l.Hide) ASSERT_NE(w.Dock(name), nullptr) << name;
      ArrangeShipped(*w.form, l);
      const fs::path written = root / "written" / l.File;
      fs::create_directories(written.parent_path());
      ASSERT_TRUE(w.form->SaveLayout(written.string()));
      const fs::path shipped = fs::path(QX_SOURCE_DIR) / "data" / l.File;
      if (rewrite) {
        fs::create_directories((fs::path(rewrite) / l.File).parent_path());
        fs::copy_file(written, fs::path(rewrite) / l.File, fs::copy_options::overwrite_existing);
      }
      ASSERT_TRUE(fs::is_regular_file(shipped)) << shipped;
      EXPECT_EQ(Places(ArrangementOf(shipped)), Places(ArrangementOf(written)))
          << l.File << " differs from what the window writes; run with QX_WRITE_DESKTOP_DEFAULTS=" << QX_SOURCE_DIR
          << "/data";

      // Loaded after another arrangement: the file's panels, no complaint.
      w.form->Toolbar_DesktopResetDefaultClick();
      host.shown.clear();
      ASSERT_TRUE(w.form->LoadLayout(shipped.string())) << l.File;
      EXPECT_TRUE(host.shown.empty()) << l.File;
      QCoreApplication::processEvents();
      SaveWindowShot(w.form, (std::string("Shipped ") + fs::path(l.File).stem().string()).c_str());
      for (const auto& d : ArrangementOf(shipped).Docks) {
        ASSERT_NE(w.Dock(d.Name), nullptr) << d.Name;
        EXPECT_EQ(!w.Dock(d.Name)->isHidden(), d.Visible) << l.File << " " << d.Name;
        EXPECT_EQ(static_cast<int32_t>(w.form->dockWidgetArea(w.Dock(d.Name))), d.Area) << l.File << " " << d.Name;
      }
    }
  }
  SetHost(nullptr);
  fs::remove_all(root);
}
