// Text markers of the main chart: numbering and deleting, the list, selection and text, the arrow
// placed by a chart click, dragging, anchors through zoom and a restore at another size, and the
// markers' way through data sets, qxr files and chart templates.
#include "platform/ChartMarkers.h"
#include "platform/ChartHelpers.h"
#include "platform/CurveList.h"
#include "DateTime.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "LogStream.h"
#include "QXApp.h"
#include "platform/QXChart.h"
#include "QXMain.h"
#include "QXMarkers.h"
#include "SysUtils.h"

#include <QAction>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include "FakeFlightDevice.h"
#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A chart with one curve on its first value axis (0..100 s, values 0..50), laid out at a size.
class MarkerChart : public ::testing::Test {
 protected:
  // Builds a chart whose axes already have a scale, because the tests convert between pixels and
  // values from their first line on.
  void SetUp() override {
    SetHost(&host);
    markers = new TQXMarkers(window, chart);
    // Counts the reports that the view has changed, so a test can see that an action reports once
    // and not per step.
    markers->OnViewChanged = [this] { ++viewChanges; };
    TQXAxisSettings a;
    a.Title = "Spannung";
    chart.AddAxis(a);
    TQXSeriesSettings s;
    s.Title = "Spannung";
    s.VertAxis = 0;
    chart.AddSeries(s);
    std::vector<double> x, y;
    // 101 points from x = 0 to 100, with y at half of x, so it ends at 50.
    for (int i = 0; i <= 100; ++i) {
      x.push_back(i);
      y.push_back(i / 2.0);
    }
    chart.AddPoints(0, x, y);
    chart.resize(800, 400);
    // The new size must be laid out before a pixel can be converted into an axis value.
    chart.Repaint(true);
  }
  void TearDown() override { SetHost(nullptr); }
  // Expects the marker to exist, since FindMarker returns -1 for an unknown number. The result
  // belongs to the chart; tests that change a marker copy it and give the copy back with SetTool.
  const TQXToolSettings& Marker(int number) const { return chart.Tool(FindMarker(chart, number)); }
  QStringList Entries() const {
    QStringList out;
    for (int i = 0; i < markers->Anno_Liste->count(); ++i) out << markers->Anno_Liste->item(i)->text();
    return out;
  }
  // Searches by entry text, because deleting shifts the rows. A number that is not listed changes
  // nothing.
  void Select(int number) {
    for (int i = 0; i < markers->Anno_Liste->count(); ++i)
      if (markers->Anno_Liste->item(i)->text() == QString("Marker %1").arg(number)) {
        markers->Anno_Liste->setCurrentRow(i);
        // Setting the row from code is no mouse click, so the handler is called by hand.
        markers->Anno_ListeClick();
      }
  }
  // A point a little inside the upper left corner of the box, enough to hit it with the mouse.
  QPoint BoxCentre(int number) const {
    const TQXToolSettings& t = Marker(number);
    return QPoint(t.Left + 8, t.Top + 6);
  }

  TFakeHost host;
  QMainWindow window;
  TQXChart chart;
  TQXMarkers* markers = nullptr;
  int viewChanges = 0;
};

}  // namespace

