// The curve menu, the end-value wizard, the data table editor, the data manipulation window and
// the X-axis time tool, each on a chart of its own; then their entries in the program's menus.
#include "platform/ChartEditing.h"
#include "platform/CurveList.h"
#include "CurveMenu.h"
#include "DateTime.h"
#include "DatenManipulieren_Toolbox.h"
#include "DatenTabelleEdit_Toolbox.h"
#include "DefaultLocale.h"
#include "DeviceRoot.h"
#include "EndwerteAssistent_Toolbox.h"
#include "HostServices.h"
#include "LogStream.h"
#include "platform/QXChart.h"
#include "ShownNumbers.h"
#include "XAchse_ZeitDatum_Toolbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the curve menu and the chart's tool windows without the main program, each on a small chart
// with known points. A fake host collects the messages that would be shown to the user, and
// callbacks that count their calls stand for the program around the tools. The tests work the
// widgets by trigger, click or key, or call a slot directly, then compare the chart, the data set
// or the device with the expected values. The base fixture installs the host and builds the
// curves; the fixtures for the curve menu and the time tool add their own objects on top of it.
QLineEdit* EditOf(QAbstractSpinBox* spin) { return spin->findChild<QLineEdit*>(); }

// mkpath comes first because saving a picture does not create its folder. The result of save is
// not checked, so the pictures are a by-product and decide no test; the same name overwrites the
// earlier picture.
void Keep(QWidget* w, const std::string& name) {
  QDir().mkpath(QStringLiteral(QX_BINARY_DIR "/screenshots"));
  w->grab().save(QStringLiteral(QX_BINARY_DIR "/screenshots/ChartTools_") + QString::fromStdString(name) + ".png");
}

// A chart with `curves` curves on axes of their own, 61 points every 0.5 s.
class ChartToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetHost(&host); }
  // The host is a member of the fixture, so the global pointer to it has to be cleared before the
  // fixture is destroyed.
  void TearDown() override { SetHost(nullptr); }
  void Build(int curves) {
    chart.resize(700, 400);
    for (int i = 0; i < curves; ++i) {
      TQXAxisSettings a;
      a.Title = "Achse " + std::to_string(i + 1);
      TQXSeriesSettings s;
      s.Title = "Kurve " + std::to_string(i + 1);
      s.VertAxis = chart.AddAxis(a);
      const int c = chart.AddSeries(s);
      // Curve i runs in a straight line from i * 0.5 to i * 0.5 + 6 over 0 to 30 s: the first 0 to
      // 6, the second 0.5 to 6.5. Point k lies at k * 0.5 s, which the index sums in the tests
      // rely on.
      for (int k = 0; k <= 60; ++k) chart.AddPoint(c, k * 0.5, i * 0.5 + k * 0.1);
    }
    chart.Repaint(true);
  }
  // Messages pile up in the host, so this may still return the text of an earlier step. To prove
  // that nothing was shown, look at host.shown itself.
  std::string LastMessage() const { return host.shown.empty() ? std::string() : host.shown.back().text; }
  TFakeHost host;
  TQXChart chart;
};

// ---- curve menu

class CurveMenuTest : public ChartToolsTest {
 protected:
  void SetUp() override {
    ChartToolsTest::SetUp();
    Build(2);
    list.Bind(&chart);
    menu = std::make_unique<TQXCurveMenu>(&list);
    menu->ViewChanged = [this] { ++viewChanges; };
    menu->PlaceAxes = [this] { ++placed; };
    // The menu acts on the curve selected in the list, so a test without its own selection works
    // on the first curve and its axis 0.
    list.SelectSeries(0);
  }
  TQXAxisSettings Axis() const { return chart.Axis(0); }
  // Axis settings are handed out as a copy, so they are changed and written back. Both automatic
  // flags go off, which makes the two values fixed ends. This bypasses the menu and leaves
  // viewChanges alone.
  void Fix(double minimum, double maximum) {
    TQXAxisSettings a = chart.Axis(0);
    a.AutomaticMinimum = a.AutomaticMaximum = false;
    a.Minimum = minimum;
    a.Maximum = maximum;
    chart.SetAxis(0, a);
  }
  TQXCurveList list;
  // Declared after the list it points to, so it is destroyed before the list.
  std::unique_ptr<TQXCurveMenu> menu;
  int viewChanges = 0, placed = 0;
};

