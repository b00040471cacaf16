// TQXChartController: the main chart of the shown data set, its templates, editors, curve list,
// compare chart, markers and analysis windows.
#include "ChartController.h"

#include "platform/Chart3D.h"
#include "Session.h"
#include "platform/ChartEditors.h"
#include "platform/ChartHelpers.h"
#include "ChartLayout.h"
#include "platform/CurveList.h"
#include "DatasetDisplay.h"
#include "DeviceIniLoader.h"
#include "DevicePortSettings.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "DriverChartPoints.h"
#include "Form_Analyse.h"
#include "Form_RuntimeCalc.h"
#include "HostServices.h"
#include "KurveSettingsForm.h"
#include "Log.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "platform/QXChart.h"
#include "platform/QXChartDisplay.h"
#include "platform/QXChartMain.h"
#include "QXMarkers.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"
#include "platform/ValueTable.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

// The window and the session are kept as references, so both have to outlive the controller.
// Nothing is read from them here. Chart, device and stream are fetched again in the methods that
// need them, because each may be null at one time and present at another.
TQXChartController::TQXChartController(TQXSession& session, IChartWindow& window, QObject* parent)
    : QObject(parent), session_(session), win_(window) {
  // roles_ is passed to the LogStream_ functions, which reach this controller through it while
  // they replay records.
  roles_.Chart = this;
}

// Defaulted here and not in the class body, because the unique_ptr members need the complete types
// of what they hold when they are destroyed.
TQXChartController::~TQXChartController() = default;

// Places the axes by the current channel's entry in DataInfo and the present reduction state.
// Callers pass the chart, but the layout is that of the device channel, so it suits a chart that
// shows this channel's curves.
void TQXChartController::PlaceAxesOfCurrentChannel(TQXChart& chart) {
  if (TQXDevice* dev = session_.Device())
    PlaceQXAxis(chart, dev->DataInfo[static_cast<size_t>(dev->CurrentChannel)], YAxisReduceDown());
}

// ---- axis reduction and refresh

bool TQXChartController::YAxisReduceDown() {
  // With a button in the window its state decides, and the setting serves when there is none.
  // SetYAxisReduceButton writes by the same choice, so a value set there is the value read here.
  if (QAction* button = win_.YAxisReduceButton()) return button->isChecked();
  return session_.Settings().Grafik_YAxisReduce;
}

void TQXChartController::SetYAxisReduceButton(bool down) {
  // setChecked does not run the click handler (that is bound to "triggered").
  if (QAction* button = win_.YAxisReduceButton()) button->setChecked(down);
  else session_.Settings().Grafik_YAxisReduce = down;
}

// Applies the reduction to one channel of the main chart. The member has the same name as the free
// function, so the leading :: is needed: without it the call would look for a member overload.
void TQXChartController::PlaceQXAxisReduceY(int channel) {
  TQXDevice* dev = session_.Device();
  TQXChart* chart = win_.MainChart();
  // The channel indexes DataInfo directly, so a value outside 0 to kChannelCount - 1 has to end
  // here.
  if (!chart || !dev || channel < 0 || channel >= kChannelCount) return;
  ::PlaceQXAxisReduceY(*chart, dev->DataInfo[static_cast<size_t>(channel)], YAxisReduceDown());
}

// A checkable action changes its state before it emits "triggered", so YAxisReduceDown already
// gives the new state when this runs as the click handler.
void TQXChartController::Grafik_YAxisReduceClick() {
  if (TQXDevice* dev = session_.Device()) PlaceQXAxisReduceY(dev->CurrentChannel);
}

// Gives the template path for a zero-based channel, or an empty string without window or device.
// File names count channels from one: channel 0 asks for number 1. The reduction state goes into
// the name as well, so switching it leads to a different template.
std::string TQXChartController::ChartTemplateFile(int channel) {
  TQXDevice* dev = session_.Device();
  if (!win_.Window() || !dev) return {};
  return ChartTemplateFileName(win_.TemplatesDir(), dev->DeviceName, channel + 1, YAxisReduceDown());
}

int TQXChartController::ChartRefreshReduction() {
  QComboBox* combo = win_.RefreshReductionCombo();
  // A combo box without a selection has index -1, which becomes 0. Without a combo box the value
  // is 7.
  return combo ? std::max(0, combo->currentIndex()) : 7;
}

// ---- the shown data set

void TQXChartController::GrafikNeuanzeige() {
  // Full redraw of the current channel. The order matters: the layout is settled first, then the
  // index of the data set, then the series, and the replay runs between the two marker steps. The
  // toolboxes read last, when the data set has been displayed.
  SiMethode->LogDebug("QXMain - procedure TForm1.GrafikNeuanzeige");
  TQXDevice* dev = session_.Device();
  TQXChart* chart = win_.MainChart();
  if (!chart || !dev) return;
  TQXLogMemoryStream* s = session_.Stream(dev->CurrentChannel);
  if (!s) return;
  // The device's version and its valid flag are held here and put back after the redraw, so that
  // reloading the device description or replaying an old recording does not change what is known
  // of the device.
  const int32_t swVersion = dev->SWVersion;
  const bool swValid = dev->SWVersionValid;
  // Telemask and CSV devices take their channel layout from the recording.
  if (dev->IsTelemask || dev->IsCsvImport) {
    // Has to come before the series are counted below, because DatenelementeAnzahl depends on the
    // channel layout that is loaded here.
    LoadGeraeteMemIni();
    win_.SwitchDisplaysToChannel(dev->CurrentChannel);
  }
  // An index outside the list falls back to the last data set: with 5 sets, both -1 and 7 become
  // 4. With no sets the result is -1, and Grafik_ChartUpdate then just replots the chart.
  int d = s->ShownDataSet;
  if (d < 0 || d >= s->DataSetCount()) d = s->DataSetCount() - 1;
  s->ShownDataSet = d;
  // An unchanged layout is redrawn into the chart as built; a missing one is built first.
  if (chart->SeriesCount() != std::max(0, dev->DatenelementeAnzahl(dev->CurrentChannel) - 1)) CreateNewChartSeries();
  // Markers are taken out before the replay and looked up again after it, since restoring or
  // clearing the chart replaces the contents they belong to.
  MarkersBeforeRedraw();
  Grafik_ChartUpdate();
  MarkersAfterRedraw();
  ToolboxenLeseVomDatensatz();
  dev->SWVersion = swVersion;
  dev->SWVersionValid = swValid;
  // Both flags are cleared at the end, once the chart and the toolboxes agree with the stream
  // again.
  s->Info.ListChanged = false;
  s->Info.LiveData = false;
}

