// TQXApp: the display calls of the receive path and the window: chart, value table, measuring,
// channels and data sets, live displays and desktop layouts.
#include "QXApp.h"
#include "CurveList.h"

#include "Chart3D.h"
#include "ChartHelpers.h"
#include "DeviceUtils.h"
#include "DriverChartPoints.h"
#include "LiveHelpers.h"
#include "Log.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXChart.h"
#include "QXChartDisplay.h"
#include "QXChartMain.h"
#include "QXMain.h"
#include "QtText.h"
#include "ValueTable.h"

#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>

void TQXApp::LoadDesktopsToCombo() {
  if (form_) form_->LoadDesktopsToCombo();
}

void TQXApp::Toolbar_DesktopComboChange(const std::string& text) {
  if (form_) form_->Toolbar_DesktopComboChange(text);
}

void TQXApp::SaveDesktopToWorkcopy() {
  if (form_) form_->SaveDesktopToWorkcopy();
}

void TQXApp::ResetChannel(int channel) {
  if (TQXLogMemoryStream* s = ChannelStream(channel)) {
    s->TelegramCounter = 1;
    s->RecordEnabled = 1;
  }
}

void TQXApp::ClearDataStream_Kanal(int channel) {
  if (form_) {
    form_->ClearDataStream_Kanal(channel);
    return;
  }
  if (TQXLogMemoryStream* s = ChannelStream(channel)) {
    LogStream_Clear(ChannelStreams()[static_cast<size_t>(channel)]);
    if (TQXDevice* dev = CurrentDevice()) dev->InitValues(static_cast<uint8_t>(channel));
    (void)s;
  }
}

void TQXApp::ResetLiveDisplays() {
  LiveDisplays& live = MainLiveDisplays();
  live.DropTexts();
  for (auto& g : live.Gauges) {
    g.ScaleMin = 0;
    g.ScaleMax = 10;
    g.Value = 0;
    g.MinMaxValid = false;
  }
  for (int r = live.LiveDatenGrid.FixedRows; r < live.LiveDatenGrid.RowCount(); ++r) live.LiveDatenGrid.SetCell(1, r, "");
  live.Touch();
  if (form_) form_->RefreshLiveDisplays();
}

void TQXApp::SetStatusPanel(int panel, const std::string& text) {
  if (form_ && panel == 0) form_->statusBar()->showMessage(Q(text));
}

bool TQXApp::DisplayRefreshAllowed() {
  return form_ && form_->MainPages && form_->MainPages->currentIndex() <= 1 && !form_->isMinimized();
}

int TQXApp::MainPageIndex() { return form_ && form_->MainPages ? form_->MainPages->currentIndex() : 0; }

void TQXApp::SetDefaultChartLook() {
  // Without title, back wall E6FFFFh (a Windows colour value).
  if (form_ && form_->MainChart) ::SetDefaultChartLook(*form_->MainChart, nullptr, ColorRefToRgb(0xE6FFFF));
}

void TQXApp::CreateNewChartSeries(int) {
  TQXDevice* dev = CurrentDevice();
  if (!form_ || !form_->MainChart || !dev) return;
  const int ch = dev->CurrentChannel;
  ::CreateNewChartSeries(*form_->MainChart, ch, dev->DataInfo[static_cast<size_t>(ch)],
                         dev->DatenelementeAnzahl(ch), YAxisReduceDown(), ChartTemplateFile(ch));
  MarkersChartRebuilt();
  if (form_->ChartListBox) form_->ChartListBox->Refresh();
}

void TQXApp::MessenSeriesDropDown() {
  if (form_) form_->MessenSeriesDropDown();
}

void TQXApp::RefreshMeasuring(int chart) {
  if (form_) form_->RefreshMeasuring(chart);
}

void TQXApp::MessenAus() {
  if (form_) form_->MessenAus();
}

