// The main chart's state with the program's hooks object: view and data changes stored with the
// data set (through data-set switches and qxr files), chart templates, the chart editors, and
// the rectangle and wheel zoom.
#include "ChartEditors.h"
#include "CurveList.h"
#include "ChartHelpers.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "QXChart.h"
#include "QXMain.h"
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
#include <QTabWidget>
#include <QWheelEvent>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kFakeType = 170;

// Telegram: channel, data-set start flag, two value bytes.
Bytes Telegram(int ch, bool start, int v1 = 1, int v2 = 2) {
  return Bytes{static_cast<char>(ch), static_cast<char>(start ? 1 : 0), static_cast<char>(v1), static_cast<char>(v2)};
}

// Ten channels with "Zeit" and two values each.
class TFakeTenChannelDevice : public TQXDevice {
 public:
  TFakeTenChannelDevice() {
    ClusterSize = 4;
    for (auto& info : DataInfo) {
      info.WertVorgaben.resize(3);
      info.WertVorgaben[0].Name = "Zeit";
      info.WertVorgaben[1].Name = "Spannung";
      info.WertVorgaben[1].Einheit = "V";
      info.WertVorgaben[2].Name = "Strom";
      info.WertVorgaben[2].Einheit = "A";
    }
  }
  uint8_t GetMaxKanal() override { return 9; }
  int32_t DatenelementeAnzahl(int32_t) override { return 3; }
  bool DatensatzAenderung(const Bytes& t, bool first) override { return first || (t.size() > 1 && t[1] == 1); }
  void DatensatzName(const Bytes&, std::string& name) override { name = "Flug"; }
  uint8_t GetDatenKanal(const Bytes& t) override { return t.empty() ? 0 : static_cast<uint8_t>(t[0]); }
};

class ChartStateTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_chartstate"; }
  void BeforeWindow() override {
    RegisterDeviceClass(kFakeType, [] { return std::make_unique<TFakeTenChannelDevice>(); });
  }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    ASSERT_TRUE(QXState().InitialisierungBeendet);
    CreateDeviceObject(kFakeType, DeviceTypeToName(kFakeType));
    ASSERT_EQ(CurrentDevice()->DeviceType, kFakeType);
    form->FillKanalCombo(kChannelCount);
    for (int ch = 0; ch < kChannelCount; ++ch) LogStream_WriteHeader(*ChannelStream(ch), "V2.7.6", TQXPortSettings());
  }

  // Appends stored telegrams to a channel as the receive path does.
  static void Record(int ch, const std::vector<bool>& starts) {
    TQXLogMemoryStream& s = *ChannelStream(ch);
    s.Info.ClusterSize = 4;
    int v = 1;
    for (bool start : starts) {
      s.Daten += Telegram(ch, start, v, v + 1);
      ++v;
      s.Daten += Bytes(4, '\0');
      const int32_t n = s.TelegramCounter++;
      for (int i = 0; i < 4; ++i) s.Daten += static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    s.Info.SplitPending = true;
    s.Info.SetDataModified(true);
  }
  // Two data sets of channel 1, the first shown.
  void TwoSetsShown() {
    Record(0, {true, false, false, true, false});
    form->DatensatzStringListeUpdate();
    ASSERT_EQ(ChannelStream(0)->DataSetCount(), 2);
    form->DatensatzNeuAnzeigeIdx(0);
    ASSERT_EQ(ChannelStream(0)->ShownDataSet, 0);
    ASSERT_GE(form->MainChart->SeriesCount(), 1);
  }
  void SetColor(int series, uint32_t rgb) {
    TQXSeriesSettings s = form->MainChart->Series(series);
    s.Color = rgb;
    form->MainChart->SetSeries(series, s);
    app->TeeView_SetModified(true);
  }
  uint32_t Color(int series) const { return form->MainChart->Series(series).Color; }
  TQXDataSet& Set(int ch, int i) { return *ChannelStream(ch)->DataSet[static_cast<size_t>(i)]; }
  // Saves channel 1 as a qxr file, empties the channel and opens the file again.
  void SaveAndReopen() {
    const std::string file = (root / "Flug1.qxr").string();
    host.fileAnswers = {file};
    form->Datei_SpeichernAlsClick();
    ASSERT_TRUE(fs::exists(file));
    LogStream_Clear(ChannelStreams()[0]);
    form->Datei_Hist[0]->trigger();
    ASSERT_EQ(ChannelStream(0)->Info.FileName, file);
    ASSERT_EQ(ChannelStream(0)->DataSetCount(), 2);
  }
};

