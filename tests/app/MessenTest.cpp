// Measuring cursors on a chart: control states per mode, results, snapping, the table, Stop and
// the chart items, and the main window's measuring toolbar.
#include "HostServices.h"
#include "OmniXML_INI.h"
#include "ProgramState.h"
#include "platform/QXChart.h"
#include "QXMain.h"
#include "controllers/QXMeasuringController.h"
#include "QXMessen.h"
#include "Session.h"
#include "SysUtils.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Fixture that drives the measuring object directly, without the controller: toolbar controls, a
// value table and one chart with two known curves. Mode 0 is off, and modes 1 to 4 belong to the
// buttons Messen[0] to Messen[3].
class MessenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings();
    FormatSettings().DecimalSeparator = '.';
    SetHost(&host);
    bar = new QToolBar(&window);
    grid = new QTableWidget(0, 2, &window);
    c = BuildMessenControls(*bar, grid);
    chart = new TQXChart(&window);
    chart->resize(800, 480);
    window.setCentralWidget(chart);
    window.addToolBar(bar);
    window.resize(1000, 600);
    // curve 0 "Spannung": Y = 10, 12, 16, 22, 30, 40 at 0..5 s; curve 1 "Strom": Y = 2 x
    for (const char* name : {"Spannung", "Strom"}) {
      TQXSeriesSettings s;
      s.Title = name;
      chart->AddSeries(s);
    }
    chart->AddPoints(0, {0, 1, 2, 3, 4, 5}, {10, 12, 16, 22, 30, 40});
    chart->AddPoints(1, {0, 1, 2, 3, 4, 5}, {0, 2, 4, 6, 8, 10});
    chart->Repaint(true);
    m = new TQXMessen(c, &window);
    m->SetChart(chart);
    m->Stop();
    // Reset sets Curve to -1 and empties the curve list, so both are filled only after it.
    m->Reset();
    m->Curve = 0;
    c.MessenSeries->addItems({"Spannung", "Strom"});
  }
  void TearDown() override {
    SetHost(nullptr);
    FormatSettings() = saved;
  }
  // Brings a mode up in full: the mode is set before the calls that work with it, and afterwards
  // the tools exist and the cursors stand in the visible range. The tests also call it while
  // another mode runs, so it must switch modes without a Stop in between.
  void Start(uint8_t mode) {
    m->Mode = mode;
    m->PrepareTools();
    m->StartMode();
    m->CursorsIntoView();
  }
  // A cell without an item reads as empty text, the same as a cell that was emptied, so a
  // comparison with "" does not tell the two apart.
  std::string Cell(int r, int col) {
    auto* it = grid->item(r, col);
    return it ? it->text().toStdString() : std::string();
  }
  // The tool is looked up by its tag each time, because its index need not survive ClearTools and
  // a new start. The tag's tool must exist, so call Start first.
  const TQXToolSettings& Tool(int tag) { return chart->Tool(chart->FindTool(tag)); }

  TFormatSettings saved;
  TFakeHost host;
  QMainWindow window;
  QToolBar* bar = nullptr;
  QTableWidget* grid = nullptr;
  TMessenControls c;
  TQXChart* chart = nullptr;
  TQXMessen* m = nullptr;
};
}  // namespace

