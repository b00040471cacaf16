// The chart controller on bare widgets of its own, without the main window: redraws of the shown
// data set, view changes kept with the data set, axis reduction, compare chart, curve list and
// templates.
#include "ChartController.h"

#include "platform/ChartHelpers.h"
#include "platform/CurveList.h"
#include "DatasetDisplay.h"
#include "DeviceUtils.h"
#include "Form_Analyse.h"
#include "HostServices.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "Session.h"
#include "platform/QXChart.h"
#include "QxrFile.h"
#include "platform/ValueTable.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include "FakeFlightDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kFakeType = 171;

// Stands in for the program window: the controller gets real widgets through the getters, and the
// two callbacks only record what they were told. The plain public fields are the test's levers,
// read afresh at each call, so a test can change one between two controller calls.
class TTestChartWindow : public IChartWindow {
 public:
  // A QAction that is not checkable reports isChecked() as false whatever setChecked() was given,
  // so without these lines the tests could not press the reduce button.
  TTestChartWindow() {
    reduce.setCheckable(true);
    keep.setCheckable(true);
  }
  QMainWindow window;
  TQXChart main, compare;
  TQXCurveList list;
  TQXValueTable table;
  QAction reduce, keep;
  // False makes YAxisReduceButton() return null, which stands for a window without that button.
  bool withReduceButton = true;
  std::string templates;
  Bytes comment = "{\\rtf1 Notiz}";
  bool commentEdited = true;
  // One entry per CurveHidden call, in call order; the chart pointer tells main and compare apart.
  std::vector<std::pair<TQXChart*, int>> hidden;
  int compareRemoved = 0;

  QMainWindow* Window() override { return &window; }
  TQXChart* MainChart() override { return &main; }
  TQXChart* CompareChart() override { return &compare; }
  TQXCurveList* CurveList() override { return &list; }
  TQXValueTable* Table() override { return &table; }
  QAction* YAxisReduceButton() override { return withReduceButton ? &reduce : nullptr; }
  QAction* KeepTemplateButton() override { return &keep; }
  std::string TemplatesDir() override { return templates; }
  TQXChart* PageChart() override { return &main; }
  // Page 0 maps to the main chart and page 5 to the compare chart; any other page has no chart and
  // yields null, which the curve list test uses with page 1.
  TQXChart* ChartOfPage(int page) override { return page == 0 ? &main : page == 5 ? &compare : nullptr; }
  Bytes DatasetComment() override { return comment; }
  bool DatasetCommentEdited() override { return commentEdited; }
  void CurveHidden(TQXChart& chart, int series) override { hidden.emplace_back(&chart, series); }
  void CompareCurveRemoved() override { ++compareRemoved; }
};

