#include "DatasetDisplay.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "ProgramSettings.h"
#include "Session.h"
#include "ShownNumbers.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

// Telegram text: flag char ('S' starts a set, '-' not), graphic char ('G' or '-'), then
// "time;v1;v2;name" where "x" marks an invalid value.
struct ScriptDevice : TQXDevice {
  bool DatensatzAenderung(const Bytes& t, bool first) override { return t[0] == 'S'; }
  bool IsGraphicData(const Bytes& t) override { return t[1] == 'G'; }
  void DatensatzName(const Bytes& t, std::string& name) override { name = Field(t, 3); }
  int32_t DatenelementeAnzahl(int32_t) override { return 3; }
  uint8_t GetDatenKanal(const Bytes&) override { return channel; }
  uint8_t channel = 0;  // the channel every record belongs to
  void KonvertierenGeratedaten(bool, bool, const Bytes& t, int32_t, uint32_t, int32_t, LiveDisplays&, TQXValues& v) override {
    for (int k = 0; k < 3; ++k) {
      std::string f = Field(t, k);
      v[k].Valid = f != "x";
      double d = 0;
      TryStrToFloatAny(f, d);
      v[k].Value = d;
    }
  }
  static std::string Field(const Bytes& t, int k) {
    std::string body = t.substr(2);
    size_t start = 0;
    for (int i = 0; i < k; ++i) start = body.find(';', start) + 1;
    std::string f = body.substr(start, body.find(';', start) - start);
    return f.substr(0, f.find('\0'));  // the stored marker follows the last field
  }
};

void AppendRecord(TQXLogMemoryStream& s, const std::string& t, uint32_t counter) {
  Bytes body = t + std::string(4, '\0');
  for (int i = 0; i < 4; ++i) body += static_cast<char>((counter >> (8 * i)) & 0xFF);
  uint32_t n = static_cast<uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) s.Daten += static_cast<char>((n >> (8 * i)) & 0xFF);
  s.Daten += body;
}

// A device whose split keeps state: a set starts where the name (the measurement) changes; every
// set it opens takes the version it holds. `tells`: it tells the state.
struct MeasuringDevice : ScriptDevice {
  std::string last;
  bool tells = true;
  int written = 0;
  bool DatensatzAenderung(const Bytes& t, bool first) override {
    const std::string name = Field(t, 3);
    const bool starts = first || name != last;
    last = name;
    return starts;
  }
  TQXSplitState SplitState() override { return tells ? TQXSplitState::Of(last) : TQXSplitState(); }
  void SchreibeInDatensatz(int) override {
    ++written;
    DataSetInWork().SetParam("Version", std::to_string(SWVersion));
  }
};

struct FakeChart : IDisplayChart {
  std::vector<std::tuple<int, double, double>> points;
  std::vector<std::string> seriesTitles = std::vector<std::string>(2), axisTitles = std::vector<std::string>(2);
  int repaints = 0;
  void SetAutoRepaint(bool) override {}
  bool RestoreFromContainer(const TQXChartContainer&) override { return false; }
  void SetTitle(const std::string&) override {}
  int SeriesCount() const override { return 2; }
  void SetSeriesTitle(int s, const std::string& t) override { seriesTitles[s] = t; }
  void SetAxisTitle(int a, const std::string& t) override { axisTitles[a] = t; }
  void AddPoint(int s, double x, double y) override { points.emplace_back(s, x, y); }
  void UpdateCurveList() override {}
  bool XAxisFlow(double&) override { return false; }
  void SetBottomMinToMaxMinus(double) override {}
  void CheckAxisWidth() override {}
  void Repaint() override { ++repaints; }
};

