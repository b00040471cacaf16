// The main window's commands reached as a user reaches them: imports from the file menu, the axis
// reduction and chart templates of new data sets, the pass-through output over a second port,
// dropped files, "Neu", the value label, the status-bar opener of the logging settings, the
// printer set-up and the start-up information in the log.
#include "platform/ChartHelpers.h"
#include "ChartSeriesSink.h"
#include "DatasetDisplay.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "GeraetPort_Form.h"
#include "GlobalSettings_Form.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Log.h"
#include "LogStream.h"
#include "LoggerDevices.h"
#include "MeterDevices.h"
#include "LoggingSettings_Form.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "platform/QXChart.h"
#include "QXMain.h"
#include "QxrFile.h"
#include "ShownNumbers.h"
#include "SysUtils.h"
#include "ToolboxWindows.h"
#include "platform/ValueTable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "ProgramWindowFixture.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// "$" .. last ";" with its XOR checksum in hex, as a Telemask device sends it.
std::string TelemaskLine(const std::string& body) {
  unsigned sum = 0;
  for (unsigned char b : body) sum ^= b;
  return body + IntToHex(sum, 2);
}

// n lines of channel 1 of the Telemask example charger, one second apart.
std::string TelemaskLines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += TelemaskLine("$1;1;" + std::to_string(i) + ";12000;1500;" + std::to_string(100 * i) + ";215;") + "\r\n";
  return text;
}

void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Bytes that arrive at the master side within a short bounded wait.
Bytes ReadAvailable(const PtyPair& pty, int waitMs) {
  Bytes out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents();
    pollfd p{pty.master, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buf[512];
    const ssize_t r = ::read(pty.master, buf, sizeof buf);
    if (r > 0) out.append(buf, static_cast<size_t>(r));
  }
  return out;
}

// The test charger with three values a telegram: its first byte plus 1, 2 and 3; one second apart.
// With ownPoints it adds a point of its own to the third curve for every record it decodes.
class TFakeCharger : public TQXDevice {
 public:
  static inline bool ownPoints = false;
  int32_t DatenelementeAnzahl(int32_t) override { return 4; }
  void KonvertierenGeratedaten(bool, bool, const Bytes& t, int32_t index, uint32_t, int32_t, LiveDisplays&,
                               TQXValues& v) override {
    if (ownPoints) AddChartPoint(2, 1000.0 + index, -1.0);
    v[0].Value = 45000.5 + index / 86400.0;
    for (int k = 1; k < 4; ++k) v[static_cast<size_t>(k)].Value = (t.empty() ? 0 : static_cast<unsigned char>(t[0])) + k;
  }
};

class MainRoadTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_mainroad"; }
  void BeforeWindow() override {
    RegisterDeviceClass(kTypeTestCharger, [] { return std::make_unique<TFakeCharger>(); });
    const fs::path src = fs::path(QX_SOURCE_DIR) / "data" / "Geraete";
    fs::create_directories(root / "Geraete" / "Telemask");
    fs::create_directories(root / "Geraete" / "CSV Import");
    fs::copy_file(src / "Telemask" / "Beispiel Lader.ini", root / "Geraete" / "Telemask" / "Beispiel Lader.ini");
    fs::copy_file(src / "CSV Import" / "test.ini", root / "Geraete" / "CSV Import" / "test.ini");
    Si().ClearSinks();
    Si().AddSink(sink);
    Si().Enabled = true;
  }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    ASSERT_TRUE(Session().State().InitialisierungBeendet);
  }
  void TearDown() override {
    TProgramWindowFixture::TearDown();
    Si().ClearSinks();
    Si().Enabled = false;
  }
  // One telegram of the test charger, evaluated as imported data (recorded with the port closed).
  void RecordTestTelegrams(int n) {
    app->Receiver().ImportActive = true;
    for (int i = 0; i < n; ++i) {
      const Bytes t(static_cast<size_t>(Session().Device()->ClusterSize + Session().Device()->ClusterErweiterung),
                    static_cast<char>('A' + i));
      app->Receiver().DatenempfangAuswertung(t, 3);
    }
    app->Receiver().ImportActive = false;
  }
  // Chooses the port in the settings dialog's pass-through page and clicks the box, confirming
  // with the answer given; the messages shown by the click are left in host.shown.
  TGlobalSettings* ClickPassthrough(const std::string& port, int answer) {
    app->SettingsDialogs().CreateGlobalSettings();
    TGlobalSettings* dlg = app->SettingsDialogs().GlobalSettingsDialog();
    if (dlg->PassthroughPortselect->findText(QString::fromStdString(port)) < 0)
      dlg->PassthroughPortselect->addItem(QString::fromStdString(port));
    dlg->PassthroughPortselect->setCurrentText(QString::fromStdString(port));
    host.answers = {answer};
    host.shown.clear();
    dlg->PassthroughActive->click();
    return dlg;
  }
  // "Speichern unter..." into the folder Logs, then the channel emptied; the file's path.
  std::string SaveAsAndClear(const std::string& name) {
    const std::string file = (root / "Logs" / name).string();
    fs::create_directories(root / "Logs");
    host.fileAnswers = {file};
    form->Datei_SpeichernAlsClick();
    LogStream_Clear(Session().Streams()[0]);
    return file;
  }

  std::shared_ptr<TSiMemorySink> sink = std::make_shared<TSiMemorySink>();
};

}  // namespace