// Appends records to a display that already exists. It leaves ShownRecords and ShownGraphicRecords
// as they are, whereas a full redraw sets them to 0 and so starts at the first record.
void TQXChartController::ShowNewRecords(int channel) {
  TQXLogMemoryStream* s = session_.Stream(channel);
  TQXChart* chart = win_.MainChart();
  if (!chart || !s || s->ShownDataSet < 0) return;
  // Without a display object or without series there is nothing to append to. The full redraw
  // creates both and also shows the new records, so the method ends after it.
  if (!chartDisplay_ || chart->SeriesCount() == 0) {
    GrafikNeuanzeige();
    return;
  }
  // Not used by name again: the object matters through its lifetime, which spans the display call
  // below. Grafik_ChartUpdate does the same around its replay.
  const TQXDriverChartPoints driverPoints(chartDisplay_.get());
  // The last argument means relative time, hence the negated setting for absolute time output.
  LogStream_DatensatzAnzeigen(session_, *s, s->ShownDataSet, chartDisplay_.get(), win_.Table(), roles_,
                              !session_.Settings().CheckBox_ZeitAusgabeAbsolut);
}

void TQXChartController::TabelleUpdate() { GrafikNeuanzeige(); }

void TQXChartController::DatensatzUpdate(TQXLogMemoryStream& stream) { LogStream_DatensatzUpdate(session_, stream, roles_); }

// Builds the series for the current channel; the integer parameter is unnamed and has no effect.
// Markers and curve list are told afterwards, because both refer to series and tools of the chart
// that has just been rebuilt.
void TQXChartController::CreateNewChartSeries(int) {
  TQXDevice* dev = session_.Device();
  TQXChart* chart = win_.MainChart();
  if (!chart || !dev) return;
  const int ch = dev->CurrentChannel;
  ::CreateNewChartSeries(*chart, ch, dev->DataInfo[static_cast<size_t>(ch)], dev->DatenelementeAnzahl(ch),
                         YAxisReduceDown(), ChartTemplateFile(ch));
  MarkersChartRebuilt();
  if (TQXCurveList* list = win_.CurveList()) list->Refresh();
}

// Empties the chart for a channel. With rebuild the series are created anew from layout and
// template, and the resulting look is remembered; without it the series stay and lose their
// contents. In both cases the record counters of the data set in display go back to 0.
void TQXChartController::GrafikClear(int channel, bool rebuild) {
  TQXDevice* dev = session_.Device();
  TQXChart* chart = win_.MainChart();
  if (!chart || !dev || channel < 0 || channel >= kChannelCount) return;
  SiMethode->LogDebug("GrafikClear, Kanal: " + std::to_string(channel + 1) + ", Neuaufbau: " +
                      (rebuild ? "True" : "False"));
  // The look of the data set drawn last (stored with it when it was left) does not pass on to
  // another data set; a redraw of the same set keeps what the user set meanwhile.
  const TQXLogMemoryStream* shown = session_.Stream(channel);
  // Example: set 2 was drawn last and ShownDataSet is still 2, so a plain clear keeps the look. If
  // it is now 3, or the stream is another one, the look is reset. The test has to precede the two
  // lines below, which erase the remembered pair.
  const bool resetLook = rebuild || shown != lookStream_ || !shown || shown->ShownDataSet != lookSet_;
  lookStream_ = nullptr;
  lookSet_ = -1;
  if (rebuild) {
    {
      // Without the blocker a ZoomChanged signal would reach the handler connected in
      // BuildChartMenus, which marks the view as changed or measures the axes again in the middle
      // of the rebuild.
      const QSignalBlocker quiet(chart);
      chart->UndoZoom();
    }
    // The default look comes before the series and their template, so that settings from the
    // template can override it.
    SetDefaultChartLook();
    ::CreateNewChartSeries(*chart, channel, dev->DataInfo[static_cast<size_t>(channel)],
                           dev->DatenelementeAnzahl(channel), YAxisReduceDown(), ChartTemplateFile(channel));
    win_.SetTableToChannel(channel);
    win_.ShowDatasetComment({});
    // Snapshot of the look straight after the rebuild, template included. Later clears return to
    // it when another data set is shown. Its title is emptied so that a reset does not bring back
    // a heading belonging to the template.
    freshLook_ = std::make_unique<TQXChartLook>(chart->Look());
    freshLook_->Title.clear();
    chart->Repaint();
    MarkersChartRebuilt();
    if (TQXCurveList* list = win_.CurveList()) list->Refresh();
  } else {
    // Until a rebuild has stored a look, the plain default look takes its place.
    if (resetLook && freshLook_) chart->SetLook(*freshLook_);
    else if (resetLook) SetDefaultChartLook();
    ::ClearChartSeries(*chart, channel);
  }
  // The next display of the data set in display starts with its first record.
  if (TQXLogMemoryStream* s = session_.Stream(channel);
      s && s->ShownDataSet >= 0 && s->ShownDataSet < s->DataSetCount()) {
    // The counters tell the display how far it has come. Left at their old values, the next
    // display would go on after the last record although the curves are now empty.
    TQXDataSet& ds = *s->DataSet[static_cast<size_t>(s->ShownDataSet)];
    ds.ShownRecords = 0;
    ds.ShownGraphicRecords = 0;
  }
  chart->SetTitle("", false);
  win_.ChartCleared(rebuild);
  // The 3D track of a GPS driver starts again with the chart.
  if (const TQXTrackValues track = dev->Constants.TrackPoint;
      win_.MainChart3D() && track.Drawn() && track.ClearedWithChart)
    win_.MainChart3D()->Clear();
}

