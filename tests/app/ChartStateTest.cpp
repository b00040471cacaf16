// The main chart's state with the program's hooks object: view and data changes stored with the
// data set (through data-set switches and qxr files), chart templates, the chart editors, and
// the rectangle and wheel zoom.
#include "platform/Chart3D.h"
#include "GPS_TChart_To_KML.h"
#include "platform/TimeAxisTicker.h"
#include "platform/ChartEditors.h"
#include "platform/CurveList.h"
#include "platform/ChartHelpers.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "platform/QXChart.h"
#include "QXMain.h"
#include "controllers/QXMeasuringController.h"
#include "QXMessen.h"
#include "QxrFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QCheckBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTabWidget>
#include <QWheelEvent>

#include "FakeFlightDevice.h"
#include "ProgramWindowFixture.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// BeforeWindow registers the fake device under this number and SetUp creates the device by it, so
// both must use the same constant.
constexpr uint8_t kFakeType = 170;

// Telegram: channel, data-set start flag, two value bytes.
Bytes Telegram(int ch, bool start, int v1 = 1, int v2 = 2) {
  // The casts keep the low byte of each value, because Bytes holds chars.
  return Bytes{static_cast<char>(ch), static_cast<char>(start ? 1 : 0), static_cast<char>(v1), static_cast<char>(v2)};
}

// A test starts with an activated main window, the fake device in the session and a header in the
// stream of each of the kChannelCount channels, but with no telegrams. Tests then call Record or
// TwoSetsShown for data. Channel numbers in the helpers are indices from 0, so "channel 1" is
// stream 0 and "channel 10" is stream 9.
class ChartStateTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_chartstate"; }
  // The factory makes a new fake on each call. The registration must be in place before SetUp asks
  // the session for a device of this type.
  void BeforeWindow() override {
    RegisterDeviceClass(kFakeType, [] { return std::make_unique<TFakeFlightDevice>(9); });
  }
  // The base SetUp has to come first, since everything after it uses the form and the session. The
  // ASSERTs are fatal, so googletest skips the test body if the program did not finish its start
  // or the device is not the fake one.
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    ASSERT_TRUE(Session().State().InitialisierungBeendet);
    Session().CreateDevice(kFakeType, DeviceTypeToName(kFakeType));
    ASSERT_EQ(Session().Device()->DeviceType, kFakeType);
    form->FillKanalCombo(kChannelCount);
    // Record only appends to Daten and the counters, so the headers are written here for all
    // channels, including those that most tests leave empty.
    for (int ch = 0; ch < kChannelCount; ++ch)
      LogStream_WriteHeader(*Session().Stream(ch), Session().Device(), "V2.7.6", TQXPortSettings());
  }

  // Appends stored telegrams to a channel as the receive path does.
  void Record(int ch, const std::vector<bool>& starts) {
    // One entry of starts makes one telegram, and true begins a new data set. The values count up
    // from 1 within a call: {true, false} gives the value bytes 1, 2 and then 2, 3.
    TQXLogMemoryStream& s = *Session().Stream(ch);
    // The cluster size is the four bytes that Telegram builds. In Daten a telegram takes twelve
    // bytes: these four, four zero bytes and the four-byte counter.
    s.Info.ClusterSize = 4;
    int v = 1;
    for (bool start : starts) {
      s.Daten += Telegram(ch, start, v, v + 1);
      ++v;
      s.Daten += Bytes(4, '\0');
      // The number written is the count before the increment, and it runs on over several calls
      // for the same stream.
      const int32_t n = s.TelegramCounter++;
      // The counter is written low byte first: 258 becomes 02 01 00 00.
      for (int i = 0; i < 4; ++i) s.Daten += static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    // The data sets do not exist yet after this. The caller must run DatensatzStringListeUpdate or
    // LogStream_DatensatzUpdate before it reads DataSetCount or a data set.
    s.Info.SplitPending = true;
    s.Info.SetDataModified(true);
  }
  // Two data sets of channel 1, the first shown.
  void TwoSetsShown() {
    // The two true flags split the five telegrams into a set of three and a set of two.
    Record(0, {true, false, false, true, false});
    form->DatensatzStringListeUpdate();
    ASSERT_EQ(Session().Stream(0)->DataSetCount(), 2);
    form->DatensatzNeuAnzeigeIdx(0);
    ASSERT_EQ(Session().Stream(0)->ShownDataSet, 0);
    ASSERT_GE(form->MainChart->SeriesCount(), 1);
  }
  // The settings are read, changed in one field and written back whole, so title, width and axis
  // of the curve stay as they were. The change is then reported to the chart controller, which
  // marks the shown data set as changed.
  void SetColor(int series, uint32_t rgb) {
    TQXSeriesSettings s = form->MainChart->Series(series);
    s.Color = rgb;
    form->MainChart->SetSeries(series, s);
    app->Chart().TeeView_SetModified(true);
  }
  uint32_t Color(int series) const { return form->MainChart->Series(series).Color; }
  // Both indices start at 0. The data set must exist, so the stream has to be split before this is
  // called.
  TQXDataSet& Set(int ch, int i) { return *Session().Stream(ch)->DataSet[static_cast<size_t>(i)]; }
  // Saves channel 1 as a qxr file, empties the channel and opens the file again.
  void SaveAndReopen() {
    const std::string file = (root / "Flug1.qxr").string();
    // The file dialog is answered from this list, so the path has to be set before the click.
    host.fileAnswers = {file};
    form->Datei_SpeichernAlsClick();
    ASSERT_TRUE(fs::exists(file));
    // The channel is emptied between saving and opening, so whatever the tests find afterwards was
    // read from the file and not left over in memory.
    LogStream_Clear(Session().Streams()[0]);
    // The first entry of the file history opens the file just saved. The checks below confirm it
    // by the name and by the two data sets.
    form->Datei_Hist[0]->trigger();
    ASSERT_EQ(Session().Stream(0)->Info.FileName, file);
    ASSERT_EQ(Session().Stream(0)->DataSetCount(), 2);
  }
};

// Switching to another data set is what stores the chart of the one being left. The test gives the
// two sets different colours, so a look that leaked from one to the other would show at once,
// first in memory and then after the way through the qxr file.
TEST_F(ChartStateTest, ACurveColourStaysWithItsDataSetThroughSwitchesAndTheFile) {
  TwoSetsShown();
  SetColor(0, 0x123456);
  EXPECT_EQ(Set(0, 0).ViewChanged, 1);
  EXPECT_TRUE(Session().Stream(0)->Info.ViewModified);
  form->DatensatzNeuAnzeigeIdx(1);
  // Stored once, without points (no data change).
  EXPECT_EQ(Set(0, 0).ViewChanged, 0);
  ASSERT_TRUE(Set(0, 0).Chart.HasChart());
  TQXChartDescription stored;
  // The stored bytes are read back into a description of their own, so the check does not depend
  // on what the chart is showing.
  ASSERT_TRUE(LoadChartDescription(Set(0, 0).Chart.ChartStream, stored));
  EXPECT_FALSE(stored.HasData);
  // Set 1 is shown now, so this colour belongs to it. The switch on the next line stores it.
  SetColor(0, 0x654321);
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(Color(0), 0x123456u);
  form->DatensatzNeuAnzeigeIdx(1);
  EXPECT_EQ(Color(0), 0x654321u);

  SaveAndReopen();
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(Color(0), 0x123456u);
  form->DatensatzNeuAnzeigeIdx(1);
  EXPECT_EQ(Color(0), 0x654321u);
}