TEST_F(ChartStateTest, ACurveColourStaysWithItsDataSetThroughSwitchesAndTheFile) {
  TwoSetsShown();
  SetColor(0, 0x123456);
  EXPECT_EQ(Set(0, 0).ViewChanged, 1);
  EXPECT_TRUE(ChannelStream(0)->Info.ViewModified);
  form->DatensatzNeuAnzeigeIdx(1);
  // Stored once, without points (no data change).
  EXPECT_EQ(Set(0, 0).ViewChanged, 0);
  ASSERT_TRUE(Set(0, 0).Chart.HasChart());
  TQXChartDescription stored;
  ASSERT_TRUE(LoadChartDescription(Set(0, 0).Chart.ChartStream, stored));
  EXPECT_FALSE(stored.HasData);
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
  const std::vector<TQXPoint> recorded = form->MainChart->Points(0);
  ASSERT_FALSE(recorded.empty());
  app->TeeData_SetModified(true);
  EXPECT_EQ(Set(0, 0).ViewChanged, 1);
  form->MainChart->ClearSeries(0);
  form->MainChart->AddPoint(0, 0, 42);
  const std::vector<TQXPoint> edited{{0, 42}};

  form->DatensatzNeuAnzeigeIdx(1);
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(form->MainChart->Points(0), edited);
  // DataChanged holds: a later store (a colour) still carries the points.
  EXPECT_EQ(Set(0, 0).DataChanged, 1);
  SetColor(1, 0x00AA00);
  form->DatensatzNeuAnzeigeIdx(1);
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(form->MainChart->Points(0), edited);

  SaveAndReopen();
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(form->MainChart->Points(0), edited);
  EXPECT_EQ(Color(1), 0x00AA00u);

  // "Datensatz neu berechnen": the recorded points again, the look kept.
  app->dxBarButtonDatensatzNeuBerechnenClick();
  EXPECT_EQ(Set(0, 0).DataChanged, 0);
  EXPECT_EQ(form->MainChart->Points(0), recorded);
  EXPECT_EQ(Color(1), 0x00AA00u);
}

TEST_F(ChartStateTest, AllTenChannelsHaveAShownDataSet) {
  Record(9, {true, false, true});
  LogStream_DatensatzUpdate(*ChannelStream(9));
  ASSERT_EQ(ChannelStream(9)->DataSetCount(), 2);
  ChannelStream(9)->ShownDataSet = 1;
  EXPECT_EQ(app->Get_DataSetIndex_InDisplay(9), 1);
  EXPECT_EQ(app->Get_DataSetIndex_InDisplay(10), -1);
  EXPECT_EQ(app->Get_DataSetIndex_InDisplay(-1), -1);
  EXPECT_EQ(app->Get_DataSetIndex_InDisplay(8), -1);  // nothing recorded there
  // Channel 10's view changes are stored like any other.
  CurrentDevice()->CurrentChannel = 9;
  app->TeeView_SetModified(true);
  EXPECT_EQ(Set(9, 1).ViewChanged, 1);
  app->Sichern_AktDatensatzInDisplay();
  EXPECT_TRUE(Set(9, 1).Chart.HasChart());
  EXPECT_EQ(Set(9, 1).ViewChanged, 0);
}

TEST_F(ChartStateTest, ColoursAndTheXAxisControlsAreViewChanges) {
  TwoSetsShown();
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
    Set(0, 0).ViewChanged = 0;
    c.change();
    EXPECT_EQ(Set(0, 0).ViewChanged, 1) << c.name;
  }
  form->DatensatzNeuAnzeigeIdx(1);
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(form->MainChart->Look().BackWallColor, 0x102030u);
  EXPECT_EQ(form->MainChart->Look().ChartColor, 0x405060u);
  EXPECT_EQ(form->MainChart->BottomAxis().LabelSeparation, 0);
  EXPECT_DOUBLE_EQ(form->MainChart->BottomAxis().Increment, 300);
}