TEST_F(MainRoadTest, ImportEntriesFollowTheDeviceAndBothImportsRecordTheirLines) {
  ASSERT_TRUE(app->Ports().SetDevice("Telemask\\Beispiel Lader"));
  ASSERT_NE(Session().Device(), nullptr);
  ASSERT_TRUE(Session().Device()->IsTelemask);
  EXPECT_TRUE(form->Datei_DeviceFileImportieren->isEnabled());

  // A Telemask data file: three valid lines and one with a wrong checksum.
  std::string text = TelemaskLines(3);
  std::string bad = TelemaskLine("$1;1;9;12000;1500;0;215;");
  bad.back() = bad.back() == '1' ? '2' : '1';
  text += bad + "\r\n";
  const fs::path file = root / "Import" / "lader.txt";
  WriteFile(file, text);
  host.fileAnswers = {file.string()};
  form->Datei_DeviceFileImportieren->trigger();
  TQXLogMemoryStream* s = Session().Stream(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(RecordCount(*s), 3);
  EXPECT_EQ(Session().Settings().ImportPath, file.parent_path().string());
  EXPECT_FALSE(form->Datei_DeviceFileImportieren->isChecked());
  EXPECT_EQ(form->StatusBarProgress->value(), 0);

  // A device that cannot import its data disables the entry again (the import is not saved).
  host.answers = {mrNo, mrNo};
  ASSERT_TRUE(app->Ports().SetDevice("Testformat Lader"));
  EXPECT_FALSE(form->Datei_DeviceFileImportieren->isEnabled());

  // The CSV import is offered in the menu and reads "import.csv" of the CSV device's folder.
  EXPECT_TRUE(form->Datei_CSVFileImportieren->isVisible());
  EXPECT_TRUE(form->Datei_CSVFileImportieren->isEnabled());
  const std::string line = "000125;a;b;c;12500;11100;250;4100;4110;4120;4130;4140;4150;253;198;1234;z";
  WriteFile(root / "Geraete" / "CSV Import" / "import.csv", line + "\r\n" + line + "\r\n");
  host.answers = {mrNo};
  form->Datei_CSVFileImportieren->trigger();
  ASSERT_NE(Session().Device(), nullptr);
  EXPECT_TRUE(Session().Device()->IsCsvImport);
  // The device list holds only the CSV import's entry while it is current.
  ASSERT_NE(app->DeviceDialog(), nullptr);
  ASSERT_EQ(app->DeviceDialog()->DeviceComboBox->count(), 1);
  EXPECT_EQ(app->DeviceDialog()->DeviceComboBox->itemText(0).toStdString(), "CSV Import;CSV");
  ASSERT_NE(Session().Stream(0), nullptr);
  EXPECT_EQ(RecordCount(*Session().Stream(0)), 2);
  EXPECT_FALSE(form->Datei_CSVFileImportieren->isChecked());
}

TEST_F(MainRoadTest, NewDataSetsTakeTheAxisReductionAndTheChartTakesTheDeviceTemplate) {
  // Default settings: "Achsenanzahl reduzieren" is down.
  ASSERT_NE(form->Grafik_YAxisReduce, nullptr);
  EXPECT_TRUE(form->Grafik_YAxisReduce->isChecked());
  EXPECT_TRUE(form->Grafik_YAxisReduce->isCheckable());

  // A template of the device for channel 1 with reduced axes: its first axis carries a title of its own.
  TQXChart templ;
  TQXAxisSettings a;
  a.Title = "Vorlage Achse";
  TQXSeriesSettings ser;
  ser.Title = "Vorlage";
  ser.VertAxis = templ.AddAxis(a);
  templ.AddSeries(ser);
  fs::create_directories(root / "Templates Grafik");
  ASSERT_TRUE(SaveChartToFile(templ, (root / "Templates Grafik" / "Testformat Lader_K1.qxt_ra").string()));
  app->Chart().CreateNewChartSeries(0);
  ASSERT_GE(form->MainChart->AxisCount(), 1);
  EXPECT_EQ(form->MainChart->Axis(0).Title, "Vorlage Achse");
  // Without reduction the ".qxt" template is looked for, which does not exist: the built curves stay.
  form->Grafik_YAxisReduce->setChecked(false);
  app->Chart().CreateNewChartSeries(0);
  ASSERT_GE(form->MainChart->AxisCount(), 1);
  EXPECT_NE(form->MainChart->Axis(0).Title, "Vorlage Achse");
  form->Grafik_YAxisReduce->setChecked(true);

  RecordTestTelegrams(2);
  TQXLogMemoryStream* s = Session().Stream(0);
  ASSERT_NE(s, nullptr);
  ASSERT_GE(s->DataSetCount(), 1);
  EXPECT_EQ(s->DataSet[0]->YAxisReduce, 1);

  // Stored and read back, the data set keeps it.
  const std::string file = SaveAsAndClear("Lauf.qxr");
  ASSERT_TRUE(fs::exists(file));
  ASSERT_TRUE(LogStream_LoadFromFile(Session().Streams()[0], file, true, Session().Device()));
  ASSERT_GE(Session().Stream(0)->DataSetCount(), 1);
  EXPECT_EQ(Session().Stream(0)->DataSet[0]->YAxisReduce, 1);

  // "Neu" empties the channel; with the button up the next data set is stored with 0.
  form->Datei_Neu->trigger();
  EXPECT_EQ(Session().Stream(0)->DataSetCount(), 0);
  EXPECT_TRUE(Session().Stream(0)->Daten.empty());
  form->Grafik_YAxisReduce->setChecked(false);
  EXPECT_FALSE(Session().Settings().Grafik_YAxisReduce);
  RecordTestTelegrams(1);
  ASSERT_GE(Session().Stream(0)->DataSetCount(), 1);
  EXPECT_EQ(Session().Stream(0)->DataSet[0]->YAxisReduce, 0);
}

TEST_F(MainRoadTest, RedrawsKeepTheBuiltLayoutAndLetOpenToolboxesReadBack) {
  struct FakeToolbox : IDataSetToolbox {
    std::vector<std::string>* calls;
    std::string name;
    void LeseVomDatensatz() override { calls->push_back(name); }
  };
  std::vector<std::string> calls;
  FakeToolbox pico, uni, feigao, dprV2;
  pico.calls = uni.calls = feigao.calls = dprV2.calls = &calls;
  pico.name = "Picolario";
  uni.name = "UniLog";
  feigao.name = "Feigao";
  dprV2.name = "DPR V2";
  // Their drivers' descriptors give the order in which they read back; the Feigao's interval box
  // keeps the interval chosen for the next recording.
  RegisterLoggerDevices();
  RegisterMeterDevices();
  app->Chart().RegisterDataSetToolbox("TForm_Picolario_Toolbox", &pico);
  app->Chart().RegisterDataSetToolbox("TForm_UniLog_Toolbox", &uni);
  app->Chart().RegisterDataSetToolbox("TForm_FeigaoPowerAnalyzer_ToolBox", &feigao);
  app->Chart().RegisterDataSetToolbox("TForm_DPR_V2_Toolbox", &dprV2);

  RecordTestTelegrams(3);
  TQXLogMemoryStream* s = Session().Stream(0);
  ASSERT_NE(s, nullptr);
  ASSERT_GE(s->DataSetCount(), 1);
  // A series setting of the layout survives the redraw (the curves are refilled, not rebuilt).
  ASSERT_GE(form->MainChart->SeriesCount(), 1);
  TQXSeriesSettings ss = form->MainChart->Series(0);
  ss.LineWidth = 7;
  form->MainChart->SetSeries(0, ss);
  calls.clear();
  app->Chart().GrafikNeuanzeige();
  EXPECT_EQ(form->MainChart->Series(0).LineWidth, 7);
  EXPECT_GT(form->MainChart->PointCount(0), 0u);
  EXPECT_EQ(calls, (std::vector<std::string>{"UniLog", "DPR V2", "Picolario"}));
  app->Chart().RegisterDataSetToolbox("TForm_Picolario_Toolbox", nullptr);
  app->Chart().RegisterDataSetToolbox("TForm_UniLog_Toolbox", nullptr);
  app->Chart().RegisterDataSetToolbox("TForm_FeigaoPowerAnalyzer_ToolBox", nullptr);
  app->Chart().RegisterDataSetToolbox("TForm_DPR_V2_Toolbox", nullptr);
}

TEST_F(MainRoadTest, PointsADriverAddsOfItsOwnReachTheChartOnlyWhileADataSetIsDrawn) {
  RecordTestTelegrams(3);
  ASSERT_GE(form->MainChart->SeriesCount(), 3);
  app->Chart().GrafikNeuanzeige();
  const size_t drawn = form->MainChart->PointCount(2);
  TFakeCharger::ownPoints = true;
  app->Chart().GrafikNeuanzeige();
  EXPECT_EQ(form->MainChart->PointCount(2), drawn + 3);
  // Outside a display call the points go nowhere (no chart is being drawn).
  EXPECT_EQ(ChartSeriesSink(), nullptr);
  TQXValues v{};
  LiveDisplays live;
  Session().Device()->KonvertierenGeratedaten(false, true, Bytes("A"), 0, 1, 1000, live, v);
  TFakeCharger::ownPoints = false;
  EXPECT_EQ(form->MainChart->PointCount(2), drawn + 3);
  app->Chart().GrafikNeuanzeige();
  EXPECT_EQ(form->MainChart->PointCount(2), drawn);
}

TEST_F(MainRoadTest, ARedrawRestoresAStoredChartAndRefillsOnlyTheTable) {
  RecordTestTelegrams(3);
  TQXLogMemoryStream* s = Session().Stream(0);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->DataSetCount(), 1);
  s->ShownDataSet = 0;
  app->Chart().GrafikNeuanzeige();
  EXPECT_EQ(form->DatenTabelle->Model().DataRowCount(), 3);
  // The user changed the view and the points: the data set stores the chart with its data.
  TQXSeriesSettings ss = form->MainChart->Series(0);
  ss.LineWidth = 5;
  form->MainChart->SetSeries(0, ss);
  form->MainChart->AddPoint(0, 0.5, 99);
  TQXDataSet& ds = *s->DataSet[0];
  ds.ViewChanged = 1;
  ds.DataChanged = 1;
  app->Chart().SaveShownChartToDataSet();
  ASSERT_TRUE(ds.Chart.HasChart());
  EXPECT_EQ(ds.ViewChanged, 0);
  EXPECT_EQ(ds.YAxisReduce, 1);

  ss.LineWidth = 1;
  form->MainChart->SetSeries(0, ss);
  app->Chart().GrafikNeuanzeige();
  EXPECT_EQ(ds.ContainerApplies, 1);
  EXPECT_EQ(form->MainChart->Series(0).LineWidth, 5);
  EXPECT_EQ(form->MainChart->PointCount(0), 4u);  // the stored points, not replayed again
  EXPECT_EQ(form->DatenTabelle->Model().DataRowCount(), 3);

  // With "Kurveneinstellungen beibehalten" the curve settings shown before stay.
  ss = form->MainChart->Series(0);
  ss.LineWidth = 3;
  form->MainChart->SetSeries(0, ss);
  form->Tools_ChartTemplateBeibehalten->setChecked(true);
  app->Chart().GrafikNeuanzeige();
  EXPECT_EQ(form->MainChart->Series(0).LineWidth, 3);
  EXPECT_EQ(form->MainChart->PointCount(0), 4u);
}