TEST_F(ChartStateTest, AnEditedPointStaysUntilTheDataSetIsRecomputed) {
  TwoSetsShown();
  // The points as recorded are kept for the end of the test, where the recomputation must bring
  // back exactly these.
  const std::vector<TQXPoint> recorded = form->MainChart->Points(0);
  ASSERT_FALSE(recorded.empty());
  // This reports changed points, while TeeView_SetModified reports a changed look. It marks the
  // view as well, so the next switch stores the chart.
  app->Chart().TeeData_SetModified(true);
  EXPECT_EQ(Set(0, 0).ViewChanged, 1);
  form->MainChart->ClearSeries(0);
  form->MainChart->AddPoint(0, 0, 42);
  // The curve was cleared before the one point was added, so this single point is all it may hold.
  const std::vector<TQXPoint> edited{{0, 42}};

  form->DatensatzNeuAnzeigeIdx(1);
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(form->MainChart->Points(0), edited);
  // DataChanged holds: a later store (a colour) still carries the points.
  EXPECT_EQ(Set(0, 0).DataChanged, 1);
  // This time only the look is changed. If the store went by the latest change alone, it would
  // leave out the points and the edit would be lost on return.
  SetColor(1, 0x00AA00);
  form->DatensatzNeuAnzeigeIdx(1);
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(form->MainChart->Points(0), edited);

  SaveAndReopen();
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(form->MainChart->Points(0), edited);
  EXPECT_EQ(Color(1), 0x00AA00u);

  // "Datensatz neu berechnen": the recorded points again, the look kept.
  app->Chart().dxBarButtonDatensatzNeuBerechnenClick();
  // With the mark cleared, later stores of this set no longer need to carry points. The colour of
  // curve 1 has to survive, because the recomputation replaces points and not the look.
  EXPECT_EQ(Set(0, 0).DataChanged, 0);
  EXPECT_EQ(form->MainChart->Points(0), recorded);
  EXPECT_EQ(Color(1), 0x00AA00u);
}

TEST_F(ChartStateTest, AllTenChannelsHaveAShownDataSet) {
  // Index 9 is the tenth and last channel. The flags give one set of two telegrams and one of a
  // single telegram.
  Record(9, {true, false, true});
  // The stream is split directly here, without the window's data-set list, so no set gets shown by
  // the way and ShownDataSet can be set by hand.
  LogStream_DatensatzUpdate(Session(), *Session().Stream(9));
  ASSERT_EQ(Session().Stream(9)->DataSetCount(), 2);
  Session().Stream(9)->ShownDataSet = 1;
  EXPECT_EQ(app->Chart().Get_DataSetIndex_InDisplay(9), 1);
  // Indices outside 0 to 9 are answered with -1, the same answer as for a channel without a shown
  // data set.
  EXPECT_EQ(app->Chart().Get_DataSetIndex_InDisplay(10), -1);
  EXPECT_EQ(app->Chart().Get_DataSetIndex_InDisplay(-1), -1);
  EXPECT_EQ(app->Chart().Get_DataSetIndex_InDisplay(8), -1);  // nothing recorded there
  // Channel 10's view changes are stored like any other.
  Session().Device()->CurrentChannel = 9;
  // The change goes to the data set that the current channel shows: channel index 9 and
  // ShownDataSet 1 lead to Set(9, 1).
  app->Chart().TeeView_SetModified(true);
  EXPECT_EQ(Set(9, 1).ViewChanged, 1);
  // Storing can be asked for directly, without a switch. It fills the set's chart stream and takes
  // the mark back.
  app->Chart().SaveShownChartToDataSet();
  EXPECT_TRUE(Set(9, 1).Chart.HasChart());
  EXPECT_EQ(Set(9, 1).ViewChanged, 0);
}

TEST_F(ChartStateTest, ColoursAndTheXAxisControlsAreViewChanges) {
  TwoSetsShown();
  // The name is printed when a case fails; change does what the user would do in the window.
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"Hintergrund", [&] { form->SetBackWallColor(0x102030); }},
      {"Rahmen", [&] { form->SetPanelColor(0x405060); }},
      {"Alles anzeigen", [&] { form->X_Achse_AlleLableZeigenClick(); }},
      {"Inkrement", [&] { form->X_Achse_Inkrement->setValue(300); }},
  };
  for (const Case& c : cases) {
    // The mark is cleared before each change. Otherwise the first case would leave it at 1 and the
    // others would pass without doing anything.
    Set(0, 0).ViewChanged = 0;
    c.change();
    EXPECT_EQ(Set(0, 0).ViewChanged, 1) << c.name;
  }
  // All four changes are in set 0 by now. Going away and back stores and loads them together, so
  // the checks below read the stored look.
  form->DatensatzNeuAnzeigeIdx(1);
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(form->MainChart->Look().BackWallColor, 0x102030u);
  EXPECT_EQ(form->MainChart->Look().ChartColor, 0x405060u);
  // A label separation of 0 is what "Alles anzeigen" leaves on the axis, and 300 is the value from
  // the increment box.
  EXPECT_EQ(form->MainChart->BottomAxis().LabelSeparation, 0);
  EXPECT_DOUBLE_EQ(form->MainChart->BottomAxis().Increment, 300);
}

