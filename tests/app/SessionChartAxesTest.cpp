// A session through the real main window at 1600 x 1000 with the shipped device files: an
// Akkumatik recording over the serial port (lines of both channels, built from the line layout of
// the driver's Part, firmware 122 with cells and firmware 117 without) and the device-data import
// of a real 6-cell log of the iCharger 4010 DUO. With "Achsenanzahl reduzieren" down (the default)
// the value axes of the data set shown leave at least half of the chart's width to the plot. A
// curve that carries no value in that data set (a cell the charger does not have: the Akkumatik
// line holds no field for it, the iCharger sends 0 mV for it) gets no point, no table value and
// no axis of its own, in either axis mode; a curve whose values are real zeros keeps its axis.
// A logger with some forty values (the SM UniLog 2) keeps half of the chart to the plot at any
// window size: the axes that do not fit are left out.
#include "AllDevices.h"
#include "DeviceUtils.h"
#include "LogStream.h"
#include "NMEA_Utils.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "platform/QXChart.h"
#include "QXMain.h"
#include "controllers/QXChannelBarController.h"
#include "Session.h"
#include "ShippedDeviceIni.h"
#include "platform/ValueTable.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>

#include "ProgramWindowFixture.h"
#include "PtyPair.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kIChargerLogs = fs::path(QX_SOURCE_DIR) / ".." / "shared" / "testdata" / "icharger";
constexpr uint8_t kTypeAkkumatik = 12;
constexpr uint8_t kTypeICharger4010Duo = 177;

enum class Feed { AkkumatikPort, IChargerImport };

struct AxesCase {
  const char* name;
  uint8_t type;
  Feed feed;
  int firmware;      // Akkumatik: the firmware number the charger answers with
  int channel;       // 0-based channel shown
  int curves;        // curves of that channel
  std::set<std::string> noValue;    // curves the data set gives no value
  std::set<std::string> realZeros;  // curves whose values are all real zeros
};

// "Zelle from" .. "Zelle to", with further names.
std::set<std::string> Names(int from, int to, std::initializer_list<std::string> more = {}) {
  std::set<std::string> out(more);
  for (int k = from; k <= to; ++k) out.insert("Zelle " + std::to_string(k));
  return out;
}

void PrintTo(const AxesCase& c, std::ostream* os) { *os << c.name; }

const AxesCase kCases[] = {
    // Channel 1 of firmware 122 with a 4-cell pack: the line holds 4 cell fields, slots 5 to 12 none.
    {"Akkumatik122Kanal1", kTypeAkkumatik, Feed::AkkumatikPort, 122, 0, 26, Names(5, 12), {"Zyklus"}},
    // Channel 2 of firmware 122 with a 2-cell pack: cell 3 has no field.
    {"Akkumatik122Kanal2", kTypeAkkumatik, Feed::AkkumatikPort, 122, 1, 17, Names(3, 3), {"Zyklus"}},
    // Firmware 117 lines have no heat sink, no balance and no cells.
    {"Akkumatik117Kanal1", kTypeAkkumatik, Feed::AkkumatikPort, 117, 0, 26,
     Names(1, 12, {"Kühlkörper", "Balance"}), {"Zyklus"}},
    // The iCharger sends 0 mV for the balance ports 7 to 10 of the 6-cell pack; "Reserve" is always 0
    // and the external sensor reads 0.0 degrees: real values.
    {"ICharger4010Duo6S", kTypeICharger4010Duo, Feed::IChargerImport, 0, 0, 18, Names(7, 10),
     {"Reserve", "Temperatur extern"}},
};

