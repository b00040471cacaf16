// A session with an NMEA GPS receiver: two receivers' real logs recorded from a pseudo-terminal
// (two data sets, the second log starts hours after the first), every page with each data set,
// the table and the track exported, the recording saved and reopened, a log imported, another
// device chosen and the receiver again.
#include "NmeaReference.h"
#include "Session.h"
#include "SessionFixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class SessionNmea : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_nmea"; }
  std::vector<std::string> DeviceFiles() const override { return {"NMEA 0183", "Robbe PowerPeak B6EQ BID"}; }
  void SetUp() override {
    if (!fs::exists(session::TestData("nmea")))
      GTEST_SKIP() << "no receiver logs in " << session::TestData("nmea").string();
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    ChooseDevice("NMEA 0183");
  }
  // The receiver sends its log in pieces as the serial line brings them.
  void SendLog(const PtyPair& pty, const std::string& name) {
    const std::string log = nmearef::ReadFile(session::TestData("nmea") / name);
    for (size_t p = 0; p < log.size(); p += 512) {
      ASSERT_TRUE(pty.Send(log.substr(p, 512)));
      QTest::qWait(2);
    }
  }
  // Two receivers, one after the other, recorded on channel 1.
  void RecordTwoReceivers() {
    PtyPair pty;
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    StartRecording(pty.name);
    if (HasFatalFailure()) return;
    SendLog(pty, "bu353s4.log");
    SendLog(pty, "ublox-lea-4h.log");
    ASSERT_TRUE(WaitRecords(0, 20, 150));
    StopRecording();
  }
};

}  // namespace