struct FakeTable : IDisplayTable {
  int cols = 0;
  std::vector<std::string> headers = std::vector<std::string>(8);
  std::vector<std::pair<double, std::vector<double>>> rows;
  void BeginUpdate() override {}
  void EndUpdate() override {}
  bool ScrolledToEnd() const override { return true; }
  void ScrollToEnd() override {}
  int ColumnCount() const override { return cols; }
  void SetColumnCount(int n) override { cols = n; }
  void SetHeader(int c, const std::string& h, const std::string&) override { headers[c] = h; }
  void SetTimeFormat(const std::string&, TDateTime) override {}
  void SetPositionColumns(const std::vector<int>&) override {}
  void AppendRow(double t, const double* v, const bool*, int count) override { rows.push_back({t, {v, v + count}}); }
};

// The window, the live outputs and the toolbox windows of one program in one fake.
struct FakeProgram : IDisplayWindowSteps, IDisplayOutputs, IDataSetToolboxSteps {
  int page = 0;
  bool webRunning = false;
  int pageOffers = 0;
  std::vector<std::string> sent;
  std::vector<int> toolboxSets;
  std::vector<int> switched;
  std::vector<Bytes> comments;
  std::vector<int> progress;
  void SwitchSettingsToKanal(int channel) override { switched.push_back(channel); }
  void ShowDatasetComment(const Bytes& rtf) override { comments.push_back(rtf); }
  int MainPageIndex() const override { return page; }
  void SetProgress(int percent) override { progress.push_back(percent); }
  bool PassthroughOpen() const override { return true; }
  void PassthroughSend(const std::string& l) override { sent.push_back(l); }
  bool WebServerRunning() override { return webRunning; }
  void PageOffer() override { ++pageOffers; }
  void SchreibeInDatensatz(uint8_t, int ds) override { toolboxSets.push_back(ds); }
  TStringList newParams;  // what the toolbox gives a new data set
  TStringList NewDataSetParams(uint8_t) override { return newParams; }
  TDataSetRoles Roles() {
    TDataSetRoles r;
    r.Toolbox = this;
    r.Window = this;
    r.Outputs = this;
    return r;
  }
};

// The chart of the shown data set.
struct FakeChartSteps : IDataSetChartSteps {
  bool reduceDown = false;
  int saves = 0;
  std::vector<bool> reduceButton;
  std::vector<int> placed;
  void SaveShownChartToDataSet() override { ++saves; }
  bool YAxisReduceDown() override { return reduceDown; }
  void SetYAxisReduceButton(bool down) override { reduceButton.push_back(down); }
  void PlaceQXAxisReduceY(int channel) override { placed.push_back(channel); }
  int ChartRefreshReduction() override { return 7; }
  void Add3DPoint(double, double, double, int) override {}
};

struct DisplayFixture : ::testing::Test {
  TFakeHost host;
  ProgramSettings settings;
  std::unique_ptr<TQXSession> session;
  TQXLogMemoryStream s;
  ScriptDevice* dev = nullptr;
  void SetUp() override {
    SetHost(&host);
    RegisterDeviceClass(175, [] { return std::make_unique<ScriptDevice>(); });
    session = std::make_unique<TQXSession>(settings);
    session->CreateDevice(175, "");
    dev = static_cast<ScriptDevice*>(session->Device());
    dev->ClusterSize = -1;
    dev->DataInfo[0].WertVorgaben = {{"Zeit"}, {"Spannung", "V"}, {"Strom [mA]", "A"}};
    s.Info.ClusterSize = -1;
    s.Info.DeviceType = 175;
    settings.PassthroughActive = true;
    ResetLastChartRefresh();
  }
  void TearDown() override {
    session.reset();
    SetHost(nullptr);
  }
  void Update(const TDataSetRoles& roles = {}) { LogStream_DatensatzUpdate(*session, s, roles); }
  void Show(int set, IDisplayChart* chart, IDisplayTable* table, const TDataSetRoles& roles, bool relative) {
    LogStream_DatensatzAnzeigen(*session, s, set, chart, table, roles, relative);
  }
};

}  // namespace

