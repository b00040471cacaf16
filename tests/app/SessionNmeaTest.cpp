// A session with an NMEA GPS receiver: two receivers' real logs recorded from a pseudo-terminal
// (two data sets, the second log starts hours after the first), every page with each data set,
// the table (positions with the receiver's decimals) and the track exported, the recording saved
// and reopened, a log imported, another device chosen and the receiver again.
#include "GlobalUtils.h"
#include "NMEA_Utils.h"
#include "NmeaReference.h"
#include "PtyPair.h"
#include "QxrFile.h"
#include "Session.h"
#include "SessionFixture.h"
#include "ShownNumbers.h"
#include "SysUtils.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Decimals behind the separator of a cell text (-1 without one).
int Decimals(const std::string& cell) {
  const std::string t = Trim(cell);
  const size_t sep = t.find(FormatSettings().DecimalSeparator);
  return sep == std::string::npos ? -1 : static_cast<int>(t.size() - sep - 1);
}

double Number(const std::string& cell) { return qxtest::ReadNumber(Trim(cell)).value_or(std::nan("")); }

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
  // One receiver's log recorded on channel 1.
  void RecordReceiver(const std::string& name) {
    PtyPair pty;
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    StartRecording(pty.name);
    if (HasFatalFailure()) return;
    SendLog(pty, name);
    ASSERT_TRUE(WaitRecords(0, 10, 150));
    StopRecording();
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

// Latitude and longitude as the receiver sent them, in the table and in its CSV and HTML exports:
// six decimals, each within half a millionth of a degree of a reference decoder's position of
// that second (three decimals lose about 110 m); the other values keep three decimals.
TEST_F(SessionNmea, PositionsKeepTheReceiversDecimalsInTheTableAndItsExports) {
  RecordReceiver("bu353s4.log");
  ASSERT_FALSE(HasFatalFailure());
  ShowPage(pgGrafik);
  PickDataSet(0);
  const TQXValueTableModel& m = form->DatenTabelle->Model();
  const auto& gps = ActiveSession().Device()->Constants.GPSSeriesIndex;
  const int lonCol = gps[0] + 1, latCol = gps[1] + 1, speedCol = gps[3] + 1;
  const auto refs = nmearef::References(nmearef::ReadFile(session::TestData("nmea") / "bu353s4.log.chk"));
  const int64_t firstMs = nmearef::DayMsOf(DataSet(0, 0).Created);
  const int rows = TableRows();
  ASSERT_GT(rows, 10);
  int compared = 0;
  for (int r = 1; r <= rows; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(Decimals(m.CellText(latCol, r)), 6) << m.CellText(latCol, r);
    EXPECT_EQ(Decimals(m.CellText(lonCol, r)), 6) << m.CellText(lonCol, r);
    EXPECT_EQ(Decimals(m.CellText(speedCol, r)), 3) << m.CellText(speedCol, r);
    const auto ref = refs.find(firstMs + std::llround(m.Time(r - 1) * 1000));
    if (ref == refs.end()) continue;
    EXPECT_NEAR(Number(m.CellText(latCol, r)), ref->second.lat, 0.5e-6 + 1e-9);
    EXPECT_NEAR(Number(m.CellText(lonCol, r)), ref->second.lon, 0.5e-6 + 1e-9);
    ++compared;
  }
  EXPECT_GT(compared, rows / 2);

  // The exports write the cells as the table shows them.
  const std::string lat = Trim(m.CellText(latCol, 1)), lon = Trim(m.CellText(lonCol, 1));
  std::istringstream csv(ExportCsv("positions.csv"));
  std::string header, first;
  std::getline(csv, header);
  std::getline(csv, first);
  const TStringList fields = SplitString(first, ';', true, false);
  ASSERT_GT(static_cast<int>(fields.size()), std::max(latCol, lonCol));
  EXPECT_EQ(fields[static_cast<size_t>(latCol)], lat);
  EXPECT_EQ(fields[static_cast<size_t>(lonCol)], lon);
  const std::string html = ExportHtml("positions.html");
  EXPECT_NE(html.find(lat), std::string::npos) << lat;
  EXPECT_NE(html.find(lon), std::string::npos) << lon;
}

// After a recording the live row "Sekunden" reads the newest fix's place on the time axis: the
// time of the last row of the newest data set, in seconds.
TEST_F(SessionNmea, TheLiveSecondsRowReadsTheNewestFixOnTheTimeAxis) {
  RecordReceiver("bu353s4.log");
  ASSERT_FALSE(HasFatalFailure());
  PickDataSet(ActiveSession().Stream(0)->DataSetCount() - 1);
  const int rows = TableRows();
  ASSERT_GT(rows, 10);
  const TStringGrid& live = MainLiveDisplays().LiveDatenGrid;
  ASSERT_EQ(live.Cell(0, 0), "Sekunden");
  EXPECT_DOUBLE_EQ(Number(live.Cell(1, 0)), form->DatenTabelle->Model().Time(rows - 1)) << live.Cell(1, 0);
}

// ---------------------------------------------------------------------------------------------
// The last fix before the data stops

namespace {

// Fixes of a receiver at one per second from 12:00:00: a GGA, then the RMC of the same time.
std::string Fixes(int n) {
  const auto line = [](const std::string& body) { return "$" + body + "*" + NmeaChecksum(body) + "\r\n"; };
  std::string text;
  for (int i = 0; i < n; ++i) {
    char t[32];
    std::snprintf(t, sizeof t, "1200%02d.00", i % 60);
    text += line(std::string("GPGGA,") + t + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    text += line(std::string("GPRMC,") + t + ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  }
  return text;
}

class SessionNmeaFixes : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_nmea_fixes"; }
  std::vector<std::string> DeviceFiles() const override { return {"NMEA 0183", "Testformat Lader"}; }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    ChooseDevice("NMEA 0183");
  }
};

}  // namespace

// 21 fixes reach the open port and the recording stops (the port closed, or kept open without
// recording): the recording holds all 21, the last complete fix too. An imported file keeps its
// last fix as well.
TEST_F(SessionNmeaFixes, TheLastCompleteFixIsStoredWhenTheDataStops) {
  const char* const ways[] = {"Geraet_PortSchliessen", "Geraet_PortOeffnen"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    PtyPair pty;
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    StartRecording(pty.name);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pty.Send(Fixes(21)));
    ASSERT_TRUE(WaitRecords(0, 20, 300));
    EXPECT_EQ(RecordCount(*ActiveSession().Stream(0)), 20) << "the last fix waits for the next sentences";
    Trigger(way);
    EXPECT_EQ(RecordCount(*ActiveSession().Stream(0)), 21) << "the last fix was dropped";
    const std::string file = SaveAs(std::string("fixes_") + way + ".qxr");
    Open(file);
    EXPECT_EQ(RecordCount(*ActiveSession().Stream(0)), 21);
    StopRecording();
    host.answers.assign(3, mrNo);
    form->Datei_Neu->trigger();
    host.answers.clear();
  }
  // Imported.
  fs::create_directories(root / "Import");
  const fs::path file = root / "Import" / "fixes.nmea";
  std::ofstream(file, std::ios::binary) << Fixes(21);
  ImportDeviceFile(file);
  EXPECT_EQ(RecordCount(*ActiveSession().Stream(0)), 21);
  ActiveSession().Stream(0)->Info.SetModified(false);
}