TEST_F(MessenTest, ControlStatesPerMode) {
  // Expected state per mode. The flags follow, values and line each stand for two things: the
  // option is enabled, and it is still checked after the start.
  struct Row {
    uint8_t mode;
    bool follow, values, line, xShown, yShown, cursor2;
    const char *xCap;
    TQXCursorStyle style;
  } rows[] = {
      {1, true, true, false, true, true, false, "X", TQXCursorStyle::Both},
      {2, true, false, false, false, false, false, "X", TQXCursorStyle::Vertical},
      {3, false, false, false, true, true, true, "dX", TQXCursorStyle::Both},
      {4, false, false, true, true, false, true, "m", TQXCursorStyle::Scope},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(int(r.mode));
    // options left down from before are released where the mode does not offer them
    for (QAction* a : {c.MessenSnap, c.MessenFollowMouse, c.MessenCursorValues, c.MessenSteigLinie}) {
      a->setEnabled(true);
      a->setChecked(true);
    }
    Start(r.mode);
    // The mode counts from 1 and the buttons from 0: mode 3 must leave only Messen[2] checked.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.Messen[i]->isChecked(), i + 1 == r.mode);
    EXPECT_TRUE(c.MessenSnap->isEnabled());
    EXPECT_TRUE(c.MessenCenter->isEnabled());
    EXPECT_EQ(c.MessenFollowMouse->isEnabled(), r.follow);
    EXPECT_EQ(c.MessenCursorValues->isEnabled(), r.values);
    EXPECT_EQ(c.MessenSteigLinie->isEnabled(), r.line);
    // All options went in checked, so an offered one has to stay down and the others have to come
    // up. In mode 2 following the mouse stays checked, while the value label and the slope line
    // are released.
    EXPECT_EQ(c.MessenFollowMouse->isChecked(), r.follow);
    EXPECT_EQ(c.MessenCursorValues->isChecked(), r.values);
    EXPECT_EQ(c.MessenSteigLinie->isChecked(), r.line);
    EXPECT_EQ(!c.MessenXValue->isHidden(), r.xShown);
    EXPECT_EQ(!c.MessenYValue->isHidden(), r.yShown);
    // Mode 2 hides the X field, so its caption is not compared there.
    if (r.xShown) {
      EXPECT_EQ(c.MessenXCaption->text().toStdString(), r.xCap);
    }
    EXPECT_TRUE(m->CursorActive(0));
    EXPECT_EQ(m->CursorActive(1), r.cursor2);
    EXPECT_EQ(Tool(kToolTagCursor1).CursorStyle, r.style);
    EXPECT_EQ(Tool(kToolTagValueLabel).Active, r.values);
    EXPECT_EQ(Tool(kToolTagSlopeLine).Active, r.line);
    EXPECT_TRUE(m->Snapping());
    EXPECT_EQ(m->FollowingMouse(), r.follow);
  }
}

TEST_F(MessenTest, ToolsCarryTheirTagsAndAreCreatedOnce) {
  Start(1);
  for (int tag : {kToolTagCursor1, kToolTagCursor2, kToolTagSlopeLine, kToolTagValueLabel})
    EXPECT_GE(chart->FindTool(tag), 0) << tag;
  EXPECT_EQ(Tool(kToolTagCursor1).Kind, TQXToolKind::Cursor);
  EXPECT_EQ(Tool(kToolTagCursor2).Kind, TQXToolKind::Cursor);
  EXPECT_EQ(Tool(kToolTagCursor2).PenColor, 0x0000FFu);
  EXPECT_EQ(Tool(kToolTagSlopeLine).Kind, TQXToolKind::Line);
  EXPECT_EQ(Tool(kToolTagValueLabel).Kind, TQXToolKind::Annotation);
  EXPECT_EQ(Tool(kToolTagCursor1).Series, 0);
  // Mode 1 already creates the second cursor and the slope line, though it shows neither. Later
  // modes only switch them on or off, so the count must not grow.
  const int count = chart->ToolCount();
  Start(4);
  Start(3);
  EXPECT_EQ(chart->ToolCount(), count);
  // a chart rebuild clears the tools; the next start creates them again
  chart->ClearTools();
  Start(3);
  EXPECT_EQ(chart->ToolCount(), 4);
  EXPECT_TRUE(m->CursorActive(1));
}