void TQXChartController::Add3DPoint(double x, double y, double z, int colour) {
  if (TQXChart3D* chart3D = win_.MainChart3D()) chart3D->AddPoint(x, y, z, colour);
}

void TQXChartController::SetDefaultChartLook() {
  // Without title, back wall E6FFFFh (a Windows colour value).
  if (TQXChart* chart = win_.MainChart()) ::SetDefaultChartLook(*chart, nullptr, ColorRefToRgb(0xE6FFFF));
}

// Draws the data set in display in one of two ways: from the chart stored with it, when its curves
// were changed by hand, or by replaying its records. Table and comment are filled from the records
// in both cases.
void TQXChartController::Grafik_ChartUpdate() {
  SiMethode->LogDebug("TForm1.Grafik_ChartUpdate");
  TQXDevice* dev = session_.Device();
  TQXChart* main = win_.MainChart();
  if (!main || !dev) return;
  TQXChart& chart = *main;
  TQXLogMemoryStream* s = session_.Stream(dev->CurrentChannel);
  const int a = s ? s->ShownDataSet : -1;
  // Without a valid data set the chart is just replotted, and its present contents stay.
  if (!s || a < 0 || a >= s->DataSetCount()) {
    chart.replot();
    return;
  }
  TQXDataSet& ds = *s->DataSet[static_cast<size_t>(a)];
  // DataChanged promises a stored chart with edited curve data. With an empty container that
  // promise cannot hold, so the flag is dropped and the records are replayed. A container stored
  // without data has DataChanged at 0 and likewise leads to a replay.
  if (!ds.Chart.HasChart()) {
    ds.DataChanged = 0;
    ds.ContainerApplies = 0;
    SiMethode->LogDebug("Kein ChartContainer-Inhalt!");
  } else {
    ds.ContainerApplies = ds.DataChanged;
  }
  const bool keep = win_.KeepTemplateButton() && win_.KeepTemplateButton()->isChecked();
  const bool relative = !session_.Settings().CheckBox_ZeitAusgabeAbsolut;
  if (!chartDisplay_) {
    // Created at the first display and reused from then on, also by ShowNewRecords. It is bound to
    // the main chart present at this moment. The callbacks capture this, so they must not run once
    // the controller is gone.
    chartDisplay_ = std::make_unique<TQXDisplayChart>(chart);
    chartDisplay_->OnXAxisFlow = [this](double& seconds) { return win_.XAxisFlow(seconds); };
    chartDisplay_->OnCheckAxisWidth = [this] { CheckAxisWidth(); };
    chartDisplay_->OnUpdateCurveList = [this] {
      if (TQXCurveList* list = win_.CurveList()) list->Refresh();
    };
  }
  TQXValueTable* table = win_.Table();
  // Set at each run and not just at creation, so that the display follows the present table, or
  // has none.
  chartDisplay_->SetTableColumns(table ? &table->Model() : nullptr);
  // The curve settings shown now, when they are to be kept over the stored or rebuilt ones.
  std::unique_ptr<TQXChart> kept;
  auto keepSettings = [&] {
    if (!keep) return;
    // A chart object that is not shown serves as the store: it takes the description of the
    // visible chart and is later applied to it like a template.
    kept = std::make_unique<TQXChart>();
    kept->ApplyDescription(chart.Describe(false));
  };
  auto applyKept = [&] {
    if (!kept) return;
    // When the kept settings were applied, the stream is marked as modified in its view. The axes
    // are placed afterwards, because the kept settings may carry other positions.
    if (ApplyChartTemplate(*kept, chart)) s->Info.SetViewModified(true);
    PlaceQXAxis(chart, dev->DataInfo[static_cast<size_t>(dev->CurrentChannel)], YAxisReduceDown());
  };
  // Zero makes the display below start with the first record.
  ds.ShownRecords = 0;
  ds.ShownGraphicRecords = 0;
  // The whole data set is replayed: its 3D track too.
  if (TQXChart3D* chart3D = win_.MainChart3D()) chart3D->Clear();
  ResetLastChartRefresh();
  if (table) table->Model().Clear();
  if (ds.ContainerApplies) {
    // The settings must be saved before ContainerToChart, which overwrites them, and applied after
    // it.
    keepSettings();
    ContainerToChart(ds.Chart, chart);
    applyKept();
    // The stored chart brings the axis positions from the time it was saved. They are placed again
    // for the reduction state that holds now.
    PlaceQXAxis(chart, dev->DataInfo[static_cast<size_t>(dev->CurrentChannel)], YAxisReduceDown());
    SiMethode->LogDebug("Chart aus Container geladen (" + std::to_string(ds.Chart.ChartStream.size()) +
                        " Byte im Stream)");
    // The restored chart holds the curves: only table and comment are filled.
    LogStream_DatensatzAnzeigen(session_, *s, a, nullptr, table, roles_, relative);
  } else {
    // GrafikClear compares with the data set drawn last, so it has to run before lookStream_ and
    // lookSet_ take the new values further down.
    GrafikClear(dev->CurrentChannel, false);
    keepSettings();
    const TQXDriverChartPoints driverPoints(chartDisplay_.get());
    LogStream_DatensatzAnzeigen(session_, *s, a, chartDisplay_.get(), table, roles_, relative);
    // Applied after the replay, so that settings made while displaying the records do not replace
    // the kept ones.
    applyKept();
  }
  // Remembers whose look the chart now has; GrafikClear uses the pair to decide between keeping
  // and resetting it.
  lookStream_ = s;
  lookSet_ = a;
  SetXAxisTimePattern();
  chart.Repaint();  // queued: one drawing with the repaints the display asked for
  if (TQXCurveList* list = win_.CurveList()) list->Refresh();
}