// Gives each test a session with a fake device and two recorded data sets on channel 1, plus a
// controller wired to the stub window. Nothing is drawn until a test calls Show().
class ChartControllerTest : public ::testing::Test {
 protected:
  // The order matters: the host is set first, the device class is registered before CreateDevice
  // asks for its type, and the streams follow the device because their headers are written from
  // it. The folder name holds process id and test name, so parallel runs do not collide. The
  // folder itself is only removed here, not created, so the template test starts without a
  // templates folder.
  void SetUp() override {
    root = fs::temp_directory_path() / ("qx_chartctl_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    SetHost(&host);
    RegisterDeviceClass(kFakeType, [] { return std::make_unique<TFakeFlightDevice>(0); });
    session.CreateDevice(kFakeType, "Flieger");
    win.templates = (root / "Templates Grafik").string();
    session.CreateStreams();
    for (int ch = 0; ch < kChannelCount; ++ch)
      LogStream_WriteHeader(*session.Stream(ch), session.Device(), "V2.7.6", TQXPortSettings());
    // Two data sets on channel 1: three records, then two.
    TQXLogMemoryStream& s = *session.Stream(0);
    s.Info.ClusterSize = 4;
    int v = 1;
    // A true entry puts 1 into the record's second byte, and the records at positions 1 and 4
    // carry it, which gives the split 3 + 2. Each pass appends 12 bytes: four of content
    // (ClusterSize), four zero bytes and the telegram counter.
    for (bool start : {true, false, false, true, false}) {
      s.Daten += Bytes{0, static_cast<char>(start ? 1 : 0), static_cast<char>(v), static_cast<char>(v + 1)};
      ++v;
      s.Daten += Bytes(4, '\0');
      const int32_t n = s.TelegramCounter++;
      // Writes the counter lowest byte first: 258 (0x102) becomes 02 01 00 00.
      for (int i = 0; i < 4; ++i) s.Daten += static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    s.Info.SplitPending = true;
    // Has to run after all bytes are appended, since it derives the data sets from them. If the
    // split does not give two sets, the fatal assertion keeps the test body from running.
    LogStream_DatensatzUpdate(session, s);
    ASSERT_EQ(s.DataSetCount(), 2);
    s.ShownDataSet = 0;
  }
  // Streams go before the device, the reverse of their creation, and the host stays set until both
  // are freed. The controller still exists at this point and is destroyed later with the fixture.
  void TearDown() override {
    session.FreeStreams();
    session.FreeDevice();
    SetHost(nullptr);
    fs::remove_all(root);
  }
  TQXDataSet& Set(int i) { return *session.Stream(0)->DataSet[static_cast<size_t>(i)]; }
  // Changes series 0 through a copy of its settings, then reports the change to the controller, as
  // a user's edit of the view would be. The mark goes to the data set shown at that moment, so
  // Show() must come first.
  void SetColor(uint32_t rgb) {
    TQXSeriesSettings s = win.main.Series(0);
    s.Color = rgb;
    win.main.SetSeries(0, s);
    chart.TeeView_SetModified(true);
  }
  // ShownDataSet is just an index; the chart and table change only with the redraw that follows.
  void Show(int i) {
    session.Stream(0)->ShownDataSet = i;
    chart.GrafikNeuanzeige();
  }

  fs::path root;
  TFakeHost host;
  // Declaration order is a rule here: the session refers to the settings, and the controller to
  // both the session and the window. Members are destroyed in reverse, so the controller goes
  // first.
  TTestChartWindow win;
  ProgramSettings settings;
  TQXSession session{settings};
  TQXChartController chart{session, win};
};

TEST_F(ChartControllerTest, RedrawsTheShownDataSetIntoTheWindowsChartAndTable) {
  Show(0);
  ASSERT_EQ(win.main.SeriesCount(), 2);
  EXPECT_EQ(win.main.PointCount(0), 3u);
  EXPECT_EQ(win.table.Model().DataRowCount(), 3);
  // The second redraw must replace the first. Appending would leave 3 + 2 = 5 points instead of 2.
  Show(1);
  EXPECT_EQ(win.main.PointCount(0), 2u);
  EXPECT_EQ(win.table.Model().DataRowCount(), 2);
  // Nothing else draws: the compare chart stays empty.
  EXPECT_EQ(win.compare.SeriesCount(), 0);
}

// Follows a view change through its whole life: marked on the shown set only, stored by
// SaveShownChartToDataSet, which clears the mark, and applied again when that set is redrawn.
TEST_F(ChartControllerTest, AViewChangeIsKeptWithItsDataSetAndComesBackOnRedraw) {
  Show(0);
  SetColor(0x123456);
  EXPECT_EQ(Set(0).ViewChanged, 1);
  EXPECT_TRUE(session.Stream(0)->Info.ViewModified);
  EXPECT_EQ(Set(1).ViewChanged, 0);

  // A comment the user did not touch stays as the data set holds it; a typed one is stored.
  const Bytes before = Set(0).Comment;
  win.commentEdited = false;
  chart.SaveShownChartToDataSet();
  EXPECT_EQ(Set(0).Comment, before);
  win.commentEdited = true;
  win.reduce.setChecked(true);
  // The colour is the same as before; the call serves to mark the view as changed again, so that
  // the 0 expected in ViewChanged below is the work of the second save.
  SetColor(0x123456);
  chart.SaveShownChartToDataSet();
  EXPECT_EQ(Set(0).Comment, win.comment);
  EXPECT_EQ(Set(0).YAxisReduce, 1);
  EXPECT_TRUE(Set(0).Chart.HasChart());
  EXPECT_EQ(Set(0).ViewChanged, 0);

  win.reduce.setChecked(false);
  Show(1);
  SetColor(0x654321);
  chart.SaveShownChartToDataSet();
  // Each set was saved with its own colour before the switch. Coming back must bring both the
  // stored colour and the set's own number of points, so neither view nor data may leak from the
  // other set.
  Show(0);
  EXPECT_EQ(win.main.Series(0).Color, 0x123456u);
  EXPECT_EQ(win.main.PointCount(0), 3u);
  Show(1);
  EXPECT_EQ(win.main.Series(0).Color, 0x654321u);
  EXPECT_EQ(win.main.PointCount(0), 2u);
}

TEST_F(ChartControllerTest, TheAxisReductionFollowsTheButtonOrElseTheSetting) {
  struct Case {
    bool button, checked, setting, expected;
  };
  // In every row the button's state and the setting disagree, so reading the wrong source gives
  // the opposite answer. Row 2, for example, has an unchecked button and a true setting: the
  // button exists, so the result is false.
  for (const Case c : {Case{true, true, false, true}, Case{true, false, true, false}, Case{false, false, true, true},
                       Case{false, true, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.button << c.checked << c.setting);
    win.withReduceButton = c.button;
    win.reduce.setChecked(c.checked);
    session.Settings().Grafik_YAxisReduce = c.setting;
    EXPECT_EQ(chart.YAxisReduceDown(), c.expected);
    // Setting it writes where it is read.
    chart.SetYAxisReduceButton(!c.expected);
    EXPECT_EQ(chart.YAxisReduceDown(), !c.expected);
    // With a button the action itself is flipped; without one it must keep its state, because the
    // value went into the setting.
    EXPECT_EQ(win.reduce.isChecked(), c.button ? !c.expected : c.checked);
  }
}

TEST_F(ChartControllerTest, TheCompareChartTakesNamedCopiesAndTellsTheWindowOfRemovals) {
  Show(0);
  // The return value is the index of the new curve in the compare chart, so the first copy gives
  // 0. The main chart has series 0 and 1; 2 and -1 are out of range, return -1 and add nothing.
  EXPECT_EQ(chart.Kurve_InKurvenvergleich(1), 0);
  ASSERT_EQ(win.compare.SeriesCount(), 1);
  EXPECT_EQ(win.compare.Series(0).Title, win.main.Series(1).Title + " - " + Set(0).Name);
  EXPECT_EQ(win.compare.PointCount(0), 3u);
  EXPECT_EQ(chart.Kurve_InKurvenvergleich(2), -1);
  EXPECT_EQ(chart.Kurve_InKurvenvergleich(-1), -1);
  EXPECT_EQ(win.compare.SeriesCount(), 1);

  // The window is told only about a real removal: index 3 does not exist while one curve is
  // present, so the count stays 0.
  chart.Kurve_InKurvenvergleichLoeschen(3);  // no such curve
  EXPECT_EQ(win.compareRemoved, 0);
  chart.Kurve_InKurvenvergleichLoeschen(0);
  EXPECT_EQ(win.compare.SeriesCount(), 0);
  EXPECT_EQ(win.compareRemoved, 1);
}

TEST_F(ChartControllerTest, TheCurveListFollowsThePageAndReportsHiddenCurves) {
  Show(0);
  chart.BindChartListBox(5);
  EXPECT_EQ(win.list.Chart(), &win.compare);
  chart.BindChartListBox(1);
  EXPECT_EQ(win.list.Chart(), nullptr);
  chart.BindChartListBox(0);
  ASSERT_EQ(win.list.Chart(), &win.main);
  // Switching a curve on is not reported to the window. Switching it off passes on chart and
  // series index, and also marks the data set's view as changed.
  chart.ChartListBoxChangeActive(1, true);
  EXPECT_TRUE(win.hidden.empty());
  chart.ChartListBoxChangeActive(1, false);
  ASSERT_EQ(win.hidden.size(), 1u);
  EXPECT_EQ(win.hidden[0].first, &win.main);
  EXPECT_EQ(win.hidden[0].second, 1);
  EXPECT_EQ(Set(0).ViewChanged, 1);
}

TEST_F(ChartControllerTest, TemplatesAreWrittenIntoTheWindowsFolderAndUnreadableOnesRefusedByName) {
  Show(0);
  // GrafikKanal counts channels from 1, while the template function takes an index from 0.
  const std::string file = chart.ChartTemplateFile(session.State().GrafikKanal - 1);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(fs::path(file).parent_path(), fs::path(win.templates));
  chart.SaveGrafikTemplate();
  EXPECT_TRUE(fs::exists(file));

  const std::string missing = (root / "fehlt.qxt").string();
  // A failed load shows one message naming the full path and leaves the view unmarked. Only the
  // successful load further down counts as a view change.
  EXPECT_FALSE(chart.LoadChartTemplate(missing));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find(missing), std::string::npos);
  EXPECT_EQ(Set(0).ViewChanged, 0);
  EXPECT_TRUE(chart.LoadChartTemplate(file));
  EXPECT_EQ(Set(0).ViewChanged, 1);
}

TEST_F(ChartControllerTest, TheAnalysisEntriesOpenTheirWindowsOverTheGivenWindow) {
  QMenu tools;
  chart.AttachMarkersAndAnalysis(&tools);
  ASSERT_NE(chart.Markers(), nullptr);
  // The entries are looked up by object name among the menu's children, so renaming them or giving
  // them another parent breaks this lookup.
  QAction* xy = tools.findChild<QAction*>("Tools_XYAnalyse");
  ASSERT_NE(xy, nullptr);
  ASSERT_NE(tools.findChild<QAction*>("Tools_RunTimeCalc"), nullptr);
  xy->trigger();
  ASSERT_NE(chart.XYAnalyse(), nullptr);
  EXPECT_TRUE(chart.XYAnalyse()->isVisible());
  // The parent must be the window handed out by IChartWindow, which ties the analysis window's
  // lifetime and stacking to it.
  EXPECT_EQ(chart.XYAnalyse()->parentWidget(), &win.window);
}

}  // namespace