TEST_F(CurveMenuTest, EndsToZeroKeepTheRangeTheRightWayRound) {
  // "Maximum auf 0" with the minimum at 0: 0..0.
  Fix(0, 5);
  menu->ChartListBoxPopupPopup();
  // The new maximum 0 equals the minimum 0; equal ends are allowed, only crossed ones are refused.
  menu->Entry("Kurve_AchsEndwerteMaxAufNull")->trigger();
  EXPECT_EQ(Axis().Maximum, 0);
  EXPECT_EQ(Axis().Minimum, 0);
  EXPECT_FALSE(Axis().AutomaticMaximum);
  // An end set to zero by the menu no longer offers rounding; with automatic ends the entry is
  // enabled.
  EXPECT_FALSE(menu->Entry("Kurve_AchsEndwerteRundenMax")->isEnabled());
  EXPECT_EQ(viewChanges, 1);
  EXPECT_TRUE(host.shown.empty());
  // ... and refused with a positive minimum, without a change mark.
  Fix(1, 5);
  menu->Entry("Kurve_AchsEndwerteMaxAufNull")->trigger();
  EXPECT_EQ(Axis().Maximum, 5);
  EXPECT_EQ(LastMessage(), "Maximum must be >= Minimum");
  EXPECT_EQ(viewChanges, 1);
  // A refused command must not leave its entry checked, or the menu would claim a maximum of 0
  // while the axis still ends at 5.
  EXPECT_FALSE(menu->Entry("Kurve_AchsEndwerteMaxAufNull")->isChecked());
  // "Minimum auf 0": refused below a maximum of -0.5, taken at a maximum of exactly 0.
  Fix(-3, -0.5);
  // A minimum of 0 would lie above -0.5, so the axis keeps -3 and the change count stays at 1.
  menu->Entry("Kurve_AchsEndwerteMinAufNull")->trigger();
  EXPECT_EQ(Axis().Minimum, -3);
  EXPECT_EQ(LastMessage(), "Minimum must be <= Maximum");
  Fix(-3, 0);
  menu->Entry("Kurve_AchsEndwerteMinAufNull")->trigger();
  EXPECT_EQ(Axis().Minimum, 0);
  EXPECT_EQ(viewChanges, 2);
}

TEST_F(CurveMenuTest, TypedEndValuesAreCheckedAndAnEmptyEnterShowsTheCurrentEnd) {
  Fix(1, 5);
  // Opening the menu loads the axis ends into the fields; calling the slot directly does this
  // without showing a popup.
  menu->ChartListBoxPopupPopup();
  EXPECT_EQ(menu->Kurve_AchsEndwerteMaxSpin->value(), 5);
  EXPECT_EQ(menu->Kurve_AchsEndwerteMinSpin->value(), 1);
  // Enter on an empty edit fills it and changes nothing.
  EditOf(menu->Kurve_AchsEndwerteMaxSpin)->clear();
  QTest::keyClick(menu->Kurve_AchsEndwerteMaxSpin, Qt::Key_Return);
  EXPECT_EQ(menu->Kurve_AchsEndwerteMaxSpin->value(), 5);
  EXPECT_EQ(viewChanges, 0);
  // A typed maximum below the minimum is refused; equal to it is taken.
  EditOf(menu->Kurve_AchsEndwerteMaxSpin)->setText("0.5");
  QTest::keyClick(menu->Kurve_AchsEndwerteMaxSpin, Qt::Key_Return);
  EXPECT_EQ(Axis().Maximum, 5);
  EXPECT_EQ(LastMessage(), "Maximum must be >= Minimum");
  // This lowers the maximum to 1, which makes the typed minimum of 1 further down the case of
  // equal ends.
  EditOf(menu->Kurve_AchsEndwerteMaxSpin)->setText("1");
  QTest::keyClick(menu->Kurve_AchsEndwerteMaxSpin, Qt::Key_Return);
  EXPECT_EQ(Axis().Maximum, 1);
  // A minimum equal to the maximum is taken, above it refused and the field shows the axis again.
  EditOf(menu->Kurve_AchsEndwerteMinSpin)->setText("1");
  QTest::keyClick(menu->Kurve_AchsEndwerteMinSpin, Qt::Key_Return);
  EXPECT_EQ(Axis().Minimum, 1);
  EditOf(menu->Kurve_AchsEndwerteMinSpin)->setText("2");
  QTest::keyClick(menu->Kurve_AchsEndwerteMinSpin, Qt::Key_Return);
  EXPECT_EQ(Axis().Minimum, 1);
  EXPECT_EQ(LastMessage(), "Minimum must be <= Maximum");
  // The refused 2 must not stay in the field, since it would no longer match the axis.
  EXPECT_EQ(menu->Kurve_AchsEndwerteMinSpin->value(), 1);
  // Offsets: Enter and a step take the value, "Reset Offset" clears both.
  EditOf(menu->Kurve_AchsOffsetMax)->setText("30");
  QTest::keyClick(menu->Kurve_AchsOffsetMax, Qt::Key_Return);
  EXPECT_EQ(Axis().MaximumOffset, 30);
  EditOf(menu->Kurve_AchsOffsetMin)->setText("-20");
  QTest::keyClick(menu->Kurve_AchsOffsetMin, Qt::Key_Return);
  EXPECT_EQ(Axis().MinimumOffset, -20);
  // One step up takes -20 to -10 and reaches the axis without Enter.
  QTest::keyClick(menu->Kurve_AchsOffsetMin, Qt::Key_Up);
  EXPECT_EQ(Axis().MinimumOffset, -10);
  menu->Entry("Kurve_AchsOffsetReset")->trigger();
  EXPECT_EQ(Axis().MaximumOffset, 0);
  EXPECT_EQ(Axis().MinimumOffset, 0);
}

