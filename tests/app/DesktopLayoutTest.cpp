// Desktop layouts of the main window: saving and restoring the docks, the working copy written
// at close, named arrangements in the combo box, damaged files, and the view menu's panel entries.
#include "DesktopLayout.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "QXMain.h"
#include "controllers/QXDesktopController.h"
#include "platform/QXChart.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Opens the real main window on a scratch folder with a fake host that answers the dialogs, then
// drives its layouts through files, the combo box, the reset command and the view menu. Most
// checks follow one pattern: note the arrangement of three docks, change it, load something and
// compare. The fixture can close and reopen the window on the same folder, which stands for a
// program restart, so whatever one run writes is found by the next. Global settings, the settings
// file and the host pointer outlive a window and are reset by the fixture.
Bytes FromHex(const char* hex) {
  Bytes out;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) out.push_back(static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return out;
}
// Damaged layout files in the earlier form (the window's binary state as docking block).
constexpr const char* kFuzzedState1 =
    "51756f72766978204465736b746f70204c61796f75742056322e36000000001f000000000000ff0000001afd00000044464bffffffffffff"
    "ffff0288fc0002080000";
// The pieces join into one string that is read two digits to a byte, so a digit added or lost in
// any piece shifts everything after it.
constexpr const char* kFuzzedState1b =
    "51756f72766978204465736b746f70204c61796f75742056322e36000000006a010000000000ff0000001afd00000002000000000000003a"
    "000002c8fc0200000002fb0000000a0044006f0063006b00310100000011000001610000002100fffffffb0000000a0044006f0063006b0033"
    "0100000178000001610000002100ffffff000000030000040000000021fc0100000003fb0000000a0044006f0063006b00300100000000000"
    "001510000003a00fffffffb0000000a0044006f0063006b00320100000157000001520000003a00fffffffb0000000a0044006f0063006b00"
    "3401000002af000001510000003a00ffffff000003c0000002c8000000040000000400000008000000b3fc317efe7f000000020000000400000"
    "00800420061007200300100000000ffffffff00000000000000000000000800420061007200310100000011ffffffff0000000000000000000"
    "0000800420061007200320100000022ffffffff0000000000000000000000080042006100720033fffb000033ffffffff0000000000000000";

class DesktopLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's folders.
    root = fs::temp_directory_path() / ("qx_desktopwin_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Geraete");
    fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / "Testformat Lader.ini",
                  root / "Geraete" / "Testformat Lader.ini");
    std::ofstream(root / "Settings.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings/>\n";
    // Set before the window is created, so that messages during start already land in the fake
    // host.
    SetHost(&host);
    RegisterCoreDevices();
    cfg.UserRootPath = root.string();
    cfg.ProgramDir = root.string();
    cfg.ScreenSize = QSize(1280, 1024);
    Open();
  }
  void Open() {
    // The settings are global; without this, values from the previous window would carry over into
    // the new start.
    GlobalSettings() = ProgramSettings();
    app = std::make_unique<TQXApp>();  // with a new session of its own
    // Needs the session and the hooks of the application object, which is therefore created first
    // and released last.
    form = new TForm1(app->Session(), cfg, app->WindowHooks());
    app->Attach(form);
    form->show();
    form->FormActivate();
  }
  // Ends a run as the user would, then releases everything at once. It may be called twice: the
  // pointers are empty after the first call, so the one in TearDown does no harm after a test that
  // closed the window itself.
  void Close() {
    if (form) {
      // Otherwise closing could also delete the window, while the explicit delete below has to
      // happen before the application object goes.
      form->setAttribute(Qt::WA_DeleteOnClose, false);
      form->close();
      delete form.data();
    }
    // The application must not keep a pointer to the window that was just deleted.
    if (app) app->Attach(nullptr);
    app.reset();
    SettingsFile.reset();
  }
  void TearDown() override {
    // Comes first, because closing may still show messages and writes the working copy into the
    // folder that is removed last.
    Close();
    SetHost(nullptr);
    fs::remove_all(root);
  }
  QDockWidget* Dock(const char* name) const { return form->findChild<QDockWidget*>(name); }
  QStringList ComboItems() const {
    QStringList items;
    for (int i = 0; i < form->Desktop().Combo()->count(); ++i) items << form->Desktop().Combo()->itemText(i);
    return items;
  }
  // The arrangement the tests change and compare: visibility and area of three docks.
  struct Arrangement {
    bool liveShown, cellsShown, messShown;
    Qt::DockWidgetArea cellsArea;
    bool operator==(const Arrangement&) const = default;
  };
  Arrangement Now() const {
    // isHidden asks about the panel itself, so the answer does not depend on whether the window
    // around it is visible.
    return {!Dock("DockLiveDaten")->isHidden(), !Dock("DockZellenanzeige")->isHidden(),
            !Dock("DockMesswerte")->isHidden(), form->dockWidgetArea(Dock("DockZellenanzeige"))};
  }
  // From the built arrangement this gives hidden, shown, shown and the right area. DockMesswerte
  // is left alone so that tests can alter it separately.
  void Change() {
    Dock("DockLiveDaten")->hide();
    form->addDockWidget(Qt::RightDockWidgetArea, Dock("DockZellenanzeige"));
  }
  void WriteFile(const fs::path& p, const Bytes& data) { std::ofstream(p, std::ios::binary) << data; }

  fs::path root;
  TFakeHost host;
  TMainWindowConfig cfg;
  std::unique_ptr<TQXApp> app;
  // Becomes null by itself when the window is deleted, which is what Close relies on.
  QPointer<TForm1> form;
};