TEST_F(ChartStateTest, TheDeviceTemplateIsWrittenPerChannelAndReplacedOnlyAfterAsking) {
  TwoSetsShown();
  // The backslash splits the name into folder and file: with channel 3 the template becomes
  // Telemask/Logger_K3.qxt below "Templates Grafik".
  Session().Device()->DeviceName = "Telemask\\Logger";
  Session().State().GrafikKanal = 3;
  form->Grafik_YAxisReduce->setChecked(false);
  // A flowing window is never part of a template; the button stays as it is.
  form->Grafik_XAxisFlow->setChecked(true);
  form->SetXAxisFlow(true);
  // The flow fixes the start of the bottom axis. This must hold before the save, or the check for
  // an automatic minimum afterwards would prove nothing.
  ASSERT_FALSE(form->MainChart->BottomAxis().AutomaticMinimum);
  app->Chart().SaveGrafikTemplate();
  const fs::path file = root / "Templates Grafik" / "Telemask" / "Logger_K3.qxt";
  // If the file is missing, the failure prints the first message that the program showed, or "-"
  // if there was none.
  ASSERT_TRUE(fs::exists(file)) << (host.shown.empty() ? std::string("-") : host.shown[0].text);
  // Saving has ended the flow on the chart itself, not just in the file: the axis is automatic
  // again and the box for the seconds is disabled.
  EXPECT_TRUE(form->MainChart->BottomAxis().AutomaticMinimum);
  EXPECT_FALSE(form->Grafik_XAxisFloxSeconds->isEnabled());
  EXPECT_TRUE(form->Grafik_XAxisFlow->isChecked());
  EXPECT_TRUE(host.shown.empty());
  TQXChart saved;
  ASSERT_TRUE(LoadChartFromFile(saved, file.string()));
  // A template carries the look without points, so it can be laid over other data.
  EXPECT_FALSE(saved.Describe(false).HasData);

  // Again: asked first; Cancel keeps the old file, OK replaces it.
  SetColor(0, 0xABCDEF);
  // The answer has to be waiting before the save, which asks because the file from the first save
  // is there.
  host.answers = {mrCancel};
  app->Chart().SaveGrafikTemplate();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Das Grafiktemplate ist schon vorhanden.\r\n\r\n" + file.string() +
                                    "\r\n\r\nMöchten Sie die Datei überschreiben? ");
  EXPECT_EQ(host.shown[0].buttons, mbOK | mbCancel);
  // The file is loaded again after Cancel. It must still have the old colour, although the chart
  // already shows the new one.
  ASSERT_TRUE(LoadChartFromFile(saved, file.string()));
  EXPECT_NE(saved.Series(0).Color, 0xABCDEFu);
  host.answers = {mrOk};
  app->Chart().SaveGrafikTemplate();
  ASSERT_TRUE(LoadChartFromFile(saved, file.string()));
  EXPECT_EQ(saved.Series(0).Color, 0xABCDEFu);

  // With reduced axes the other kind.
  form->Grafik_YAxisReduce->setChecked(true);
  app->Chart().SaveGrafikTemplate();
  // The kind shows in the extension, so both templates of a channel can lie side by side.
  EXPECT_TRUE(fs::exists(root / "Templates Grafik" / "Telemask" / "Logger_K3.qxt_ra"));
}

TEST_F(ChartStateTest, LoadingATemplateAppliesItsLookAndRefusesUnreadableFiles) {
  TwoSetsShown();
  SetColor(0, 0x0000AA);
  const std::string good = (root / "Vorlage.qxt").string();
  ASSERT_TRUE(SaveChartToFile(*form->MainChart, good));
  // The chart gets another colour than the saved template, so that loading the template makes a
  // visible difference.
  SetColor(0, 0x00AA00);
  const TQXChartDescription before = form->MainChart->Describe(true);

  const std::string bad = (root / "kaputt.qxt").string();
  // The file begins with plausible letters, but no chart can be read from the rest.
  std::ofstream(bad, std::ios::binary) << "QXCHART but nothing of a chart";
  host.fileAnswers = {bad};
  // SetColor left the mark at 1. It is cleared so that the check after the failed load can tell
  // whether the load set it.
  Set(0, 0).ViewChanged = 0;
  app->Chart().Tools_ChartTemplateLadenClick();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find(bad), std::string::npos);
  // The descriptions include the points, so a load that stopped halfway and had already changed
  // something would be noticed.
  EXPECT_EQ(form->MainChart->Describe(true), before);
  EXPECT_EQ(Set(0, 0).ViewChanged, 0);

  host.fileAnswers = {good};
  app->Chart().Tools_ChartTemplateLadenClick();
  EXPECT_EQ(Color(0), 0x0000AAu);
  EXPECT_EQ(Set(0, 0).ViewChanged, 1);
}

TEST_F(ChartStateTest, TheChartEditorEditsCurvesAxesAndTitleAfterTheWarning) {
  TwoSetsShown();
  // No: nothing opens.
  host.answers = {mrNo};
  app->Chart().ButtonChartEditorClick();
  ASSERT_EQ(host.shown.size(), 1u);
  // A result of 0 from rfind with start position 0 means that the text begins with these words;
  // the rest of the warning is not checked.
  EXPECT_EQ(host.shown[0].text.rfind("ACHTUNG ... \r\n\r\nMit diesem Dialog", 0), 0u);
  EXPECT_EQ(Set(0, 0).ViewChanged, 0);

  // The editor is built here on the main chart instead of being opened through the button, so the
  // test can work its fields without a dialog waiting for the user.
  TQXChartEditor editor(*form->MainChart, form);
  editor.show();
  Screenshot(&editor, "ChartEditor");
  ASSERT_EQ(editor.SeriesList()->count(), form->MainChart->SeriesCount());
  // The row chosen in the list decides which curve the settings beside it belong to, so it is
  // chosen before they are read. The axis list below works the same way.
  editor.SeriesList()->setCurrentRow(1);
  TQXSeriesSettings s = editor.SeriesEditor()->Settings();
  s.LineWidth = 3;
  s.Title = "Strom neu";
  editor.SeriesEditor()->SetSettings(s);
  editor.AxisList()->setCurrentRow(0);
  TQXAxisSettings a = editor.AxisEditor()->Settings();
  // A fixed maximum goes with the automatic one switched off, so both are set together.
  a.AutomaticMaximum = false;
  a.Maximum = 12.5;
  editor.AxisEditor()->SetSettings(a);
  editor.findChild<QLineEdit*>("TitleText")->setText("Flug am Hang");
  editor.findChild<QCheckBox*>("TitleVisible")->setChecked(true);
  editor.Apply();
  EXPECT_EQ(form->MainChart->Series(1).LineWidth, 3);
  EXPECT_EQ(form->MainChart->Series(1).Title, "Strom neu");
  EXPECT_FALSE(form->MainChart->Axis(0).AutomaticMaximum);
  EXPECT_DOUBLE_EQ(form->MainChart->Axis(0).Maximum, 12.5);
  EXPECT_EQ(form->MainChart->Look().Title, "Flug am Hang");
  Screenshot(form->MainChart, "ChartAfterEditor");
}

TEST_F(ChartStateTest, TheTitleWindowEditsTheTitle) {
  TwoSetsShown();
  // The click further down does not return while the title window is open. The timer is therefore
  // started before it and fires from the window's own event loop, where it finds the window as the
  // active modal one.
  QTimer::singleShot(0, [this] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Titel anpassen ...");
    EXPECT_EQ(d->size(), QSize(400, 300));
    d->findChild<QLineEdit*>("TitleText")->setText("Ladung 3");
    d->findChild<QCheckBox*>("TitleVisible")->setChecked(true);
    Screenshot(d, "TitelAnpassen");
    // Accepting the window lets the waiting click return, and the checks after it see the new
    // title.
    d->accept();
  });
  app->Chart().Grafik_TitelChangeClick();
  EXPECT_EQ(form->MainChart->Look().Title, "Ladung 3");
  EXPECT_EQ(Set(0, 0).ViewChanged, 1);
}