TEST_F(MessenTest, OneCurveShowsValuesLabelAndTable) {
  Start(1);
  // Checking an action from code does not emit its triggered signal, so the tests hand a changed
  // option on through ApplyOptions.
  c.MessenCursorValues->setChecked(true);
  m->ApplyOptions();
  m->MoveCursor(0, 1.5, 14);
  // The fields show three decimals, padded on the left to seven characters before the unit; the
  // label on the chart uses two decimals and no padding.
  EXPECT_EQ(c.MessenXValue->text().toStdString(), "  1.500s");
  EXPECT_EQ(c.MessenYValue->text().toStdString(), " 14.000");
  EXPECT_EQ(Tool(kToolTagValueLabel).Text, "X: 1.50s Y:14.00");
  // The label moves with the cursor: its left edge is the pixel column of X = 1.5.
  EXPECT_EQ(Tool(kToolTagValueLabel).Left, static_cast<int>(std::lround(chart->xAxis->coordToPixel(1.5))));
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(Cell(0, 0), "Zeit");
  EXPECT_EQ(Cell(1, 0), "Spannung");
  EXPECT_EQ(Cell(1, 1), "14.000");  // interpolated between 12 and 16; no unit set
  EXPECT_EQ(Cell(2, 0), "Strom");
  // Halfway between the points 2 and 4 of the second curve.
  EXPECT_EQ(Cell(2, 1), "3.000");
  // with units (chart page) and a hidden curve: only shown curves, the last row emptied
  m->UnitOf = [](int s) { return std::string(s == 0 ? "V" : "A"); };
  TQXSeriesSettings s = chart->Series(0);
  s.Active = false;
  chart->SetSeries(0, s);
  // The table reads the curves at X = 2 and not the Y of 0 given here. With "Spannung" hidden,
  // "Strom" moves up to row 1 but keeps the unit of its curve index 1, hence "4.000 A".
  m->MoveCursor(0, 2, 0);
  EXPECT_EQ(Cell(1, 0), "Strom");
  EXPECT_EQ(Cell(1, 1), "4.000 A");
  EXPECT_EQ(Cell(2, 0), "");
  EXPECT_EQ(Cell(2, 1), "");
}

TEST_F(MessenTest, SnappingPutsTheCursorOnTheNearestPoint) {
  Start(1);
  ASSERT_TRUE(c.MessenSnap->isEnabled());
  c.MessenSnap->setChecked(true);
  m->ApplyOptions();
  m->MoveCursor(0, 2.8, 0);
  // X 2.8 lies nearest to the point at 3, and Y comes from the measured curve there: 22, not the 0
  // passed in.
  EXPECT_EQ(m->CursorPos(0), (TMessPunkt{3, 22}));
  EXPECT_EQ(c.MessenYValue->text().toStdString(), " 22.000");
  c.MessenSnap->setChecked(false);
  m->ApplyOptions();
  m->MoveCursor(0, 2.8, 5);
  // Without snapping the cursor stays exactly where it was put, even off the curve.
  EXPECT_EQ(m->CursorPos(0), (TMessPunkt{2.8, 5}));
}

TEST_F(MessenTest, DifferenceAndSlope) {
  Start(3);
  m->MoveCursor(0, 1, 12);
  m->MoveCursor(1, 4, 30);
  // Cursor 2 minus cursor 1: 4 - 1 = 3 in X and 30 - 12 = 18 in Y.
  EXPECT_EQ(c.MessenXValue->text().toStdString(), "  3.000s");
  EXPECT_EQ(c.MessenYValue->text().toStdString(), " 18.000");
  Start(4);
  c.MessenSteigLinie->setChecked(true);
  m->ApplyOptions();
  EXPECT_TRUE(Tool(kToolTagSlopeLine).Active);
  // The cursors are placed again after the change of mode, so the result does not depend on where
  // Start left them.
  m->MoveCursor(0, 1, 12);
  m->MoveCursor(1, 4, 30);
  // In slope mode the X field holds the slope, 18 / 3 = 6, with six decimals.
  EXPECT_EQ(c.MessenXValue->text().toStdString(), "6.000000 /s");
  const TQXToolSettings& line = Tool(kToolTagSlopeLine);
  EXPECT_EQ((TMessPunkt{line.X1, line.Y1}), (TMessPunkt{1, 12}));
  EXPECT_EQ((TMessPunkt{line.X2, line.Y2}), (TMessPunkt{4, 30}));
  // same height: the slope field keeps the previous slope
  m->MoveCursor(1, 3, 12);
  EXPECT_EQ(c.MessenXValue->text().toStdString(), "6.000000 /s");
}