TEST_F(MarkerChart, NewMarkersAreNumberedFromTagTwentyThousandAndNeverReuseANumber) {
  // A fixed clock makes the time and date lines of the marker text predictable.
  host.now = EncodeDateTime(2026, 3, 7, 14, 5, 9, 0);
  markers->Anno_NeuClick();
  ASSERT_EQ(MarkerTools(chart).size(), 1u);
  const TQXToolSettings& first = chart.Tool(MarkerTools(chart)[0]);
  // The tag is 20000 plus the number less 1, so marker 1 has 20000 and marker 3 has 20002.
  EXPECT_EQ(first.Tag, 20000);
  EXPECT_EQ(first.Name, "Bemerkung_20000");
  EXPECT_EQ(first.Text, "Marker 1\r\n" + FormatDateTime(FormatSettings().LongTimeFormat, host.now) + "\r\n" +
                            FormatDateTime(FormatSettings().ShortDateFormat, host.now));
  EXPECT_EQ(Entries(), QStringList{"Marker 1"});
  // A new marker is selected at once, so its text can be typed without a click in the list.
  EXPECT_EQ(markers->SelectedNumber(), 1);
  EXPECT_EQ(viewChanges, 1);
  // One anchor per marker: the list of axis values grows and shrinks together with the markers.
  EXPECT_EQ(markers->Anchors().size(), 1u);

  markers->Anno_NeuClick();
  EXPECT_EQ(Entries(), (QStringList{"Marker 1", "Marker 2"}));
  Select(1);
  markers->Anno_LoeschenClick();
  EXPECT_EQ(Entries(), QStringList{"Marker 2"});
  EXPECT_EQ(FindMarker(chart, 1), -1);
  EXPECT_EQ(markers->Anchors().size(), 1u);
  // Nothing stays selected: typing goes into no marker.
  markers->Anno_Text->setPlainText("x");
  // The text typed after the deletion must not reach the remaining marker, which still begins with
  // its own first line.
  EXPECT_EQ(Marker(2).Text.rfind("Marker 2", 0), 0u);

  markers->Anno_NeuClick();
  // Number 1 is free again by now, yet the new marker gets 3: counting goes on from the highest
  // number in use.
  EXPECT_EQ(Entries(), (QStringList{"Marker 2", "Marker 3"}));
  EXPECT_EQ(Marker(3).Tag, 20002);
}

TEST_F(MarkerChart, DeleteAllAsksAndTakesOnlyTheMarkerTags) {
  markers->Anno_NeuClick();
  markers->Anno_NeuClick();
  // Two tools that are not markers share the chart. Deleting all markers must tell them apart by
  // their tags.
  TQXToolSettings band;
  band.Kind = TQXToolKind::ColorBand;
  band.Tag = kToolTagColorBand;
  chart.AddTool(band);
  TQXToolSettings other;  // an annotation just beyond the marker tags
  other.Tag = 30000;
  other.Text = "keep";
  chart.AddTool(other);

  // The answer is laid ready before the click, because the question is asked and answered inside
  // it.
  host.answers = {mrCancel};
  markers->Anno_AlleLoeschenClick();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Möchten Sie wirklich alle Marker löschen?");
  // Cancel leaves both the chart and the list as they were.
  EXPECT_EQ(MarkerTools(chart).size(), 2u);
  EXPECT_EQ(Entries().size(), 2);

  host.answers = {mrOk};
  markers->Anno_AlleLoeschenClick();
  EXPECT_TRUE(MarkerTools(chart).empty());
  EXPECT_TRUE(Entries().isEmpty());
  // FindTool gives an index, so 0 or more means the tool is still there.
  EXPECT_GE(chart.FindTool(30000), 0);
  EXPECT_GE(chart.FindTool(kToolTagColorBand), 0);
  EXPECT_TRUE(markers->Anchors().empty());
}

// Goes through what depends on the selection: the highlight, the text field and its release. The
// check box, in contrast, acts on the marker of its own row.
TEST_F(MarkerChart, SelectionHighlightTextAndCheckBoxActOnTheSelectedMarker) {
  markers->Anno_NeuClick();
  markers->Anno_NeuClick();
  markers->Anno_ShowSelection->setChecked(true);
  Select(1);
  // The selected marker gets a coloured border 3 wide while the others keep black with width 1.
  EXPECT_EQ(Marker(1).PenColor, 0xFF0000u);
  EXPECT_EQ(Marker(1).PenWidth, 3);
  EXPECT_EQ(Marker(2).PenColor, 0x000000u);
  EXPECT_EQ(Marker(2).PenWidth, 1);
  EXPECT_EQ(markers->Anno_Text->toPlainText().section('\n', 0, 0), "Marker 1");

  const int before = viewChanges;
  markers->Anno_Text->setPlainText("Start\nLadung");
  // The editor separates lines with a line feed alone, the marker stores carriage return and line
  // feed.
  EXPECT_EQ(Marker(1).Text, "Start\r\nLadung");
  EXPECT_EQ(viewChanges, before + 1);

  // The button is checkable and was on, so triggering it switches it off and takes the highlight
  // back.
  markers->Anno_ShowSelection->trigger();  // released
  EXPECT_EQ(Marker(1).PenColor, 0x000000u);
  EXPECT_EQ(Marker(1).PenWidth, 1);

  markers->Anno_Liste->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(Marker(2).Active);
  EXPECT_TRUE(Marker(1).Active);
  // Rebuilds the list from the chart. The tick survives because it is taken from the marker's
  // Active value.
  markers->FindAnnotations();
  EXPECT_EQ(markers->Anno_Liste->item(1)->checkState(), Qt::Unchecked);
}