TEST_F(DesktopLayoutTest, SavedLayoutBringsTheDocksBack) {
  ASSERT_NE(Dock("DockLiveDaten"), nullptr);
  ASSERT_NE(Dock("DockZellenanzeige"), nullptr);
  const Arrangement built = Now();
  EXPECT_EQ(built, (Arrangement{true, true, true, Qt::LeftDockWidgetArea}));
  const std::string file = (root / "a.qxd").string();
  ASSERT_TRUE(form->SaveLayout(file));

  // The file: header, the tool bars and the dock panels, each listed by name.
  Bytes data;
  ASSERT_TRUE(ReadFileBytes(file, data));
  TDesktopLayout l;
  TDesktopArrangement a;
  std::string msg;
  ASSERT_EQ(DecodeDesktopLayout(data, l, msg), TDesktopLayoutStatus::Ok);
  // 35 is the 27-character header plus two 4-byte block lengths, so the file holds nothing beyond
  // these and the two blocks.
  EXPECT_EQ(data.size(), 35u + l.BarLayout.size() + l.DockingLayout.size());
  ASSERT_TRUE(ParseDesktopArrangement(l, a, msg)) << msg;
  EXPECT_TRUE(std::any_of(a.ToolBars.begin(), a.ToolBars.end(), [](auto& b) { return b.Name == "ToolbarDesktop"; }));
  EXPECT_TRUE(std::any_of(a.Docks.begin(), a.Docks.end(), [](auto& d) { return d.Name == "DockZellenanzeige"; }));

  Change();
  EXPECT_EQ(Now(), (Arrangement{false, true, true, Qt::RightDockWidgetArea}));
  // Drops earlier messages, so the check at the end speaks for this load alone.
  host.shown.clear();
  ASSERT_TRUE(form->LoadLayout(file));
  EXPECT_EQ(Now(), built);
  EXPECT_TRUE(host.shown.empty());
}

