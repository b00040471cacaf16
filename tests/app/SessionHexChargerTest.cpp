// A session with a hex-telegram charger, the Robbe PowerPeak B6EQ BID, on a pseudo-terminal: the
// charger's real telegram (form feed, hex digits, carriage return) while charging, then the same
// while discharging (two data sets), every page with each data set, the table exported, the
// recording saved and reopened, another device chosen and the charger again.
#include "SessionFixture.h"
#include "Session.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path kTelegram = session::TestData("powerpeak_b6eq") / "readme_example.raw";
constexpr int kCharge = 12;
constexpr int kDischarge = 8;

class SessionHexCharger : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_hex"; }
  std::vector<std::string> DeviceFiles() const override { return {"Robbe PowerPeak B6EQ BID", "NMEA 0183"}; }
  void SetUp() override {
    if (!fs::exists(kTelegram)) GTEST_SKIP() << "no charger telegram in " << kTelegram.parent_path().string();
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    charge = session::ReadText(kTelegram);
    ASSERT_EQ(charge.size(), 60u);
    discharge = charge;
    discharge.replace(7, 2, "02");  // mode 02: discharging
    ChooseDevice("Robbe PowerPeak B6EQ BID");
  }
  // The charger charges, then discharges; one telegram a moment, each whole.
  void RecordChargeAndDischarge() {
    PtyPair pty;
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    StartRecording(pty.name);
    if (HasFatalFailure()) return;
    for (int i = 0; i < kCharge + kDischarge; ++i) {
      ASSERT_TRUE(pty.Send(i < kCharge ? charge : discharge));
      QTest::qWait(15);
    }
    ASSERT_TRUE(WaitRecords(0, kCharge + kDischarge, 100));
    StopRecording();
  }
  Bytes charge, discharge;
};

}  // namespace

TEST_F(SessionHexCharger, ChargeAndDischargeShowOnEveryPageAndTravelThroughFiles) {
  RecordChargeAndDischarge();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(RecordCount(*ActiveSession().Stream(0)), kCharge + kDischarge);
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
  EXPECT_EQ(DataSetNames(), (std::vector<std::string>{"1) Laden (Automatic charge)", "2) Entladen (Automatic discharge)"}));
  EXPECT_FALSE(form->Datei_DeviceFileImportieren->isEnabled());
  EXPECT_FALSE(Action("Datei_ExportToKML")->isEnabled());

  const int rows[2] = {kCharge, kDischarge};
  for (int page : Pages()) {
    for (int d : {0, 1}) {
      SCOPED_TRACE("page " + std::to_string(page) + " data set " + std::to_string(d));
      ShowPage(page);
      PickDataSet(d);
      EXPECT_EQ(ShownDataSet(), d);
      EXPECT_EQ(TableRows(), rows[d]);
      ShowPage(pgGrafik);
      // The chart page draws the data set when it is picked there.
      PickDataSet(d);
      EXPECT_TRUE(ChartShowsData());
      EXPECT_EQ(static_cast<int>(Chart().PointCount(0)), rows[d]);
    }
  }
  // The charger's values in the table: 15.786 V output voltage in every row of the charge.
  PickDataSet(0);
  const std::string csv = ExportCsv("laden.csv");
  EXPECT_EQ(session::CsvRows(csv), kCharge);
  EXPECT_GE(session::Count(csv, "15.786") + session::Count(csv, "15,786"), static_cast<size_t>(kCharge));
  EXPECT_EQ(session::HtmlRows(ExportHtml("laden.html")), kCharge);
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);

  // Saved, the device left, the file opened again: the charger comes back with both data sets.
  const std::string file = SaveAs("b6eq.qxr");
  ShowPage(pgGrafik);
  const std::vector<std::string> curves = CurveListTexts();
  ASSERT_FALSE(curves.empty());
  ChooseDevice("NMEA 0183");
  EXPECT_TRUE(form->Datei_DeviceFileImportieren->isEnabled());
  ChooseDevice("Robbe PowerPeak B6EQ BID");
  EXPECT_EQ(CurveListTexts(), curves);
  EXPECT_EQ(ActiveSession().Stream(0)->DataSetCount(), 0);
  Open(file);
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
  ShowPage(pgGrafik);
  PickDataSet(1);
  EXPECT_EQ(TableRows(), kDischarge);
  EXPECT_TRUE(ChartShowsData());
  EXPECT_EQ(session::CsvRows(ExportCsv("entladen.csv")), kDischarge);
}