TEST_F(DisplayFixture, SplitsNamesAndCountsIncrementally) {
  AppendRecord(s, "S-0;1;2;Laden", 1);  // a set that starts without chart data
  AppendRecord(s, "-G1;1;2;Laden", 2);
  AppendRecord(s, "SG0;1;2;Entladen", 3);
  Update();
  ASSERT_EQ(s.DataSetCount(), 2);
  EXPECT_EQ(s.DataSet[0]->Name, "1) Laden");
  EXPECT_EQ(s.DataSet[0]->RecordCount, 2);
  EXPECT_EQ(s.DataSet[0]->GraphicRecordCount, 1);
  EXPECT_EQ(s.DataSet[1]->Name, "2) Entladen");
  EXPECT_FALSE(s.Info.SplitPending);
  // New records continue the last set.
  AppendRecord(s, "-G1;1;2;x", 4);
  Update();
  EXPECT_EQ(s.DataSetCount(), 2);
  EXPECT_EQ(s.DataSet[1]->RecordCount, 2);
  EXPECT_EQ(s.NextDataSetNo, 2);
}

TEST_F(DisplayFixture, FirstRecordAlwaysOpensASet) {
  AppendRecord(s, "-G0;1;2;A", 1);
  AppendRecord(s, "-G1;1;2;A", 2);
  Update();
  ASSERT_EQ(s.DataSetCount(), 1);
  EXPECT_EQ(s.DataSet[0]->RecordCount, 2);
}