TEST_F(MarkerChart, TheArrowGoesWhereTheNextChartClickIsAndNoZoomStarts) {
  markers->Anno_NeuClick();
  // Pressed twice without a click: nothing is placed.
  markers->Anno_CallOut->trigger();
  EXPECT_TRUE(markers->CallOutPending);
  markers->Anno_CallOut->trigger();
  EXPECT_FALSE(markers->CallOutPending);
  EXPECT_FALSE(Marker(1).CalloutVisible);

  chart.show();
  // The mouse events below need a window that is really on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  markers->Anno_CallOut->trigger();
  const QPoint click(400, 250);
  // The arrow belongs to the point of the press, 400, 250. The drag to 600, 350 would otherwise
  // open a zoom, so it shows that the click is used up by the arrow.
  QTest::mousePress(&chart, Qt::LeftButton, {}, click);
  QTest::mouseMove(&chart, QPoint(600, 350));
  QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(600, 350));
  EXPECT_TRUE(Marker(1).CalloutVisible);
  EXPECT_EQ(Marker(1).CalloutX, 400);
  EXPECT_EQ(Marker(1).CalloutY, 250);
  EXPECT_FALSE(markers->Anno_CallOut->isChecked());
  EXPECT_FALSE(chart.Zoomed());
  const TAnnotationPos& a = markers->Anchors().at(0);
  // Besides the pixels, the arrow point is kept as axis values, which is what lets it follow a
  // later zoom.
  EXPECT_NEAR(a.PosPointX, chart.QcpBottomAxis()->pixelToCoord(400), 1e-9);
  EXPECT_NEAR(a.PosPointY, chart.QcpAxis(0)->pixelToCoord(250), 1e-9);

  // Without a marker the button releases itself.
  host.answers = {mrOk};
  markers->Anno_AlleLoeschenClick();
  // With no marker to receive an arrow, the button must not stay pressed and wait for a click.
  markers->Anno_CallOut->trigger();
  EXPECT_FALSE(markers->Anno_CallOut->isChecked());
  EXPECT_FALSE(markers->CallOutPending);
}

TEST_F(MarkerChart, DraggingAMarkerMovesItReanchorsItAndStartsNoZoom) {
  markers->Anno_NeuClick();
  markers->Anno_NeuClick();
  // The second marker is moved aside so that the press below can only meet the first.
  TQXToolSettings second = Marker(2);  // the two boxes apart
  second.Left = 500;
  chart.SetTool(FindMarker(chart, 2), second);
  // SetTool changes the pixels only. The anchors are taken anew here so that they agree with the
  // moved box.
  markers->FillAnnoArray();
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  chart.replot();
  // Selects the other marker on purpose, so that the change of selection on the press can be seen.
  Select(2);
  const QPoint from = BoxCentre(1);
  const int left = Marker(1).Left, top = Marker(1).Top;
  const int before = viewChanges;
  // Makes sure the press will hit marker 1 before the drag is judged.
  ASSERT_EQ(chart.AnnotationAt(from), FindMarker(chart, 1));
  QTest::mousePress(&chart, Qt::LeftButton, {}, from);
  EXPECT_EQ(markers->SelectedNumber(), 1);  // the click selects its entry
  QTest::mouseMove(&chart, from + QPoint(120, 60));
  QTest::mouseRelease(&chart, Qt::LeftButton, {}, from + QPoint(120, 60));
  EXPECT_EQ(Marker(1).Left, left + 120);
  EXPECT_EQ(Marker(1).Top, top + 60);
  EXPECT_FALSE(chart.Zoomed());
  // Press, move and release together report one change.
  EXPECT_EQ(viewChanges, before + 1);
  // After the drag the anchor is taken from the new place, or the next zoom would pull the box
  // back.
  EXPECT_NEAR(markers->Anchors().at(0).ToolPosX, chart.QcpBottomAxis()->pixelToCoord(left + 120), 1e-9);
}