TEST_F(CurveMenuTest, EntriesChangeTheCurveAndItsAxisAndShowItsStateWhenOpened) {
  menu->Entry("Kurve_AchsWerteFormat5")->trigger();
  EXPECT_EQ(Axis().ValueFormat, "#,##0.###");
  // The increment follows the decimals of the format: three places give 0.001, the two of "0.00"
  // give 0.01.
  EXPECT_DOUBLE_EQ(Axis().Increment, 0.001);
  EXPECT_EQ(Axis().LabelSeparation, 100);
  menu->Entry("Kurve_AchsWerteFormat3")->trigger();
  EXPECT_EQ(Axis().ValueFormat, "0.00");
  EXPECT_DOUBLE_EQ(Axis().Increment, 0.01);
  menu->Entry("Kurve_LinienStaerke3")->trigger();
  EXPECT_EQ(chart.Series(0).LineWidth, 3);
  menu->Entry("Kurve_AchsPosition")->trigger();
  EXPECT_TRUE(Axis().OtherSide);
  menu->Entry("Kurve_AchseInvertiert")->trigger();
  EXPECT_TRUE(Axis().Inverted);
  // Triggering a checkable entry flips it first. The menu has not been opened yet, so the check is
  // set by hand to make the trigger a change from shown to hidden.
  menu->Entry("Kurve_Aktiv")->setChecked(true);
  menu->Entry("Kurve_Aktiv")->trigger();  // up: hidden
  EXPECT_FALSE(chart.Series(0).Active);
  EXPECT_EQ(placed, 4);  // two formats, the side and the visibility
  // Stands in for the colour dialog, which would otherwise wait for a user.
  menu->ChooseColor = [](const QColor&) { return QColor(0x12, 0x34, 0x56); };
  menu->Entry("Kurve_Farbe")->trigger();
  EXPECT_EQ(chart.Series(0).Color, 0x123456u);
  // The colour goes to the curve and to the line of its axis, with red in the high byte: 0x12,
  // 0x34, 0x56 gives 0x123456.
  EXPECT_EQ(Axis().LineColor, 0x123456u);
  // Opening shows the state; the other curve is untouched.
  menu->ChartListBoxPopupPopup();
  EXPECT_FALSE(menu->Entry("Kurve_Aktiv")->isChecked());
  EXPECT_TRUE(menu->Entry("Kurve_LinienStaerke3")->isChecked());
  EXPECT_TRUE(menu->Entry("Kurve_AchsWerteFormat3")->isChecked());
  EXPECT_TRUE(menu->Entry("Kurve_AchsPosition")->isChecked());
  // No step here fixed an end, so the axis is still automatic.
  EXPECT_TRUE(menu->Entry("Kurve_AchsEndwerteAuto")->isChecked());
  EXPECT_TRUE(menu->Entry("Kurve_AchsEndwerteRundenMax")->isEnabled());
  EXPECT_FALSE(chart.Axis(1).OtherSide);
  EXPECT_EQ(chart.Series(1).LineWidth, 1);
  list.SelectSeries(1);
  menu->ChartListBoxPopupPopup();
  // The second curve was left as built, so its width 1 and the checked format 5 are the defaults.
  EXPECT_TRUE(menu->Entry("Kurve_LinienStaerke1")->isChecked());
  EXPECT_TRUE(menu->Entry("Kurve_AchsWerteFormat5")->isChecked());
  EXPECT_FALSE(menu->Entry("Kurve_AchsPosition")->isChecked());
  // Opening only reads the state; a fifth call would mean that it had moved the axes.
  EXPECT_EQ(placed, 4);
}