TEST_F(MainRoadTest, TelemaskRedrawTakesTheChannelLayoutOfTheRecording) {
  ASSERT_TRUE(app->Ports().SetDevice("Telemask\\Beispiel Lader"));
  TQXDevice* dev = Session().Device();
  ASSERT_TRUE(dev->IsTelemask);
  ASSERT_EQ(dev->DatenelementeAnzahl(0), 5);
  WriteFile(root / "Import" / "lader.txt", TelemaskLines(2));
  host.fileAnswers = {(root / "Import" / "lader.txt").string()};
  form->Datei_DeviceFileImportieren->trigger();
  ASSERT_EQ(Session().Stream(0)->DataSetCount(), 1);
  EXPECT_EQ(form->MainChart->SeriesCount(), 4);
  // The recording carries a layout with one value less for channel 1: the redraw follows it.
  TMemIniFile ini = dev->DeviceIni;
  ini.WriteInteger("Anzeige Einstellungen Kanal 01", "WerteAnzahl", 4);
  dev->DeviceIni = ini;
  Session().Stream(0)->ShownDataSet = 0;
  app->Chart().GrafikNeuanzeige();
  EXPECT_EQ(dev->DatenelementeAnzahl(0), 4);
  EXPECT_EQ(form->MainChart->SeriesCount(), 3);
}