TEST_F(MarkerChart, ZoomKeepsEveryMarkerOnItsValuesAndUndoPutsItBack) {
  markers->Anno_NeuClick();
  TQXToolSettings t = Marker(1);
  t.Left = 300;
  t.Top = 150;
  t.CalloutVisible = true;
  t.CalloutX = 500;
  t.CalloutY = 300;
  chart.SetTool(FindMarker(chart, 1), t);
  // Returns the number of markers it anchored.
  ASSERT_EQ(markers->FillAnnoArray(), 1);
  // A copy, so that it can be compared with the anchors after zooming and undoing.
  const TAnnotationPos a = markers->Anchors()[0];

  chart.ZoomToRect(QRect(QPoint(200, 60), QPoint(600, 320)), true, true);
  chart.replot();
  QCPAxis* x = chart.QcpBottomAxis();
  QCPAxis* y = chart.QcpAxis(0);
  // Guards the checks below: if the zoom had moved nothing, they would prove little.
  EXPECT_NE(Marker(1).Left, 300);
  // Pixel places are whole numbers, so up to 0.5 is lost in rounding, and 0.51 leaves room for
  // that.
  EXPECT_NEAR(Marker(1).Left, x->coordToPixel(a.ToolPosX), 0.51);
  EXPECT_NEAR(Marker(1).Top, y->coordToPixel(a.ToolPosY), 0.51);
  EXPECT_NEAR(Marker(1).CalloutX, x->coordToPixel(a.PosPointX), 0.51);
  EXPECT_NEAR(Marker(1).CalloutY, y->coordToPixel(a.PosPointY), 0.51);

  chart.UndoZoom();
  chart.replot();
  // Exact equality is possible because the places are worked out from the anchors each time and
  // not from the rounded pixels of the step before.
  EXPECT_EQ(Marker(1).Left, 300);
  EXPECT_EQ(Marker(1).Top, 150);
  EXPECT_EQ(Marker(1).CalloutX, 500);
  EXPECT_EQ(Marker(1).CalloutY, 300);
  // The anchors are the same values throughout.
  EXPECT_EQ(markers->Anchors()[0], a);
}

TEST_F(MarkerChart, AStoredSizeScalesThePlacementOnceThenTheMarkersAreAnchoredAnew) {
  markers->Anno_NeuClick();
  TQXToolSettings t = Marker(1);
  t.Left = 101;
  t.Top = 50;
  chart.SetTool(FindMarker(chart, 1), t);
  // Twice the stored width at the same height, so only the horizontal place may change: 101 * 1600
  // / 800 = 202.
  chart.resize(1600, 400);
  markers->FillAnnoArray();
  markers->StoredChartWidth = 800;
  markers->StoredChartHeight = 400;
  markers->SetAnnoPos();
  EXPECT_EQ(Marker(1).Left, 202);
  EXPECT_EQ(Marker(1).Top, 50);
  // Zero marks the stored size as used. Without this reset each further call would scale again.
  EXPECT_EQ(markers->StoredChartWidth, 0);
  EXPECT_EQ(markers->StoredChartHeight, 0);
  EXPECT_NEAR(markers->Anchors()[0].ToolPosX, chart.QcpBottomAxis()->pixelToCoord(202), 1e-9);
  markers->SetAnnoPos();
  // Still 202 and not 404.
  EXPECT_EQ(Marker(1).Left, 202);
}