TEST_F(ChartStateTest, TheDeviceTemplateIsWrittenPerChannelAndReplacedOnlyAfterAsking) {
  TwoSetsShown();
  CurrentDevice()->DeviceName = "Telemask\\Logger";
  QXState().GrafikKanal = 3;
  form->Grafik_YAxisReduce->setChecked(false);
  // A flowing window is never part of a template; the button stays as it is.
  form->Grafik_XAxisFlow->setChecked(true);
  form->SetXAxisFlow(true);
  ASSERT_FALSE(form->MainChart->BottomAxis().AutomaticMinimum);
  app->SaveGrafikTemplate();
  const fs::path file = root / "Templates Grafik" / "Telemask" / "Logger_K3.qxt";
  ASSERT_TRUE(fs::exists(file)) << (host.shown.empty() ? std::string("-") : host.shown[0].text);
  EXPECT_TRUE(form->MainChart->BottomAxis().AutomaticMinimum);
  EXPECT_FALSE(form->Grafik_XAxisFloxSeconds->isEnabled());
  EXPECT_TRUE(form->Grafik_XAxisFlow->isChecked());
  EXPECT_TRUE(host.shown.empty());
  TQXChart saved;
  ASSERT_TRUE(LoadChartFromFile(saved, file.string()));
  EXPECT_FALSE(saved.Describe(false).HasData);

  // Again: asked first; Cancel keeps the old file, OK replaces it.
  SetColor(0, 0xABCDEF);
  host.answers = {mrCancel};
  app->SaveGrafikTemplate();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Das Grafiktemplate ist schon vorhanden.\r\n\r\n" + file.string() +
                                    "\r\n\r\nMöchten Sie die Datei überschreiben? ");
  EXPECT_EQ(host.shown[0].buttons, mbOK | mbCancel);
  ASSERT_TRUE(LoadChartFromFile(saved, file.string()));
  EXPECT_NE(saved.Series(0).Color, 0xABCDEFu);
  host.answers = {mrOk};
  app->SaveGrafikTemplate();
  ASSERT_TRUE(LoadChartFromFile(saved, file.string()));
  EXPECT_EQ(saved.Series(0).Color, 0xABCDEFu);

  // With reduced axes the other kind.
  form->Grafik_YAxisReduce->setChecked(true);
  app->SaveGrafikTemplate();
  EXPECT_TRUE(fs::exists(root / "Templates Grafik" / "Telemask" / "Logger_K3.qxt_ra"));
}

TEST_F(ChartStateTest, LoadingATemplateAppliesItsLookAndRefusesUnreadableFiles) {
  TwoSetsShown();
  SetColor(0, 0x0000AA);
  const std::string good = (root / "Vorlage.qxt").string();
  ASSERT_TRUE(SaveChartToFile(*form->MainChart, good));
  SetColor(0, 0x00AA00);
  const TQXChartDescription before = form->MainChart->Describe(true);

  const std::string bad = (root / "kaputt.qxt").string();
  std::ofstream(bad, std::ios::binary) << "QXCHART but nothing of a chart";
  host.fileAnswers = {bad};
  Set(0, 0).ViewChanged = 0;
  app->Tools_ChartTemplateLadenClick();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find(bad), std::string::npos);
  EXPECT_EQ(form->MainChart->Describe(true), before);
  EXPECT_EQ(Set(0, 0).ViewChanged, 0);

  host.fileAnswers = {good};
  app->Tools_ChartTemplateLadenClick();
  EXPECT_EQ(Color(0), 0x0000AAu);
  EXPECT_EQ(Set(0, 0).ViewChanged, 1);
}

TEST_F(ChartStateTest, TheChartEditorEditsCurvesAxesAndTitleAfterTheWarning) {
  TwoSetsShown();
  // No: nothing opens.
  host.answers = {mrNo};
  app->ButtonChartEditorClick();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text.rfind("ACHTUNG ... \r\n\r\nMit diesem Dialog", 0), 0u);
  EXPECT_EQ(Set(0, 0).ViewChanged, 0);

  TQXChartEditor editor(*form->MainChart, form);
  editor.show();
  Screenshot(&editor, "ChartEditor");
  ASSERT_EQ(editor.SeriesList()->count(), form->MainChart->SeriesCount());
  editor.SeriesList()->setCurrentRow(1);
  TQXSeriesSettings s = editor.SeriesEditor()->Settings();
  s.LineWidth = 3;
  s.Title = "Strom neu";
  editor.SeriesEditor()->SetSettings(s);
  editor.AxisList()->setCurrentRow(0);
  TQXAxisSettings a = editor.AxisEditor()->Settings();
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
  QTimer::singleShot(0, [this] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Titel anpassen ...");
    EXPECT_EQ(d->size(), QSize(400, 300));
    d->findChild<QLineEdit*>("TitleText")->setText("Ladung 3");
    d->findChild<QCheckBox*>("TitleVisible")->setChecked(true);
    Screenshot(d, "TitelAnpassen");
    d->accept();
  });
  app->Grafik_TitelChangeClick();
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
  const int axis = form->MainChart->Series(0).VertAxis;
  ASSERT_GE(axis, 0);
  EXPECT_EQ(form->MainChart->Axis(axis).LineColor, 0xAA5500u);
  EXPECT_EQ(Set(0, 0).ViewChanged, 1);
  form->DatensatzNeuAnzeigeIdx(1);
  form->DatensatzNeuAnzeigeIdx(0);
  EXPECT_EQ(Color(0), 0xAA5500u);

  // Hiding the measured curve ends the measuring.
  form->MessenMain->Curve = 1;
  list->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(form->MainChart->Series(1).Active);
  EXPECT_EQ(form->MessenMain->Curve, -1);

  // Hover widens only the curve under the mouse and gives every width back.
  const int w0 = form->MainChart->Series(0).LineWidth, w1 = form->MainChart->Series(1).LineWidth;
  form->Tools_ChartListHoover->setChecked(true);
  list->HoverSeries(0);
  EXPECT_EQ(form->MainChart->Series(0).LineWidth, w0 + 1);
  list->HoverSeries(1);
  EXPECT_EQ(form->MainChart->Series(0).LineWidth, w0);
  EXPECT_EQ(form->MainChart->Series(1).LineWidth, w1 + 1);
  list->EndHover();
  EXPECT_EQ(form->MainChart->Series(1).LineWidth, w1);

  // Other pages have no curve list.
  form->SwitchView(pgTabelle);
  EXPECT_EQ(list->Chart(), nullptr);
  EXPECT_FALSE(list->isEnabled());
}