TEST_F(MainRoadTest, PassThroughSendsALinePerShownPointOnlyWhileSwitchedOn) {
  PtyPair pty;
  ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  // Cancel in the confirmation leaves the output off.
  TGlobalSettings* dlg = ClickPassthrough(pty.name, mrCancel);
  EXPECT_FALSE(dlg->PassthroughActive->isChecked());
  EXPECT_FALSE(dlg->PassthroughPort.Active());

  ClickPassthrough(pty.name, mrOk);
  ASSERT_TRUE(dlg->PassthroughActive->isChecked());
  ASSERT_TRUE(dlg->PassthroughPort.Active());
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("You choose the port: " + pty.name), std::string::npos);

  RecordTestTelegrams(3);
  const Bytes got = ReadAvailable(pty, 1500);
  std::vector<std::string> lines;
  for (size_t p = 0; p < got.size();) {
    const size_t e = got.find("\r\n", p);
    ASSERT_NE(e, std::string::npos) << "line without CR LF: " << got.substr(p);
    lines.push_back(got.substr(p, e - p));
    p = e + 2;
  }
  ASSERT_EQ(lines.size(), 3u) << got;
  EXPECT_EQ(lines[0], qxtest::Shown("$0;66.000;67.000;68.000;"));
  const int series = form->MainChart->SeriesCount();
  for (const auto& l : lines) {
    EXPECT_EQ(l.front(), '$') << l;
    EXPECT_EQ(l.back(), ';') << l;
    EXPECT_EQ(std::count(l.begin(), l.end(), ';'), series + 1) << l;
  }

  // Switched off: the port closes and nothing more is sent.
  dlg->PassthroughActive->click();
  EXPECT_FALSE(dlg->PassthroughActive->isChecked());
  EXPECT_FALSE(dlg->PassthroughPort.Active());
  RecordTestTelegrams(2);
  EXPECT_EQ(ReadAvailable(pty, 300), "");

  // A port that cannot be opened is reported with its name and the reason; the box stays off.
  ClickPassthrough("/dev/qx-kein-port", mrOk);
  EXPECT_FALSE(dlg->PassthroughActive->isChecked());
  EXPECT_FALSE(dlg->PassthroughPort.Active());
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(host.shown[1].caption, "Problem with the selected port");
  EXPECT_NE(host.shown[1].text.find("/dev/qx-kein-port"), std::string::npos);
  EXPECT_GT(host.shown[1].text.size(), host.shown[1].text.find("/dev/qx-kein-port") + 20);
}