TEST_F(CurveMenuTest, ComparingAndOpeningNeedASelectedCurve) {
  std::vector<int> copied, removed;
  bool chartPage = true;
  menu->ToCompare = [&](int i) { copied.push_back(i); };
  menu->DeleteCompare = [&](int i) { removed.push_back(i); };
  // Both page queries read the same flag, so exactly one of them is true and flipping it swaps the
  // two entries.
  menu->OnChartPage = [&] { return chartPage; };
  menu->OnComparePage = [&] { return !chartPage; };
  list.SelectSeries(1);
  menu->ChartListBoxPopupPopup();
  EXPECT_TRUE(menu->Entry("Kurve_InKurvenvergleich")->isEnabled());
  EXPECT_FALSE(menu->Entry("Kurve_InKurvenvergleichLoeschen")->isEnabled());
  menu->Entry("Kurve_InKurvenvergleich")->trigger();
  // The callback receives the index of the curve, here 1 for the second one.
  EXPECT_EQ(copied, std::vector<int>{1});
  EXPECT_EQ(viewChanges, 0);  // no change mark for a copy
  chartPage = false;
  menu->ChartListBoxPopupPopup();
  EXPECT_FALSE(menu->Entry("Kurve_InKurvenvergleich")->isEnabled());
  EXPECT_TRUE(menu->Entry("Kurve_InKurvenvergleichLoeschen")->isEnabled());
  menu->Entry("Kurve_InKurvenvergleichLoeschen")->trigger();
  EXPECT_EQ(removed, std::vector<int>{1});
  // Without a selected curve the menu does not open and entries do nothing.
  list.setCurrentRow(-1);
  // Row -1 means no current row in Qt; PopupAt reports by its result whether the menu opened.
  EXPECT_FALSE(menu->PopupAt(QPoint(10, 10)));
  menu->Entry("Kurve_AchsEndwerteAuto")->trigger();
  EXPECT_EQ(viewChanges, 0);
  list.SelectSeries(0);
  // PopupAt returns while the menu is still open, so the picture can be taken before it is closed.
  ASSERT_TRUE(menu->PopupAt(QPoint(10, 10)));
  Keep(menu.get(), "CurveMenu");
  menu->close();
}

// ---- end-value wizard

TEST_F(ChartToolsTest, TheEndValueWizardStepsThreeCurvesAndPreviewsTheRange) {
  Build(3);
  TEndwerteAssistent_Toolbox w;
  w.SetChart(&chart);
  int changes = 0;
  w.ViewChanged = [&] { ++changes; };
  w.show();
  // The list has one entry per curve and shows axis titles, not curve titles.
  ASSERT_EQ(w.CheckListBox1->count(), 3);
  EXPECT_EQ(w.CheckListBox1->item(2)->text(), "Achse 3");
  EXPECT_EQ(w.MaxBereich->text(), "Keine Kurve ausgewählt !");
  // Without a checked curve nothing is applied.
  w.Button1->click();
  EXPECT_EQ(LastMessage(), "Es muss mindestens eine Kurve selektiert werden !");
  EXPECT_EQ(changes, 0);
  // One checked curve brings its axis ends into the edits.
  w.CheckListBox1->item(0)->setCheckState(Qt::Checked);
  EXPECT_NEAR(w.MaxWert->value(), CurveAxisMaximum(chart, 0), 0.005);
  w.CheckListBox1->item(1)->setCheckState(Qt::Checked);
  w.CheckListBox1->item(2)->setCheckState(Qt::Checked);
  w.TypInkrementell->setChecked(true);
  EXPECT_TRUE(w.MaxIncrement->isEnabled());
  w.MaxWert->setValue(10);
  w.MaxIncrement->setValue(0.2);
  // Unchecked means downwards: three checked curves get 10, 9.8 and 9.6, so the range shown ends
  // at 10 - 2 * 0.2.
  w.MaxDirection->setChecked(false);
  w.MinWert->setValue(-5);
  EXPECT_EQ(w.MaxBereich->text().toStdString(), qxtest::Shown("Bereich : 10 - 9.6"));
  // The increment and direction of the minimum are left as the window sets them; a range from -5
  // to -4.6 means 0.2 upwards for each curve.
  EXPECT_EQ(w.MinBereich->text().toStdString(), qxtest::Shown("Bereich : -5 - -4.6"));
  Keep(&w, "EndValueWizard");
  w.Button1->click();
  // One apply reports one change, though three axes were written.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(w.isVisible());  // the window stays open
  const double maxima[] = {10, 9.8, 9.6};
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(chart.Axis(i).Maximum, maxima[i]);
  // Equal values; a minimum above the maximum is refused.
  w.TypGleich->setChecked(true);
  EXPECT_FALSE(w.MaxIncrement->isEnabled());
  // With equal values the increment has no effect, so the preview names a single value instead of
  // a range.
  EXPECT_EQ(w.MaxBereich->text(), "Bereich : fest  10");
  w.MinWert->setValue(11);
  // 11 lies above the maximum of 10, so nothing is applied and the change count stays at 1.
  w.Button1->click();
  EXPECT_EQ(LastMessage(), "Maximum must be >= Minimum !");
  EXPECT_EQ(changes, 1);
  w.SetMax->setChecked(false);
  EXPECT_FALSE(w.MaxWert->isEnabled());
}