TEST_F(ChartStateTest, TheCurveListShowsAndChangesTheCurvesOfTheMainChart) {
  TwoSetsShown();
  TQXCurveList* list = form->ChartListBox;
  ASSERT_EQ(list->Chart(), form->MainChart);
  ASSERT_EQ(list->count(), form->MainChart->SeriesCount());
  EXPECT_EQ(list->item(0)->text().toStdString(), form->MainChart->Series(0).Title);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  Screenshot(form, "MainWindowWithCurveList");

  // Colour: the curve's axis line follows; a view change kept with the data set.
  list->SetSeriesColor(0, 0xAA5500);
  // The axis index is checked before use, because the curve's own axis is the one whose line must
  // take the colour.
  const int axis = form->MainChart->Series(0).VertAxis;
  ASSERT_GE(axis, 0);
  EXPECT_EQ(form->MainChart->Axis(axis).LineColor, 0xAA5500u);
  // The test does not report this change itself, unlike SetColor. The mark comes from the curve
  // list.
  EXPECT_EQ(Set(0, 0).ViewChanged, 1);
  form->DatensatzNeuAnzeigeIdx(1);
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(Color(0), 0xAA5500u);

  // Hiding the measured curve ends the measuring.
  form->Measuring().Main->Curve = 1;
  // The check box switches the curve's Active setting. Since the measuring was on curve 1, its
  // Curve goes back to -1, which stands for no curve.
  list->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(form->MainChart->Series(1).Active);
  EXPECT_EQ(form->Measuring().Main->Curve, -1);

  // Hover widens only the curve under the mouse and gives every width back.
  const int w0 = form->MainChart->Series(0).LineWidth, w1 = form->MainChart->Series(1).LineWidth;
  // The hover effect depends on this switch, so it is turned on first.
  form->Tools_ChartListHoover->setChecked(true);
  list->HoverSeries(0);
  EXPECT_EQ(form->MainChart->Series(0).LineWidth, w0 + 1);
  // Moving on to the next curve must first give the last one its width back. Without that, widths
  // would grow by one with every pass of the mouse.
  list->HoverSeries(1);
  EXPECT_EQ(form->MainChart->Series(0).LineWidth, w0);
  EXPECT_EQ(form->MainChart->Series(1).LineWidth, w1 + 1);
  list->EndHover();
  EXPECT_EQ(form->MainChart->Series(1).LineWidth, w1);

  // Other pages have no curve list.
  form->SwitchView(pgTabelle);
  // The list lets go of the main chart and is disabled, so it cannot change a chart that is not on
  // the page.
  EXPECT_EQ(list->Chart(), nullptr);
  EXPECT_FALSE(list->isEnabled());
}

TEST(ChartWheel, ZoomsAroundTheMouseByTheKeys) {
  // QRect from two points takes both as inclusive corners, so the plot runs from x 100 to 900 and
  // from y 50 to 450.
  const QRect plot(QPoint(100, 50), QPoint(900, 450));
  // The mouse is in the middle of the plot, so opposite edges move by the same amount in the cases
  // below.
  const QPoint mouse(500, 250);
  struct Case {
    int delta;
    Qt::KeyboardModifiers keys;
    QRect expected;
  };
  // Each edge moves by a share of its distance to the mouse. One step in is 5.4 %: 400 * 5.4 % =
  // 21.6, so 100 becomes 122, and 200 * 5.4 % = 10.8, so 50 becomes 61. Ctrl leaves top and bottom
  // alone, Shift left and right. One step out is 6 %: 400 * 6 % = 24 turns 100 into 76.
  const Case cases[] = {
      {120, Qt::NoModifier, QRect(QPoint(122, 61), QPoint(878, 439))},
      {120, Qt::ControlModifier, QRect(QPoint(122, 50), QPoint(878, 450))},
      {120, Qt::ShiftModifier, QRect(QPoint(100, 61), QPoint(900, 439))},
      // about the centre: 800 * 5.4 % = 43, 400 * 5.4 % = 22
      {120, Qt::ControlModifier | Qt::ShiftModifier, QRect(QPoint(143, 72), QPoint(857, 428))},
      // towards the user: 6 % out
      {-120, Qt::NoModifier, QRect(QPoint(76, 38), QPoint(924, 462))},
  };
  for (const Case& c : cases) {
    const auto r = WheelZoomRect(plot, mouse, c.delta, c.keys);
    ASSERT_TRUE(r.has_value()) << c.delta << " " << c.keys.toInt();
    EXPECT_EQ(*r, c.expected) << c.delta << " " << c.keys.toInt();
  }
  EXPECT_FALSE(WheelZoomRect(plot, mouse, 120, Qt::AltModifier));
  // Here x is 50, left of the plot's edge at 100. Outside the plot there is no zoom, just as with
  // Alt or Meta.
  EXPECT_FALSE(WheelZoomRect(plot, QPoint(50, 250), 120, Qt::NoModifier));
  EXPECT_FALSE(WheelZoomRect(plot, mouse, 120, Qt::MetaModifier));
}

TEST_F(ChartStateTest, WheelAndRectangleZoomReachEveryCurveAxisAndCountAsViewChanges) {
  TwoSetsShown();
  TQXChart& chart = *form->MainChart;
  // The size is fixed and the chart painted once, so that the plot area has its final place before
  // positions are taken from it.
  chart.resize(800, 500);
  chart.Repaint(true);
  ASSERT_GE(chart.AxisCount(), 2);
  // Index 0 is the bottom axis and index k + 1 is curve axis k. The loops below that start at 1
  // rely on this to leave out the bottom axis.
  auto ranges = [&] {
    std::vector<QCPRange> r{chart.BottomRange()};
    for (int k = 0; k < chart.AxisCount(); ++k) r.push_back(chart.AxisRange(k));
    return r;
  };
  const std::vector<QCPRange> full = ranges();
  const QPointF at = chart.axisRect()->rect().center();
  // The angle delta of 120 is one notch of an ordinary wheel, turned away from the user. The pixel
  // delta stays empty.
  QWheelEvent wheel(at, chart.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&chart, &wheel);
  const std::vector<QCPRange> zoomed = ranges();
  // A smaller span means zoomed in. Without keys this has to hold for the bottom axis and for each
  // curve axis.
  for (size_t i = 0; i < full.size(); ++i) EXPECT_LT(zoomed[i].size(), full[i].size()) << i;
  EXPECT_EQ(Set(0, 0).ViewChanged, 1);

  // Alt: nothing.
  QWheelEvent alt(at, chart.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::AltModifier,
                  Qt::NoScrollPhase, false);
  QApplication::sendEvent(&chart, &alt);
  EXPECT_EQ(ranges()[0], zoomed[0]);

  // "Reset Zoom", then a rectangle with Ctrl: the bottom axis only.
  form->Zoom_ResetClick();
  EXPECT_EQ(ranges(), full);
  const QRect plot = chart.axisRect()->rect();
  // The way from p1 to p2 runs down and to the right, which zooms in. The way back from p2 to p1
  // is the gesture that undoes the zoom.
  const QPoint p1 = plot.topLeft() + QPoint(50, 40), p2 = plot.center();
  // The three events carry buttons as Qt delivers them: the press names the left button, the move
  // names none but reports it as held, and the release names it while no button is held any more.
  auto drag = [&](Qt::KeyboardModifiers keys, QPoint from, QPoint to) {
    QMouseEvent press(QEvent::MouseButtonPress, from, chart.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, keys);
    QApplication::sendEvent(&chart, &press);
    QMouseEvent move(QEvent::MouseMove, to, chart.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, keys);
    QApplication::sendEvent(&chart, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, chart.mapToGlobal(to), Qt::LeftButton, Qt::NoButton, keys);
    QApplication::sendEvent(&chart, &release);
  };
  drag(Qt::ControlModifier, p1, p2);
  std::vector<QCPRange> r = ranges();
  EXPECT_LT(r[0].size(), full[0].size());
  // Starting at 1 leaves out the bottom axis, which is the one that Ctrl lets change.
  for (size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i], full[i]) << i;
  // Bottom/right to top/left undoes the zoom.
  drag(Qt::NoModifier, p2, p1);
  EXPECT_EQ(ranges(), full);
  // Shift: every visible curve axis, not the bottom axis.
  drag(Qt::ShiftModifier, p1, p2);
  r = ranges();
  EXPECT_EQ(r[0], full[0]);
  for (size_t i = 1; i < r.size(); ++i) EXPECT_LT(r[i].size(), full[i].size()) << i;
}

