// The measuring controller on a plain window with a main and a compare chart: only the chart in
// use is measured, the curve list holds the shown curves, "alle Kurven" brings the hidden table
// up with units on the main chart only, and switching off releases every mode button.
#include "controllers/QXMeasuringController.h"

#include "HostServices.h"
#include "platform/QXChart.h"
#include "SysUtils.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture with a controller over two charts in one window. The main chart is the central widget
// with three curves, the compare chart a plain child with two, so row counts and list entries show
// which chart was measured.
class MeasuringControllerTest : public ::testing::Test {
 protected:
  // The decimal point and the host are set before the charts and the controller are built, and
  // TearDown takes them back in the reverse order.
  void SetUp() override {
    saved = FormatSettings();
    FormatSettings().DecimalSeparator = '.';
    SetHost(&host);
    main = new TQXChart(&window);
    compare = new TQXChart(&window);
    window.setCentralWidget(main);
    // The window lays out only its central widget, so the compare chart needs a size of its own.
    compare->resize(800, 480);
    Curves(*main, {"Spannung", "Strom", "Temperatur"});
    Curves(*compare, {"Lauf 1", "Lauf 2"});
    dock = new QDockWidget(&window);
    table = new QTableWidget(0, 2, dock);
    dock->setWidget(table);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    // The unit callback gets a curve index: 0 gives "V", every other index "A".
    measuring = std::make_unique<TQXMeasuringController>(window, table, dock, main, compare,
                                                         [](int s) { return s == 0 ? "V" : "A"; });
    window.resize(1000, 600);
    window.show();
  }
  void TearDown() override {
    // Released here and not with the members, so that the controller ends while the host is still
    // set.
    measuring.reset();
    SetHost(nullptr);
    FormatSettings() = saved;
  }
  static void Curves(TQXChart& chart, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
      TQXSeriesSettings s;
      s.Title = n;
      chart.AddSeries(s);
      // AddSeries appends, so the new curve is the one at SeriesCount() - 1.
      chart.AddPoints(chart.SeriesCount() - 1, {0, 1, 2, 3}, {10, 12, 14, 16});
    }
    chart.Repaint(true);
  }
  QStringList Listed() {
    QStringList out;
    for (int i = 0; i < measuring->Controls.MessenSeries->count(); ++i) out << measuring->Controls.MessenSeries->itemText(i);
    return out;
  }
  // Counts from 0: button 0 starts mmEineKurve, 1 mmAlleKurven and 2 mmDifferenz.
  QAction* Mode(int n) { return measuring->Controls.Messen[static_cast<size_t>(n)]; }

  TFormatSettings saved;
  TFakeHost host;
  QMainWindow window;
  TQXChart* main = nullptr;
  TQXChart* compare = nullptr;
  QDockWidget* dock = nullptr;
  QTableWidget* table = nullptr;
  std::unique_ptr<TQXMeasuringController> measuring;
};

}  // namespace

TEST_F(MeasuringControllerTest, OnlyTheChartInUseIsMeasuredAndListed) {
  // A hidden curve is not offered.
  TQXSeriesSettings s = main->Series(1);
  s.Active = false;
  main->SetSeries(1, s);
  measuring->SeriesDropDown();
  EXPECT_EQ(Listed(), QStringList({"Spannung", "Temperatur"}));
  measuring->Controls.MessenSeries->setCurrentIndex(1);
  measuring->SeriesChange();
  // Entry 1 of the list is "Temperatur", which is curve 2 of the chart: with "Strom" hidden, a
  // list position is not a curve index.
  EXPECT_EQ(measuring->Main->Curve, 2);

  measuring->Use(TQXMeasuringController::CompareChart);
  EXPECT_EQ(measuring->Active(), measuring->Compare);
  measuring->SeriesDropDown();
  EXPECT_EQ(Listed(), QStringList({"Lauf 1", "Lauf 2"}));
  Mode(0)->trigger();
  EXPECT_EQ(measuring->Compare->Mode, mmEineKurve);
  EXPECT_EQ(measuring->Main->Mode, mmAus);
  EXPECT_GE(compare->FindTool(kToolTagCursor1), 0);

  // Neither chart shown: the toolbar acts on nothing.
  measuring->Use(TQXMeasuringController::NoChart);
  EXPECT_EQ(measuring->Active(), nullptr);
  Mode(1)->trigger();
  // Button 1 would have set mmAlleKurven, so the mode left from before shows that the compare
  // chart was not touched.
  EXPECT_EQ(measuring->Compare->Mode, mmEineKurve);
}

TEST_F(MeasuringControllerTest, AllCurvesShowTheTableWithUnitsOnTheMainChartOnly) {
  dock->hide();
  Mode(1)->trigger();
  EXPECT_EQ(measuring->Main->Mode, mmAlleKurven);
  EXPECT_FALSE(dock->isHidden());
  // One head row and three curves; row 1 is therefore curve 0 with "V" and row 2 curve 1 with "A".
  ASSERT_EQ(table->rowCount(), 4);
  EXPECT_TRUE(table->item(1, 1)->text().endsWith(" V")) << table->item(1, 1)->text().toStdString();
  EXPECT_TRUE(table->item(2, 1)->text().endsWith(" A")) << table->item(2, 1)->text().toStdString();

  measuring->Off();
  EXPECT_FALSE(Mode(1)->isChecked());
  EXPECT_EQ(measuring->Main->Mode, mmAus);
  measuring->Use(TQXMeasuringController::CompareChart);
  Mode(1)->trigger();
  ASSERT_EQ(table->rowCount(), 3);
  // A unit is set off from the number by a space, so a text without a space carries no unit.
  EXPECT_FALSE(table->item(1, 1)->text().contains(' ')) << table->item(1, 1)->text().toStdString();

  // Another mode releases the first; a chart without curves starts none.
  Mode(2)->trigger();
  EXPECT_FALSE(Mode(1)->isChecked());
  EXPECT_EQ(measuring->Compare->Mode, mmDifferenz);
  measuring->Off();
  compare->RemoveAllSeries();
  // Triggering a checkable action checks it first, so the refused start has to release the button
  // again.
  Mode(0)->trigger();
  EXPECT_EQ(measuring->Compare->Mode, mmAus);
  EXPECT_FALSE(Mode(0)->isChecked());
}