// Chooses the axis format and its reference time in steps: the default format without a device,
// the device's format with one, and the data set's own format and TimeBase when one is in display.
void TQXChartController::SetXAxisTimePattern() {
  TQXChart* chart = win_.MainChart();
  if (!chart) return;
  TQXDevice* dev = session_.Device();
  std::string pattern = dev ? dev->DateTimeFormat : std::string(kDefaultDateTimeFormat);
  TDateTime base = 0;
  // An index of 0 or more implies a device, a stream and a valid position in its list, since
  // Get_DataSetIndex_InDisplay gives -1 otherwise. That is why the pointers are used unchecked
  // here and in the other methods that test this index.
  if (const int a = Get_DataSetIndex_InDisplay(); a >= 0) {
    const TQXDataSet& ds = *session_.Stream(dev->CurrentChannel)->DataSet[static_cast<size_t>(a)];
    pattern = ds.DateTimeFormat;
    base = ds.TimeBase;
  }
  // Without a reference time of its own the axis counts from now.
  if (base == 0) base = Host().Now();
  chart->SetTimePattern(pattern, base);
}

// Reloads the description from the device's own ini data. The port settings read along with it go
// into a local object and are dropped, so the port in use is not touched.
void TQXChartController::LoadGeraeteMemIni() {
  TQXDevice* dev = session_.Device();
  if (!dev) return;
  TDevicePortSettings port;
  ::LoadGeraeteMemIni(*dev, dev->DeviceIni, port);
}

// One toolbox per class name: registering again replaces the entry, and null removes it. The
// controller holds plain pointers and does not own them, so a toolbox has to be removed here
// before it is destroyed.
void TQXChartController::RegisterDataSetToolbox(const std::string& className, IDataSetToolbox* toolbox) {
  if (toolbox) dataSetToolboxes_[className] = toolbox;
  else dataSetToolboxes_.erase(className);
}

void TQXChartController::ToolboxenLeseVomDatensatz() {
  // Only the toolboxes whose descriptors give a redraw order read back, in that order. The others
  // keep what they show: the Feigao's interval box holds the interval for the next recording and
  // reads a data set's only when its window becomes active.
  std::vector<std::pair<int, IDataSetToolbox*>> ordered;
  for (const auto& [cls, toolbox] : dataSetToolboxes_) {
    const TQXToolboxDescriptor* t = ToolboxDescriptorOfClass(cls);
    if (t && t->RedrawOrder > 0) ordered.emplace_back(t->RedrawOrder, toolbox);
  }
  // A stable sort leaves toolboxes with the same redraw order in the sequence in which the map
  // gave them.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, toolbox] : ordered) toolbox->LeseVomDatensatz();
}

// Gives a usable index or -1, and changes nothing. GrafikNeuanzeige, in contrast, corrects an
// index that lies outside the list and stores it.
int TQXChartController::Get_DataSetIndex_InDisplay(int channel) {
  if (channel < 0 || channel >= kChannelCount) {
    SiMethode->LogDebug("Get_DataSetIndex_InDisplay, Kanal ungültig --> -1");
    return -1;
  }
  const TQXLogMemoryStream* s = session_.Stream(channel);
  if (!s || s->ShownDataSet < 0 || s->ShownDataSet >= s->DataSetCount()) return -1;
  return s->ShownDataSet;
}

int TQXChartController::Get_DataSetIndex_InDisplay() {
  TQXDevice* dev = session_.Device();
  if (!dev) {
    SiMethode->LogDebug("Get_DataSetIndex_InDisplay, kein Device aktiv --> -1");
    return -1;
  }
  return Get_DataSetIndex_InDisplay(dev->CurrentChannel);
}

// Marks the view of the data set in display and repaints. The chart part also runs without a data
// set. Switching the mark off clears it in the data set but leaves the one in the stream's Info,
// since other sets may still be changed.
void TQXChartController::TeeView_SetModified(bool on) {
  SiMethode->LogDebug(std::string("TeeView_SetModified ") + (on ? "True" : "False"));
  const int a = Get_DataSetIndex_InDisplay();
  if (a >= 0) {
    TQXLogMemoryStream& s = *session_.Stream(session_.Device()->CurrentChannel);
    s.DataSet[static_cast<size_t>(a)]->ViewChanged = on ? 1 : 0;
    if (on) s.Info.SetViewModified(true);
  }
  TQXChart* chart = win_.MainChart();
  if (!chart) return;
  SiMethode->LogDebug("Chart Repaint -> DS Change !");
  // Ends a pause begun with SetChartAutoRepaint(false), so a change reported here becomes visible
  // even then.
  chart->SetAutoRepaint(true);
  CheckAxisWidth();
  chart->Repaint();
}

// Marks the curve data as edited, which makes later displays use the stored chart instead of the
// records. Switching it off resets that flag and leaves ViewChanged alone.
void TQXChartController::TeeData_SetModified(bool on) {
  SiMethode->LogDebug(std::string("TeeData_SetModified ") + (on ? "True" : "False"));
  const int a = Get_DataSetIndex_InDisplay();
  if (a < 0) return;
  TQXLogMemoryStream& s = *session_.Stream(session_.Device()->CurrentChannel);
  TQXDataSet& ds = *s.DataSet[static_cast<size_t>(a)];
  ds.DataChanged = on ? 1 : 0;
  if (!on) return;
  // SaveShownChartToDataSet stores the chart just when ViewChanged is set. Without this line
  // edited curve data would not reach the container.
  ds.ViewChanged = 1;
  s.Info.SetViewModified(true);
}