TEST_F(MarkerChart, WithoutValueAxesTheLeftAxisAnchorsTheMarkers) {
  chart.RemoveAllSeries();
  chart.RemoveAllAxes();
  // No curve is left to give the axis a range, so it is fixed at 0 to 10.
  TQXAxisSettings left = chart.LeftAxis();
  left.AutomaticMaximum = left.AutomaticMinimum = false;
  left.Minimum = 0;
  left.Maximum = 10;
  chart.SetLeftAxis(left);
  chart.Repaint(true);
  // With the value axes gone, the chart's own left axis steps in, so a marker can still be
  // anchored.
  EXPECT_EQ(MarkerYAxis(chart), chart.yAxis);
  markers->Anno_NeuClick();
  const int top = Marker(1).Top;
  EXPECT_NEAR(markers->Anchors().at(0).ToolPosY, chart.yAxis->pixelToCoord(top), 1e-9);
}

TEST_F(MarkerChart, ThePropertyWindowWritesItsFieldsIntoTheMarker) {
  // Without a selection there is nothing to edit and no window is made.
  EXPECT_EQ(markers->MarkerEditorWindow(), nullptr);  // no marker selected
  markers->Anno_NeuClick();
  // The caller owns the window and frees it here.
  std::unique_ptr<QDialog> d(markers->MarkerEditorWindow());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->windowTitle(), "Marker anpassen ...");
  EXPECT_EQ(d->size(), QSize(400, 300));
  d->findChild<QPlainTextEdit*>("MarkerText")->setPlainText("Landung\nok");
  d->findChild<QCheckBox*>("MarkerTransparent")->setChecked(true);
  // Pressing OK is the step after which the marker has the new text and transparency.
  d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(Marker(1).Text, "Landung\r\nok");
  EXPECT_TRUE(Marker(1).Transparent);
}

// ---- with the program window: data sets, files and templates

namespace {
constexpr uint8_t kFakeType = 171;

class MarkerWindow : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_markers"; }
  // Runs before the window is built, so the device class is known by the time a device of this
  // type is created.
  void BeforeWindow() override {
    RegisterDeviceClass(kFakeType, [] { return std::make_unique<TFakeFlightDevice>(0); });
  }
  // The order matters: the base class makes the window, the activation finishes its start, and
  // only then does the test device replace the one chosen at the start. The stream gets its header
  // before records are appended.
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    Session().CreateDevice(kFakeType, DeviceTypeToName(kFakeType));
    form->FillKanalCombo(1);
    LogStream_WriteHeader(*Session().Stream(0), Session().Device(), "V2.7.6", TQXPortSettings());
    markers = app->Chart().Markers();
    ASSERT_NE(markers, nullptr);
  }
  // Two data sets of ten records each; the first shown.
  void TwoSetsShown() {
    TQXLogMemoryStream& s = *Session().Stream(0);
    s.Info.ClusterSize = 4;
    // Each record has 12 bytes: four of data, four zeros and its running number, low byte first.
    // The second byte is 1 for records 0 and 10 only, and the update then finds two data sets.
    for (int i = 0; i < 20; ++i) {
      s.Daten += Bytes{0, static_cast<char>(i % 10 == 0 ? 1 : 0), static_cast<char>(i), static_cast<char>(2 * i)};
      s.Daten += Bytes(4, '\0');
      const int32_t n = s.TelegramCounter++;
      for (int k = 0; k < 4; ++k) s.Daten += static_cast<char>((n >> (8 * k)) & 0xFF);
    }
    // Set before the list is updated, and the check after it confirms the two sets.
    s.Info.SplitPending = true;
    form->DatensatzStringListeUpdate();
    ASSERT_EQ(s.DataSetCount(), 2);
    form->DatensatzNeuAnzeigeIdx(0);
  }
  QStringList Entries() const {
    QStringList out;
    for (int i = 0; i < markers->Anno_Liste->count(); ++i) out << markers->Anno_Liste->item(i)->text();
    return out;
  }
  TQXMarkers* markers = nullptr;
};
}  // namespace

