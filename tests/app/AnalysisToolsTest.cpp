// The analysis windows: run time above a threshold, the X-Y plot of two curves, and the curve
// settings window opened from the curve list.
#include "platform/ChartEditors.h"
#include "platform/CurveAnalysis.h"
#include "platform/CurveList.h"
#include "DeviceUtils.h"
#include "Form_Analyse.h"
#include "Form_RuntimeCalc.h"
#include "HostServices.h"
#include "KurveSettingsForm.h"
#include "QXApp.h"
#include "platform/QXChart.h"
#include "QXMain.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// Builds n points at X = 0, step, 2 * step and so on, all with the same Y: Curve(3, 0.25, 5.0)
// lies at 0, 0.25 and 0.5.
std::vector<TQXPoint> Curve(size_t n, double step, double value) {
  std::vector<TQXPoint> c;
  for (size_t i = 0; i < n; ++i) c.push_back({static_cast<double>(i) * step, value});
  return c;
}
}  // namespace

TEST(RuntimeCalculation, TotalsTheTimeAtOrAboveTheThresholdWithoutWrapping) {
  struct Case {
    size_t points;
    double step;
    const char* text;
  };
  // 140000 points of 0.5 s are 70000 s: beyond 16 bits, no wrap; beyond a day the hours run on.
  const Case cases[] = {{7200, 0.5, "01:00:00"},   {40000, 0.5, "05:33:20"},   {140000, 0.5, "19:26:40"},
                        {200000, 0.5, "27:46:40"}, {3, 0.25, "00:00:00"},      {10, 1.0, "00:00:10"}};
  // The expected time is points times step, not the span from first to last point: 10 points of 1
  // s give 10 s although they span 9. 40000 * 0.5 = 20000 s is 05:33:20, and 3 * 0.25 = 0.75 s
  // shows as zero because fractions are dropped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    const auto s = RuntimeSeconds(Curve(c.points, c.step, 5.0), 5.0);  // equal to the threshold counts
    // An empty result must stop the test here, since it is dereferenced next.
    ASSERT_TRUE(s);
    EXPECT_EQ(RuntimeText(*s), c.text);
  }
  EXPECT_FALSE(RuntimeSeconds(Curve(2, 1.0, 5.0), 0));  // two points give no result
  EXPECT_FALSE(RuntimeSeconds({}, 0));
  // Values below the threshold and gaps do not count.
  std::vector<TQXPoint> mixed = Curve(6, 2.0, 1.0);
  mixed[1].Y = 0.99;
  mixed[2].Y = std::numeric_limits<double>::quiet_NaN();
  // Four of the six points remain at 1.0, each worth 2 s, which makes 8. The minimum below must
  // pass over the NaN and find 0.99.
  EXPECT_EQ(RuntimeSeconds(mixed, 1.0), 8);
  EXPECT_EQ(CurveMinimum(mixed), 0.99);
  // 4464 = 1 * 3600 + 14 * 60 + 24; the second argument replaces the colon.
  EXPECT_EQ(RuntimeText(4464, '.'), "01.14.24");
}

TEST(XYPlot, PairsValuesIndexByIndexUpToTheShorterCurve) {
  std::vector<TQXPoint> x{{0, 1}, {1, 2}, {2, 3}, {3, 4}}, y{{0, 10}, {1, 20}, {2, 30}};
  // The Y values of both curves form the pairs and their X values are dropped. The fourth point of
  // x has no partner.
  EXPECT_EQ(XYPairs(x, y), (std::vector<TQXPoint>{{1, 10}, {2, 20}, {3, 30}}));
  EXPECT_EQ(XYPairs(y, x).size(), 3u);
  EXPECT_TRUE(XYPairs({}, x).empty());
}

