// A session with a Junsi iCharger 4010 DUO (a USB HID charger): its real logs of both outputs
// read through "Gerätedaten importieren ...", each channel on every page, the table exported,
// the recording saved and reopened, another device chosen and the charger again.
#include "SessionFixture.h"
#include "Session.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path kCh1 = session::TestData("icharger") / "LiPo_Storage_952_CH1.txt";
const fs::path kCh2 = session::TestData("icharger") / "LiPo_Storage_965_CH2.txt";
constexpr int kCh1Lines = 447;
constexpr int kCh2Lines = 868;

class SessionICharger : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_icharger"; }
  std::vector<std::string> DeviceFiles() const override { return {"Junsi iCharger 4010 DUO", "NMEA 0183"}; }
  void SetUp() override {
    if (!fs::exists(kCh1) || !fs::exists(kCh2))
      GTEST_SKIP() << "no charger logs in " << session::TestData("icharger").string();
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    ChooseDevice("Junsi iCharger 4010 DUO");
  }
};

}  // namespace

TEST_F(SessionICharger, ImportedLogsOfBothOutputsShowPerChannelOnEveryPageAndTravelThroughFiles) {
  ASSERT_TRUE(form->Datei_DeviceFileImportieren->isEnabled());
  EXPECT_FALSE(Action("Datei_ExportToKML")->isEnabled());
  ImportDeviceFile(kCh1);
  ImportDeviceFile(kCh2);
  // Every line of a log is a record of its output's channel, in one data set each.
  ASSERT_EQ(RecordCount(*ActiveSession().Stream(0)), kCh1Lines);
  ASSERT_EQ(RecordCount(*ActiveSession().Stream(1)), kCh2Lines);
  EXPECT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1);
  EXPECT_EQ(ActiveSession().Stream(1)->DataSetCount(), 1);
  EXPECT_EQ(form->StatusBarProgress->value(), 0);
  EXPECT_FALSE(form->Datei_DeviceFileImportieren->isChecked());
  EXPECT_NE(form->windowTitle().toStdString().find('*'), std::string::npos);

  // Each channel picked on each page: the table holds its records; the chart page draws them.
  const int lines[2] = {kCh1Lines, kCh2Lines};
  for (int page : Pages()) {
    for (int ch : {0, 1}) {
      SCOPED_TRACE("page " + std::to_string(page) + " channel " + std::to_string(ch + 1));
      ShowPage(page);
      PickChannel(ch);
      PickDataSet(0);
      EXPECT_EQ(ShownDataSet(), 0);
      EXPECT_EQ(TableRows(), lines[ch]);
      ShowPage(pgGrafik);
      // The chart page draws the data set when it is picked there.
      PickDataSet(0);
      EXPECT_TRUE(ChartShowsData());
      EXPECT_EQ(static_cast<int>(Chart().PointCount(0)), lines[ch]);
    }
  }
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);

  // Channel 2 exported as CSV and HTML: a row per record.
  PickChannel(1);
  EXPECT_EQ(session::CsvRows(ExportCsv("ausgang2.csv")), kCh2Lines);
  EXPECT_EQ(session::HtmlRows(ExportHtml("ausgang2.html")), kCh2Lines);
  // The track export is refused for a charger.
  host.shown.clear();
  app->Output().Datei_ExportToKMLClick();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "No KML export for this device !");

  // Channel 1 saved, the device left and the file opened again: the charger comes back with it.
  PickChannel(0);
  const std::string file = SaveAs("ausgang1.qxr");
  EXPECT_EQ(form->windowTitle().toStdString().find('*'), std::string::npos);
  ChooseDevice("NMEA 0183");
  EXPECT_TRUE(form->Datei_DeviceFileImportieren->isEnabled());
  EXPECT_EQ(ActiveSession().Stream(0)->DataSetCount(), 0);
  EXPECT_EQ(TableRows(), 0);
  Open(file);
  ASSERT_EQ(ActiveSession().Device()->DeviceName, "Junsi iCharger 4010 DUO");
  ASSERT_EQ(RecordCount(*ActiveSession().Stream(0)), kCh1Lines);
  PickChannel(0);
  ShowPage(pgGrafik);
  PickDataSet(0);
  EXPECT_EQ(TableRows(), kCh1Lines);
  EXPECT_TRUE(ChartShowsData());
  EXPECT_EQ(session::CsvRows(ExportCsv("ausgang1.csv")), kCh1Lines);
}

// The first import of a real log draws the chart whatever page was in front (the table page
// after a table export used to leave the chart empty, also after "Reset view").
class SessionIChargerFirstImport : public SessionICharger, public ::testing::WithParamInterface<int> {};

TEST_P(SessionIChargerFirstImport, DrawsTheChart) {
  ShowPage(GetParam());
  ImportDeviceFile(kCh1);
  ASSERT_EQ(RecordCount(*ActiveSession().Stream(0)), kCh1Lines);
  EXPECT_EQ(TableRows(), kCh1Lines);
  EXPECT_NE(form->windowTitle().toStdString().find('*'), std::string::npos);
  ShowPage(pgGrafik);
  EXPECT_TRUE(ChartShowsData());
  form->Zoom_ResetClick();
  EXPECT_TRUE(ChartShowsData());
}

INSTANTIATE_TEST_SUITE_P(FromPage, SessionIChargerFirstImport, ::testing::Values(pgGrafik, pgTabelle));

// After a device change the curve list, the status bar and the port box show the new device only.
TEST_F(SessionICharger, DeviceChangeLeavesNoTextOfThePreviousDevice) {
  // A serial receiver with its port and a recording shown.
  ChooseDevice("NMEA 0183");
  PtyPair pty;
  ASSERT_FALSE(pty.name.empty());
  ChooseSerialPort(pty.name);
  ImportDeviceFile(session::TestData("nmea") / "bu353s4.log");
  ASSERT_GT(TableRows(), 0);
  const std::vector<std::string> gpsCurves = CurveListTexts();
  ASSERT_FALSE(gpsCurves.empty());

  ChooseDevice("Junsi iCharger 4010 DUO");
  // The curve list names the charger's curves, as the chart does.
  std::vector<std::string> chartCurves;
  for (int i = 0; i < Chart().SeriesCount(); ++i) chartCurves.push_back(Chart().Series(i).Title);
  EXPECT_EQ(CurveListTexts(), chartCurves);
  EXPECT_NE(CurveListTexts(), gpsCurves);
  // Nothing in the status bar names the receiver.
  for (QLabel* l : form->statusBar()->findChildren<QLabel*>())
    EXPECT_FALSE(l->text().contains("NMEA")) << l->objectName().toStdString() << ": " << l->text().toStdString();
  EXPECT_FALSE(form->statusBar()->currentMessage().contains("NMEA")) << form->statusBar()->currentMessage().toStdString();
  // The HID charger has no serial port: the port box shows none.
  EXPECT_FALSE(app->DeviceDialog()->COMComboBox->isEnabled());
  EXPECT_EQ(app->DeviceDialog()->COMComboBox->currentText().toStdString(), "");
}