TEST_F(ChartStateTest, ZoomInfoSaysWhatTheWheelDoes) {
  const QStringList lines = ZoomInfoLines();
  ASSERT_EQ(lines.size(), 21);
  // The blanks belong to the text: they line up the second column, so the comparison is exact to
  // the character.
  EXPECT_EQ(lines[5], "mousewheel rotate up                                         Zoom IN  at mousecursor");
  EXPECT_EQ(lines[6], "mousewheel rotate down                                       Zoom OUT at mousecursor");
  EXPECT_TRUE(lines[4].isEmpty());
  // The window is handed over without being shown, and the test deletes it at the end.
  QDialog* d = form->ZoomInfoWindow();
  EXPECT_EQ(d->windowTitle(), "Zoom Funktionen ...");
  EXPECT_EQ(d->size(), QSize(670, 355));
  d->show();
  Screenshot(d, "ZoomInfo");
  delete d;
}

TEST_F(ChartStateTest, FullScreenTwiceReturnsToTheWindow) {
  QWidget* page = form->MainPages->widget(pgGrafik);
  ASSERT_EQ(form->MainChart->parentWidget(), page);
  form->Grafik_FullScreenClick();
  EXPECT_TRUE(form->ChartFullScreen());
  // In full screen the chart is a window of its own and no longer a child of the page. The second
  // click must put it back under the same page.
  EXPECT_TRUE(form->MainChart->isWindow());
  const int tool = form->MainChart->FindTool(kToolTagFullScreen);
  ASSERT_GE(tool, 0);
  form->Grafik_FullScreenClick();
  EXPECT_FALSE(form->ChartFullScreen());
  EXPECT_EQ(form->MainChart->parentWidget(), page);
  EXPECT_FALSE(form->MainChart->isWindow());
  // The same tool is used again.
  form->Grafik_FullScreenClick();
  // The same index shows that going to full screen again does not add another tool to the chart.
  EXPECT_EQ(form->MainChart->FindTool(kToolTagFullScreen), tool);
  form->Grafik_FullScreenClick();
  EXPECT_EQ(form->MainChart->parentWidget(), page);
}

TEST(MeasuringCopy, CopiesFromOneMeasuredCurveOn) {
  QTableWidget grid(0, 2);
  // The new row is the last one, so its index is rowCount() - 1 after the insertion. The grid
  // takes ownership of the items.
  auto row = [&](const char* a, const char* b) {
    grid.insertRow(grid.rowCount());
    grid.setItem(grid.rowCount() - 1, 0, new QTableWidgetItem(a));
    grid.setItem(grid.rowCount() - 1, 1, new QTableWidgetItem(b));
  };
  EXPECT_TRUE(MeasurementResultsText(grid).isEmpty());
  row("Zeit", "00:01:30");
  // The time row alone is no measurement, so the text stays empty until a curve's row follows.
  EXPECT_TRUE(MeasurementResultsText(grid).isEmpty());
  row("Spannung", "12.30 V");
  const QString one = MeasurementResultsText(grid);
  // The text is a heading and one line per row, with names filled up to 30 characters. "Zeit" is
  // written as "Time" while other names stay as they are.
  EXPECT_EQ(one, "Measurement results ...\r\n" + QString("Time").leftJustified(30) + "00:01:30\r\n" +
                     QString("Spannung").leftJustified(30) + "12.30 V\r\n");
  row("Strom", "4.00 A");
  // Four line ends: the heading, the time and two curves.
  EXPECT_EQ(MeasurementResultsText(grid).count("\r\n"), 4);
}


TEST_F(ChartStateTest, TheCompareChartTakesCopiesAndMeasuresOnItsOwn) {
  TwoSetsShown();
  TQXChart& main = *form->MainChart;
  SetColor(1, 0x112233);
  // The data set's name becomes part of the copies' titles, so it must not be empty if that check
  // is to mean anything.
  const std::string name = Set(0, 0).Name;
  ASSERT_FALSE(name.empty());
  // Copied twice: listed twice, each with the data set's name, points and colour of the original.
  EXPECT_EQ(app->Chart().Kurve_InKurvenvergleich(1), 0);
  // The result is the index of the new copy in the compare chart, 0 and then 1. A curve that the
  // main chart does not have gives -1 and adds nothing.
  EXPECT_EQ(app->Chart().Kurve_InKurvenvergleich(1), 1);
  EXPECT_EQ(app->Chart().Kurve_InKurvenvergleich(5), -1);
  EXPECT_EQ(app->Chart().Kurve_InKurvenvergleich(-1), -1);
  TQXChart& cmp = *form->CompareChart;
  ASSERT_EQ(cmp.SeriesCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(cmp.Series(i).Title, main.Series(1).Title + " - " + name);
    EXPECT_EQ(cmp.Series(i).Color, 0x112233u);
    EXPECT_EQ(cmp.Series(i).VertAxis, kChartAxisLeft);
    EXPECT_EQ(cmp.Points(i), main.Points(1));
  }
  EXPECT_FALSE(main.Points(1).empty());
  EXPECT_EQ(main.SeriesCount(), 2);  // the main chart keeps its curves
  EXPECT_TRUE(cmp.yAxis->tickLabels());  // the copies' scale

  // The page: curve list, measuring object, zoom reset and statistics follow the compare chart.
  form->Measuring().Main->Curve = 0;
  // The page switch is what binds curve list and measuring to the compare chart. The main
  // measuring was put on curve 0 before it, so that the test can show later that it was left
  // alone.
  form->SwitchView(pgKurvenvergleich);
  EXPECT_EQ(form->ChartListBox->Chart(), &cmp);
  EXPECT_EQ(form->ChartListBox->count(), 2);
  EXPECT_EQ(form->ActiveMessen(), form->Measuring().Compare);
  EXPECT_EQ(form->Measuring().Compare->Chart(), &cmp);
  cmp.ZoomToRect(QRect(10, 10, 40, 40), true, true);
  ASSERT_TRUE(cmp.Zoomed());
  form->Zoom_ResetClick();
  EXPECT_FALSE(cmp.Zoomed());
  // The statistics window belongs to the caller, so the pointer deletes it.
  std::unique_ptr<QDialog> stats(form->MinMaxWindow());
  EXPECT_TRUE(stats != nullptr);
  EXPECT_EQ(app->Chart().ShownChart(), &cmp);
  Screenshot(form, "ComparePage");

  // Removing the measured copy ends the compare measuring only.
  form->Measuring().Compare->Curve = 1;
  form->Measuring().Compare->Mode = mmEineKurve;
  app->Chart().Kurve_InKurvenvergleichLoeschen(1);
  EXPECT_EQ(cmp.SeriesCount(), 1);
  // Copy 1 was the measured one and is gone, so its measuring has no curve left, while the main
  // chart's measuring still has curve 0.
  EXPECT_EQ(form->Measuring().Compare->Curve, -1);
  EXPECT_EQ(form->ChartListBox->count(), 1);
  EXPECT_EQ(form->Measuring().Main->Curve, 0);
  app->Chart().Kurve_InKurvenvergleichLoeschen(7);  // no such curve: nothing
  EXPECT_EQ(cmp.SeriesCount(), 1);
  form->SwitchView(pgGrafik);
  EXPECT_EQ(form->ActiveMessen(), form->Measuring().Main);
  EXPECT_EQ(form->ChartListBox->Chart(), &main);
}