namespace {
constexpr uint8_t kFakeType = 172;

class TFakeAnalysisDevice : public TQXDevice {
 public:
  // Element 0 is the time and has no unit here; elements 1 to 3 are the measured values, hence
  // names[k - 1]. The size 4 has to agree with DatenelementeAnzahl.
  TFakeAnalysisDevice() {
    for (auto& info : DataInfo) {
      info.WertVorgaben.resize(4);
      info.WertVorgaben[0].Name = "Zeit";
      const char* names[][2] = {{"Spannung", "V"}, {"Strom", "A"}, {"Temperatur", "C"}};
      for (int k = 1; k <= 3; ++k) {
        info.WertVorgaben[static_cast<size_t>(k)].Name = names[k - 1][0];
        info.WertVorgaben[static_cast<size_t>(k)].Einheit = names[k - 1][1];
      }
    }
  }
  uint8_t GetMaxKanal() override { return 0; }
  int32_t DatenelementeAnzahl(int32_t) override { return 4; }
};

class AnalysisWindows : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_analysis"; }
  // SetUp creates the device by its type number, so the class has to be registered by then.
  void BeforeWindow() override {
    RegisterDeviceClass(kFakeType, [] { return std::make_unique<TFakeAnalysisDevice>(); });
  }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    Session().CreateDevice(kFakeType, DeviceTypeToName(kFakeType));
    app->Chart().GrafikClear(0, true);
    chart = form->MainChart;
    // The points below go to series 0 and 1; a fatal failure in SetUp also keeps the test body
    // from running.
    ASSERT_EQ(chart->SeriesCount(), 3);
    // Spannung 0..9 (10 points), Strom twice the time (6 points), Temperatur empty.
    for (int i = 0; i < 10; ++i) chart->AddPoint(0, i * 0.5, i);
    for (int i = 0; i < 6; ++i) chart->AddPoint(1, i * 0.5, 2.0 * i);
    chart->Repaint(true);
    form->ChartListBox->Refresh();
  }
  static QStringList Items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is sent by hand. A text that is not in the list gives index -1 and clears the choice.
  static void Choose(QComboBox* c, const QString& text) {
    c->setCurrentIndex(c->findText(text));
    emit c->activated(c->currentIndex());
  }
  TQXChart* chart = nullptr;
};
}  // namespace