TEST_F(MainRoadTest, PassThroughRepeatsWhatTheMainPortRecords) {
  PtyPair mainPty, outPty;
  ASSERT_FALSE(mainPty.name.empty() || outPty.name.empty()) << "openpty failed";
  // A modal window that a fault might open fails the test instead of blocking it.
  QTimer guard;
  guard.callOnTimeout([] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  guard.start(3000);
  TGlobalSettings* dlg = ClickPassthrough(outPty.name, mrOk);
  ASSERT_TRUE(dlg->PassthroughPort.Active());

  // Recording on the main port: every recorded point goes out on the pass-through port.
  ChooseSerialPort(mainPty.name);
  app->Ports().PortOffenMitAufzeichnungClick();
  ASSERT_TRUE(app->Ports().SerialPortOpen());
  const size_t len = static_cast<size_t>(Session().Device()->ClusterSize);
  ASSERT_GT(len, 0u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(mainPty.Send(Bytes(len, static_cast<char>('A' + i))));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Session().Stream(0) && RecordCount(*Session().Stream(0)) >= 3; }, kPtyWaitMs));
  const Bytes got = ReadAvailable(outPty, 1000);
  EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 3) << got;
  EXPECT_EQ(got.substr(0, got.find("\r\n")), qxtest::Shown("$0;66.000;67.000;68.000;"));
  app->Ports().PortGeschlossenClick();

  // Activating while the main port records is refused.
  dlg->PassthroughActive->click();
  ASSERT_FALSE(dlg->PassthroughPort.Active());
  app->Ports().PortOffenMitAufzeichnungClick();
  ASSERT_TRUE(app->Ports().SerialPortOpen());
  host.shown.clear();
  dlg->PassthroughActive->click();
  EXPECT_FALSE(dlg->PassthroughActive->isChecked());
  EXPECT_FALSE(dlg->PassthroughPort.Active());
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].caption, "Quorvix Main Port active!");
  app->Ports().PortGeschlossenClick();
}