TEST_F(DisplayFixture, EveryRecordASetAndToolboxHook) {
  FakeProgram h;
  for (int i = 0; i < 4; ++i) AppendRecord(s, "SG0;1;2;N", static_cast<uint32_t>(i + 1));
  Update(h.Roles());
  EXPECT_EQ(s.DataSetCount(), 4);
  EXPECT_EQ(h.toolboxSets, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(DisplayFixture, VersionLines) {
  EXPECT_EQ(DatasetVersionLine(*dev), "");
  dev->SerialNo = 42;
  dev->SerialNoValid = true;
  EXPECT_EQ(DatasetVersionLine(*dev), "Seriennr.: 42");
  dev->SWVersion = 123;
  dev->SWVersionValid = true;
  EXPECT_EQ(DatasetVersionLine(*dev), "SW: V1.23, Seriennr.: 42");
}

TEST_F(DisplayFixture, ReplayFillsChartTableAndPassthrough) {
  FakeChart chart;
  FakeTable table;
  FakeProgram h;
  AppendRecord(s, "SG10;1.5;2;A", 1);
  AppendRecord(s, "-G11;x;3;A", 2);  // invalid first value: no point, but in the line
  Update();
  Show(0, &chart, &table, h.Roles(), false);
  ASSERT_EQ(chart.points.size(), 3u);
  EXPECT_EQ(chart.points[0], std::make_tuple(0, 10.0, 1.5));
  EXPECT_EQ(chart.points[2], std::make_tuple(1, 11.0, 3.0));
  EXPECT_EQ(chart.seriesTitles[0], "Spannung");
  EXPECT_EQ(chart.axisTitles[0], "Spannung [V]");
  EXPECT_EQ(chart.axisTitles[1], "Strom [mA]");
  EXPECT_EQ(table.cols, 3);
  EXPECT_EQ(table.rows.size(), 2u);
  ASSERT_EQ(h.sent.size(), 2u);
  EXPECT_EQ(h.sent[0], qxtest::Shown("$10;1.500;2.000;\r\n"));
  EXPECT_EQ(h.sent[1], qxtest::Shown("$11;0.000;3.000;\r\n"));
  EXPECT_EQ(chart.repaints, 1);
  // A second call shows nothing twice; new records follow.
  Show(0, &chart, &table, h.Roles(), false);
  EXPECT_EQ(table.rows.size(), 2u);
  AppendRecord(s, "-G12;4;5;A", 3);
  Update();
  Show(0, &chart, &table, h.Roles(), false);
  EXPECT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(chart.repaints, 1);  // within the refresh threshold
}

// Another page in front: no pass-through line, but chart and table both hold the data set, so
// that the chart page and the chart's exports find it later.
TEST_F(DisplayFixture, TablePageSendsNoPassthroughButFillsTableAndChart) {
  FakeChart chart;
  FakeTable table;
  FakeProgram h;
  h.page = 1;
  AppendRecord(s, "SG10;1;2;A", 1);
  Update();
  Show(0, &chart, &table, h.Roles(), false);
  EXPECT_TRUE(h.sent.empty());
  EXPECT_FALSE(chart.points.empty());
  EXPECT_EQ(table.rows.size(), 1u);
}

TEST_F(DisplayFixture, TimeModeTwoShowsSecondsSinceCreation) {
  FakeTable table;
  dev->TimeMode = 2;
  const TDateTime t0 = 45000.0;
  AppendRecord(s, "SG" + FloatToStrDot(t0) + ";1;2;A", 1);
  AppendRecord(s, "-G" + FloatToStrDot(t0 + 90.0 / 86400.0) + ";1;2;A", 2);
  Update();
  Show(0, nullptr, &table, {}, true);
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_DOUBLE_EQ(table.rows[0].first, 0.0);
  EXPECT_DOUBLE_EQ(table.rows[1].first, 90.0);
}

TEST_F(DisplayFixture, TornRecordsEndTheLoopsQuietly) {
  AppendRecord(s, "SG0;1;2;A", 1);
  s.Daten += "\xff\xff\xff\x7f" "abc";  // a length far past the end
  Update();
  EXPECT_EQ(s.DataSetCount(), 1);
  EXPECT_EQ(s.DataSet[0]->RecordCount, 1);
  FakeTable table;
  Show(0, nullptr, &table, {}, false);
  EXPECT_EQ(table.rows.size(), 1u);
  Show(5, nullptr, &table, {}, false);  // no such set
  Show(-1, nullptr, &table, {}, false);
}

// Live growth of a variable-length set: each display continues at the first record not shown,
// so the work per call does not grow with the records before it; a counter reset by a full
// redraw or a set that moved replays correctly from its start.
TEST_F(DisplayFixture, DisplayContinuesWithoutWalkingShownRecords) {
  FakeTable table;
  AppendRecord(s, "SG0;0;0;A", 1);
  Update();
  Show(0, nullptr, &table, {}, false);
  for (int k = 1; k < 500; ++k) {
    AppendRecord(s, "-G" + std::to_string(k) + ";" + std::to_string(k) + ";0;A", static_cast<uint32_t>(k + 1));
    Update();
    Show(0, nullptr, &table, {}, false);
    ASSERT_EQ(LogStream_LastDisplaySkipped(), 0) << "record " << k;
  }
  ASSERT_EQ(table.rows.size(), 500u);
  for (size_t k = 0; k < table.rows.size(); ++k) EXPECT_DOUBLE_EQ(table.rows[k].second[0], static_cast<double>(k));

  // A full redraw resets the counters: the replay starts at the first record again.
  FakeTable again;
  s.DataSet[0]->ShownRecords = 0;
  s.DataSet[0]->ShownGraphicRecords = 0;
  Show(0, nullptr, &again, {}, false);
  EXPECT_EQ(again.rows.size(), 500u);

  // Counters set from outside (not where the last call stopped) fall back to walking.
  FakeTable tail;
  tail.cols = 3;  // the header was set by the earlier calls
  s.DataSet[0]->ShownRecords = 498;
  s.DataSet[0]->ShownGraphicRecords = 498;
  Show(0, nullptr, &tail, {}, false);
  EXPECT_EQ(LogStream_LastDisplaySkipped(), 498);
  ASSERT_EQ(tail.rows.size(), 2u);
  EXPECT_DOUBLE_EQ(tail.rows[0].second[0], 498.0);
}

TEST_F(DisplayFixture, DisplayCursorFollowsAMovedSet) {
  AppendRecord(s, "SG0;1;0;A", 1);
  AppendRecord(s, "SG0;2;0;B", 2);
  AppendRecord(s, "-G1;3;0;B", 3);
  Update();
  ASSERT_EQ(s.DataSetCount(), 2);
  FakeTable table;
  Show(1, nullptr, &table, {}, false);
  ASSERT_EQ(table.rows.size(), 2u);
  // Deleting the set before moves this one to the start of Daten; a record added afterwards is
  // shown alone and read from its own start, not from where the set used to end.
  LogStream_DatensatzLoeschen(s, 0);
  AppendRecord(s, "-G2;4;0;BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", 4);
  Update();
  ASSERT_EQ(s.DataSetCount(), 1);
  ASSERT_EQ(s.DataSet[0]->RecordCount, 3);
  FakeTable rest;
  rest.cols = 3;
  Show(0, nullptr, &rest, {}, false);
  ASSERT_EQ(rest.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rest.rows[0].second[0], 4.0);
  EXPECT_DOUBLE_EQ(rest.rows[0].first, 2.0);
}

// Records behind the split (held back by a transfer) belong to no data set: deleting the last set,
// the only one or the last of two, removes its own records only; the next update puts the waiting
// ones into a data set once, and no two sets cover the same records. An earlier set goes as before.
TEST_F(DisplayFixture, DeletedLastSetLeavesTheRecordsBehindTheSplit) {
  struct TCase {
    const char* name;
    std::vector<std::string> before;  // split into data sets before the delete
    int deleted;
    std::vector<int> counts;  // records per data set after the waiting ones were split too
  };
  const TCase cases[] = {
      {"the only set", {"SG0;1;0;A", "-G1;1;0;A"}, 0, {3}},
      {"the last of two", {"SG0;1;0;A", "SG1;1;0;B", "-G2;1;0;B"}, 1, {1, 3}},
      {"an earlier set", {"SG0;1;0;A", "SG1;1;0;B", "-G2;1;0;B"}, 0, {2, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TQXLogMemoryStream st;
    st.Info.ClusterSize = -1;
    st.Info.DeviceType = 175;
    uint32_t counter = 1;
    for (const std::string& t : c.before) AppendRecord(st, t, counter++);
    LogStream_DatensatzUpdate(*session, st);
    // The transfer's records: a set of their own, held behind the split.
    const size_t split = st.Daten.size();
    for (const char* t : {"SG5;1;0;T", "-G6;1;0;T", "-G7;1;0;T"}) AppendRecord(st, t, counter++);
    const Bytes waiting = st.Daten.substr(split);
    LogStream_DatensatzLoeschen(st, c.deleted);
    ASSERT_GE(st.Daten.size(), waiting.size());
    EXPECT_EQ(st.Daten.substr(st.Daten.size() - waiting.size()), waiting) << "the waiting records were deleted";
    LogStream_DatensatzUpdate(*session, st);
    std::vector<int> counts;
    int64_t next = 0;
    for (int i = 0; i < st.DataSetCount(); ++i) {
      counts.push_back(st.DataSet[static_cast<size_t>(i)]->RecordCount);
      EXPECT_EQ(st.DataSet[static_cast<size_t>(i)]->StartOffset, next) << "data sets overlap or leave a gap";
      int64_t first = 0, last = 0;
      ASSERT_TRUE(LogStream_GetPositionen(st, i, first, last));
      next = last + 1;
    }
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(next, static_cast<int64_t>(st.Daten.size()));
  }
}

// The steps of a new data set and of its first display go to their owners: the shown chart is
// stored before a set opens, the set keeps the axis reduction and the toolbox writes into it; the
// display sets the button, places the axes, shows the comment and ends the progress.
TEST_F(DisplayFixture, EachStepReachesItsOwner) {
  FakeProgram h;
  FakeChartSteps chartSteps;
  chartSteps.reduceDown = true;
  TDataSetRoles roles = h.Roles();
  roles.Chart = &chartSteps;
  AppendRecord(s, "SG0;1;2;A", 1);
  AppendRecord(s, "SG1;1;2;B", 2);
  Update(roles);
  ASSERT_EQ(s.DataSetCount(), 2);
  EXPECT_EQ(chartSteps.saves, 2);
  EXPECT_EQ(s.DataSet[0]->YAxisReduce, 1);
  EXPECT_EQ(h.toolboxSets, (std::vector<int>{0, 1}));
  chartSteps.reduceDown = false;
  AppendRecord(s, "SG2;1;2;C", 3);
  Update(roles);
  ASSERT_EQ(s.DataSetCount(), 3);
  EXPECT_EQ(s.DataSet[2]->YAxisReduce, 0);

  s.DataSet[1]->Comment = "{\\rtf1 B}";
  FakeTable table;
  Show(1, nullptr, &table, roles, false);
  EXPECT_EQ(chartSteps.reduceButton, (std::vector<bool>{true}));
  EXPECT_EQ(chartSteps.placed, (std::vector<int>{0}));
  EXPECT_EQ(h.comments, (std::vector<Bytes>{"{\\rtf1 B}"}));
  ASSERT_FALSE(h.progress.empty());
  EXPECT_EQ(h.progress.back(), 0);
  EXPECT_TRUE(h.switched.empty());  // the set belongs to the channel shown
}

// A data set of another channel: the window switches to it; without a window the device's
// channel follows.
TEST_F(DisplayFixture, ADataSetOfAnotherChannelSwitchesTheChannel) {
  dev->channel = 2;
  dev->DataInfo[2].WertVorgaben = dev->DataInfo[0].WertVorgaben;
  AppendRecord(s, "SG0;1;2;A", 1);
  Update();
  FakeProgram h;
  FakeTable table;
  Show(0, nullptr, &table, h.Roles(), false);
  EXPECT_EQ(h.switched, (std::vector<int>{2}));
  EXPECT_EQ(dev->CurrentChannel, 0);  // the window's switch sets it, not the routine

  s.DataSet[0]->ShownRecords = 0;
  s.DataSet[0]->ShownGraphicRecords = 0;
  FakeTable alone;
  Show(0, nullptr, &alone, {}, false);
  EXPECT_EQ(dev->CurrentChannel, 2);
  EXPECT_EQ(alone.rows.size(), 1u);
}

// The web page is offered for each row only while the server runs and the chart page is shown.
TEST_F(DisplayFixture, WebPageOfferedOnlyWhileTheServerRunsOnTheChartPage) {
  struct Case {
    bool running;
    int page;
    int offers;
  };
  for (const Case c : {Case{false, 0, 0}, Case{true, 0, 2}, Case{true, 1, 0}}) {
    TQXLogMemoryStream fresh;
    fresh.Info.ClusterSize = -1;
    fresh.Info.DeviceType = 175;
    AppendRecord(fresh, "SG0;1;2;A", 1);
    AppendRecord(fresh, "-G1;1;2;A", 2);
    LogStream_DatensatzUpdate(*session, fresh);
    FakeChart chart;
    FakeProgram h;
    h.webRunning = c.running;
    h.page = c.page;
    LogStream_DatensatzAnzeigen(*session, fresh, 0, &chart, nullptr, h.Roles(), false);
    EXPECT_EQ(h.pageOffers, c.offers) << c.running << " " << c.page;
  }
}

// The routines work with the session they are given, whatever session the process answers.
TEST_F(DisplayFixture, TheGivenSessionHoldsTheDeviceAndTheSettings) {
  ProgramSettings otherSettings;
  TQXSession newer(otherSettings);  // the newest session: no device, pass-through off
  ASSERT_EQ(ActiveSession().Device(), nullptr);
  AppendRecord(s, "SG10;1;2;A", 1);
  Update();
  ASSERT_EQ(s.DataSetCount(), 1);
  EXPECT_EQ(s.DataSet[0]->Name, "1) A");
  FakeChart chart;
  FakeTable table;
  FakeProgram h;
  Show(0, &chart, &table, h.Roles(), false);
  EXPECT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(h.sent.size(), 1u);
  // Without a device in the session nothing is split or shown.
  AppendRecord(s, "SG11;1;2;B", 2);
  LogStream_DatensatzUpdate(newer, s);
  EXPECT_EQ(s.DataSetCount(), 1);
  FakeTable none;
  LogStream_DatensatzAnzeigen(newer, s, 0, nullptr, &none, {}, false);
  EXPECT_TRUE(none.rows.empty());
}

// A file written while records wait behind the split (a transfer holds it) holds them in the data
// sets the next update makes: the device's split, its settings and the toolbox's, the last set
// continued in a copy. The stream and the device's split stay as they are, so the update then
// makes those same sets. A device that does not tell its split state is split by the markers.
TEST_F(DisplayFixture, WaitingRecordsGoIntoTheDataSetsTheUpdateWillMake) {
  for (const bool tells : {true, false}) {
    SCOPED_TRACE(tells ? "tells its split state" : "tells none");
    RegisterDeviceClass(175, [] { return std::make_unique<MeasuringDevice>(); });
    session->CreateDevice(175, "");
    dev = nullptr;
    auto* m = static_cast<MeasuringDevice*>(session->Device());
    m->ClusterSize = -1;
    m->tells = tells;
    m->SWVersion = 112;
    TQXLogMemoryStream st;
    st.Info.ClusterSize = -1;
    st.Info.DeviceType = 175;
    FakeProgram h;
    h.newParams = {"Zellen=3", "Version=999"};
    AppendRecord(st, "-G0;1;2;A", 1);
    AppendRecord(st, "-G1;1;2;A", 2);
    LogStream_DatensatzUpdate(*session, st, h.Roles());
    ASSERT_EQ(st.DataSetCount(), 1);
    AppendRecord(st, "-G2;1;2;A", 3);  // waiting: the transfer holds the split
    AppendRecord(st, "-G0;1;2;B", 4);
    AppendRecord(st, "-G1;1;2;B", 5);
    const int64_t split = st.SplitPosition;
    const int written = m->written;
    size_t kept = 9;
    const auto added = LogStream_PendingDataSets(st, m, h.Roles(), kept);
    // The recording and the device as they were.
    EXPECT_EQ(st.DataSetCount(), 1);
    EXPECT_EQ(st.DataSet[0]->RecordCount, 2);
    EXPECT_EQ(st.SplitPosition, split);
    EXPECT_EQ(m->last, "A");
    if (!tells) {
      EXPECT_EQ(kept, 1u);
      ASSERT_EQ(added.size(), 1u);
      EXPECT_EQ(added[0]->RecordCount, 3);
      EXPECT_TRUE(added[0]->Parameters.empty());
      EXPECT_EQ(m->written, written);
      continue;
    }
    ASSERT_EQ(kept, 0u);  // the first set is continued: the file holds a copy
    ASSERT_EQ(added.size(), 2u);
    LogStream_DatensatzUpdate(*session, st, h.Roles());
    ASSERT_EQ(st.DataSetCount(), 2);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(added[i]->StartOffset, st.DataSet[i]->StartOffset) << i;
      EXPECT_EQ(added[i]->RecordCount, st.DataSet[i]->RecordCount) << i;
      EXPECT_EQ(added[i]->GraphicRecordCount, st.DataSet[i]->GraphicRecordCount) << i;
      EXPECT_EQ(added[i]->Name, st.DataSet[i]->Name) << i;
    }
    EXPECT_EQ(added[0]->RecordCount, 3);
    EXPECT_EQ(added[1]->Name, "2) B");
    // The new set: the toolbox's settings, the device's own where the toolbox has none.
    EXPECT_EQ(added[1]->Parameters, (TStringList{"Zellen=3", "Version=999"}));
    EXPECT_EQ(st.DataSet[1]->Parameters, (TStringList{"Version=112"}));  // the fake toolbox writes nothing live
  }
}
