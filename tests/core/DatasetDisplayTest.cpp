#include "DatasetDisplay.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "ProgramSettings.h"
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
  void AppendRow(double t, const std::vector<double>& v, const std::vector<bool>&) override { rows.push_back({t, v}); }
};

struct FakeDisplayHost : IDisplayHost {
  int page = 0;
  std::vector<std::string> sent;
  std::vector<int> toolboxSets;
  int MainPageIndex() override { return page; }
  bool PassthroughOpen() override { return true; }
  void PassthroughSend(const std::string& l) override { sent.push_back(l); }
  void SchreibeInDatensatz(uint8_t, int ds) override { toolboxSets.push_back(ds); }
};

struct DisplayFixture : ::testing::Test {
  TFakeHost host;
  TQXLogMemoryStream s;
  ScriptDevice* dev = nullptr;
  void SetUp() override {
    SetHost(&host);
    RegisterDeviceClass(175, [] { return std::make_unique<ScriptDevice>(); });
    CreateDeviceObject(175, "");
    dev = static_cast<ScriptDevice*>(CurrentDevice());
    dev->ClusterSize = -1;
    dev->DataInfo[0].WertVorgaben = {{"Zeit"}, {"Spannung", "V"}, {"Strom [mA]", "A"}};
    s.Info.ClusterSize = -1;
    s.Info.DeviceType = 175;
    GlobalSettings().PassthroughActive = true;
    ResetLastChartRefresh();
  }
  void TearDown() override {
    GlobalSettings().PassthroughActive = false;
    FreeCurrentDevice();
    SetHost(nullptr);
  }
};

}  // namespace

TEST_F(DisplayFixture, SplitsNamesAndCountsIncrementally) {
  AppendRecord(s, "S-0;1;2;Laden", 1);  // a set that starts without chart data
  AppendRecord(s, "-G1;1;2;Laden", 2);
  AppendRecord(s, "SG0;1;2;Entladen", 3);
  LogStream_DatensatzUpdate(s);
  ASSERT_EQ(s.DataSetCount(), 2);
  EXPECT_EQ(s.DataSet[0]->Name, "1) Laden");
  EXPECT_EQ(s.DataSet[0]->RecordCount, 2);
  EXPECT_EQ(s.DataSet[0]->GraphicRecordCount, 1);
  EXPECT_EQ(s.DataSet[1]->Name, "2) Entladen");
  EXPECT_FALSE(s.Info.SplitPending);
  // New records continue the last set.
  AppendRecord(s, "-G1;1;2;x", 4);
  LogStream_DatensatzUpdate(s);
  EXPECT_EQ(s.DataSetCount(), 2);
  EXPECT_EQ(s.DataSet[1]->RecordCount, 2);
  EXPECT_EQ(s.NextDataSetNo, 2);
}

TEST_F(DisplayFixture, FirstRecordAlwaysOpensASet) {
  AppendRecord(s, "-G0;1;2;A", 1);
  AppendRecord(s, "-G1;1;2;A", 2);
  LogStream_DatensatzUpdate(s);
  ASSERT_EQ(s.DataSetCount(), 1);
  EXPECT_EQ(s.DataSet[0]->RecordCount, 2);
}

TEST_F(DisplayFixture, EveryRecordASetAndToolboxHook) {
  FakeDisplayHost h;
  for (int i = 0; i < 4; ++i) AppendRecord(s, "SG0;1;2;N", static_cast<uint32_t>(i + 1));
  LogStream_DatensatzUpdate(s, &h);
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
  FakeDisplayHost h;
  AppendRecord(s, "SG10;1.5;2;A", 1);
  AppendRecord(s, "-G11;x;3;A", 2);  // invalid first value: no point, but in the line
  LogStream_DatensatzUpdate(s);
  LogStream_DatensatzAnzeigen(s, 0, &chart, &table, &h, false);
  ASSERT_EQ(chart.points.size(), 3u);
  EXPECT_EQ(chart.points[0], std::make_tuple(0, 10.0, 1.5));
  EXPECT_EQ(chart.points[2], std::make_tuple(1, 11.0, 3.0));
  EXPECT_EQ(chart.seriesTitles[0], "Spannung");
  EXPECT_EQ(chart.axisTitles[0], "Spannung [V]");
  EXPECT_EQ(chart.axisTitles[1], "Strom [mA]");
  EXPECT_EQ(table.cols, 3);
  EXPECT_EQ(table.rows.size(), 2u);
  ASSERT_EQ(h.sent.size(), 2u);
  EXPECT_EQ(h.sent[0], "$10;1.500;2.000;\r\n");
  EXPECT_EQ(h.sent[1], "$11;0.000;3.000;\r\n");
  EXPECT_EQ(chart.repaints, 1);
  // A second call shows nothing twice; new records follow.
  LogStream_DatensatzAnzeigen(s, 0, &chart, &table, &h, false);
  EXPECT_EQ(table.rows.size(), 2u);
  AppendRecord(s, "-G12;4;5;A", 3);
  LogStream_DatensatzUpdate(s);
  LogStream_DatensatzAnzeigen(s, 0, &chart, &table, &h, false);
  EXPECT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(chart.repaints, 1);  // within the refresh threshold
}

