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
#include "platform/QtHost.h"
#include "platform/ValueTable.h"
#include "ForwardingHost.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QMenu>
#include <QPointer>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Exports the value table and the chart from a real program window and checks the menu, the
// messages and the files. The first test answers the save dialog through the fake host's
// fileAnswers; the second swaps in a host with the real file chooser and types into it by timer.
// Both fill the table with one row first, because an empty table gives only a message. The host is
// global, so the second test has to set the fixture's host again before its own goes out of scope.
class TableExportMenuTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_tabexport"; }
  // One row in the value table: time 0, U 1.5.
  void FillTable() {
    TQXValueTableModel& m = form->DatenTabelle->Model();
    // The time counts as a column: two columns have headers 0 and 1, while AppendRow takes the
    // time separately and then one value and one flag for the single column left.
    m.SetColCount(2);
    m.SetHeader(0, "Zeit");
    m.SetHeader(1, "U");
    m.BeginUpdate();
    m.AppendRow(0.0, std::vector<double>{1.5}, std::vector<bool>{true});
    m.EndUpdate();
  }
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
  // Here the entries are compared in order and in full, the settings entry at the end included.
  for (QAction* a : sub->actions()) texts << a->text();
  EXPECT_EQ(texts, QStringList({"Tabelle als CSV...", "Tabelle als ASCII...", "Tabelle als HTML...",
                                "Tabelle als RTF...", "Tabelle als XLS (Excel)...", "HTML Export Einstellungen"}));

  host.shown.clear();
  app->Output().Datei_TabelleSpeichern("Datei_TabelleSpeichernCSV");
  // The empty table is noticed before a file name is needed: no answer is queued, and one message
  // is all that appears.
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Tabelle hat keinen Inhalt!");

  FillTable();

  host.shown.clear();
  host.fileAnswers.push_back("");  // cancelled
  app->Output().Datei_TabelleSpeichern("Datei_TabelleSpeichernCSV");
  // Cancelling is no error, so no message appears, and the flag that suppresses the display must
  // be off again.
  EXPECT_TRUE(host.shown.empty());
  EXPECT_FALSE(Session().State().AnzeigeUnterdruecken);

  // The name is given without an extension, and the export adds the one of its format: "tab"
  // becomes "tab.csv".
  host.fileAnswers.push_back((root / "tab").string());
  app->Output().Datei_TabelleSpeichern("Datei_TabelleSpeichernCSV");
  std::string csv;
  ASSERT_TRUE(ReadFileBytes((root / "tab.csv").string(), csv));
  // The header line is 8 bytes long: "Zeit", a semicolon, "U" and the line break of two
  // characters.
  EXPECT_EQ(csv.substr(0, 8), "Zeit;U\r\n");
  // Only the digit after the semicolon is checked, so the test does not depend on the decimal
  // separator of 1.5.
  EXPECT_NE(csv.find(";1"), std::string::npos);
  EXPECT_FALSE(Session().State().AnzeigeUnterdruecken);
  EXPECT_EQ(form->MainPages->currentIndex(), static_cast<int>(pgTabelle));

  // A name that already has the extension must be kept, not turned into "tab.xls.xls".
  host.fileAnswers.push_back((root / "tab.xls").string());
  app->Output().Datei_TabelleSpeichern("Datei_TabelleSpeichernXLS");
  std::string xls;
  ASSERT_TRUE(ReadFileBytes((root / "tab.xls").string(), xls));
  EXPECT_EQ(xls.substr(0, 4), "\xD0\xCF\x11\xE0");
}

namespace {
// The program's host with the real file chooser for saving.
class TRealSaveChooserHost : public TForwardingHost {
 public:
  using TForwardingHost::TForwardingHost;
  // Only the save dialog is real; the other calls still go to the fixture's host, which keeps
  // recording messages.
  std::string ChooseSaveFile(const std::string& c, const std::string& d, const std::string& f, const std::string& n,
                             bool askOverwrite) override {
    return real_.ChooseSaveFile(c, d, f, n, askOverwrite);
  }

 private:
  TQtHost real_;
};
}  // namespace

// Every export of the table (its menu's entries) and of the chart opens its file chooser in the
// recordings' folder, as the recordings' own dialogs do: a name typed alone lands there, not in the
// folder the program was started from.
TEST_F(TableExportMenuTest, EveryExportStartsInTheRecordingsFolder) {
  FillTable();
  const std::string logs = app->Files().GetInitalLogDir();
  // If both folders were the same, a file in the wrong place could not be told from one in the
  // right place.
  ASSERT_NE(fs::current_path(), fs::path(logs));
  host.shown.clear();

  std::vector<QAction*> exports;
  auto* sub = form->findChild<QMenu*>("Datei_Export");
  ASSERT_NE(sub, nullptr);
  for (QAction* a : sub->actions())
    if (a->objectName().startsWith("Datei_TabelleSpeichern")) exports.push_back(a);
  // The name prefix leaves out the HTML settings entry, which writes no table. With the chart
  // added, six exports are run.
  ASSERT_EQ(exports.size(), 5u);
  QAction* chart = form->findChild<QAction*>("Datei_GrafikExport");
  ASSERT_NE(chart, nullptr);
  exports.push_back(chart);

  TRealSaveChooserHost chooserHost(host);
  SetHost(&chooserHost);
  int n = 0;
  for (QAction* a : exports) {
    SCOPED_TRACE(a->objectName().toStdString());
    const std::string name = "export" + std::to_string(++n);
    std::string shown;
    QTimer typist;
    // trigger blocks inside the modal dialog, so a timer does the typing from the dialog's own
    // event loop. It ticks every 20 ms and returns at once until the chooser is visible.
    QObject::connect(&typist, &QTimer::timeout, [&] {
      auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!chooser || !chooser->isVisible()) return;
      // Stopped before typing, so that no further tick can type into the same dialog again.
      typist.stop();
      shown = chooser->directory().absolutePath().toStdString();
      auto* edit = chooser->findChild<QLineEdit*>("fileNameEdit");
      // Without that field nothing can be typed. The dialog is rejected so that trigger returns
      // and the checks below fail, instead of the test hanging.
      if (!edit) {
        chooser->reject();
        return;
      }
      edit->selectAll();
      QTest::keyClicks(edit, QString::fromStdString(name));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    typist.start(20);
    if (a == chart) form->MainPages->setCurrentIndex(pgGrafik);
    a->trigger();
    // Also ends the timer when no chooser came up at all.
    typist.stop();
    EXPECT_EQ(fs::path(shown), fs::path(logs));
    bool there = false;
    // The stem leaves out the extension, so "export1" is found whatever format was written.
    for (const auto& e : fs::directory_iterator(logs)) there = there || e.path().stem() == name;
    EXPECT_TRUE(there) << "not in " << logs;
    for (const auto& e : fs::directory_iterator(fs::current_path()))
      if (e.path().stem() == name) {
        ADD_FAILURE() << "landed in the start folder: " << e.path();
        // A misplaced file is removed after being reported, so it does not stay behind in the
        // start folder.
        fs::remove(e.path());
      }
  }
  // chooserHost is a local object, so the global host must stop pointing to it before the test
  // returns.
  SetHost(&host);
  EXPECT_TRUE(host.shown.empty()) << host.shown[0].text;
}