TEST_F(MainRoadTest, ChartRefreshReductionOffersItsSeventeenSteps) {
  QComboBox* c = form->ChartRefreshReduction;
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->count(), 17);
  EXPECT_EQ(c->currentIndex(), 7);
  EXPECT_EQ(c->currentText(), "2 Sec. ");
  EXPECT_EQ(c->itemText(0), "1 ms (experimental)");
  EXPECT_EQ(c->itemText(16), "60 Min.");
  EXPECT_EQ(app->Chart().ChartRefreshReduction(), 7);
  c->setCurrentIndex(3);
  EXPECT_EQ(app->Chart().ChartRefreshReduction(), 3);
  form->resize(1500, 700);
  form->grab().save(QString::fromStdString((fs::temp_directory_path() / "qx_mainroad_chartbar.png").string()));
}

TEST_F(MainRoadTest, DroppedRecordingsOpenAndOtherFilesAreRefused) {
  RecordTestTelegrams(2);
  const std::string file = SaveAsAndClear("Drop.qxr");
  ASSERT_TRUE(fs::exists(file));
  WriteFile(root / "notiz.txt", "hallo");

  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file)),
                QUrl::fromLocalFile(QString::fromStdString((root / "notiz.txt").string())),
                QUrl::fromLocalFile(QString::fromStdString((root / "fehlt.qxr").string()))});
  host.shown.clear();
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.data(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.data(), &drop);
  EXPECT_EQ(Session().Stream(0)->Info.FileName, file);
  EXPECT_EQ(RecordCount(*Session().Stream(0)), 2);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("notiz.txt"), std::string::npos);
  EXPECT_EQ(host.shown[0].text.find("fehlt.qxr"), std::string::npos);
}

TEST_F(MainRoadTest, ValueLabelDragsWithItsFrameAndTogglesWithTheMenu) {
  form->MainPages->setCurrentIndex(pgGrafik);
  form->resize(1000, 700);
  QLabel* label = form->FloatPanel;
  QFrame* frame = form->FloatPanelFrame;
  form->GrafikLabelRahmen->setChecked(true);
  if (form->GrafikLabelWerteAnzeigen->isChecked()) form->GrafikLabelWerteAnzeigenClick();
  ASSERT_FALSE(label->isVisible());
  form->GrafikLabelWerteAnzeigenClick();
  ASSERT_TRUE(label->isVisible());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->geometry(), QRect(label->x() - 1, label->y() - 1, label->width() + 1, label->height() + 1));

  const QPoint start = label->pos();
  const QPoint g = label->mapToGlobal(QPoint(5, 5));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(g), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(label, &press);
  QMouseEvent move(QEvent::MouseMove, QPointF(45, 25), QPointF(g + QPoint(40, 20)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(label, &move);
  EXPECT_EQ(label->pos(), start + QPoint(40, 20));
  EXPECT_EQ(frame->pos(), label->pos() - QPoint(1, 1));
  // A move without the left button held does nothing.
  QMouseEvent hover(QEvent::MouseMove, QPointF(80, 80), QPointF(g + QPoint(80, 80)), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(label, &hover);
  EXPECT_EQ(label->pos(), start + QPoint(40, 20));

  // Lines a driver hands as numbers reach the label when the window paints.
  LiveDisplays& live = MainLiveDisplays();
  const TGridNumber lines[] = {TGridNumber{.Value = 12, .Prefix = "Spannung: ", .Suffix = " V", .Pattern = "0.000"},
                               TGridNumber{.Value = 1.5, .Prefix = "Strom: ", .Suffix = " A", .Pattern = "0.000"}};
  live.FloatPanel.Text.SetLines(lines, 2, "Mode: CCCV");
  live.Touch();
  form->RefreshLiveDisplays();
  EXPECT_EQ(label->text().toStdString(), qxtest::Shown("Spannung: 12.000 V\r\nStrom: 1.500 A\r\nMode: CCCV"));
  form->grab().save(QString::fromStdString((fs::temp_directory_path() / "qx_mainroad_valuelabel.png").string()));
  live.FloatPanel.Text = "";

  // "Rahmen anzeigen" off hides the frame; the label hides with "Grafik Label zeigen".
  form->GrafikLabelRahmen->trigger();
  EXPECT_FALSE(frame->isVisible());
  form->GrafikLabelWerteAnzeigen->trigger();
  EXPECT_FALSE(label->isVisible());
}

TEST_F(MainRoadTest, StatusBarConnectPanelOpensTheLoggingSettings) {
  ASSERT_NE(form->StatusBarConnect, nullptr);
  EXPECT_EQ(form->StatusBarConnect->text(), "Connect");
  QString opened;
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      opened = w->metaObject()->className();
      w->close();
    }
  });
  QTest::mouseClick(form->StatusBarConnect, Qt::LeftButton);
  EXPECT_EQ(opened, "TLoggingSettings");
}

