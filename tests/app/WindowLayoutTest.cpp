// Every text of the live displays and the main chart is readable at 1280 x 800: gauges keep their
// captions, the live grid its names, the value axes their titles and tick labels. The fixture
// keeps a screenshot of each state under <build>/screenshots.
#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "LiveDisplays.h"
#include "platform/LiveWidgets.h"
#include "QXApp.h"
#include "platform/QXChart.h"
#include "platform/QXChartMain.h"
#include "platform/QXChartTickers.h"
#include "QXMain.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

class WindowLayoutTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_layout"; }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->resize(1280, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->FormActivate();
    QCoreApplication::processEvents();
  }
  void ShowPage(int page) {
    form->MainPages->setCurrentIndex(page);
    QCoreApplication::processEvents();
  }
};

// Six values as a GPS logger shows them: long names, latitude and longitude over a few metres.
TQXDataInfo GpsValues() {
  TQXDataInfo info;
  const char* const names[][2] = {{"Geschwindigkeit", "km/h"}, {"Höhe über Grund", "m"}, {"Breitengrad", "°"},
                                  {"Längengrad", "°"},         {"Steigrate", "m/s"},      {"Satelliten", ""}};
  info.WertVorgaben.resize(7);
  for (int k = 1; k <= 6; ++k) {
    info.WertVorgaben[static_cast<size_t>(k)].Name = names[k - 1][0];
    info.WertVorgaben[static_cast<size_t>(k)].Einheit = names[k - 1][1];
  }
  return info;
}

}  // namespace

TEST_F(WindowLayoutTest, GaugesKeepTheirCaptionsInside) {
  ShowPage(pgAnalog);
  LiveDisplays& live = MainLiveDisplays();
  for (int i = 0; i < 4; ++i) {
    TGaugeModel& g = live.Gauges[static_cast<size_t>(i)];
    g.Caption = "Spannung K1";
    g.Caption2 = "12.345 V";
    g.ScaleMin = 0;
    g.ScaleMax = 30;
    g.Value = 12.345;
  }
  live.Touch();
  form->RefreshLiveDisplays();
  QCoreApplication::processEvents();
  Screenshot(form, "analog");
  for (size_t i = 0; i < form->Live().Gauges.size(); ++i) {
    TGaugeWidget* gauge = form->Live().Gauges[i];
    ASSERT_GE(gauge->height(), 100);
    // The value line is drawn inside the widget: without it the picture differs.
    const QImage with = gauge->grab().toImage();
    live.Gauges[i].Caption2.clear();
    const QImage without = gauge->grab().toImage();
    live.Gauges[i].Caption2 = "12.345 V";
    EXPECT_NE(with, without) << gauge->objectName().toStdString() << " " << gauge->width() << "x" << gauge->height();
    // The lowest row of the widget stays background: nothing is cut at the bottom edge.
    const QRgb bg = with.pixel(0, with.height() - 1);
    for (int x = 0; x < with.width(); ++x) ASSERT_EQ(with.pixel(x, with.height() - 1), bg) << x;
  }
}

TEST_F(WindowLayoutTest, LiveGridShowsWholeNamesAndValues) {
  LiveDisplays& live = MainLiveDisplays();
  const std::vector<std::vector<std::string>> rows = {{"Name", "Wert"},
                                                      {"Zeit", "  1234.00 s"},
                                                      {"Spannung", "  12.34 V"},
                                                      {"Ladung", "  2345.000  mAh"},
                                                      {"Int. Temperatur", "  25.30 °C"},
                                                      {"Ext. Temperatur", "  19.80 °C"},
                                                      {"Geschwindigkeit", "  42.10 km/h"}};
  live.LiveDatenGrid.Resize(2, static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) live.LiveDatenGrid.SetRow(static_cast<int>(r), rows[r]);
  live.Touch();
  form->RefreshLiveDisplays();
  QCoreApplication::processEvents();
  Screenshot(form, "live");
  QTableView* grid = form->Live().LiveGrid;
  const QFontMetrics fm(grid->font());
  // Both columns lie inside the visible part of the grid.
  EXPECT_LE(grid->columnViewportPosition(1) + fm.horizontalAdvance("  2345.000  mAh"), grid->viewport()->width());
  for (size_t r = 1; r < rows.size(); ++r) {
    EXPECT_GE(grid->columnWidth(0), fm.horizontalAdvance(QString::fromStdString(rows[r][0])) + 6) << rows[r][0];
    EXPECT_GE(grid->columnWidth(1), fm.horizontalAdvance(QString::fromStdString(rows[r][1])) + 6) << rows[r][1];
  }
}

