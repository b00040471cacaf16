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
#include "platform/ValueTable.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class TableExportMenuTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_tabexport"; }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
  }
};

}  // namespace

TEST_F(TableExportMenuTest, MenuEmptyTableAndCsvFile) {
  auto* sub = form->findChild<QMenu*>("Datei_Export");
  ASSERT_NE(sub, nullptr);
  QStringList texts;
  for (QAction* a : sub->actions()) texts << a->text();
  EXPECT_EQ(texts, QStringList({"Tabelle als CSV...", "Tabelle als ASCII...", "Tabelle als HTML...",
                                "Tabelle als RTF...", "Tabelle als XLS (Excel)...", "HTML Export Einstellungen"}));

  host.shown.clear();
  app->Output().Datei_TabelleSpeichern("Datei_TabelleSpeichernCSV");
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
  app->Output().Datei_TabelleSpeichern("Datei_TabelleSpeichernCSV");
  EXPECT_TRUE(host.shown.empty());
  EXPECT_FALSE(Session().State().AnzeigeUnterdruecken);

  host.fileAnswers.push_back((root / "tab").string());
  app->Output().Datei_TabelleSpeichern("Datei_TabelleSpeichernCSV");
  std::string csv;
  ASSERT_TRUE(ReadFileBytes((root / "tab.csv").string(), csv));
  EXPECT_EQ(csv.substr(0, 8), "Zeit;U\r\n");
  EXPECT_NE(csv.find(";1"), std::string::npos);
  EXPECT_FALSE(Session().State().AnzeigeUnterdruecken);
  EXPECT_EQ(form->MainPages->currentIndex(), static_cast<int>(pgTabelle));

  host.fileAnswers.push_back((root / "tab.xls").string());
  app->Output().Datei_TabelleSpeichern("Datei_TabelleSpeichernXLS");
  std::string xls;
  ASSERT_TRUE(ReadFileBytes((root / "tab.xls").string(), xls));
  EXPECT_EQ(xls.substr(0, 4), "\xD0\xCF\x11\xE0");
}
