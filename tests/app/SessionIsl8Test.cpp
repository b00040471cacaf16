// A session with the Schulze isl8 on a pseudo-terminal: output 1 charges while output 3 reports
// its result block ("A3 leer") and then its own lines; each data set of output 3 is shown in
// channel 3, the one that the result block opens as well.
#include "Isl8Lines.h"
#include "controllers/QXChannelBarController.h"
#include "Session.h"
#include "SessionFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class SessionIsl8 : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_isl8"; }
  std::vector<std::string> DeviceFiles() const override { return {"Schulze isl8"}; }
};

}  // namespace

TEST_F(SessionIsl8, ResultBlockOpensItsDataSetInItsOwnChannel) {
  ChooseDevice("Schulze isl8");
  ASSERT_EQ(Isl8ResultBlock().size(), 128u);
  PtyPair pty;
  ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  StartRecording(pty.name);
  ASSERT_FALSE(HasFatalFailure());
  const int lines = 4;
  for (int i = 0; i < lines; ++i) {
    ASSERT_TRUE(pty.Send(Isl8Line('1', 10 + i, 12000, 1500)));
    QTest::qWait(30);
    if (i == 0) {
      // The charger sends its result block alone, and the framing knows it by its length: it goes
      // out once the line before it is taken, and the next line once it is recorded.
      ASSERT_TRUE(QTest::qWaitFor([&] { return RecordCount(*ActiveSession().Stream(0)) >= 1; }, kPtyWaitMs));
      ASSERT_TRUE(pty.Send(Isl8ResultBlock()));
      ASSERT_TRUE(QTest::qWaitFor([&] { return RecordCount(*ActiveSession().Stream(2)) >= 1; }, kPtyWaitMs));
    }
    ASSERT_TRUE(pty.Send(Isl8Line('3', 20 + i, 11500, 800)));
    QTest::qWait(30);
  }
  ASSERT_TRUE(WaitRecords(2, lines + 1, 100));
  ASSERT_TRUE(WaitRecords(0, lines, 50));
  StopRecording();
  // Output 3: the result block is a data set of its own (the lines after it start their own by
  // their counter), then the lines.
  ASSERT_EQ(ActiveSession().Stream(2)->DataSetCount(), 2);
  EXPECT_EQ(DataSet(2, 0).RecordCount, 1);
  EXPECT_EQ(DataSet(2, 0).GraphicRecordCount, 0);
  EXPECT_EQ(DataSet(2, 1).RecordCount, lines);

  for (int page : {pgGrafik, pgTabelle}) {
    ShowPage(page);
    PickChannel(0);
    PickChannel(2);
    for (int d : {0, 1, 0}) {
      SCOPED_TRACE("page " + std::to_string(page) + " data set " + std::to_string(d));
      PickDataSet(d);
      // Channel 3 stays, with its data set and its lines in the table.
      EXPECT_EQ(ActiveSession().Device()->CurrentChannel, 2);
      EXPECT_EQ(form->ChannelBar().ChannelCombo->currentIndex(), 2);
      EXPECT_EQ(ShownDataSet(), d);
      EXPECT_EQ(TableRows(), d == 0 ? 0 : lines);
    }
  }
  ShowPage(pgGrafik);
  PickDataSet(1);
  EXPECT_EQ(ActiveSession().Device()->CurrentChannel, 2);
  EXPECT_TRUE(ChartShowsData());
  EXPECT_EQ(static_cast<int>(Chart().PointCount(0)), lines);
  for (const TFakeHost::Shown& s : host.shown) EXPECT_EQ(s.text.find("Wechsel von Kanal"), std::string::npos) << s.text;
}