TEST_F(ChartStateTest, CurvesMoveInTheDrawingOrderAndKeepItWithTheDataSet) {
  TwoSetsShown();
  TQXChart& chart = *form->MainChart;
  TQXCurveList* list = form->ChartListBox;
  const std::string first = chart.Series(0).Title, second = chart.Series(1).Title;
  list->SelectSeries(0);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
  QApplication::sendEvent(list, &down);
  // The list gives series indices in the order of drawing: curve 1 first, then curve 0 on top of
  // it.
  EXPECT_EQ(chart.DrawOrder(), (std::vector<int>{1, 0}));
  // Series indices stay: the display routine keeps filling the right curves.
  EXPECT_EQ(chart.Series(0).Title, first);
  // The rows of the curve list follow the drawing order, so row 0 now shows curve 1.
  // SelectedSeries answers with the series index and not the row, and therefore still gives 0.
  EXPECT_EQ(list->item(0)->text().toStdString(), second);
  EXPECT_EQ(list->SelectedSeries(), 0);
  EXPECT_EQ(Set(0, 0).ViewChanged, 1);
  // Curve 0 is now drawn after (over) curve 1.
  const auto& layer = chart.SeriesPlottable(0)->layer()->children();
  // QCustomPlot draws the children of a layer from first to last, so the later one covers the
  // earlier one.
  EXPECT_GT(layer.indexOf(chart.SeriesPlottable(0)), layer.indexOf(chart.SeriesPlottable(1)));
  // At the end nothing moves further.
  list->MoveSelected(1);
  EXPECT_EQ(chart.DrawOrder(), (std::vector<int>{1, 0}));
  // Each data set keeps its own order.
  form->DatensatzNeuAnzeigeIdx(1);
  list->SelectSeries(0);
  list->MoveSelected(-1);
  // The second set now has the opposite order of the first. The switches below can therefore tell
  // whether each set got its own order back.
  EXPECT_EQ(chart.DrawOrder(), (std::vector<int>{0, 1}));
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(chart.DrawOrder(), (std::vector<int>{1, 0}));
  form->DatensatzNeuAnzeigeIdx(1);
  EXPECT_EQ(chart.DrawOrder(), (std::vector<int>{0, 1}));
}

TEST(ChartFile, DrawingOrderIsReadAndCheckedAndOlderFilesStillLoad) {
  TQXChart chart;
  // The curves a, b and c get the series indices 0, 1 and 2.
  for (const char* t : {"a", "b", "c"}) {
    TQXSeriesSettings s;
    s.Title = t;
    chart.AddSeries(s);
  }
  // With {2, 0, 1}, c is drawn first, then a, then b.
  ASSERT_TRUE(chart.SetDrawOrder({2, 0, 1}));
  // An order must name every curve exactly once. Here 0 appears twice, and on the next line one
  // curve is missing. Both are refused and leave the order set before.
  EXPECT_FALSE(chart.SetDrawOrder({0, 0, 1}));
  EXPECT_FALSE(chart.SetDrawOrder({0, 1}));
  EXPECT_EQ(chart.DrawOrder(), (std::vector<int>{2, 0, 1}));
  const Bytes good = chart.SaveToBytes(false);
  TQXChart back;
  ASSERT_TRUE(back.LoadFromBytes(good));
  EXPECT_EQ(back.DrawOrder(), (std::vector<int>{2, 0, 1}));
  // The order sits before the chart's size (two 32-bit numbers): count and three indices.
  Bytes dup = good;
  // Counted from the end, 8 bytes of size and 4 of the last index make 12, so this overwrites the
  // last index: 2, 0, 1 becomes 2, 0, 0. Curve 0 then appears twice and the file is refused.
  dup.replace(dup.size() - 12, 4, std::string("\x00\x00\x00\x00", 4));  // 2, 0, 0
  EXPECT_FALSE(back.LoadFromBytes(dup));
  // The refused load must not have changed the chart that was loaded before.
  EXPECT_EQ(back.DrawOrder(), (std::vector<int>{2, 0, 1}));
  // The first version has no order: curves in series order.
  Bytes v1 = good.substr(0, good.size() - 24);
  // The 24 bytes cut off are the count (4), three indices (12) and the size (8). The byte at index
  // 7 has to say version 1 as well, so that the loader does not look for them.
  v1[7] = '\x01';
  ASSERT_TRUE(back.LoadFromBytes(v1));
  EXPECT_EQ(back.DrawOrder(), (std::vector<int>{0, 1, 2}));
  // Removing a curve keeps the order of the others.
  chart.RemoveSeries(0);
  // Without curve 0, {2, 0, 1} leaves 2 and 1. The curves behind the removed one move down by one
  // index, so this becomes {1, 0}, still c before b.
  EXPECT_EQ(chart.DrawOrder(), (std::vector<int>{1, 0}));
  EXPECT_EQ(chart.Series(0).Title, "b");
}