// Puts the visible chart into the data set that ShownDataSet names. It must therefore run before
// that index moves on, or the chart would be stored with the wrong set.
void TQXChartController::SaveShownChartToDataSet() {
  const int a = Get_DataSetIndex_InDisplay();
  if (a < 0) {
    SiMethode->LogDebug("DS-Index: -1 --> keine Aktion");
    return;
  }
  TQXDevice* dev = session_.Device();
  TQXLogMemoryStream& s = *session_.Stream(dev->CurrentChannel);
  SiMethode->LogDebug("Sichern: Kanal/DS-Index " + std::to_string(dev->CurrentChannel + 1) + "/" + std::to_string(a));
  TQXDataSet& ds = *s.DataSet[static_cast<size_t>(a)];
  // Only what the user typed is stored: the set's comment stays as the recording holds it otherwise.
  if (win_.DatasetCommentEdited()) ds.Comment = win_.DatasetComment();
  // Comment and reduction state are stored before the test for a changed view, so they are kept
  // even when the chart itself needs no saving.
  ds.YAxisReduce = YAxisReduceDown() ? 1 : 0;
  TQXChart* main = win_.MainChart();
  if (!ds.ViewChanged || !main) return;
  TQXChart& chart = *main;
  // Curve points go into the container just when they were edited. Otherwise the settings suffice,
  // because the records can produce the points again.
  const bool withData = ds.DataChanged != 0;
  {
    // The zoom is undone without counting as a view change of its own.
    const QSignalBlocker quiet(&chart);
    chart.UndoZoom();
  }
  // The markers follow the undone zoom before they are stored.
  SetAnnoPos();
  ChartToContainer(ds.Chart, chart, withData, false);
  SiMethode->LogDebug("DS-Chart in Container gesichert (" + std::to_string(ds.Chart.ChartStream.size()) +
                      " Byte im Stream)");
  // The chart and its stored copy now agree. DataChanged stays set, as the next display needs it
  // to choose the container.
  ds.ViewChanged = 0;
}

void TQXChartController::ReleaseChartTemplateKeep() {
  if (QAction* keep = win_.KeepTemplateButton()) keep->setChecked(false);
}

// The button is released with its signals blocked, and the window is told directly. This switches
// the flow off once, and also works in a window without the button.
void TQXChartController::ReleaseXAxisFlow() {
  if (QAction* flow = win_.XAxisFlowButton()) {
    const QSignalBlocker b(flow);
    flow->setChecked(false);
  }
  win_.SetXAxisFlow(false);
}

void TQXChartController::CheckAxisWidth() {
  TQXDevice* dev = session_.Device();
  TQXChart* chart = win_.MainChart();
  if (!chart || !dev) return;
  ::CheckAxisWidth(*chart, dev->DataInfo[static_cast<size_t>(dev->CurrentChannel)], YAxisReduceDown());
}

void TQXChartController::RepaintChart() {
  if (TQXChart* chart = win_.MainChart()) chart->Repaint();
}

void TQXChartController::SetChartAutoRepaint(bool on) {
  if (TQXChart* chart = win_.MainChart()) chart->SetAutoRepaint(on);
}

TQXChart* TQXChartController::ShownChart() { return win_.PageChart(); }

// ---- chart templates

namespace {
// Templates for reduced and full axes have extensions of their own, so the file dialogs offer
// those that match the present state.
std::string TemplateExtension(bool reduced) { return reduced ? "qxt_ra" : "qxt"; }

// True when the file's folder exists afterwards. create_directories also returns false for a
// folder that was already there, so the answer comes from is_directory. A bare file name has no
// parent path and needs no folder. The error code overloads report failures without throwing.
bool MakeFolderOf(const std::string& file) {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(file).parent_path();
  if (dir.empty()) return true;
  std::filesystem::create_directories(dir, ec);
  return std::filesystem::is_directory(dir, ec);
}
}  // namespace

void TQXChartController::SaveGrafikTemplate() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.SaveGrafikTemplate");
  TQXChart* chart = win_.MainChart();
  if (!chart) return;
  // GrafikKanal counts from one and ChartTemplateFile from zero: channel 3 is passed as 2, and the
  // name gets its 3 back there.
  const std::string file = ChartTemplateFile(session_.State().GrafikKanal - 1);
  SiMethode->LogMessage("Grafiktemplate wird gespeichert : " + file);
  if (file.empty()) return;
  // A template never carries a flowing window.
  win_.SetXAxisFlow(false);
  std::error_code ec;
  std::filesystem::create_directories(win_.TemplatesDir(), ec);
  // The question appears just for an existing file; an answer other than OK leaves that file as it
  // is.
  if (std::filesystem::exists(file, ec) &&
      ShowMessageBox(TMsgKind::Warning,
                     S(tr("Das Grafiktemplate ist schon vorhanden.") + "\r\n\r\n" + Q(file) + "\r\n\r\n" +
                       tr("Möchten Sie die Datei überschreiben? ")),
                     "Quorvix", mbOK | mbCancel) != mrOk)
    return;
  if (!MakeFolderOf(file) || !SaveChartToFile(*chart, file)) {
    SiMethode->LogError("Grafiktemplate nicht geschrieben : " + file);
    ShowMessageBox(TMsgKind::Error, S(tr("Datei kann nicht geschrieben werden:\n%1").arg(Q(file))), "Quorvix", mbOK);
  }
}

void TQXChartController::Tools_ChartTemplateSpeichernUnterClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Tools_ChartTemplateSpeichernUnterClick");
  TQXChart* chart = win_.MainChart();
  if (!chart) return;
  const std::string ext = TemplateExtension(YAxisReduceDown());
  std::error_code ec;
  std::filesystem::create_directories(win_.TemplatesDir(), ec);
  const QString upper = QString::fromStdString(ext).toUpper();
  const std::string filter = S(tr("Quorvix Grafiktemplate") + " *." + Q(ext) + "|*." + Q(ext) + "; *." + upper);
  std::string file = Host().ChooseSaveFile(S(tr("Grafikvorlage Speichern unter...")), win_.TemplatesDir(), filter, "");
  if (file.empty()) return;
  const size_t slash = file.find_last_of("/\\");
  // The search for a dot starts behind the last slash, so a dot in a folder name does not count.
  // For "C:/a.b/curve" the slash is at 6, the search starts at 7 and finds none, and the extension
  // is added. A name that contains a dot stays as typed.
  if (file.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) file += "." + ext;
  if (!MakeFolderOf(file) || !SaveChartToFile(*chart, file))
    ShowMessageBox(TMsgKind::Error, S(tr("Datei kann nicht geschrieben werden:\n%1").arg(Q(file))), "Quorvix", mbOK);
}

