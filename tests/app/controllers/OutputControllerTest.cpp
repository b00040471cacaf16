// The output controller on bare widgets of its own, without the main window: the banner, printing,
// the e-mail fallback, the table's export files and clipboard copy, and the refused KML export.
#include "OutputController.h"

#include "platform/ChartHelpers.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "Session.h"
#include "platform/QXChart.h"
#include "platform/QXChartMain.h"
#include "platform/ValueTable.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QPrinter>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the output controller against a chart, a table and a combo box owned by the test, and
// checks what reaches files, the clipboard and the fake host's list of shown messages. SetUp
// installs that host and gives the chart two curves before each test; the controller reaches the
// widgets through the interface implemented here, which hands out pointers to its own members.
// Printing, process start and URL opening are replaced by assigning the controller's function
// members inside a test. Each test writes into a temporary folder of its own, which TearDown
// removes.
class TTestOutputWindow : public IChartWindow {
 public:
  QMainWindow window;
  TQXChart main;
  TQXValueTable table;
  QComboBox dataSets;
  int tablePageShown = 0;

  QMainWindow* Window() override { return &window; }
  TQXChart* MainChart() override { return &main; }
  TQXValueTable* Table() override { return &table; }
  QComboBox* DataSetCombo() override { return &dataSets; }
  TQXChart* PageChart() override { return &main; }
  void ShowTablePage() override { ++tablePageShown; }
};

class OutputControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running at the same time out of each
    // other's folders.
    root = fs::temp_directory_path() / ("qx_outputctl_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    SetHost(&host);
    TQXDataInfo info;
    // Entry 0 stays unnamed and the names stand at 1 and 2, while the points below go to curves 0
    // and 1.
    info.WertVorgaben.resize(3);
    info.WertVorgaben[1].Name = "Spannung";
    info.WertVorgaben[2].Name = "Strom";
    ::CreateNewChartSeries(win.main, 0, info, 3, false);
    for (int i = 0; i < 10; ++i) {
      win.main.AddPoint(0, i, 10 + i % 5);
      win.main.AddPoint(1, i, 2 + i % 3);
    }
    // The chart is never shown here, so no layout gives it a size; the exported pictures need one.
    win.main.resize(600, 300);
  }
  void TearDown() override {
    // The host is a member of the fixture, so the global pointer is cleared before the fixture is
    // destroyed.
    SetHost(nullptr);
    fs::remove_all(root);
  }
  void FillTable() {
    TQXValueTableModel& m = win.table.Model();
    m.SetColCount(3);
    m.SetHeader(0, "Zeit");
    m.SetHeader(1, "Spannung");
    m.SetHeader(2, "Strom");
    m.BeginUpdate();
    m.AppendRow(0.0, std::vector<double>{12.5, 1.5}, std::vector<bool>{true, true});
    // The second flag is false: 2.0 is stored but marked as not valid, and the clipboard test
    // expects an empty cell in its place.
    m.AppendRow(1.0, std::vector<double>{12.25, 2.0}, std::vector<bool>{true, false});
    m.EndUpdate();
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // PreExport raises the top margin from 4 to 20 for the banner, so a full clean-up needs both the
  // tool removed and the margin back at 4.
  void ExpectNoBanner() {
    EXPECT_EQ(win.main.FindTool(kToolTagBanner), -1);
    EXPECT_EQ(win.main.TopMargin(), 4);
  }

  fs::path root;
  TFakeHost host;
  TTestOutputWindow win;
  ProgramSettings settings;
  // Members are built in the order declared: the session needs the settings, and the controller
  // needs the session and the window, so this order must stay.
  TQXSession session{settings};
  TQXOutputController output{session, win};
};

TEST_F(OutputControllerTest, TheBannerComesOnceAndGoesAloneLeavingOtherAnnotations) {
  TQXToolSettings note;
  note.Kind = TQXToolKind::Annotation;
  note.Tag = 4711;
  note.Text = "Notiz";
  win.main.AddTool(note);
  output.PreExport(win.main);
  // A second call without a PostExport between them must find the banner already there and add no
  // other.
  output.PreExport(win.main);
  int banners = 0;
  for (int i = 0; i < win.main.ToolCount(); ++i) banners += win.main.Tool(i).Tag == kToolTagBanner;
  EXPECT_EQ(banners, 1);
  EXPECT_EQ(win.main.TopMargin(), 20);
  output.PostExport(win.main);
  ExpectNoBanner();
  EXPECT_GE(win.main.FindTool(4711), 0);
}