TEST_F(MessenTest, CursorsStartInViewAndApart) {
  Start(3);
  const QCPRange xr = chart->BottomRange();
  const TMessPunkt a = m->CursorPos(0), b = m->CursorPos(1);
  // The cursors start at one quarter and three quarters of the visible range; a range of 0 to 5
  // would give 1.25 and 3.75. The limits are read from the chart, so the test does not depend on
  // how the axis is scaled.
  EXPECT_DOUBLE_EQ(a.X, xr.lower + (xr.upper - xr.lower) / 4);
  EXPECT_DOUBLE_EQ(b.X, xr.lower + 3 * (xr.upper - xr.lower) / 4);
  EXPECT_GT(a.Y, b.Y);  // difference mode: cursor 1 above
  m->CenterCursors();
  // Start has already put the cursor there, so centring again over an unchanged range must not
  // move it.
  EXPECT_EQ(m->CursorPos(0), a);
}

TEST_F(MessenTest, StopResetsEverything) {
  // Mode 4 leaves the most to undo: two cursors, a changed caption and a hidden Y field.
  Start(4);
  c.MessenSnap->setChecked(true);
  m->ApplyOptions();
  m->MoveCursor(0, 1, 12);
  m->MoveCursor(1, 4, 30);
  m->Stop();
  EXPECT_EQ(m->Mode, 0);
  for (QAction* a : c.Messen) EXPECT_FALSE(a->isChecked());
  for (QAction* a : {c.MessenSnap, c.MessenFollowMouse, c.MessenCursorValues, c.MessenSteigLinie, c.MessenCenter})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_FALSE(c.MessenXValue->isEnabled());
  EXPECT_TRUE(c.MessenXValue->text().isEmpty());
  // Mode 4 had hidden this field and set the X caption to "m"; Stop has to restore both.
  EXPECT_FALSE(c.MessenYValue->isHidden());
  EXPECT_EQ(c.MessenXCaption->text(), "X");
  EXPECT_EQ(c.MessenYCaption->text(), "Y");
  // Stop switches the tools off but leaves them on the chart, where their tags still find them.
  for (int tag : {kToolTagCursor1, kToolTagCursor2, kToolTagSlopeLine, kToolTagValueLabel})
    EXPECT_FALSE(Tool(tag).Active) << tag;
  // moving a switched-off cursor does nothing
  m->MoveCursor(0, 2, 2);
  EXPECT_TRUE(c.MessenXValue->text().isEmpty());
  m->Reset();
  EXPECT_EQ(m->Curve, -1);
  EXPECT_FALSE(c.MessenSnap->isChecked());
  EXPECT_EQ(c.MessenSeries->count(), 0);
}

TEST_F(MessenTest, SyncButtonsWithoutCurveStops) {
  Start(1);
  // -1 means that no curve is chosen. SyncButtons then has to end the running mode as Stop does,
  // with the button released and the cursor off.
  m->Curve = -1;
  m->SyncButtons();
  EXPECT_EQ(m->Mode, 0);
  EXPECT_FALSE(c.Messen[0]->isChecked());
  EXPECT_FALSE(Tool(kToolTagCursor1).Active);
}