// One Akkumatik line as the charger sends it: channel, clock, voltage, signed current and charge,
// supply, resistance, temperature, cell count, phase, cycle, memory, battery type, program, charge
// mode, current mode, stop method; then the firmware's tail (117: four settings; 122: heat sink and
// one 4-digit field per cell), each field followed by the separator, and CR LF.
Bytes AxesAkkumatikLine(int firmware, char channel, int seconds, int cells) {
  const char sep = firmware >= 122 ? '\xFF' : '\x1F';
  auto num = [](int v, int width) {
    char b[24];
    std::snprintf(b, sizeof b, "%0*d", width, v);
    return std::string(b);
  };
  Bytes t;
  auto field = [&](const std::string& f) {
    t += f;
    t += sep;
  };
  const int cellMv = 3700 + 5 * seconds;
  field(std::string(1, channel));
  field(num(seconds / 3600, 2) + ":" + num(seconds / 60 % 60, 2) + ":" + num(seconds % 60, 2));
  field(num(cells * cellMv, 5));           // battery voltage, mV
  field("+" + num(1500 + seconds, 5));     // current, mA
  field("+" + num(seconds / 2, 5));        // charge, mAh
  field(num(13800, 5));                    // supply, mV
  field(num(18, 3));                       // resistance per cell, mOhm
  field(num(24 + seconds / 10, 2));        // battery temperature
  field(num(cells, 2));                    // cell count
  field(num(2, 2));                        // phase 2: charging
  field("0");                              // cycle 0
  field("1");                              // memory
  field("5");                              // battery type Li37
  field("0");                              // program "Laden"
  field("0");                              // charge mode
  field("0");                              // current mode
  field("0");                              // stop method
  if (firmware >= 122) {
    field(num(31, 2));  // heat sink
    for (int k = 0; k < cells; ++k) field(num(cellMv + 3 * k, 4));
  } else {
    field("0");
    field("1");
    field(num(5, 3));
    field(num(5, 2));
  }
  return t + "\r\n";
}

class SessionChartAxesTest : public TProgramWindowFixture, public ::testing::WithParamInterface<AxesCase> {
 protected:
  std::string FolderTag() const override { return "qx_session_axes"; }
  void BeforeWindow() override {
    RegisterAllDevices();
    const uint8_t type = GetParam().type;
    fs::copy_file(ShippedDeviceIni(type), root / "Geraete" / (DeviceTypeToName(type) + ".ini"));
  }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    ASSERT_TRUE(ActiveSession().State().InitialisierungBeendet);
    form->resize(1600, 1000);
    form->MainPages->setCurrentIndex(pgGrafik);
    QCoreApplication::processEvents();
  }

  // The Akkumatik on a pseudo-terminal: the port opened with recording, the charger answers the
  // version query and sends 20 seconds of lines for both channels (4 cells on channel 1, 2 on 2).
  void RecordAkkumatik(int firmware) {
    PtyPair pty;
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    ChooseSerialPort(pty.name);
    app->Ports().PortOffenMitAufzeichnungClick();
    ASSERT_TRUE(app->Ports().SerialPortOpen());
    EXPECT_EQ(pty.Receive(5), Bytes("\x02" "30A\x03", 5));
    ASSERT_TRUE(pty.Send("A" + std::to_string(firmware) + " "));
    ASSERT_TRUE(QTest::qWaitFor([] { return ActiveSession().Device()->SWVersionValid; }, kPtyWaitMs));
    ASSERT_EQ(ActiveSession().Device()->SWVersion, firmware);
    constexpr int kSeconds = 20;
    for (int s = 1; s <= kSeconds; ++s)
      ASSERT_TRUE(pty.Send(AxesAkkumatikLine(firmware, '1', s, 4) + AxesAkkumatikLine(firmware, '2', s, 2)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return ActiveSession().Stream(0) && ActiveSession().Stream(1) && RecordCount(*ActiveSession().Stream(0)) >= kSeconds &&
                 RecordCount(*ActiveSession().Stream(1)) >= kSeconds;
        },
        kPtyWaitMs));
    app->Ports().PortGeschlossenClick();
    ASSERT_FALSE(app->Ports().SerialPortOpen());
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1);
    ASSERT_EQ(ActiveSession().Stream(1)->DataSetCount(), 1);
  }

  // "Gerätedaten importieren ..." with the charger's own log of a 6-cell pack on channel 1.
  void ImportICharger6S() {
    const fs::path log = kIChargerLogs / "LiPo_Storage_952_CH1.txt";
    host.fileAnswers = {log.string()};
    ASSERT_TRUE(form->Datei_DeviceFileImportieren->isEnabled());
    form->Datei_DeviceFileImportieren->trigger();
    ASSERT_NE(ActiveSession().Stream(0), nullptr);
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1);
    EXPECT_EQ(RecordCount(*ActiveSession().Stream(0)), 447);
  }

  // The newest data set of the channel shown, as the channel list and the program show it.
  void ShowChannel(int channel) {
    if (channel != ActiveSession().Device()->CurrentChannel) form->ChannelBar().ChannelCombo->setCurrentIndex(channel);
    ASSERT_EQ(ActiveSession().Device()->CurrentChannel, channel);
    form->DatensatzLetztenNeuAnzeigen();
    form->MainChart->replot();
    QCoreApplication::processEvents();
  }

  // Plot (axis rect) and chart widths as drawn now.
  std::pair<int, int> PlotAndChartWidth() {
    QCoreApplication::processEvents();
    form->MainChart->replot();
    return {form->MainChart->axisRect()->width(), form->MainChart->width()};
  }
  int CurveOf(const std::string& title) const {
    for (int i = 0; i < form->MainChart->SeriesCount(); ++i)
      if (form->MainChart->Series(i).Title == title) return i;
    return -1;
  }
  bool AxisShown(int axis) const {
    return axis >= 0 && axis < form->MainChart->AxisCount() && form->MainChart->Axis(axis).Visible;
  }
  int ValidTableCells(int column) const {
    const TQXValueTableModel& m = form->DatenTabelle->Model();
    int n = 0;
    for (int r = 0; r < m.DataRowCount(); ++r) n += m.Valid(column, r) ? 1 : 0;
    return n;
  }
};

}  // namespace