// Reads the file into a chart of its own first, so an unreadable template leaves the visible chart
// unchanged. True means that the template was applied; then the view is marked as changed and the
// axes are placed for the current channel and reduction state.
bool TQXChartController::LoadChartTemplate(const std::string& file) {
  TQXChart* chart = win_.MainChart();
  if (!chart) return false;
  TQXChart templ;
  if (!LoadChartFromFile(templ, file)) {
    SiMethode->LogError("Grafikvorlage nicht lesbar : " + file);
    ShowMessageBox(TMsgKind::Error, S(tr("Die Grafikvorlage kann nicht gelesen werden:\n%1").arg(Q(file))), "Quorvix",
                   mbOK);
    return false;
  }
  if (!ApplyChartTemplate(templ, *chart)) return false;
  TeeView_SetModified(true);
  PlaceAxesOfCurrentChannel(*chart);
  return true;
}

void TQXChartController::Tools_ChartTemplateLadenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Tools_ChartTemplateLadenClick");
  if (!win_.Window()) return;
  const std::string ext = TemplateExtension(YAxisReduceDown());
  const std::string file =
      Host().ChooseOpenFile(S(tr("Grafikvorlage laden...")), win_.TemplatesDir(), S(tr("Grafikvorlage") + "|*." + Q(ext)));
  if (file.empty()) return;
  LoadChartTemplate(file);
}

// ---- chart editors

void TQXChartController::ButtonChartEditorClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.ButtonChartEditorClick");
  TQXChart* chart = ShownChart();
  if (!chart) return;
  const QString text = tr("ACHTUNG ... ") + "\r\n\r\n" +
                       tr("Mit diesem Dialog können sie die Grafikengine so konfigurieren,") + "\r\n" +
                       tr("das Quorvix nicht mehr ordnungsgemäss funktioniert. ") + "\r\n" +
                       tr("Gehen sie mit Bedacht vor oder Fragen sie im Forum nach !!") + "\r\n\r\n" +
                       tr("Dialog starten ?");
  if (ShowMessageBox(TMsgKind::Warning, S(text), "Quorvix", mbYes | mbNo) != mrYes) return;
  TQXChartEditor editor(*chart, win_.Window());
  if (editor.exec() == QDialog::Accepted) TeeView_SetModified(true);
}

void TQXChartController::Grafik_TitelChangeClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_TitelChangeClick");
  if (!win_.Window()) return;
  QDialog dialog(win_.Window(), Qt::Tool);
  dialog.setObjectName("TitelAnpassen");
  dialog.setWindowTitle(tr("Titel anpassen ..."));
  dialog.resize(400, 300);
  // The chart of the open page, which need not be the main chart. Without one the dialog opens
  // with its buttons and no editor. The editor belongs to the dialog and goes with it at the end
  // of the method.
  TQXChart* chart = ShownChart();
  TQXTitleEditor* editor = chart ? new TQXTitleEditor(*chart, &dialog) : nullptr;
  auto* layout = new QVBoxLayout(&dialog);
  if (editor) layout->addWidget(editor);
  layout->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() == QDialog::Accepted && editor) editor->Apply();
  TeeView_SetModified(true);
}

void TQXChartController::dxBarButtonDatensatzNeuBerechnenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.dxBarButtonDatensatzNeuBerechnenClick");
  TQXDevice* dev = session_.Device();
  TQXChart* chart = win_.MainChart();
  if (!chart || !dev) return;
  bool markers = false;
  // Looks for marker tools, so that the question about their positions comes up just when there
  // are some. Cancelling leaves before anything has been cleared.
  for (int i = 0; i < chart->ToolCount(); ++i) markers |= IsMarkerTag(chart->Tool(i).Tag);
  if (markers && ShowMessageBox(TMsgKind::Warning, S(tr("Vorhandene Marker müssen evtl. neu positioniert werden!")),
                                "Quorvix", mbOK | mbCancel) != mrOk)
    return;
  // The order makes the redraw start from the records. The edited curves are cleared, the view is
  // marked so that saving takes place, and DataChanged goes to 0 so that the container is stored
  // without data. GrafikNeuanzeige then finds DataChanged at 0 and replays.
  GrafikClear(dev->CurrentChannel, false);
  TeeView_SetModified(true);
  TeeData_SetModified(false);
  SaveShownChartToDataSet();
  GrafikNeuanzeige();
  SetAnnoPos();
}