void TQXApp::GrafikNeuanzeige() {
  SiMethode->LogDebug("QXMain - procedure TForm1.GrafikNeuanzeige");
  TQXDevice* dev = CurrentDevice();
  if (!form_ || !form_->MainChart || !dev) return;
  TQXLogMemoryStream* s = ChannelStream(dev->CurrentChannel);
  if (!s) return;
  const int32_t swVersion = dev->SWVersion;
  const bool swValid = dev->SWVersionValid;
  // Telemask and CSV devices take their channel layout from the recording.
  if (dev->IsTelemask || dev->IsCsvImport) {
    LoadGeraeteMemIni();
    form_->SwitchDisplaysToKanal(dev->CurrentChannel);
  }
  int d = s->ShownDataSet;
  if (d < 0 || d >= s->DataSetCount()) d = s->DataSetCount() - 1;
  s->ShownDataSet = d;
  // An unchanged layout is redrawn into the chart as built; a missing one is built first.
  if (form_->MainChart->SeriesCount() != std::max(0, dev->DatenelementeAnzahl(dev->CurrentChannel) - 1))
    CreateNewChartSeries(0);
  MarkersBeforeRedraw();
  Grafik_ChartUpdate();
  MarkersAfterRedraw();
  ToolboxenLeseVomDatensatz();
  dev->SWVersion = swVersion;
  dev->SWVersionValid = swValid;
  s->Info.ListChanged = false;
  s->Info.LiveData = false;
}

void TQXApp::ShowNewRecords(int channel) {
  TQXLogMemoryStream* s = ChannelStream(channel);
  if (!form_ || !form_->MainChart || !s || s->ShownDataSet < 0) return;
  if (!chartDisplay_ || form_->MainChart->SeriesCount() == 0) {
    GrafikNeuanzeige();
    return;
  }
  const TQXDriverChartPoints driverPoints(chartDisplay_.get());
  LogStream_DatensatzAnzeigen(*s, s->ShownDataSet, chartDisplay_.get(), form_->DatenTabelle, this,
                              !GlobalSettings().CheckBox_ZeitAusgabeAbsolut);
}

void TQXApp::DataSetComboUpdate() {
  if (form_) form_->DatensatzStringListeUpdate();
}

void TQXApp::ShowNewestDataSet(int channel) {
  if (!GlobalSettings().CheckBox_ShowAktDataSet) return;
  if (!form_) {
    if (TQXLogMemoryStream* s = ChannelStream(channel)) s->ShownDataSet = s->DataSetCount() - 1;
    return;
  }
  MessenAus();
  form_->DatensatzLetztenNeuAnzeigen();
}

void TQXApp::ResetMenuButtons() {
  if (form_) form_->ResetMenuButtons();
}

void TQXApp::FillKanalCombo(int channelCount) {
  if (form_) form_->FillKanalCombo(channelCount);
}

void TQXApp::SwitchSettingsToKanal(int channel) {
  if (form_) form_->SwitchSettingsToKanal(channel);
  else if (TQXDevice* dev = CurrentDevice()) dev->CurrentChannel = static_cast<uint8_t>(channel);
}

void TQXApp::GrafikClear(int channel, bool rebuild) {
  TQXDevice* dev = CurrentDevice();
  if (!form_ || !form_->MainChart || !dev || channel < 0 || channel >= kChannelCount) return;
  if (rebuild) {
    ::CreateNewChartSeries(*form_->MainChart, channel, dev->DataInfo[static_cast<size_t>(channel)],
                           dev->DatenelementeAnzahl(channel), YAxisReduceDown(), ChartTemplateFile(channel));
    form_->SetTabelleToKanal(channel);
    form_->MainChart->Repaint();
    MarkersChartRebuilt();
    if (form_->ChartListBox) form_->ChartListBox->Refresh();
  } else {
    ::ClearChartSeries(*form_->MainChart, channel);
  }
  // The 3D track of a GPS driver starts again with the chart.
  if (const TQXTrackValues track = dev->TrackPoint(); form_->MainChart3D && track.Drawn() && track.ClearedWithChart)
    form_->MainChart3D->Clear();
}

void TQXApp::Add3DPoint(double x, double y, double z, int colour) {
  if (form_ && form_->MainChart3D) form_->MainChart3D->AddPoint(x, y, z, colour);
}