TEST(MessenWindow, ToolbarMeasuresTheMainChart) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const fs::path root = fs::temp_directory_path() / ("qx_messen_" + std::to_string(::getpid()));
  fs::create_directories(root);
  // The temporary stream closes at the end of this statement, so the settings are completely
  // written before the window is built.
  std::ofstream(root / "Settings.xml") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings/>\n";
  TFakeHost host;
  SetHost(&host);
  {
    TMainWindowConfig cfg;
    cfg.UserRootPath = root.string();
    cfg.ProgramDir = root.string();
    cfg.ScreenSize = QSize(1280, 1024);
    // Declared before the form, which uses it, and therefore destroyed after it.
    TQXSession session;
    TForm1 form(session, cfg);
    // The form lives on the stack, so closing it must not delete it.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_NE(form.Measuring().Bar, nullptr);
    ASSERT_NE(form.Measuring().Main, nullptr);
    EXPECT_EQ(form.Measuring().Main->Chart(), form.MainChart);
    TQXSeriesSettings s;
    s.Title = "Spannung";
    form.MainChart->AddSeries(s);
    form.MainChart->AddPoints(0, {0, 1, 2}, {1, 2, 3});
    QAction* two = form.Measuring().Controls.Messen[1];
    two->trigger();  // checks and starts "alle Kurven messen"
    EXPECT_EQ(form.Measuring().Main->Mode, 2);
    // Nobody picked a curve: starting the mode chooses the first one and shows its title in the
    // list.
    EXPECT_EQ(form.Measuring().Main->Curve, 0);
    EXPECT_EQ(form.Measuring().Controls.MessenSeries->currentText(), "Spannung");
    EXPECT_TRUE(form.Measuring().Controls.MessenXValue->isHidden());
    EXPECT_GE(form.MainChart->FindTool(kToolTagCursor1), 0);
    form.MessenAus();
    EXPECT_EQ(form.Measuring().Main->Mode, 0);
    EXPECT_FALSE(two->isChecked());
    // a chart without curves: the mode does not start
    form.MainChart->RemoveAllSeries();
    form.Measuring().Controls.Messen[0]->trigger();
    EXPECT_EQ(form.Measuring().Main->Mode, 0);
    EXPECT_FALSE(form.Measuring().Controls.Messen[0]->isChecked());
  }
  SetHost(nullptr);
  // The form is gone by now; the settings file is released before its directory is removed.
  SettingsFile.reset();
  fs::remove_all(root);
}

TEST_F(MessenTest, CursorFollowsTheMouseAndCanBeDragged) {
  Start(1);
  c.MessenFollowMouse->setChecked(true);
  m->ApplyOptions();
  // QCustomPlot lays out its axis rect during a replot, so this has to come before pixel positions
  // are read from it.
  chart->replot(QCustomPlot::rpImmediateRefresh);
  const QPoint p = chart->axisRect()->rect().center();
  QMouseEvent move(QEvent::MouseMove, QPointF(p), chart->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // sendEvent delivers at once, so the cursor can be checked without running the event loop.
  QCoreApplication::sendEvent(chart, &move);
  EXPECT_NEAR(m->CursorPos(0).X, chart->xAxis->pixelToCoord(p.x()), 1e-9);
  EXPECT_FALSE(c.MessenXValue->text().isEmpty());
  // without following: a press on the cursor line drags it
  c.MessenFollowMouse->setChecked(false);
  m->ApplyOptions();
  // The cursor still stands at p from the move before, so a press there meets its line. The drag
  // ends 60 pixels to the right, where a cursor that stayed behind would fail the check.
  const QPoint q = p + QPoint(60, 0);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), chart->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // In a Qt move event the button that caused it is NoButton, and the held one appears only in the
  // button state; that state sets this drag apart from the plain move above.
  QMouseEvent drag(QEvent::MouseMove, QPointF(q), chart->mapToGlobal(QPointF(q)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(q), chart->mapToGlobal(QPointF(q)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(chart, &press);
  QCoreApplication::sendEvent(chart, &drag);
  QCoreApplication::sendEvent(chart, &release);
  EXPECT_NEAR(m->CursorPos(0).X, chart->xAxis->pixelToCoord(q.x()), 1e-9);
}