// Putting a layout in place lays the window out again for every panel it moves; the chart is
// drawn once afterwards, at the size it ends with, not at every size between.
TEST_F(DesktopLayoutTest, ALayoutPutInPlaceDrawsTheChartOnceAtItsLastSize) {
  const std::string file = (root / "a.qxd").string();
  ASSERT_TRUE(form->SaveLayout(file));
  // The panels of the left side closed: the chart takes their room.
  for (QDockWidget* d : form->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (form->dockWidgetArea(d) == Qt::LeftDockWidgetArea) d->hide();
  // Lets the wider chart settle and finish its pending drawing before the counter is connected.
  QCoreApplication::processEvents();
  TQXChart* chart = form->MainChart;
  ASSERT_NE(chart, nullptr);
  const QSize before = chart->size();
  int drawn = 0;
  QSize drawnAt;
  QObject::connect(chart, &QCustomPlot::afterReplot, chart, [&] {
    ++drawn;
    drawnAt = chart->viewport().size();
  });
  ASSERT_TRUE(form->LoadLayout(file));
  EXPECT_NE(chart->size(), before);  // the layout gave the chart another size
  // The size has already changed but nothing is drawn yet: drawing waits for the event loop, which
  // runs in the next step.
  EXPECT_EQ(drawn, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(drawn, 1);
  // The size noted during drawing equals the final one, so the single drawing did not happen at a
  // size in between.
  EXPECT_EQ(drawnAt, chart->size());
}

TEST_F(DesktopLayoutTest, TabsFloatingPanelsAndToolBarsComeBack) {
  QDockWidget* live = Dock("DockLiveDaten");
  QDockWidget* mess = Dock("DockMesswerte");
  QDockWidget* cells = Dock("DockZellenanzeige");
  auto* bar = form->findChild<QToolBar*>("ToolbarDesktop");
  ASSERT_TRUE(live && mess && cells && bar);
  // Three things are changed at once: two panels share a tab, one floats at 300 by 200, and a tool
  // bar moves to the bottom.
  form->tabifyDockWidget(live, mess);
  cells->setFloating(true);
  cells->setGeometry(100, 120, 300, 200);
  form->addToolBar(Qt::BottomToolBarArea, bar);
  const std::string file = (root / "tabs.qxd").string();
  ASSERT_TRUE(form->SaveLayout(file));

  // Everything back in its first place, then the file.
  cells->setFloating(false);
  form->addDockWidget(Qt::RightDockWidgetArea, live);
  form->addDockWidget(Qt::RightDockWidgetArea, mess);
  form->addToolBar(Qt::TopToolBarArea, bar);
  // Makes sure the tabs are really gone; otherwise the check after loading would pass even if the
  // file restored nothing.
  ASSERT_TRUE(form->tabifiedDockWidgets(live).isEmpty());
  ASSERT_TRUE(form->LoadLayout(file));
  // The list names the other panels in the group, not the one asked about.
  EXPECT_EQ(form->tabifiedDockWidgets(live), QList<QDockWidget*>{mess});
  EXPECT_EQ(form->dockWidgetArea(live), Qt::LeftDockWidgetArea);
  EXPECT_TRUE(cells->isFloating());
  // Only the size is compared, not the position on the screen.
  EXPECT_EQ(cells->geometry().size(), QSize(300, 200));
  EXPECT_EQ(form->toolBarArea(bar), Qt::BottomToolBarArea);
}

TEST_F(DesktopLayoutTest, WorkCopyIsWrittenAtCloseAndLoadedAtTheNextStart) {
  const fs::path work = root / "DesktopWork.qxd";
  // The first start alone writes no working copy, so the file found later comes from closing.
  EXPECT_FALSE(fs::exists(work));
  Change();
  Close();
  ASSERT_TRUE(fs::exists(work));
  // Same folder but a new application, session and window: the arrangement can only have come from
  // the file.
  Open();
  EXPECT_EQ(Now(), (Arrangement{false, true, true, Qt::RightDockWidgetArea}));
  EXPECT_EQ(form->Desktop().Combo()->currentText(), QString("< Work >"));
}

TEST_F(DesktopLayoutTest, DamagedFilesAreRefusedAndLeaveTheWindowUnchanged) {
  ASSERT_TRUE(form->SaveLayout((root / "good.qxd").string()));
  Bytes good;
  ASSERT_TRUE(ReadFileBytes((root / "good.qxd").string(), good));
  // Moves the window away from what good.qxd holds, so that even a partly applied file would show.
  Change();
  const Arrangement changed = Now();

  // Lowest byte first: 12 becomes 0C 00 00 00.
  auto le32 = [](uint32_t v) {
    Bytes b;
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
    return b;
  };
  // A well-formed file continues with the length of the tool bar block, the length of the docking
  // block and then both blocks.
  const Bytes header = "Quorvix Desktop Layout V2.6";
  const QByteArray state = form->saveState();
  const Bytes earlier(state.constData(), static_cast<size_t>(state.size()));
  // Each entry is meant to fail at a different point. 0xFFFFFFF0 is -16 when read as signed, and
  // 1000 is claimed where 3 bytes follow. The lengths 12 and 27 match their blocks exactly, so
  // those two must be refused for their content and not for their size.
  const struct {
    const char* what;
    Bytes data;
  } cases[] = {
      {"no header", "not a layout at all, just some text"},
      {"empty", ""},
      {"cut in the docking block", good.substr(0, good.size() - 5)},
      {"negative length", header + le32(0xFFFFFFF0u) + le32(0)},
      {"length beyond the file", header + le32(0) + le32(1000) + "abc"},
      {"docking block the window refuses", header + le32(0) + le32(12) + "garbagebytes"},
      {"window state of earlier files", header + le32(0) + le32(static_cast<uint32_t>(earlier.size())) + earlier},
      {"dock count beyond its bound", header + le32(0) + le32(27) + "[Docks]\r\nCount=100000\r\n\r\n\r\n"},
      // Found by fuzzing the earlier form: one crashed the window, the other kept it busy for a minute.
      {"fuzzed state 1", FromHex(kFuzzedState1)},
      {"fuzzed state 1b", FromHex(kFuzzedState1b)},
  };
  for (const auto& c : cases) {
    host.shown.clear();
    WriteFile(root / "bad.qxd", c.data);
    EXPECT_FALSE(form->LoadLayout((root / "bad.qxd").string())) << c.what;
    EXPECT_EQ(Now(), changed) << c.what;
    ASSERT_EQ(host.shown.size(), 1u) << c.what;
    // Compares just the beginning of the message, so more text may follow it.
    EXPECT_EQ(host.shown[0].text.rfind("Keine gültige Layout Datei !", 0), 0u) << c.what;
  }
  // A damaged working copy at start: the built-in arrangement stays.
  Close();
  // Written after Close, which would otherwise replace it with a good working copy. The file ends
  // after the first length, so the second is missing.
  WriteFile(root / "DesktopWork.qxd", header + le32(7));
  host.shown.clear();
  Open();
  EXPECT_EQ(Now(), (Arrangement{true, true, true, Qt::LeftDockWidgetArea}));
  EXPECT_EQ(host.shown.size(), 1u);
}

TEST_F(DesktopLayoutTest, ReplacingANamedArrangementAsksFirst) {
  const fs::path file = root / "Templates Desktop" / "Flug.qxd";
  auto read = [&file] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The next file dialog returns this name. The layout still ends up in the templates folder, not
  // where the name points.
  host.fileAnswers = {(root / "Flug.qxd").string()};
  form->Toolbar_DesktopSpeichernClick();
  ASSERT_TRUE(fs::exists(file));
  const std::string first = read();
  // Makes the new layout differ from the stored one, so that replacing the file changes its bytes.
  Change();
  host.shown.clear();
  // No has to come first: once Yes has replaced the file, it no longer equals the first version.
  for (const int answer : {mrNo, mrYes}) {
    host.answers = {answer};
    // Without the extension this still means the same file, so the question is asked again.
    host.fileAnswers = {(root / "Flug").string()};
    form->Toolbar_DesktopSpeichernClick();
    EXPECT_EQ(read() == first, answer == mrNo) << answer;
  }
  // One question for each of the two repeats; the list was cleared after the first save.
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_NE(host.shown[0].text.find("Flug"), std::string::npos);
}

TEST_F(DesktopLayoutTest, NamedArrangementsAreSavedChosenAndDeleted) {
  const fs::path templates = root / "Templates Desktop";
  // Without the folder the list is left as it is.
  form->LoadDesktopsToCombo();
  // The templates folder does not exist yet at this point; the first save creates it.
  EXPECT_EQ(ComboItems(), QStringList{"< Work >"});

  const Arrangement built = Now();
  Change();
  const Arrangement named = Now();
  // The chosen name is cleaned and the file goes into the templates folder, wherever the dialog pointed.
  host.fileAnswers = {(root / "elsewhere" / "Flug: Ansicht.qxd").string()};
  form->Toolbar_DesktopSpeichernClick();
  ASSERT_TRUE(fs::exists(templates / "Flug_ Ansicht.qxd"));
  EXPECT_FALSE(fs::exists(root / "elsewhere"));
  EXPECT_EQ(ComboItems(), (QStringList{"< Work >", "Flug_ Ansicht"}));
  EXPECT_EQ(form->Desktop().Combo()->currentText(), QString("Flug_ Ansicht"));
  // A cancelled dialog and an unusable name save nothing.
  host.fileAnswers = {"", "/tmp/.."};
  form->Toolbar_DesktopSpeichernClick();
  form->Toolbar_DesktopSpeichernClick();
  EXPECT_EQ(ComboItems(), (QStringList{"< Work >", "Flug_ Ansicht"}));

  // "< Work >" without working copy and default: the built-in arrangement.
  form->Toolbar_DesktopComboChange("< Work >");
  EXPECT_EQ(Now(), built);
  form->Toolbar_DesktopComboChange("Flug_ Ansicht");
  EXPECT_EQ(Now(), named);
  // Names that are not plain file names, and removed files, change nothing.
  form->Toolbar_DesktopComboChange("< Work >");
  for (const char* bad : {"../Flug_ Ansicht", "Weg"}) {
    form->Toolbar_DesktopComboChange(bad);
    EXPECT_EQ(Now(), built) << bad;
  }

  // Deleting: "< Work >" never; a named one removes its file and falls back to the working arrangement.
  host.shown.clear();
  form->Toolbar_DesktopComboChange("< Work >");
  form->Toolbar_DesktopLoeschenClick();
  // The refusal is a message to the user, and the entry stays in the list.
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Diese Ansicht kann nicht gelöscht werden !");
  form->Toolbar_DesktopComboChange("Flug_ Ansicht");
  EXPECT_EQ(Now(), named);
  form->Toolbar_DesktopLoeschenClick();
  EXPECT_FALSE(fs::exists(templates / "Flug_ Ansicht.qxd"));
  EXPECT_EQ(ComboItems(), QStringList{"< Work >"});
  EXPECT_EQ(form->Desktop().Combo()->currentText(), QString("< Work >"));
  // The window has not been closed in this test, so there is still no working copy, and falling
  // back ends at the built arrangement.
  EXPECT_EQ(Now(), built);
}

TEST_F(DesktopLayoutTest, ResetLoadsTheDefaultAndMakesItTheWorkingCopy) {
  const Arrangement built = Now();
  // Without a default file: the built-in arrangement.
  Change();
  form->Toolbar_DesktopResetDefaultClick();
  EXPECT_EQ(Now(), built);
  // This copy holds the built arrangement; the second reset below has to replace it.
  ASSERT_TRUE(fs::exists(root / "DesktopWork.qxd"));

  // With a default file: that one, also after choosing "< Work >".
  Change();
  ASSERT_TRUE(form->SaveLayout((root / "DesktopDefault.qxd").string()));
  const Arrangement def = Now();
  // Hides a panel that is shown in the default, so the reset has something to undo.
  Dock("DockMesswerte")->hide();
  form->Toolbar_DesktopResetDefaultClick();
  EXPECT_EQ(Now(), def);
  Dock("DockMesswerte")->hide();
  // Gives the default only because the reset stored it as the working copy. If the copy from the
  // first reset were still there, the built arrangement would appear.
  form->Toolbar_DesktopComboChange("< Work >");
  EXPECT_EQ(Now(), def);
}

TEST_F(DesktopLayoutTest, ViewMenuSwitchesPanelsAndPages) {
  ASSERT_NE(form->Menu_Ansicht, nullptr);
  QAction* live = form->findChild<QAction*>("Menu_Ansicht_LiveDaten");
  ASSERT_NE(live, nullptr);
  // Each trigger flips the panel, so the second one restores what the first one changed.
  live->trigger();
  EXPECT_TRUE(Dock("DockLiveDaten")->isHidden());
  live->trigger();
  EXPECT_FALSE(Dock("DockLiveDaten")->isHidden());
  for (const char* name : {"Menu_Ansicht_Messfenster", "Menu_Ansicht_Zellenanzeige", "Menu_Ansicht_DateiKommentar",
                           "Menu_Ansicht_DatensatzKommentar"})
    EXPECT_NE(form->findChild<QAction*>(name), nullptr) << name;

  QAction* objekt = form->findChild<QAction*>("Menu_Ansicht_Seite6");
  QAction* vergleich = form->findChild<QAction*>("Menu_Ansicht_Seite5");
  ASSERT_NE(objekt, nullptr);
  ASSERT_NE(vergleich, nullptr);
  objekt->trigger();
  EXPECT_EQ(form->MainPages->currentIndex(), pgObjekt);
  vergleich->trigger();
  EXPECT_EQ(form->MainPages->currentIndex(), pgKurvenvergleich);
  // Called directly and not through the menu: the check marks must follow the page however it was
  // switched, and the mark of the previous page must go.
  form->SwitchView(pgGrafik);
  EXPECT_TRUE(form->findChild<QAction*>("Menu_Ansicht_Seite0")->isChecked());
  EXPECT_FALSE(vergleich->isChecked());
}

}  // namespace
