// The desktop controller on a plain window with three dock panels: layout files saved and
// applied, damaged files refused, the working copy's fallbacks and the named arrangements.
#include "controllers/QXDesktopController.h"

#include "HostServices.h"
#include "IniFile.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QToolBar>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class DesktopControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("qx_deskctl_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Templates Desktop");
    SetHost(&host);
    window.setCentralWidget(new QLabel("chart"));
    for (const char* name : {"DockA", "DockB", "DockC"}) {
      auto* d = new QDockWidget(name, &window);
      d->setObjectName(name);
      d->setWidget(new QLabel(name));
      window.addDockWidget(Qt::LeftDockWidgetArea, d);
    }
    auto* tools = window.addToolBar("Tools");
    tools->setObjectName("Tools");
    desktop = std::make_unique<TQXDesktopController>(window, root.string(), (root / "Templates Desktop").string());
    desktop->BuildToolBar();
  }
  void TearDown() override {
    desktop.reset();
    SetHost(nullptr);
    fs::remove_all(root);
  }
  QDockWidget* Dock(const char* name) { return window.findChild<QDockWidget*>(name); }
  struct State {
    bool aShown, toolsShown;
    Qt::DockWidgetArea bArea;
    bool operator==(const State&) const = default;
  };
  State Now() {
    return {!Dock("DockA")->isHidden(), !window.findChild<QToolBar*>("Tools")->isHidden(),
            window.dockWidgetArea(Dock("DockB"))};
  }
  void Change() {
    Dock("DockA")->hide();
    window.findChild<QToolBar*>("Tools")->hide();
    window.addDockWidget(Qt::RightDockWidgetArea, Dock("DockB"));
  }
  QStringList Items() {
    QStringList out;
    for (int i = 0; i < desktop->Combo()->count(); ++i) out << desktop->Combo()->itemText(i);
    return out;
  }

  fs::path root;
  TFakeHost host;
  QMainWindow window;
  std::unique_ptr<TQXDesktopController> desktop;
  const State built{true, true, Qt::LeftDockWidgetArea};
  const State changed{false, false, Qt::RightDockWidgetArea};
};

}  // namespace

TEST_F(DesktopControllerTest, LayoutFileBringsBackAndDamagedFileChangesNothing) {
  ASSERT_EQ(Now(), built);
  const std::string file = (root / "a.qxd").string();
  ASSERT_TRUE(desktop->SaveLayout(file));
  Change();
  ASSERT_EQ(Now(), changed);
  ASSERT_TRUE(desktop->LoadLayout(file));
  EXPECT_EQ(Now(), built);

  // A file cut short, a foreign file and a missing file: refused with a message, window kept.
  Bytes data;
  ASSERT_TRUE(ReadFileBytes(file, data));
  std::ofstream(root / "cut.qxd", std::ios::binary) << data.substr(0, data.size() - 7);
  std::ofstream(root / "foreign.qxd", std::ios::binary) << "<?xml version=\"1.0\"?><a/>";
  Change();
  for (const char* bad : {"cut.qxd", "foreign.qxd", "missing.qxd"}) {
    SCOPED_TRACE(bad);
    host.shown.clear();
    EXPECT_FALSE(desktop->LoadLayout((root / bad).string()));
    EXPECT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(Now(), changed);
  }
}

TEST_F(DesktopControllerTest, WorkcopyFallsBackToDefaultThenToTheBuiltArrangement) {
  // Nothing on disk: the arrangement the window was built with (noted at the first load, as at
  // the window's start).
  desktop->LoadFromWorkcopy();
  Change();
  desktop->LoadFromWorkcopy();
  EXPECT_EQ(Now(), built);

  // A default file wins over the built arrangement; a working copy over the default.
  Change();
  ASSERT_TRUE(desktop->SaveLayout((root / "DesktopDefault.qxd").string()));
  desktop->LoadFromWorkcopy();
  desktop->LoadFromWorkcopy();
  EXPECT_EQ(Now(), changed);
  window.addDockWidget(Qt::LeftDockWidgetArea, Dock("DockB"));
  desktop->SaveToWorkcopy();
  EXPECT_TRUE(fs::exists(root / "DesktopWork.qxd"));
  Change();
  desktop->LoadFromWorkcopy();
  EXPECT_EQ(Now(), (State{false, false, Qt::LeftDockWidgetArea}));

  // "Ansicht zurücksetzen": the default again, and it becomes the working copy.
  desktop->ResetAction()->trigger();
  EXPECT_EQ(Now(), changed);
  fs::remove(root / "DesktopDefault.qxd");
  window.addDockWidget(Qt::LeftDockWidgetArea, Dock("DockB"));
  desktop->LoadFromWorkcopy();
  EXPECT_EQ(Now(), changed);
}

TEST_F(DesktopControllerTest, NamedArrangementsAreSavedPickedAndDeleted) {
  EXPECT_EQ(Items(), QStringList({"< Work >"}));
  // A name with a folder and its extension is stored cleaned in the templates folder.
  Change();
  host.fileAnswers.push_back((root / "elsewhere" / "Flug.qxd").string());
  desktop->SaveAction()->trigger();
  EXPECT_TRUE(fs::exists(root / "Templates Desktop" / "Flug.qxd"));
  EXPECT_EQ(Items(), QStringList({"< Work >", "Flug"}));
  EXPECT_EQ(desktop->Combo()->currentText(), "Flug");

  // Same name again: replaced only when the user agrees.
  window.addDockWidget(Qt::LeftDockWidgetArea, Dock("DockB"));
  host.fileAnswers.push_back("Flug");
  host.answers.push_back(mrNo);
  desktop->SaveClick();
  desktop->ComboChange("< Work >");
  desktop->ComboChange("Flug");
  EXPECT_EQ(Now(), changed);

  // Picking a name that leaves the folder does nothing.
  Dock("DockA")->show();
  desktop->ComboChange("../Flug");
  EXPECT_FALSE(Dock("DockA")->isHidden());

  // "< Work >" cannot be deleted; a named arrangement can.
  desktop->ComboChange("< Work >");
  host.shown.clear();
  desktop->DeleteClick();
  EXPECT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(Items(), QStringList({"< Work >", "Flug"}));
  desktop->ComboChange("Flug");
  desktop->DeleteAction()->trigger();
  EXPECT_FALSE(fs::exists(root / "Templates Desktop" / "Flug.qxd"));
  EXPECT_EQ(Items(), QStringList({"< Work >"}));
}