TEST_F(ChartStateTest, AClickOnAnAxisOpensTheChartMenu) {
  TwoSetsShown();
  TQXChart& chart = *form->MainChart;
  // The immediate replot settles the layout, so the plot rectangle read below matches what a click
  // will hit.
  chart.replot(QCustomPlot::rpImmediateRefresh);
  QSignalSpy clicks(&chart, &TQXChart::AxisClicked);
  const QRect plot = chart.axisRect()->rect();
  // Below the plot: the bottom axis' labels.
  QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(plot.center().x(), plot.bottom() + 8));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_TRUE(form->Popup_Grafik->isVisible());
  // The menu is closed again so that the second click starts from the same state as the first.
  form->Popup_Grafik->close();
  // Inside the plot: no axis.
  QTest::mouseClick(&chart, Qt::LeftButton, {}, plot.center());
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ChartStateTest, MouseButtonsTakeTheirCursorsAndPanOnlyWhereTheKeysSay) {
  TwoSetsShown();
  TQXChart& chart = *form->MainChart;
  chart.replot(QCustomPlot::rpImmediateRefresh);
  const QPoint at = chart.axisRect()->rect().center();
  // A zoomCursor of 0 means that no zoom cursor is active. While measuring, the left button
  // without keys does not zoom and keeps the arrow, but with Ctrl it zooms as usual.
  const struct {
    Qt::MouseButton button;
    Qt::KeyboardModifiers keys;
    bool measuring;
    int zoomCursor;
    Qt::CursorShape shape;
  } cases[] = {
      {Qt::LeftButton, Qt::NoModifier, false, 100, Qt::BitmapCursor},
      {Qt::LeftButton, Qt::ControlModifier, false, 101, Qt::BitmapCursor},
      {Qt::LeftButton, Qt::ShiftModifier, false, 102, Qt::BitmapCursor},
      {Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, false, 102, Qt::BitmapCursor},
      {Qt::LeftButton, Qt::NoModifier, true, 0, Qt::ArrowCursor},
      {Qt::LeftButton, Qt::ControlModifier, true, 101, Qt::BitmapCursor},
      {Qt::MiddleButton, Qt::NoModifier, false, 0, Qt::SizeAllCursor},
      {Qt::MiddleButton, Qt::ControlModifier, false, 0, Qt::SizeHorCursor},
      {Qt::MiddleButton, Qt::ShiftModifier, false, 0, Qt::SizeVerCursor},
      {Qt::MiddleButton, Qt::ControlModifier | Qt::ShiftModifier, false, 0, Qt::SizeAllCursor},
  };
  for (const auto& c : cases) {
    form->Measuring().Main->Mode = c.measuring ? mmEineKurve : mmAus;
    QTest::mousePress(&chart, c.button, c.keys, at);
    EXPECT_EQ(chart.ZoomCursorNumber(), c.zoomCursor) << c.button << " " << c.keys.toInt();
    EXPECT_EQ(chart.cursor().shape(), c.shape) << c.button << " " << c.keys.toInt();
    QTest::mouseRelease(&chart, c.button, c.keys, at);
    // After the release the number and the arrow must be back, whichever button and keys were
    // used. This also gives the next case a clean start.
    EXPECT_EQ(chart.ZoomCursorNumber(), 0);
    EXPECT_EQ(chart.cursor().shape(), Qt::ArrowCursor);
  }
  form->Measuring().Main->Mode = mmAus;

  // Panning with the middle button: Ctrl moves only the time axis, Shift only the value axes.
  const int axis = chart.Series(0).VertAxis;
  ASSERT_GE(axis, 0);
  // Any earlier shift is undone first, so each call starts from the full ranges. The result says
  // whether the bottom axis moved and whether the curve axis moved.
  auto pan = [&](Qt::KeyboardModifiers keys) {
    chart.UndoZoom();
    chart.replot(QCustomPlot::rpImmediateRefresh);
    const QCPRange x0 = chart.BottomRange(), y0 = chart.AxisRange(axis);
    QTest::mousePress(&chart, Qt::MiddleButton, keys, at);
    // The move is built by hand because QTest::mouseMove has no parameters for held buttons and
    // keys, and the panning depends on both.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(40, 30)), chart.mapToGlobal(QPointF(at + QPoint(40, 30))),
                     Qt::NoButton, Qt::MiddleButton, keys);
    QApplication::sendEvent(&chart, &move);
    QTest::mouseRelease(&chart, Qt::MiddleButton, keys, at + QPoint(40, 30));
    return std::pair{chart.BottomRange() != x0, chart.AxisRange(axis) != y0};
  };
  EXPECT_EQ(pan(Qt::NoModifier), std::pair(true, true));
  EXPECT_EQ(pan(Qt::ControlModifier), std::pair(true, false));
  EXPECT_EQ(pan(Qt::ShiftModifier), std::pair(false, true));
  EXPECT_EQ(pan(Qt::ControlModifier | Qt::ShiftModifier), std::pair(true, true));
}

TEST_F(ChartStateTest, MessfunktionenShowsTheMeasuringBarWithItsPanel) {
  auto* dock = form->findChild<QDockWidget*>("DockMesswerte");
  ASSERT_NE(dock, nullptr);
  ASSERT_NE(form->Grafik_Messen, nullptr);
  EXPECT_TRUE(form->Menu_Ansicht->actions().contains(form->Grafik_Messen));
  // The bar may be shown or hidden at the start, so the test compares with what it finds instead
  // of assuming one of them.
  const bool shown = !form->Measuring().Bar->isHidden();
  EXPECT_EQ(form->Grafik_Messen->isChecked(), shown);
  for (int round = 0; round < 2; ++round) {
    form->Grafik_Messen->trigger();
    const bool now = !form->Measuring().Bar->isHidden();
    // Round 0 must turn the starting state over and round 1 must bring it back. If the bar starts
    // hidden, it is shown after the first trigger and hidden after the second.
    EXPECT_NE(now, round == 0 ? shown : !shown);
    EXPECT_EQ(!dock->isHidden(), now);
    EXPECT_EQ(form->Grafik_Messen->isChecked(), now);
  }
  // Hidden another way (the toolbar menu): the entry follows.
  form->Measuring().Bar->toggleViewAction()->trigger();
  EXPECT_EQ(form->Grafik_Messen->isChecked(), !form->Measuring().Bar->isHidden());
}

TEST_F(ChartStateTest, TheTimeAxisUsesTheShownDataSetsFormatAndReference) {
  TwoSetsShown();
  // The format is set while set 0 is shown. The switch to set 1 is what hands it to the chart.
  Set(0, 1).DateTimeFormat = "Z_%ssum \"s\"";
  Set(0, 1).TimeBase = 45000.5;
  form->DatensatzNeuAnzeigeIdx(1);
  EXPECT_EQ(form->MainChart->TimePattern(), "Z_%ssum \"s\"");
  // Without a reference of its own: now.
  host.now = 46000.25;
  // A time base of 0 counts as none, so the axis starts from the host's clock, set to a fixed
  // value just before to make the result predictable.
  Set(0, 0).TimeBase = 0;
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(form->MainChart->TimePattern(), Set(0, 0).DateTimeFormat);
  EXPECT_EQ(form->MainChart->QcpBottomAxis()->ticker().dynamicCast<TQXTimeAxisTicker>()->Base(), 46000.25);
}