// Meant to run once, when chart and curve list exist: a second call would add the entries again
// and connect the handlers twice. Menu and toolbar may be null; the toolbar button is created just
// together with the menu, because it triggers a menu entry.
void TQXChartController::BuildChartMenus(QMenu* grafik, QToolBar* bar) {
  // Creates an action, names it, connects it and puts it into the menu. The texts come in through
  // QT_TRANSLATE_NOOP, which marks the literal for the translation files and returns it
  // untranslated; TrText gets it with its context.
  auto add = [this](QWidget* menu, const char* text, const char* name, std::function<void()> run) {
    auto* a = TrText(new QAction(menu), "TQXApp", text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, std::move(run));
    menu->addAction(a);
    return a;
  };
  if (grafik) {
    grafik->addSeparator();
    QAction* vorlage = add(grafik, QT_TRANSLATE_NOOP("TQXApp", "Grafikvorlage speichern"), "SaveGrafikTemplate",
                           [this] { SaveGrafikTemplate(); });
    add(grafik, QT_TRANSLATE_NOOP("TQXApp", "Grafikvorlage Speichern unter..."), "Tools_ChartTemplateSpeichernUnter",
        [this] { Tools_ChartTemplateSpeichernUnterClick(); });
    add(grafik, QT_TRANSLATE_NOOP("TQXApp", "Grafikvorlage laden..."), "Tools_ChartTemplateLaden",
        [this] { Tools_ChartTemplateLadenClick(); });
    grafik->addSeparator();
    add(grafik, QT_TRANSLATE_NOOP("TQXApp", "Grafikeditor (einfach)"), "Tools_ChartEditorEinfach", [this] {
      TQXCurveList* list = win_.CurveList();
      if (list && list->SelectedSeries() >= 0) ChartListBoxDblClickSeries(list->SelectedSeries());
    });
    add(grafik, QT_TRANSLATE_NOOP("TQXApp", "Grafikeditor (erweitert)"), "ButtonChartEditor",
        [this] { ButtonChartEditorClick(); });
    add(grafik, QT_TRANSLATE_NOOP("TQXApp", "Überschrift anpassen..."), "Grafik_TitelChange",
        [this] { Grafik_TitelChangeClick(); });
    add(grafik, QT_TRANSLATE_NOOP("TQXApp", "Datensatz neu berechnen"), "dxBarButtonDatensatzNeuBerechnen",
        [this] { dxBarButtonDatensatzNeuBerechnenClick(); });
    if (bar) {
      auto* button = TrText(new QAction(bar), "TQXApp", QT_TRANSLATE_NOOP("TQXApp", "Vorlage"));
      button->setObjectName("ToolbarVorlage");
      // Triggers the menu action instead of calling the save method, so both ways run the same
      // handler.
      connect(button, &QAction::triggered, vorlage, &QAction::trigger);
      bar->addAction(button);
    }
  }
  // Every zoom of the main chart is a view change; undone, the axes take the widths of their
  // whole ranges again.
  if (TQXChart* chart = win_.MainChart())
    connect(chart, &TQXChart::ZoomChanged, this, [this](bool on) {
      if (on) TeeView_SetModified(true);
      else CheckAxisWidth();
    });
  if (TQXCurveList* list = win_.CurveList()) {
    connect(list, &TQXCurveList::SeriesClicked, this, [this] {
      SiUseractions->LogMessage("ChartListBoxClick");
      TeeView_SetModified(true);
    });
    connect(list, &TQXCurveList::ColorChanged, this, [this](int i) { ChartListBoxChangeColor(i); });
    connect(list, &TQXCurveList::OrderChanged, this, [this] {
      SiUseractions->LogMessage("ChartListBoxChangeOrder");
      TeeView_SetModified(true);
    });
    connect(list, &TQXCurveList::ActiveChanged, this, [this](int i, bool on) { ChartListBoxChangeActive(i, on); });
    connect(list, &TQXCurveList::SeriesDoubleClicked, this, [this](int i) { ChartListBoxDblClickSeries(i); });
    // The list is bound at once to the chart of the page now open; later page changes call
    // BindChartListBox with their own index.
    BindChartListBox(win_.PageIndex());
  }
}

// ---- curve list

void TQXChartController::BindChartListBox(int page) {
  if (TQXCurveList* list = win_.CurveList()) list->Bind(win_.ChartOfPage(page));
}

void TQXChartController::ChartListBoxChangeColor(int series) {
  SiUseractions->LogMessage("ChartListBoxChangeColor");
  // Works on the chart bound to the list, which can be the compare chart.
  TQXChart* chart = win_.CurveList() ? win_.CurveList()->Chart() : nullptr;
  if (!chart || series < 0 || series >= chart->SeriesCount()) return;
  const TQXSeriesSettings& s = chart->Series(series);
  // A curve may have an axis index outside the chart's list; its axis line then keeps its colour.
  // Otherwise the axis settings are copied, changed and set back as a whole.
  if (s.VertAxis >= 0 && s.VertAxis < chart->AxisCount()) {
    TQXAxisSettings a = chart->Axis(s.VertAxis);
    a.LineColor = s.Color;
    chart->SetAxis(s.VertAxis, a);
  }
  // Axis colours either follow the curves, and are then derived again from them, or the axis
  // titles are set to black.
  if (IsAxisColorFromSeries(*chart)) SetAxisColorsFromSeries(*chart);
  else SetAxisTitleColor(*chart, 0x000000);
  TeeView_SetModified(true);
}

void TQXChartController::ChartListBoxChangeActive(int series, bool on) {
  TQXChart* chart = win_.CurveList() ? win_.CurveList()->Chart() : nullptr;
  if (!chart) return;
  // The placement uses the device channel's layout, which does not describe the curves collected
  // in the compare chart.
  if (chart == win_.MainChart()) PlaceAxesOfCurrentChannel(*chart);
  // A hidden measured curve ends the measuring.
  if (!on) win_.CurveHidden(*chart, series);
  TeeView_SetModified(true);
}

void TQXChartController::ChartListBoxDblClickSeries(int series) {
  SiUseractions->LogMessage("ChartListBoxDblClickSeries");
  TQXCurveList* list = win_.CurveList();
  TQXChart* chart = list ? list->Chart() : nullptr;
  if (!chart || series < 0 || series >= chart->SeriesCount()) return;
  // The settings window takes its curve from the list's selection, so the selection has to be set
  // before ShowKurveSettings tests it.
  list->SelectSeries(series);
  ShowKurveSettings(0);
}

// ---- compare chart

int TQXChartController::Kurve_InKurvenvergleich(int series) {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Kurve_InKurvenvergleichClick");
  TQXChart* main = win_.MainChart();
  TQXChart* compare = win_.CompareChart();
  if (!main || !compare) return -1;
  std::string dataSet;
  if (TQXDevice* dev = session_.Device()) {
    const int a = Get_DataSetIndex_InDisplay(dev->CurrentChannel);
    if (a >= 0) dataSet = session_.Stream(dev->CurrentChannel)->DataSet[static_cast<size_t>(a)]->Name;
  }
  const int i = CopyCurve(*main, series, *compare);
  if (i < 0) return -1;
  if (!dataSet.empty()) {
    TQXSeriesSettings s = compare->Series(i);
    // The data set's name tells curves of the same kind apart: "Strom" from a set named "Fahrt 2"
    // becomes "Strom - Fahrt 2". Without a data set name the copied title stays.
    s.Title = main->Series(series).Title + " - " + dataSet;
    compare->SetSeries(i, s);
  }
  compare->Repaint();
  if (TQXCurveList* list = win_.CurveList(); list && list->Chart() == compare) list->Refresh();
  return i;
}