TEST_P(SessionChartAxesTest, PlotKeepsHalfTheChartAndCellsWithoutValueGetNoAxis) {
  const AxesCase& c = GetParam();
  if (c.feed == Feed::IChargerImport && !fs::exists(kIChargerLogs / "LiPo_Storage_952_CH1.txt"))
    GTEST_SKIP() << "no iCharger logs in " << kIChargerLogs;
  ASSERT_TRUE(app->Ports().SetDevice(DeviceTypeToName(c.type)));
  ASSERT_NE(ActiveSession().Device(), nullptr);
  ASSERT_EQ(ActiveSession().Device()->DeviceType, c.type);
  ASSERT_EQ(form->width(), 1600);
  ASSERT_EQ(form->height(), 1000);

  if (c.feed == Feed::AkkumatikPort) RecordAkkumatik(c.firmware);
  else ImportICharger6S();
  if (HasFatalFailure()) return;
  ShowChannel(c.channel);
  if (HasFatalFailure()) return;

  TQXChart& chart = *form->MainChart;
  ASSERT_EQ(chart.SeriesCount(), c.curves);
  ASSERT_GT(form->DatenTabelle->Model().DataRowCount(), 0);
  for (const std::string& name : c.noValue) ASSERT_GE(CurveOf(name), 0) << name;
  for (const std::string& name : c.realZeros) ASSERT_GE(CurveOf(name), 0) << name;

  // Reduced axes, as the program starts: the plot keeps at least half of the chart's width.
  ASSERT_TRUE(form->Grafik_YAxisReduce->isChecked());
  Screenshot(form, "reduziert");
  const auto [plot, width] = PlotAndChartWidth();
  EXPECT_GE(2 * plot, width) << "plot " << plot << " px of a chart " << width << " px wide";
  int visible = 0;
  for (int k = 0; k < chart.AxisCount(); ++k) visible += AxisShown(k) ? 1 : 0;
  RecordProperty("VisibleAxesReduced", visible);

  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const std::string& name = chart.Series(i).Title;
    if (c.noValue.count(name)) {
      EXPECT_EQ(chart.PointCount(i), 0u) << name << " carries no value and is drawn";
      EXPECT_EQ(ValidTableCells(i + 1), 0) << name << " carries no value and shows values in the table";
      EXPECT_FALSE(AxisShown(i)) << name << " carries no value and has an axis of its own";
    } else {
      EXPECT_GT(chart.PointCount(i), 0u) << name;
      EXPECT_GT(ValidTableCells(i + 1), 0) << name;
      // Every drawn curve has a shown axis (its own or the one it shares).
      EXPECT_TRUE(AxisShown(chart.Series(i).VertAxis)) << name;
    }
  }
  for (const std::string& name : c.realZeros) {
    const int i = CurveOf(name);
    for (const TQXPoint& p : chart.Points(i)) ASSERT_EQ(p.Y, 0.0) << name;
  }

  // One axis per curve ("Achsenanzahl reduzieren" released by the user): curves with values, real
  // zeros among them, keep their axes; curves without value get none.
  form->Grafik_YAxisReduce->trigger();
  ASSERT_FALSE(form->Grafik_YAxisReduce->isChecked());
  PlotAndChartWidth();
  Screenshot(form, "einzeln");
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const std::string& name = chart.Series(i).Title;
    EXPECT_EQ(chart.Series(i).VertAxis, i) << name;
    EXPECT_EQ(AxisShown(i), c.noValue.count(name) == 0) << name;
  }

  // Reduced again: the same plot.
  form->Grafik_YAxisReduce->trigger();
  ASSERT_TRUE(form->Grafik_YAxisReduce->isChecked());
  const auto [plotAgain, widthAgain] = PlotAndChartWidth();
  EXPECT_GE(2 * plotAgain, widthAgain);
}