// A value edit of the end-value wizard emptied by the user and left (Tab, or a press of
// "Übernehmen") takes 0, without a word; under the C and the German locale.
TEST_F(ChartToolsTest, TheEndValueWizardTakesAnEmptiedFieldAsZero) {
  Build(1);
  TEndwerteAssistent_Toolbox w;
  w.SetChart(&chart);
  w.show();
  w.activateWindow();
  // Clicks and keys move the focus only in an active window; without this wait the focus check
  // below could fail.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.TypInkrementell->setChecked(true);
  // With no curve checked, the press would bring a message and spoil the check for silence.
  w.CheckListBox1->item(0)->setCheckState(Qt::Checked);
  // The two locales differ in the decimal mark, so the refilled text has to follow the locale of
  // the field.
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
    SCOPED_TRACE(locale.name().toStdString());
    qxtest::TDefaultLocale guard{locale};
    w.setLocale(locale);
    for (QDoubleSpinBox* field : {w.MaxWert, w.MinWert, w.MaxIncrement, w.MinIncrement}) {
      for (const bool byPress : {false, true}) {
        SCOPED_TRACE(field->objectName().toStdString() + (byPress ? " Übernehmen" : " Tab"));
        // A value other than 0 makes the change visible. The minimum starts at -3 because the
        // maximum, first in the list, already holds 0 by then.
        field->setValue(field == w.MinWert ? -3 : 5);
        host.shown.clear();
        QLineEdit* edit = EditOf(field);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
        // The inner edit hands its focus to the spin box, so the box is the focus widget after the
        // click.
        ASSERT_EQ(QApplication::focusWidget(), field);
        // Select all and delete empties the field as a user would, through key events rather than
        // a call to clear.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        ASSERT_TRUE(field->cleanText().isEmpty());
        // On a press the field loses the focus and the values are applied in one gesture, so the
        // empty field has to become 0 before the apply reads it.
        if (byPress) QTest::mouseClick(w.Button1, Qt::LeftButton);
        else QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(host.shown.size(), 0u) << LastMessage();
        EXPECT_EQ(field->value(), 0);
        // Compared with the field's own text for 0, which fits either decimal mark.
        EXPECT_EQ(field->cleanText(), field->textFromValue(0));
      }
    }
  }
  // The press applied what the fields hold: the axis ends at 0.
  EXPECT_EQ(chart.Axis(0).Maximum, 0);
  EXPECT_EQ(chart.Axis(0).Minimum, 0);
}

// ---- data table editor