void TQXChartController::Kurve_InKurvenvergleichLoeschen(int series) {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Kurve_InKurvenvergleichLoeschenClick");
  TQXChart* compare = win_.CompareChart();
  if (!compare || series < 0 || series >= compare->SeriesCount()) return;
  compare->RemoveSeries(series);
  // The list is refreshed just when it shows the compare chart. The window is informed after the
  // removal, so it finds the chart without the curve.
  if (TQXCurveList* list = win_.CurveList(); list && list->Chart() == compare) list->Refresh();
  win_.CompareCurveRemoved();
}

// ---- markers

void TQXChartController::AttachMarkersAndAnalysis(QMenu* tools) {
  if (win_.Window() && win_.MainChart()) {
    markers_ = new TQXMarkers(*win_.Window(), *win_.MainChart());
    markers_->OnViewChanged = [this] { TeeView_SetModified(true); };
  }
  // The analysis entries in the tools menu.
  if (!tools) return;
  tools->addSeparator();
  QAction* xy = TrText(tools->addAction(QString()), "TQXApp", QT_TRANSLATE_NOOP("TQXApp", "X-Y Darstellung"));
  xy->setObjectName("Tools_XYAnalyse");
  connect(xy, &QAction::triggered, this, [this] { Tools_XYAnalyseClick(); });
  QAction* run = TrText(tools->addAction(QString()), "TQXApp", QT_TRANSLATE_NOOP("TQXApp", "Laufzeitberechnung"));
  run->setObjectName("Tools_RunTimeCalc");
  connect(run, &QAction::triggered, this, [this] { Tools_RunTimeCalcClick(); });
}

TQXMarkers* TQXChartController::Markers() const { return markers_.data(); }

void TQXChartController::FindAnnotations() {
  if (markers_) markers_->FindAnnotations();
}

void TQXChartController::DeleteAnnotations() {
  if (markers_) markers_->DeleteAnnotations();
}

void TQXChartController::SetAnnoPos() {
  if (markers_) markers_->SetAnnoPos();
}

int TQXChartController::FillAnnoArray() { return markers_ ? markers_->FillAnnoArray() : 0; }

// Forgets the stored size so that a valid one found after the redraw can come just from a chart
// restored in between, and not from an earlier data set.
void TQXChartController::MarkersBeforeRedraw() {
  DeleteAnnotations();
  if (TQXChart* chart = win_.MainChart()) chart->ForgetStoredSize();
}

void TQXChartController::MarkersAfterRedraw() {
  TQXChart* chart = win_.MainChart();
  if (!markers_ || !chart) return;
  // A chart restored from its data set placed its markers in the size it was stored at.
  const QSize stored = chart->StoredSize();
  chart->ForgetStoredSize();
  markers_->FindAnnotations();
  markers_->FillAnnoArray();
  if (stored.isValid()) {
    markers_->StoredChartWidth = stored.width();
    markers_->StoredChartHeight = stored.height();
  }
  // Comes last, when the markers have been found and the size their positions refer to has been
  // set.
  markers_->SetAnnoPos();
}

void TQXChartController::MarkersChartRebuilt() {
  if (markers_) markers_->ChartRebuilt();
}

// ---- curve settings window and analysis windows

void TQXChartController::CreateKurveSettings() {
  if (!kurveSettings_ && win_.Window()) {
    kurveSettings_ = new TKurveSettingsForm(win_.Window());
    kurveSettings_->OnAxesChanged = [this] {
      if (TQXChart* chart = win_.MainChart()) PlaceAxesOfCurrentChannel(*chart);
    };
  }
}

TKurveSettingsForm* TQXChartController::KurveSettings() const { return kurveSettings_.data(); }

void TQXChartController::ShowKurveSettings(int tabIndex) {
  TQXCurveList* list = win_.CurveList();
  // Without a selected curve there is nothing to edit, so the window is not even created.
  if (!list || list->SelectedSeries() < 0) return;
  CreateKurveSettings();
  if (!kurveSettings_) return;
  kurveSettings_->ShowForCurve(tabIndex, list);
  TeeView_SetModified(true);
}

// Creates the X-Y window at first use, bound to the main chart, and returns it from then on; null
// when there is no main chart yet.
TForm_Analyse* TQXChartController::XYAnalyse() {
  if (!xyAnalyse_ && win_.MainChart()) {
    // Each curve by its name and unit from the current channel's value descriptions.
    auto curveText = [session = &session_](int curve) {
      const TQXDevice* dev = session->Device();
      if (!dev || dev->CurrentChannel >= dev->DataInfo.size())
        return QString();
      const auto& w = dev->DataInfo[static_cast<size_t>(dev->CurrentChannel)].WertVorgaben;
      // Entry 0 of WertVorgaben belongs to no curve, so curve 0 takes entry 1. With 4 entries
      // curves 0 to 2 have a name; curve 3 would need entry 4 and gets an empty text.
      if (curve < 0 || static_cast<size_t>(curve) + 1 >= w.size()) return QString();
      return Q(DeviceFileText(CurveChoiceTitle(w[static_cast<size_t>(curve) + 1].Name, w[static_cast<size_t>(curve) + 1].Einheit)));
    };
    xyAnalyse_ = new TForm_Analyse(*win_.MainChart(), curveText, win_.Window());
  }
  return xyAnalyse_.data();
}

// Unlike the X-Y window, this one is given a function that fetches the chart of the open page, so
// it can follow a change of page.
TForm_RuntimeCalc* TQXChartController::RuntimeCalc() {
  if (!runtimeCalc_ && win_.Window())
    runtimeCalc_ = new TForm_RuntimeCalc([this] { return win_.PageChart(); }, win_.Window());
  return runtimeCalc_.data();
}

void TQXChartController::Tools_XYAnalyseClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Tools_XYAnalyseClick");
  if (TForm_Analyse* w = XYAnalyse()) {
    w->show();
    w->raise();
  }
}

void TQXChartController::Tools_RunTimeCalcClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Tools_RunTimeCalcClick");
  if (TForm_RuntimeCalc* w = RuntimeCalc()) {
    // show() on a window already visible brings no new show event, so its preparation is called
    // directly here.
    if (w->isVisible()) w->FormShow();
    w->show();
    w->raise();
  }
}