TEST_F(MainRoadTest, PrinterSetupOpensThePrintDialog) {
  QString opened;
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      opened = d->objectName();
      d->reject();
    }
  });
  auto* entry = form->findChild<QAction*>("DruckerEinrichten");
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  EXPECT_EQ(opened, "PrinterSetupDialog");
}

// The system information comes with the first activation; the printers are asked for (and
// logged) only when printing first needs the printer, and only once.
TEST_F(MainRoadTest, FirstActivationLogsSystemInformationAndPrintingThePrinters) {
  EXPECT_TRUE(sink->Contains("Quorvix Informationen"));
  EXPECT_TRUE(sink->Contains("Systeminformationen"));
  EXPECT_TRUE(sink->Contains("Prozessor            : "));
  auto printersLogged = [&] {
    return sink->Contains("Es ist kein (Standard-) Drucker vorhanden !") || sink->Contains("Anzahl Drucker");
  };
  EXPECT_FALSE(printersLogged());

  auto* entry = form->findChild<QAction*>("DruckerEinrichten");
  ASSERT_NE(entry, nullptr);
  for (int i = 0; i < 2; ++i) {
    QTimer::singleShot(0, [] {
      if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    entry->trigger();
  }
  EXPECT_TRUE(printersLogged());
  int blocks = 0;
  for (const auto& e : sink->Entries())
    if (e.Title == "Drucker") ++blocks;
  EXPECT_EQ(blocks, 1);
}

// The data-set update and the display routine find an owner for every step in the program: the
// shown chart, the toolbox windows, the window and the live outputs; the files ask them too.
TEST_F(MainRoadTest, EveryStepOfTheDisplayRoutineHasItsOwner) {
  const TDataSetRoles& roles = app->Chart().Roles();
  EXPECT_EQ(roles.Chart, static_cast<IDataSetChartSteps*>(&app->Chart()));
  EXPECT_EQ(roles.Toolbox, static_cast<IDataSetToolboxSteps*>(&app->Toolboxes()));
  EXPECT_NE(roles.Outputs, nullptr);
  EXPECT_EQ(roles.Window, static_cast<IDisplayWindowSteps*>(form.data()));
  // A file written while records wait for their data sets asks the same owners.
  EXPECT_EQ(app->Files().Roles().DataSets, &roles);
}

TEST_F(MainRoadTest, ProgressOfTheDisplayRoutineShowsInTheStatusBar) {
  IDisplayWindowSteps* host = app->Chart().Roles().Window;
  ASSERT_EQ(host, static_cast<IDisplayWindowSteps*>(form.data()));
  host->SetProgress(42);
  EXPECT_EQ(form->StatusBarProgress->value(), 42);
  host->SetProgress(0);
  EXPECT_EQ(form->StatusBarProgress->value(), 0);
}
