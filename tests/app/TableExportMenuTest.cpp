// The value table's export entries: the "Export" sub-menu, the empty-table message, the file
// written with the format's extension, a cancelled dialog, and the display flag afterwards.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "QXMain.h"
#include "ValueTable.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class TableExportMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("qx_tabexport_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Geraete");
    fs::copy_file(fs::path(__FILE__).parent_path() / ".." / ".." / "data" / "Geraete" / "Testformat Lader.ini",
                  root / "Geraete" / "Testformat Lader.ini");
    std::ofstream(root / "Settings.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings/>\n";
    SetHost(&host);
    QXState() = TQXState();
    GlobalSettings() = ProgramSettings();
    RegisterCoreDevices();
    cfg.UserRootPath = root.string();
    cfg.ProgramDir = root.string();
    cfg.ScreenSize = QSize(1280, 1024);
    app = std::make_unique<TQXApp>();
    form = new TForm1(cfg, app.get());
    app->Attach(form);
    form->show();
    form->FormActivate();
  }
  void TearDown() override {
    if (form) {
      form->setAttribute(Qt::WA_DeleteOnClose, false);
      delete form.data();
    }
    app->Attach(nullptr);
    app.reset();
    FreeChannelStreams();
    FreeCurrentDevice();
    SettingsFile.reset();
    SetHost(nullptr);
    fs::remove_all(root);
  }

  fs::path root;
  TFakeHost host;
  TMainWindowConfig cfg;
  std::unique_ptr<TQXApp> app;
  QPointer<TForm1> form;
};

}  // namespace

TEST_F(TableExportMenuTest, MenuEmptyTableAndCsvFile) {
  auto* sub = form->findChild<QMenu*>("Datei_Export");
  ASSERT_NE(sub, nullptr);
  QStringList texts;
  for (QAction* a : sub->actions()) texts << a->text();
  EXPECT_EQ(texts, QStringList({"Tabelle als CSV...", "Tabelle als ASCII...", "Tabelle als HTML...",
                                "Tabelle als RTF...", "Tabelle als XLS (Excel)..."}));

  host.shown.clear();
  app->Datei_TabelleSpeichern("Datei_TabelleSpeichernCSV");
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Tabelle hat keinen Inhalt!");

  TQXValueTableModel& m = form->DatenTabelle->Model();
  m.SetColCount(2);
  m.SetHeader(0, "Zeit");
  m.SetHeader(1, "U");
  m.BeginUpdate();
  m.AppendRow(0.0, std::vector<double>{1.5}, std::vector<bool>{true});
  m.EndUpdate();

  host.shown.clear();
  host.fileAnswers.push_back("");  // cancelled
  app->Datei_TabelleSpeichern("Datei_TabelleSpeichernCSV");
  EXPECT_TRUE(host.shown.empty());
  EXPECT_FALSE(QXState().AnzeigeUnterdruecken);

  host.fileAnswers.push_back((root / "tab").string());
  app->Datei_TabelleSpeichern("Datei_TabelleSpeichernCSV");
  std::string csv;
  ASSERT_TRUE(ReadFileBytes((root / "tab.csv").string(), csv));
  EXPECT_EQ(csv.substr(0, 8), "Zeit;U\r\n");
  EXPECT_NE(csv.find(";1"), std::string::npos);
  EXPECT_FALSE(QXState().AnzeigeUnterdruecken);
  EXPECT_EQ(form->MainPages->currentIndex(), static_cast<int>(pgTabelle));

  host.fileAnswers.push_back((root / "tab.xls").string());
  app->Datei_TabelleSpeichern("Datei_TabelleSpeichernXLS");
  std::string xls;
  ASSERT_TRUE(ReadFileBytes((root / "tab.xls").string(), xls));
  EXPECT_EQ(xls.substr(0, 4), "\xD0\xCF\x11\xE0");
}