TEST_F(OutputControllerTest, PrintingGoesThroughTheDialogFakeAndLeavesNoBanner) {
  const fs::path pdf = root / "druck.pdf";
  output.PrinterNames = [] { return QStringList{"Testdrucker"}; };
  std::vector<bool> previews;
  // Instead of showing a dialog, this sends the printer's output to a PDF file, runs the
  // controller's paint function at once and reports acceptance.
  output.RunPrintDialog = [&](QPrinter& p, bool preview, const std::function<void(QPrinter&)>& paint) {
    previews.push_back(preview);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf.string()));
    paint(p);
    return true;
  };
  output.Datei_GrafikDruckenClick();
  output.Datei_GrafikDruckenVorschauClick();
  EXPECT_EQ(previews, (std::vector<bool>{false, true}));
  // Both clicks write to the same path, so the size is that of the preview run, the later one.
  EXPECT_GT(fs::file_size(pdf), 1000u);
  ExpectNoBanner();
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(OutputControllerTest, WithoutAMailProgramTheMailtoAddressOpensAndNamesThePicture) {
  QStringList started;
  std::vector<QUrl> opened;
  output.StartProcess = [&](const QString& program, const QStringList& args) {
    started = QStringList{program} + args;
    // Returning false reports that the mail program could not be started, which sends the
    // controller on to OpenUrl.
    return false;
  };
  output.OpenUrl = [&](const QUrl& u) {
    opened.push_back(u);
    return true;
  };
  output.Datei_GrafikAlsEmailClick();
  ASSERT_EQ(started.value(0), "xdg-email");
  // Without "--attach", indexOf gives -1 and the index becomes 0, so the program name would be
  // taken as the picture and the size check below would fail.
  const QString picture = started.value(started.indexOf("--attach") + 1);
  EXPECT_TRUE(QFileInfo(picture).size() > 0);
  EXPECT_EQ(QFileInfo(picture).absolutePath(), QString::fromStdString(output.EmailFolder()));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].scheme(), "mailto");
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find(fs::path(picture.toStdString()).filename().string()), std::string::npos);
  ExpectNoBanner();
}

TEST_F(OutputControllerTest, TheTableIsExportedInTheChosenFormatAndAnEmptyOneIsRefused) {
  // The table is still empty: its page is brought forward all the same, but the export ends with a
  // message.
  output.Datei_TabelleSpeichern("Datei_TabelleSpeichernCSV");
  EXPECT_EQ(win.tablePageShown, 1);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Tabelle hat keinen Inhalt!");

  FillTable();
  struct Case {
    const char* button;
    const char* ext;
    const char* expected;
  };
  for (const Case& c : {Case{"Datei_TabelleSpeichernCSV", ".csv", "Zeit;Spannung;Strom\r\n"},
                        Case{"Datei_TabelleSpeichernHTML", ".html", "Spannung"},
                        Case{"Datei_TabelleSpeichernASCII", ".txt", "Spannung"}}) {
    SCOPED_TRACE(c.button);
    // Adding 1 to the extension skips its dot: ".csv" gives the chosen name "tabelle_csv", and the
    // file expected is "tabelle_csv.csv".
    const fs::path chosen = root / (std::string("tabelle_") + (c.ext + 1));  // no extension typed
    host.fileAnswers = {chosen.string()};
    output.Datei_TabelleSpeichern(c.button);
    fs::path written = chosen;
    written += c.ext;
    ASSERT_TRUE(fs::exists(written));
    EXPECT_NE(Read(written).find(c.expected), std::string::npos);
  }
  // Still only the refusal from the empty table: none of the three exports showed a message.
  EXPECT_EQ(host.shown.size(), 1u);
}

TEST_F(OutputControllerTest, TheClipboardCopyHasOneTabSeparatedLinePerRow) {
  FillTable();
  output.dxBarButton21Click();
  // The empty piece after a final line break is dropped, leaving three lines: the header and two
  // rows.
  const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].split('\t').size(), 3);
  EXPECT_EQ(lines[0].split('\t').value(1), "Spannung");
  EXPECT_EQ(lines[2].split('\t').value(2), "");
}

TEST_F(OutputControllerTest, TheKmlExportIsRefusedWithoutADeviceWithGpsData) {
  QMenu datei;
  output.AddKmlEntry(&datei, nullptr);
  ASSERT_NE(output.Datei_ExportToKML(), nullptr);
  EXPECT_FALSE(output.Datei_ExportToKML()->isEnabled());
  // Triggering a disabled action does nothing in Qt, so the entry is enabled by force to reach the
  // handler's own refusal.
  output.Datei_ExportToKML()->setEnabled(true);
  output.Datei_ExportToKML()->trigger();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "No KML export for this device !");
  output.SetDeviceMenuStates(false, false, false);
  EXPECT_FALSE(output.Datei_ExportToKML()->isEnabled());
}

}  // namespace