// Another page in front: no pass-through line, but chart and table both hold the data set, so
// that the chart page and the chart's exports find it later.
TEST_F(DisplayFixture, TablePageSendsNoPassthroughButFillsTableAndChart) {
  FakeChart chart;
  FakeTable table;
  FakeDisplayHost h;
  h.page = 1;
  AppendRecord(s, "SG10;1;2;A", 1);
  LogStream_DatensatzUpdate(s);
  LogStream_DatensatzAnzeigen(s, 0, &chart, &table, &h, false);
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
  LogStream_DatensatzUpdate(s);
  LogStream_DatensatzAnzeigen(s, 0, nullptr, &table, nullptr, true);
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_DOUBLE_EQ(table.rows[0].first, 0.0);
  EXPECT_DOUBLE_EQ(table.rows[1].first, 90.0);
}

TEST_F(DisplayFixture, TornRecordsEndTheLoopsQuietly) {
  AppendRecord(s, "SG0;1;2;A", 1);
  s.Daten += "\xff\xff\xff\x7f" "abc";  // a length far past the end
  LogStream_DatensatzUpdate(s);
  EXPECT_EQ(s.DataSetCount(), 1);
  EXPECT_EQ(s.DataSet[0]->RecordCount, 1);
  FakeTable table;
  LogStream_DatensatzAnzeigen(s, 0, nullptr, &table, nullptr, false);
  EXPECT_EQ(table.rows.size(), 1u);
  LogStream_DatensatzAnzeigen(s, 5, nullptr, &table, nullptr, false);  // no such set
  LogStream_DatensatzAnzeigen(s, -1, nullptr, &table, nullptr, false);
}

// Live growth of a variable-length set: each display continues at the first record not shown,
// so the work per call does not grow with the records before it; a counter reset by a full
// redraw or a set that moved replays correctly from its start.
TEST_F(DisplayFixture, DisplayContinuesWithoutWalkingShownRecords) {
  FakeTable table;
  AppendRecord(s, "SG0;0;0;A", 1);
  LogStream_DatensatzUpdate(s);
  LogStream_DatensatzAnzeigen(s, 0, nullptr, &table, nullptr, false);
  for (int k = 1; k < 500; ++k) {
    AppendRecord(s, "-G" + std::to_string(k) + ";" + std::to_string(k) + ";0;A", static_cast<uint32_t>(k + 1));
    LogStream_DatensatzUpdate(s);
    LogStream_DatensatzAnzeigen(s, 0, nullptr, &table, nullptr, false);
    ASSERT_EQ(LogStream_LastDisplaySkipped(), 0) << "record " << k;
  }
  ASSERT_EQ(table.rows.size(), 500u);
  for (size_t k = 0; k < table.rows.size(); ++k) EXPECT_DOUBLE_EQ(table.rows[k].second[0], static_cast<double>(k));

  // A full redraw resets the counters: the replay starts at the first record again.
  FakeTable again;
  s.DataSet[0]->ShownRecords = 0;
  s.DataSet[0]->ShownGraphicRecords = 0;
  LogStream_DatensatzAnzeigen(s, 0, nullptr, &again, nullptr, false);
  EXPECT_EQ(again.rows.size(), 500u);

  // Counters set from outside (not where the last call stopped) fall back to walking.
  FakeTable tail;
  tail.cols = 3;  // the header was set by the earlier calls
  s.DataSet[0]->ShownRecords = 498;
  s.DataSet[0]->ShownGraphicRecords = 498;
  LogStream_DatensatzAnzeigen(s, 0, nullptr, &tail, nullptr, false);
  EXPECT_EQ(LogStream_LastDisplaySkipped(), 498);
  ASSERT_EQ(tail.rows.size(), 2u);
  EXPECT_DOUBLE_EQ(tail.rows[0].second[0], 498.0);
}

TEST_F(DisplayFixture, DisplayCursorFollowsAMovedSet) {
  AppendRecord(s, "SG0;1;0;A", 1);
  AppendRecord(s, "SG0;2;0;B", 2);
  AppendRecord(s, "-G1;3;0;B", 3);
  LogStream_DatensatzUpdate(s);
  ASSERT_EQ(s.DataSetCount(), 2);
  FakeTable table;
  LogStream_DatensatzAnzeigen(s, 1, nullptr, &table, nullptr, false);
  ASSERT_EQ(table.rows.size(), 2u);
  // Deleting the set before moves this one to the start of Daten; a record added afterwards is
  // shown alone and read from its own start, not from where the set used to end.
  LogStream_DatensatzLoeschen(s, 0);
  AppendRecord(s, "-G2;4;0;BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", 4);
  LogStream_DatensatzUpdate(s);
  ASSERT_EQ(s.DataSetCount(), 1);
  ASSERT_EQ(s.DataSet[0]->RecordCount, 3);
  FakeTable rest;
  rest.cols = 3;
  LogStream_DatensatzAnzeigen(s, 0, nullptr, &rest, nullptr, false);
  ASSERT_EQ(rest.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rest.rows[0].second[0], 4.0);
  EXPECT_DOUBLE_EQ(rest.rows[0].first, 2.0);
}