TEST_F(ChartStateTest, HtmlExportSettingsAreEditedAndUsedByTheExport) {
  ASSERT_NE(form->findChild<QAction*>("Tabelle_HTMLExportSettings"), nullptr);
  std::unique_ptr<QDialog> dialog(app->Output().HTMLExportSettingsDialog());
  dialog->findChild<QLineEdit*>("HtmlTitle")->setText("Flug 3");
  dialog->findChild<QCheckBox*>("HtmlShowTitle")->setChecked(true);
  dialog->findChild<QSpinBox*>("HtmlBorder")->setValue(4);
  dialog->findChild<QCheckBox*>("HtmlHeaderCells")->setChecked(false);
  dialog->show();
  Screenshot(dialog.get(), "HtmlSettings");
  // Cancel keeps the old settings, OK takes the new ones.
  dialog->reject();
  // The same dialog is used twice. After the rejection the settings still equal the defaults; the
  // fields keep their entries, so the accept that follows takes over exactly those.
  EXPECT_EQ(app->Output().HtmlExportSettings(), THtmlExportSettings());
  dialog->accept();
  EXPECT_EQ(app->Output().HtmlExportSettings().Title, "Flug 3");
  EXPECT_TRUE(app->Output().HtmlExportSettings().ShowTitle);
  EXPECT_EQ(app->Output().HtmlExportSettings().Border, 4);
  EXPECT_FALSE(app->Output().HtmlExportSettings().HeaderCells);

  // The export needs a shown data set to write. The settings from the dialog are already in place
  // at this point.
  TwoSetsShown();
  const std::string file = (root / "t.html").string();
  host.fileAnswers = {file};
  // The name of the menu entry selects the format, here HTML.
  app->Output().Datei_TabelleSpeichern("Datei_TabelleSpeichernHTML");
  std::ifstream in(file, std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("<h1>Flug 3</h1>"), std::string::npos);
  EXPECT_NE(html.find("border=\"4\""), std::string::npos);
  // With header cells switched off, no th cell may appear in the table.
  EXPECT_EQ(html.find("<th>"), std::string::npos);
}

TEST(Chart3DTrack, SegmentsAreColouredByTheValueOfTheirFirstPoint) {
  // The first three members of a point stay 0, because only the value decides the class.
  auto pts = [](std::vector<int> values) {
    std::vector<TQXTrackPoint> out;
    for (int v : values) out.push_back({0, 0, 0, v});
    return out;
  };
  // There is one class per segment, so n points give n - 1. Lowest and highest value both start at
  // 0 and leave out the last point. For {0, 800, 1600, 99999} they are 0 and 1600, which gives 1,
  // 7 and 15. For {0, 1600} both are 0, and this case without a span gives class 16.
  const struct {
    std::vector<int> values;
    std::vector<int> classes;
  } cases[] = {
      {{}, {}},
      {{5}, {}},
      {{0, 1600}, {16}},                 // the last point's value counts for nothing
      {{0, 800, 1600, 99999}, {1, 7, 15}},  // green, yellow, red
      {{-100, -50, 0}, {1, 7}},           // the maximum starts at 0
      {{300, 600, 0}, {7, 15}},           // the minimum starts at 0
  };
  for (const auto& c : cases) EXPECT_EQ(TrackSegmentClasses(pts(c.values)), c.classes);
}

TEST_F(ChartStateTest, The3DPageDrawsTheTrackAndRotatesWhileDragged) {
  TQXChart3D& chart = *form->MainChart3D;
  form->SwitchView(pgGrafik3D);
  // This is a spiral of 61 points, with a radius of 100 in x but only 10 in z, and values rising
  // from 0 to 600. The unequal radii make the test of equal scales below meaningful.
  for (int i = 0; i <= 60; ++i) app->Chart().Add3DPoint(100 * std::cos(i / 6.0), i * 2.0, 10 * std::sin(i / 6.0), i * 10);
  app->Chart().Add3DPoint(std::nan(""), 0, 0, 0);  // no point
  ASSERT_EQ(chart.Points().size(), 61u);
  const QImage coloured = Screenshot(form, "Track3D");
  const TQXAxisRange x = chart.DrawnXRange(), z = chart.DrawnZRange();
  // Pixels need not be square. The ratio compares the millimetres per pixel across and down, and
  // stays 1 if the screen reports no physical size.
  double ratio = 1;
  if (const QScreen* s = chart.screen()) {
    const QSizeF mm = s->physicalSize();
    if (mm.width() > 0 && mm.height() > 0) ratio = (mm.width() / s->size().width()) / (mm.height() / s->size().height());
  }
  EXPECT_NEAR((z.Max - z.Min) / (x.Max - x.Min), ratio, 1e-6);  // same scale on screen
  // The drawn z range may be wider than the data to keep the scale, but it must still hold the
  // whole track from -10 to 10.
  EXPECT_LE(z.Min, -10);
  EXPECT_GE(z.Max, 10);

  const QPoint c = chart.rect().center();
  const double r0 = chart.Rotation(), e0 = chart.Elevation();
  QTest::mousePress(&chart, Qt::RightButton, {}, c);
  // The tag marks a running drag: 111 from the press to the release, then 0 again.
  EXPECT_EQ(chart.Tag(), 111);
  // This move is built by hand too, since it has to report the right button as held.
  QMouseEvent move(QEvent::MouseMove, QPointF(c + QPoint(40, 20)), chart.mapToGlobal(QPointF(c + QPoint(40, 20))),
                   Qt::NoButton, Qt::RightButton, {});
  QApplication::sendEvent(&chart, &move);
  EXPECT_NE(chart.Rotation(), r0);
  EXPECT_NE(chart.Elevation(), e0);
  // The picture has to be taken before the release, because the track gets its colours back with
  // it.
  const QImage dragged = chart.grab().toImage();
  QTest::mouseRelease(&chart, Qt::RightButton, {}, c + QPoint(40, 20));
  EXPECT_EQ(chart.Tag(), 0);
  // While dragged the track has one colour; after the release the ramp's red end shows.
  auto hasColour = [](const QImage& img, QColor want) {
    // The search wants the exact colour in a single pixel, so blended pixels at the edges of a
    // line do not count.
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) == want) return true;
    return false;
  };
  // The last segment starts at point 59 with the value 590. The last point's 600 does not count,
  // so 590 is the highest value and the segment gets the red end of the ramp.
  const TKmlColor red = KmlColorRamp(TrackSegmentClasses(chart.Points()).back());
  ASSERT_EQ(red.Red, 255);
  EXPECT_FALSE(hasColour(dragged, QColor(red.Red, red.Green, red.Blue)));
  EXPECT_TRUE(hasColour(chart.grab().toImage(), QColor(red.Red, red.Green, red.Blue)));
  EXPECT_FALSE(coloured.isNull());

  // A redraw of the data set starts the track again.
  TwoSetsShown();
  // Showing a data set of the recorded channel has cleared the points added by hand.
  EXPECT_TRUE(chart.Points().empty());
}

}  // namespace