TEST(ChartWheel, ZoomsAroundTheMouseByTheKeys) {
  const QRect plot(QPoint(100, 50), QPoint(900, 450));
  const QPoint mouse(500, 250);
  struct Case {
    int delta;
    Qt::KeyboardModifiers keys;
    QRect expected;
  };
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
  EXPECT_FALSE(WheelZoomRect(plot, QPoint(50, 250), 120, Qt::NoModifier));
  EXPECT_FALSE(WheelZoomRect(plot, mouse, 120, Qt::MetaModifier));
}

TEST_F(ChartStateTest, WheelAndRectangleZoomReachEveryCurveAxisAndCountAsViewChanges) {
  TwoSetsShown();
  TQXChart& chart = *form->MainChart;
  chart.resize(800, 500);
  chart.Repaint(true);
  ASSERT_GE(chart.AxisCount(), 2);
  auto ranges = [&] {
    std::vector<QCPRange> r{chart.BottomRange()};
    for (int k = 0; k < chart.AxisCount(); ++k) r.push_back(chart.AxisRange(k));
    return r;
  };
  const std::vector<QCPRange> full = ranges();
  const QPointF at = chart.axisRect()->rect().center();
  QWheelEvent wheel(at, chart.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&chart, &wheel);
  const std::vector<QCPRange> zoomed = ranges();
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
  const QPoint p1 = plot.topLeft() + QPoint(50, 40), p2 = plot.center();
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
  EXPECT_EQ(lines[5], "mousewheel rotate up                                         Zoom IN  at mousecursor");
  EXPECT_EQ(lines[6], "mousewheel rotate down                                       Zoom OUT at mousecursor");
  EXPECT_TRUE(lines[4].isEmpty());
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
  EXPECT_TRUE(form->MainChart->isWindow());
  const int tool = form->MainChart->FindTool(kToolTagFullScreen);
  ASSERT_GE(tool, 0);
  form->Grafik_FullScreenClick();
  EXPECT_FALSE(form->ChartFullScreen());
  EXPECT_EQ(form->MainChart->parentWidget(), page);
  EXPECT_FALSE(form->MainChart->isWindow());
  // The same tool is used again.
  form->Grafik_FullScreenClick();
  EXPECT_EQ(form->MainChart->FindTool(kToolTagFullScreen), tool);
  form->Grafik_FullScreenClick();
  EXPECT_EQ(form->MainChart->parentWidget(), page);
}

TEST(MeasuringCopy, CopiesFromOneMeasuredCurveOn) {
  QTableWidget grid(0, 2);
  auto row = [&](const char* a, const char* b) {
    grid.insertRow(grid.rowCount());
    grid.setItem(grid.rowCount() - 1, 0, new QTableWidgetItem(a));
    grid.setItem(grid.rowCount() - 1, 1, new QTableWidgetItem(b));
  };
  EXPECT_TRUE(MeasurementResultsText(grid).isEmpty());
  row("Zeit", "00:01:30");
  EXPECT_TRUE(MeasurementResultsText(grid).isEmpty());
  row("Spannung", "12.30 V");
  const QString one = MeasurementResultsText(grid);
  EXPECT_EQ(one, "Measurement results ...\r\n" + QString("Time").leftJustified(30) + "00:01:30\r\n" +
                     QString("Spannung").leftJustified(30) + "12.30 V\r\n");
  row("Strom", "4.00 A");
  EXPECT_EQ(MeasurementResultsText(grid).count("\r\n"), 4);
}

}  // namespace