INSTANTIATE_TEST_SUITE_P(ShippedDevices, SessionChartAxesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AxesCase>& i) { return std::string(i.param.name); });

namespace {

// The SM UniLog 2 imported from its own lines: 22 values of the logger and 16 of M-Link sensors,
// each changing, so that every curve has values and an axis of its own; its device file shares
// no axis, so "Achsenanzahl reduzieren" changes nothing.
class SessionManyAxes : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_many_axes"; }
  std::vector<std::string> DeviceFiles() const override { return {"SM Unilog 2"}; }
  static std::string Line(const std::string& body) { return "$" + body + "*" + NmeaChecksum(body) + "\r\n"; }
  void ImportForty() {
    std::string text;
    for (int t = 0; t < 20; ++t) {
      std::string ul2 = "UL2,2011-05-07,14:03:" + std::to_string(10 + t) + ".00,x";
      for (int k = 1; k <= 22; ++k) ul2 += "," + std::to_string(k * 10 + t) + ".5";
      std::string mlink = "MLINK";
      for (int a = 0; a < 16; ++a) mlink += "," + std::to_string(a) + ": " + std::to_string(a * 3 + t) + ".25 V";
      text += Line(ul2) + Line(mlink);
    }
    const fs::path file = root / "Import" / "unilog2.txt";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    ImportDeviceFile(file);
  }
};

}  // namespace

TEST_F(SessionManyAxes, FortyAxesLeaveHalfTheChartToThePlotAndTheTimeRunsLeftToRight) {
  ChooseDevice("SM Unilog 2");
  ImportForty();
  ShowPage(pgGrafik);
  form->DatensatzLetztenNeuAnzeigen();
  TQXChart& chart = Chart();
  ASSERT_TRUE(ChartShowsData());
  int wanted = 0;
  for (int k = 0; k < chart.AxisCount(); ++k) wanted += chart.Axis(k).Visible ? 1 : 0;
  ASSERT_GE(wanted, 36) << "curves with an axis of their own";

  const QSize normal = cfg.ScreenSize - QSize(80, 80);  // the window as the program opens it first
  const struct {
    const char* what;
    QSize size;
  } sizes[] = {{"default", normal}, {"small", QSize(700, 500)}, {"wide", QSize(2400, 1000)}, {"default_again", normal}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(c.what);
    form->resize(c.size);
    QCoreApplication::processEvents();
    chart.replot();
    const int plot = chart.axisRect()->width(), width = chart.width();
    EXPECT_GE(2 * plot, width) << "plot " << plot << " px of a chart " << width << " px wide";
    // The time increases from left to right.
    const QCPRange t = chart.BottomRange();
    ASSERT_LT(t.lower, t.upper);
    EXPECT_LT(chart.QcpBottomAxis()->coordToPixel(t.lower), chart.QcpBottomAxis()->coordToPixel(t.upper));
    // The first axes are drawn, each within its side's margin (titles do not run into one
    // another); the rest are left out, not drawn.
    const QMargins margins = chart.axisRect()->margins();
    int drawn = 0, leftOut = 0;
    for (int k = 0; k < chart.AxisCount(); ++k) {
      if (!chart.Axis(k).Visible) continue;
      QCPAxis* axis = chart.QcpAxis(k);
      if (chart.AxisLeftOut(k)) {
        ++leftOut;
        EXPECT_FALSE(axis->visible()) << k;
        continue;
      }
      EXPECT_EQ(leftOut, 0) << "axis " << k << " drawn after one left out";
      ++drawn;
      EXPECT_TRUE(axis->visible()) << k;
      const int side = chart.Axis(k).OtherSide ? margins.right() : margins.left();
      EXPECT_LE(axis->offset() + chart.AxisLabelWidth(k), side) << k;
    }
    EXPECT_EQ(drawn + leftOut, wanted);
    EXPECT_GE(drawn, 2);
    RecordProperty(std::string("DrawnAxes_") + c.what, drawn);
    Screenshot(form, c.what);
  }
}