TEST_F(SessionNmea, RecordedReceiversShowOnEveryPageAndTravelThroughExportsAndFiles) {
  RecordTwoReceivers();
  ASSERT_FALSE(HasFatalFailure());
  TQXLogMemoryStream* s = ActiveSession().Stream(0);
  const int sets = s->DataSetCount();
  ASSERT_GE(sets, 2);
  EXPECT_EQ(static_cast<int>(DataSetNames().size()), sets);
  EXPECT_TRUE(form->Datei_DeviceFileImportieren->isEnabled());
  EXPECT_TRUE(Action("Datei_ExportToKML")->isEnabled());

  // Each data set on the chart page: its points, a table row per record.
  ShowPage(pgGrafik);
  std::vector<size_t> points(static_cast<size_t>(sets));
  std::vector<int> rows(static_cast<size_t>(sets));
  for (int d = 0; d < sets; ++d) {
    SCOPED_TRACE("data set " + std::to_string(d));
    PickDataSet(d);
    EXPECT_EQ(ShownDataSet(), d);
    EXPECT_TRUE(ChartShowsData());
    points[static_cast<size_t>(d)] = ChartPoints();
    rows[static_cast<size_t>(d)] = TableRows();
    EXPECT_GT(rows[static_cast<size_t>(d)], 0);
    EXPECT_EQ(static_cast<int>(Chart().PointCount(ActiveSession().Device()->Constants.GPSSeriesIndex[1])), TableRows());
  }
  EXPECT_NE(rows[0], rows[1]);

  // A data set picked on any other page is the one the table shows.
  for (int page : Pages()) {
    SCOPED_TRACE("page " + std::to_string(page));
    const int d = page % 2 == 0 ? 0 : 1;
    ShowPage(page);
    PickDataSet(d);
    EXPECT_EQ(ShownDataSet(), d);
    EXPECT_EQ(TableRows(), rows[static_cast<size_t>(d)]);
    ShowPage(pgGrafik);
    // The chart page draws the data set when it is picked there.
    PickDataSet(d);
    EXPECT_TRUE(ChartShowsData());
    EXPECT_EQ(ChartPoints(), points[static_cast<size_t>(d)]);
  }
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);

  // Exports of the second data set, picked on the chart page.
  PickDataSet(1);
  const std::string kml = ExportKml("track2.kml");
  EXPECT_EQ(session::KmlTrackPoints(kml), rows[1]);
  EXPECT_EQ(kml.find("-999999"), std::string::npos);
  const std::string csv = ExportCsv("set2.csv");
  EXPECT_EQ(session::CsvRows(csv), rows[1]);
  EXPECT_EQ(form->MainPages->currentIndex(), pgTabelle);
  EXPECT_EQ(session::HtmlRows(ExportHtml("set2.html")), rows[1]);

  // Saved, emptied with "Neu", opened again: the same data sets with the same points.
  const std::string file = SaveAs("zwei Empfaenger.qxr");
  EXPECT_EQ(s->Info.FileName, file);
  EXPECT_EQ(form->windowTitle().toStdString().find('*'), std::string::npos);
  host.answers.assign(3, mrNo);
  form->Datei_Neu->trigger();
  host.answers.clear();
  EXPECT_EQ(ActiveSession().Stream(0)->DataSetCount(), 0);
  EXPECT_TRUE(DataSetNames().empty());
  Open(file);
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), sets);
  EXPECT_NE(form->windowTitle().toStdString().find("zwei Empfaenger.qxr"), std::string::npos);
  ShowPage(pgGrafik);
  for (int d = 0; d < 2; ++d) {
    PickDataSet(d);
    EXPECT_TRUE(ChartShowsData()) << d;
    EXPECT_EQ(ChartPoints(), points[static_cast<size_t>(d)]) << d;
    EXPECT_EQ(TableRows(), rows[static_cast<size_t>(d)]) << d;
  }

  // A receiver's log imported as the device's file: a data set more, shown at once.
  ShowPage(pgGrafik);
  ImportDeviceFile(session::TestData("nmea") / "bt451.log");
  EXPECT_GT(ActiveSession().Stream(0)->DataSetCount(), sets);
  EXPECT_EQ(ShownDataSet(), ActiveSession().Stream(0)->DataSetCount() - 1);
  EXPECT_GT(TableRows(), 0);
  EXPECT_TRUE(ChartShowsData());
  EXPECT_NE(form->windowTitle().toStdString().find('*'), std::string::npos);

  // Another device and back: the receiver's curves and menus again.
  ShowPage(pgGrafik);
  const std::vector<std::string> curves = CurveListTexts();
  ASSERT_FALSE(curves.empty());
  ChooseDevice("Robbe PowerPeak B6EQ BID");
  EXPECT_FALSE(Action("Datei_ExportToKML")->isEnabled());
  EXPECT_FALSE(form->Datei_DeviceFileImportieren->isEnabled());
  ChooseDevice("NMEA 0183");
  EXPECT_TRUE(Action("Datei_ExportToKML")->isEnabled());
  EXPECT_TRUE(form->Datei_DeviceFileImportieren->isEnabled());
  EXPECT_EQ(CurveListTexts(), curves);
  // The saved recording reopens with the receiver.
  Open(file);
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), sets);
  PickDataSet(0);
  EXPECT_TRUE(ChartShowsData());
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);
}

// A data set picked on the table page after "Export CSV" exports its whole track as KML and shows
// on the chart page with its points.
TEST_F(SessionNmea, DataSetPickedOnTheTablePageAfterCsvExportExportsItsTrack) {
  RecordTwoReceivers();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_GE(ActiveSession().Stream(0)->DataSetCount(), 2);
  ShowPage(pgGrafik);
  PickDataSet(0);
  ExportCsv("set1.csv");
  ASSERT_EQ(form->MainPages->currentIndex(), pgTabelle);
  PickDataSet(1);
  const int rows = TableRows();
  ASSERT_GT(rows, 0);
  const std::string kml = ExportKml("track2.kml");
  EXPECT_EQ(session::KmlTrackPoints(kml), rows);
  EXPECT_EQ(kml.find("-999999"), std::string::npos);
  EXPECT_EQ(kml.find("999999 km/h"), std::string::npos);
  ShowPage(pgGrafik);
  EXPECT_TRUE(ChartShowsData());
}