TEST_F(ChartToolsTest, TheDataTableEditsTheShownPointsOnly) {
  Build(2);
  TDatenTabelleEdit_Toolbox w;
  // No chart at first: the window asks for the page's chart when it is shown, and a null result
  // gives the message and an empty table.
  TQXChart* page = nullptr;
  int changes = 0;
  w.PageChart = [&] { return page; };
  w.DataChanged = [&] { ++changes; };
  w.show();
  EXPECT_EQ(LastMessage(), "Bitte eine Grafik auswählen !");
  EXPECT_EQ(w.Model->rowCount(), 0);
  // Hidden and shown again, because the chart is fetched on showing.
  w.hide();
  page = &chart;
  w.show();
  ASSERT_EQ(w.Model->rowCount(), 61);
  // Column 0 is the time and column c holds curve c - 1, so column 2 below writes to Points(1).
  ASSERT_EQ(w.Model->columnCount(), 3);
  EXPECT_EQ(w.Model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Kurve 2");
  // Row 4 is the fifth point, at 4 * 0.5 = 2 s.
  EXPECT_DOUBLE_EQ(w.Model->data(w.Model->index(4, 0), Qt::DisplayRole).toDouble(), 2.0);
  EXPECT_TRUE(w.Model->setData(w.Model->index(4, 2), 42.5, Qt::EditRole));
  EXPECT_EQ(chart.Points(1)[4].Y, 42.5);
  // The first curve keeps its 4 * 0.1 at the same row: an edit touches one curve only.
  EXPECT_DOUBLE_EQ(chart.Points(0)[4].Y, 0.4);
  EXPECT_EQ(changes, 1);
  // Not a number: refused, nothing marked.
  EXPECT_FALSE(w.Model->setData(w.Model->index(4, 2), "abc", Qt::EditRole));
  EXPECT_EQ(changes, 1);
  Keep(&w, "DataTable");
}

// ---- data manipulation

TEST_F(ChartToolsTest, DataManipulationDeletesClampsAndFiltersThroughTheBand) {
  Build(2);
  TDatenManipulieren_Toolbox w;
  w.SetChart(&chart);
  int changes = 0, markers = 0;
  w.DataChanged = [&] { ++changes; };
  w.PlaceMarkers = [&] { ++markers; };
  w.show();
  EXPECT_FALSE(w.LoeschenStarten->isEnabled());
  EXPECT_FALSE(w.PeakFilterAktivieren->isEnabled());
  EXPECT_EQ(w.MinMaxSelect->count(), 2);
  // Delete: the band is switched on and set to 10..20 s.
  w.LoeschenAktivieren->click();
  EXPECT_TRUE(w.LoeschenStarten->isEnabled());
  // A negative result means there is no band. The index stays in use until the tools are cleared
  // at the end.
  const int band = FindSelectionBand(chart);
  ASSERT_GE(band, 0);
  EXPECT_TRUE(chart.Tool(band).Active);
  TQXToolSettings t = chart.Tool(band);
  // The edges are set the wrong way round on purpose; the delete has to work from the smaller to
  // the larger.
  t.X1 = 20;
  t.X2 = 10;
  chart.SetTool(band, t);
  Keep(&chart, "SelectionBand");
  w.LoeschenStarten->click();
  // Both edges belong to the band: 10 to 20 s are points 20 to 40, which is 21 of 61 and leaves
  // 40.
  EXPECT_EQ(chart.PointCount(0), 40u);
  EXPECT_EQ(chart.PointCount(1), 40u);
  // The rest moves up to close the gap: the point at 20.5 s now lies at 10 s, and the last one
  // goes from 30 to 19.5 s.
  EXPECT_EQ(chart.Points(1).back().X, 19.5);
  EXPECT_FALSE(chart.Tool(band).Active);
  EXPECT_FALSE(w.LoeschenAktivieren->isChecked());
  EXPECT_FALSE(w.LoeschenStarten->isEnabled());
  // Deleting from two curves counts as one change, and the markers are placed again once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(markers, 1);
  // Clamp curve 2 (0.5 .. 6.5 after the delete) to 1 .. 2.
  w.MinMaxSelect->setCurrentIndex(1);
  // Setting the index from code does not count as a choice by the user in Qt, so the slot for it
  // is called by hand.
  w.MinMaxSelectSelect();
  EXPECT_TRUE(w.MaxEdit->isEnabled());
  EXPECT_DOUBLE_EQ(w.MinEdit->value(), 0.5);
  w.MinEdit->setValue(1);
  w.MaxEdit->setValue(2);
  w.MinMaxBegrenzen->click();
  double mn = 0, mx = 0;
  ASSERT_TRUE(CurveYRange(chart, 1, mn, mx));
  EXPECT_EQ(mn, 1);
  EXPECT_EQ(mx, 2);
  EXPECT_FALSE(w.MinMaxBegrenzen->isEnabled());
  // The page starts over after each clamp: no curve chosen and the button off, so a second click
  // cannot repeat it.
  EXPECT_EQ(w.MinMaxSelect->currentIndex(), -1);
  EXPECT_EQ(changes, 2);
  // Peak filter on curve 1 between 5 and 7 s: a straight line.
  w.PeakSelect->setCurrentIndex(0);
  w.PeakSelectSelect();
  w.PeakFilterAktivieren->click();
  // The curve cannot be changed while the band is set; the choice is free again once the filter
  // has run.
  EXPECT_FALSE(w.PeakSelect->isEnabled());
  t = chart.Tool(band);
  t.X1 = 5;
  t.X2 = 7;
  chart.SetTool(band, t);
  w.PeakFiltern->click();
  const std::vector<TQXPoint> p = chart.Points(0);
  // 5 and 7 s are points 10 and 14, the ends of the line; point 13 lies three of the four steps
  // along it.
  EXPECT_DOUBLE_EQ(p[13].Y, p[10].Y + 3 * (p[14].Y - p[10].Y) / 4);
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(w.PeakSelect->isEnabled());
  EXPECT_EQ(chart.ToolCount(), 1);  // one band for both pages
  Keep(&w, "DataManipulation");
  // Without the band neither action touches the data.
  chart.ClearTools();
  // Called directly because a disabled button ignores click(); the slot itself has to notice that
  // the band is gone.
  w.LoeschenStartenClick();
  EXPECT_EQ(chart.PointCount(0), 40u);
  EXPECT_EQ(changes, 3);
}

// ---- X-axis time tool

class TimeToolTest : public ChartToolsTest {
 protected:
  void SetUp() override {
    ChartToolsTest::SetUp();
    ds.DateTimeFormat = "R_%hh%:%nn";
    ds.TimeBase = EncodeDateTime(2026, 3, 2, 10, 0, 0);
    device.DateTimeFormat = "Z_%ssum \"s\"";
    TXAxisTimeTarget target;
    // Asked anew on each call, so a test can switch withDataSet after the window is built. Null
    // means that the device's format is edited instead.
    target.ShownDataSet = [this] { return withDataSet ? &ds : nullptr; };
    target.Device = [this] { return &device; };
    target.Repaint = [this] { ++repaints; };
    target.ViewChanged = [this] { ++viewChanges; };
    target.TableUpdate = [this] { ++tableUpdates; };
    w = std::make_unique<TXAchse_ZeitDatum_Toolbox>(std::move(target));
  }
  void Open() {
    const TDateTime start = withDataSet ? ds.TimeBase : host.now;
    // The values go in before the window is shown; they are also what closing or cancelling brings
    // back.
    w->SetValues(start, start, withDataSet ? ds.DateTimeFormat : device.DateTimeFormat);
    w->show();
  }
  bool withDataSet = true;
  TQXDataSet ds;
  TQXDevice device;
  // Declared after the data set and the device, so it is destroyed while the objects its callbacks
  // point to still exist.
  std::unique_ptr<TXAchse_ZeitDatum_Toolbox> w;
  int repaints = 0, viewChanges = 0, tableUpdates = 0;
};

TEST_F(TimeToolTest, OffersTheFormatsAndPreviewsTheSample) {
  // Every entry of the list, the empty one included.
  EXPECT_EQ(w->FormatCombo->count(), 47);
  EXPECT_EQ(w->FormatCombo->itemText(40), "");
  EXPECT_EQ(w->FormatCombo->itemText(46), "D_%ddddd\",\" %hh\"h\" %nn\"m\" %ss\"s\"");
  Open();
  EXPECT_EQ(w->FormatCombo->currentText(), "R_%hh%:%nn");
  EXPECT_TRUE(w->Timer1->isActive());
  // With the signals blocked the typed text stays in the box and does not reach the data set; only
  // the preview is tested.
  const QSignalBlocker quiet(w->FormatCombo);
  w->FormatCombo->setEditText("R_%h%:%n%:%s");
  // 3725000 ms are 1 h, 2 min and 5 s, shown as "1:2:5" because single letters add no leading
  // zeros.
  w->SetPreviewSample(3725000);
  w->Timer1Timer();
  EXPECT_EQ(w->Label2->text(), "1:2:5");
  // The timer slot may move the sample on, so only a lower bound is checked.
  EXPECT_GE(w->PreviewSample(), 3725000);
  w->FormatCombo->setEditText("X_%hh");
  w->Timer1Timer();
  EXPECT_EQ(w->Label2->text(), "SYNTAX ERROR !!");
  Keep(w.get(), "TimeTool");
}

TEST_F(TimeToolTest, LiveChangesFollowTheBoxAndTheFrameCloseRestoresThem) {
  Open();
  const TDateTime opening = ds.TimeBase;
  // Box on: format and start time show at once.
  w->FormatCombo->setEditText("Z_%hh%:%nn%:%ss");
  EXPECT_EQ(ds.DateTimeFormat, "Z_%hh%:%nn%:%ss");
  // The prefix Q_ is not accepted, so the last valid format stays in the data set while the box
  // shows the new text.
  w->FormatCombo->setEditText("Q_%hh");  // never written
  EXPECT_EQ(ds.DateTimeFormat, "Z_%hh%:%nn%:%ss");
  // Times count in days, so this moves the start by one day.
  w->SetPickerTime(opening + 1.0);
  EXPECT_DOUBLE_EQ(ds.TimeBase, opening + 1.0);
  // Closed by the frame: the values found at opening.
  w->close();
  EXPECT_FALSE(w->Timer1->isActive());
  EXPECT_EQ(ds.DateTimeFormat, "R_%hh%:%nn");
  EXPECT_DOUBLE_EQ(ds.TimeBase, opening);
  // Closing undoes the live changes, so there is nothing to mark.
  EXPECT_EQ(viewChanges, 0);
  // Box off: neither the format nor the start time changes until "Übernehmen".
  Open();
  w->PreviewEnabled->setChecked(false);
  w->FormatCombo->setEditText("Z_%hh%:%nn%:%ss");
  w->SetPickerTime(opening + 2.0);
  EXPECT_EQ(ds.DateTimeFormat, "R_%hh%:%nn");
  EXPECT_DOUBLE_EQ(ds.TimeBase, opening);
  w->Button_Uebernehmen->click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(ds.DateTimeFormat, "Z_%hh%:%nn%:%ss");
  // The time has passed through the picker; 1e-8 days is just under a millisecond.
  EXPECT_NEAR(ds.TimeBase, opening + 2.0, 1e-8);
  EXPECT_EQ(viewChanges, 1);
  EXPECT_EQ(tableUpdates, 1);
}

TEST_F(TimeToolTest, KeepingOrCancellingUnchangedValuesMarksNothing) {
  Open();
  w->Button_Uebernehmen->click();
  // Accepting compares with the values found at opening; equal ones mark no change and update no
  // table.
  EXPECT_EQ(viewChanges, 0);
  EXPECT_EQ(tableUpdates, 0);
  // "Abbrechen" after live changes and a click on the original time.
  Open();
  const TDateTime opening = ds.TimeBase;
  w->SetPickerTime(opening + 0.5);
  // A click on the original time sets the picker back and, with the live box on, the data set as
  // well.
  w->OrgZeitpunktLabelClick();
  EXPECT_DOUBLE_EQ(w->PickerTime(), opening);
  EXPECT_DOUBLE_EQ(ds.TimeBase, opening);
  w->FormatCombo->setEditText("D_%ddddd");
  w->Button_Abbrechen->click();
  EXPECT_EQ(ds.DateTimeFormat, "R_%hh%:%nn");
  EXPECT_EQ(viewChanges, 0);
  // Live changes repaint the chart even though a cancelled edit leaves no mark.
  EXPECT_GT(repaints, 0);
}

TEST_F(TimeToolTest, WithoutADataSetTheFormatBecomesTheDevicesDefault) {
  // Set before Open, which picks the start time and the format by this flag.
  withDataSet = false;
  Open();
  w->FormatCombo->setEditText("R_%h%:%n");
  EXPECT_EQ(device.DateTimeFormat, "R_%h%:%n");
  w->Button_Uebernehmen->click();
  EXPECT_EQ(device.DateTimeFormat, "R_%h%:%n");
  ASSERT_FALSE(host.shown.empty());
  EXPECT_NE(LastMessage().find("Das Zeitformat >>> R_%h%:%n <<< wird als Default"), std::string::npos);
  // A new default for the device is announced by a message but is not a change to the view.
  EXPECT_EQ(viewChanges, 0);
  // Cancelled: the device's format found at opening.
  Open();
  w->FormatCombo->setEditText("Z_");
  EXPECT_EQ(device.DateTimeFormat, "Z_");
  w->Button_Abbrechen->click();
  // Cancel goes back to the format accepted in the first round, not to the one the fixture started
  // with.
  EXPECT_EQ(device.DateTimeFormat, "R_%h%:%n");
}

}  // namespace