TEST_F(WindowLayoutTest, ValueAxesKeepTitlesApartAndLabelSmallRanges) {
  ShowPage(pgGrafik);
  TQXChart& chart = *form->MainChart;
  CreateNewChartSeries(chart, 0, GpsValues(), 7, false);
  ASSERT_EQ(chart.AxisCount(), 6);
  const double base[6] = {35, 420, 48.137154, 11.576124, 1.5, 9};
  for (int s = 0; s < chart.SeriesCount(); ++s) {
    std::vector<double> x, y;
    for (int i = 0; i < 200; ++i) {
      x.push_back(i);  // seconds
      // latitude and longitude move by a few metres (about 0.00003 degrees)
      const double span = s == 2 || s == 3 ? 0.00003 : base[s] * 0.2;
      y.push_back(base[s] + span * std::sin(i / 25.0 + s));
    }
    chart.AddPoints(s, x, y);
  }
  chart.LayoutAxes();
  chart.replot();
  Screenshot(form, "chart");

  const QRect plot = chart.axisRect()->rect();
  for (int k = 0; k < chart.AxisCount(); ++k) {
    QCPAxis* ax = chart.QcpAxis(k);
    SCOPED_TRACE(ax->label().toStdString());
    // Tick labels on every axis, and ticks that differ in their text.
    const QVector<QString> labels = ax->tickVectorLabels();
    ASSERT_GE(labels.size(), 2);
    EXPECT_EQ(std::set<QString>(labels.begin(), labels.end()).size(), static_cast<size_t>(labels.size()));
  }
  const QVector<QString> timeLabels = chart.QcpBottomAxis()->tickVectorLabels();
  EXPECT_GE(std::set<QString>(timeLabels.begin(), timeLabels.end()).size(), 2u);
  // Per side, from the plot outwards: each axis's labels and title end before the next axis starts,
  // and the outermost title lies inside the chart.
  for (bool right : {false, true}) {
    std::vector<std::pair<int, int>> spans;  // offset, offset + extent
    for (int k = 0; k < chart.AxisCount(); ++k) {
      if (chart.Axis(k).OtherSide != right || !chart.Axis(k).Visible) continue;
      QCPAxis* ax = chart.QcpAxis(k);
      const int labelsWidth = chart.AxisLabelWidth(k);
      const int extent = labelsWidth + ax->labelPadding() + QFontMetrics(ax->labelFont()).height();
      spans.push_back({ax->offset(), ax->offset() + extent});
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first) << right << " " << i;
    ASSERT_FALSE(spans.empty());
    const int room = right ? chart.width() - plot.right() : plot.left();
    EXPECT_LE(spans.back().second, room) << (right ? "right" : "left");
  }
}

TEST(AxisLabels, FormatGainsTheDecimalsItsStepNeeds) {
  const struct {
    std::string format;
    double step;
    std::string expected;
  } cases[] = {{"#,##0.###", 0.5, "#,##0.###"},       {"#,##0.###", 0.00001, "#,##0.#####"},
               {"0.00", 0.0002, "0.0000"},            {"0", 0.05, "0.00"},
               {"0.0E+00", 0.00001, "0.0E+00"},       {"#,##0.###", 0, "#,##0.###"}};
  for (const auto& c : cases) EXPECT_EQ(FormatForStep(c.format, c.step), c.expected) << c.format << " " << c.step;
}