TEST_F(AnalysisWindows, XYPlotListsCurvesWithPointsAndStopsAtTheShorterCurve) {
  ASSERT_NE(form->findChild<QAction*>("Tools_XYAnalyse"), nullptr);
  form->findChild<QAction*>("Tools_XYAnalyse")->trigger();
  TForm_Analyse* w = app->Chart().XYAnalyse();
  ASSERT_TRUE(w && w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Analyse");
  w->CheckButtonClick();
  // Temperatur is missing because it has no points.
  EXPECT_EQ(Items(w->ComboX), (QStringList{"Spannung  [V]", "Strom  [A]"}));
  EXPECT_EQ(Items(w->ComboY), Items(w->ComboX));

  // Without both choices it refuses.
  w->DrawButtonClick();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Bitte bei X und Y ne Kurve wählen !");

  Choose(w->ComboX, "Spannung  [V]");
  // One choice alone must draw nothing, and must not bring up another message.
  EXPECT_EQ(w->AnalyseSeries->dataCount(), 0);
  Choose(w->ComboY, "Strom  [A]");  // both set: drawn
  // Strom ends after 6 points, so the last 4 of Spannung are left out. Point i has i as its key
  // and 2 * i as its value.
  ASSERT_EQ(w->AnalyseSeries->dataCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(w->AnalyseSeries->data()->at(i)->key, i);
    EXPECT_EQ(w->AnalyseSeries->data()->at(i)->value, 2.0 * i);
  }
  EXPECT_EQ(w->AnalyseChart->xAxis->label(), "Spannung  [V]");
  EXPECT_EQ(w->AnalyseChart->yAxis->label(), "Strom  [A]");

  // The same curve for both: a straight diagonal.
  Choose(w->ComboY, "Spannung  [V]");
  ASSERT_EQ(w->AnalyseSeries->dataCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(w->AnalyseSeries->data()->at(i)->key, w->AnalyseSeries->data()->at(i)->value);

  w->Dots->click();
  EXPECT_EQ(w->AnalyseSeries->pen().style(), Qt::DotLine);
  w->Line->click();
  EXPECT_EQ(w->AnalyseSeries->pen().style(), Qt::SolidLine);
  Screenshot(w, "xy");

  // The chart changed after "Check": a choice whose curve is another one now is refused, the
  // plot emptied.
  chart->RemoveSeries(0);
  w->DrawButtonClick();
  EXPECT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(host.shown.back().text, "Bitte bei X und Y ne Kurve wählen !");
  EXPECT_EQ(w->AnalyseSeries->dataCount(), 0);
}

TEST_F(AnalysisWindows, RunTimeUsesTheVisibleChartsCurveAndItsThreshold) {
  form->findChild<QAction*>("Tools_RunTimeCalc")->trigger();
  TForm_RuntimeCalc* w = app->Chart().RuntimeCalc();
  ASSERT_TRUE(w && w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Laufzeit Berechnung");
  // Unlike the X-Y lists, this one also offers the empty Temperatur, and shows names without
  // units.
  EXPECT_EQ(Items(w->Kurve), (QStringList{"Spannung", "Strom", "Temperatur"}));
  EXPECT_EQ(w->Kurve->currentIndex(), -1);

  Choose(w->Kurve, "Spannung");
  EXPECT_EQ(w->MinEdit->value(), 0.0);                // its smallest value
  EXPECT_EQ(w->Edit1->text(), "00:00:05");           // 10 points of 0.5 s
  // Five points of 0.5 s are 2.5 s, shown as 2 because the fraction is dropped.
  w->MinEdit->setValue(5.0);                           // 5..9 count
  EXPECT_EQ(w->Edit1->text(), "00:00:02");
  Screenshot(w, "runtime");

  // Shown again: the curve is forgotten; on a page without a chart the list stays empty.
  w->close();
  form->SwitchView(pgTabelle);
  // The same window object is used again through w, so closing must only hide it.
  app->Chart().Tools_RunTimeCalcClick();
  EXPECT_EQ(w->Kurve->count(), 0);
  // With no curve to choose, the earlier "00:00:02" must not remain.
  w->Button1Click();
  EXPECT_TRUE(w->Edit1->text().isEmpty());
}

TEST_F(AnalysisWindows, TheCurveSettingsWindowEditsTheListsCurveAndItsAxis) {
  app->Chart().CreateKurveSettings();
  TKurveSettingsForm* settings = app->Chart().KurveSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->isVisible());
  // Nothing without a selected curve.
  form->ChartListBox->setCurrentRow(-1);
  // Qt keeps the current row and the selection apart, so both are cleared.
  form->ChartListBox->clearSelection();
  form->findChild<QAction*>("Tools_ChartEditorEinfach")->trigger();
  EXPECT_FALSE(settings->isVisible());

  bool seen = false;
  // Queued before the window opens, because the double click below returns only once the window is
  // closed; the lambda runs meanwhile in its event loop. The flag seen proves that it ran, as its
  // checks would otherwise be skipped unnoticed.
  QTimer::singleShot(0, settings, [&] {
    seen = settings->isVisible();
    EXPECT_EQ(settings->windowTitle(), "Settings");
    EXPECT_EQ(settings->cxPageControl1->tabText(0), "Kruve");
    EXPECT_EQ(settings->cxPageControl1->tabText(1), "Achse");
    EXPECT_EQ(settings->cxPageControl1->tabPosition(), QTabWidget::East);
    Screenshot(settings, "curve");
    settings->SeriesEditor->findChild<QSpinBox*>("SeriesWidth")->setValue(3);
    // The title is read only after this switch, since the axis editor is filled by it.
    settings->cxPageControl1->setCurrentIndex(1);  // the axis editor takes the curve's axis
    QLineEdit* title = settings->AxisEditor->findChild<QLineEdit*>("AxisTitle");
    EXPECT_EQ(title->text(), "Strom  [A]");
    title->setText("Ampere");
    // Without this key the window would stay open and the double click would not return.
    QTest::keyClick(settings, Qt::Key_Escape);  // Esc closes and keeps the edits
  });
  // Row 1 is Strom, the curve whose axis title the lambda expects.
  emit form->ChartListBox->SeriesDoubleClicked(1);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(settings->isVisible());
  // Read from the chart rather than the editors, to show that the edits arrived there. The axis is
  // found through the curve's own VertAxis.
  EXPECT_EQ(chart->Series(1).LineWidth, 3);
  EXPECT_EQ(chart->Axis(chart->Series(1).VertAxis).Title, "Ampere");
  // Pointers to the editors are not valid beyond this point; fetch them anew after each opening.
  EXPECT_EQ(settings->SeriesEditor, nullptr);  // the editors go with the window
  EXPECT_TRUE(form->ChartListBox->isEnabled());
}