TEST_F(MarkerWindow, ThePanelItsViewEntryAndToolbarAreThere) {
  QDockWidget* dock = form->findChild<QDockWidget*>("DockGrafikMarker");
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->windowTitle(), "Grafik Marker");
  QStringList bar;
  // Separators carry no text and would only add empty entries to the comparison.
  for (QAction* a : markers->MarkerBar->actions())
    if (!a->isSeparator()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{"Neuen Marker", "Marker löschen", "Auswahl anzeigen", "Alle Marker löschen",
                              "Pfeil (neu) setzen", "Marker Eigenschaften"}));
  QAction* entry = nullptr;
  for (QAction* a : form->Menu_Ansicht->actions())
    if (a->text() == "Grafik Marker") entry = a;
  ASSERT_NE(entry, nullptr);
  // Compares with the state found, so the test does not depend on whether the panel starts open.
  const bool shown = dock->isVisible();
  entry->trigger();
  EXPECT_NE(dock->isVisible(), shown);
}

TEST_F(MarkerWindow, MarkersStayWithTheirDataSetThroughSwitchesAndTheFile) {
  TwoSetsShown();
  markers->Anno_NeuClick();
  // The new marker is noted at the data set itself as a changed view.
  EXPECT_EQ(Session().Stream(0)->DataSet[0]->ViewChanged, 1);
  form->DatensatzNeuAnzeigeIdx(1);
  // The markers belong to the data set, so the other one shows neither list entries nor tools in
  // the chart.
  EXPECT_TRUE(Entries().isEmpty());
  EXPECT_TRUE(MarkerTools(*form->MainChart).empty());
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(Entries(), QStringList{"Marker 1"});
  ASSERT_EQ(markers->Anchors().size(), 1u);

  const std::string file = (root / "Marker.qxr").string();
  // The file name the save dialog will return, laid ready before the click.
  host.fileAnswers = {file};
  form->Datei_SpeichernAlsClick();
  // Answers the question that may come with the new file, so that the loaded marker can come from
  // the saved file alone.
  host.answers = {mrNo};
  form->Datei_NeuClick();
  EXPECT_TRUE(Entries().isEmpty());
  app->FileController().Datei_Laden_ext(file, 0);
  EXPECT_EQ(Entries(), QStringList{"Marker 1"});
}

TEST_F(MarkerWindow, AChartShownWiderThanItWasStoredPlacesItsMarkersScaledOnce) {
  TwoSetsShown();
  form->resize(1000, 700);
  // Lets the resize reach the chart before its width is read.
  QApplication::processEvents();
  form->MainChart->Repaint(true);
  const int storedWidth = form->MainChart->width();
  markers->Anno_NeuClick();
  const int i = FindMarker(*form->MainChart, 1);
  TQXToolSettings t = form->MainChart->Tool(i);
  t.Left = 101;
  form->MainChart->SetTool(i, t);
  // The marker was moved directly in the chart, so its anchor is renewed before the data set is
  // stored.
  markers->FillAnnoArray();
  form->DatensatzNeuAnzeigeIdx(1);  // stores data set 0 with its chart's size

  form->resize(1600, 700);
  QApplication::processEvents();
  const int shownWidth = form->MainChart->width();
  // If the chart had not grown, the scaled place would equal the old one and the test would show
  // nothing.
  ASSERT_GT(shownWidth, storedWidth);
  form->DatensatzNeuAnzeigeIdx(0);
  const TQXToolSettings& placed = form->MainChart->Tool(FindMarker(*form->MainChart, 1));
  // Integer arithmetic, multiplied before it is divided, so the fraction is cut off only at the
  // end. A single scaling gives this value; a second one would push the marker further right.
  EXPECT_EQ(placed.Left, 101 * shownWidth / storedWidth);
  Screenshot(form, "scaled");
}

TEST_F(MarkerWindow, ATemplateCarriesTheMarkersToTheNextChartOfTheDevice) {
  TwoSetsShown();
  markers->Anno_NeuClick();
  // Chooses the channel whose chart is saved as the template.
  Session().State().GrafikKanal = 1;
  app->Chart().SaveGrafikTemplate();
  app->Chart().GrafikClear(0, true);  // rebuilt: the template is loaded
  EXPECT_EQ(Entries(), QStringList{"Marker 1"});
  // The template brings the markers into the list, but their anchors are not taken yet at this
  // point.
  EXPECT_TRUE(markers->Anchors().empty());
}