// Left while the port records (another device chosen, then the program's end, each recording saved
// with "Ja"): the file holds the last complete fix as well, in its data set.
TEST_F(SessionNmeaFixes, TheLastCompleteFixIsSavedWhenTheDeviceIsLeft) {
  fs::create_directories(root / "Logs");
  PtyPair pty;
  ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  for (const bool end : {false, true}) {
    SCOPED_TRACE(end ? "the program's end" : "another device");
    StartRecording(pty.name);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pty.Send(Fixes(21)));
    ASSERT_TRUE(WaitRecords(0, 20, 300));
    const std::string file = (root / "Logs" / (end ? "fixes_end.qxr" : "fixes_left.qxr")).string();
    host.fileAnswers = {file};
    if (end) {
      host.answers = {mrYes};
      EXPECT_TRUE(form->close());
    } else {
      PickDevice("Testformat Lader", {mrYes});
      app->DeviceDialog()->close();
    }
    host.answers.clear();
    host.fileAnswers.clear();
    TQXLogStreamSlot saved;
    ASSERT_TRUE(LogStream_PeekFile(file, saved)) << "not saved";
    EXPECT_EQ(LogStream_RecordCount(*saved), 21) << "the last fix was dropped";
    EXPECT_EQ(RecordCount(*saved), 21) << "records outside any data set";
    if (!end) ChooseDevice("NMEA 0183");
  }
}
