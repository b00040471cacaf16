// TQXApp: the display calls of the device change and the display routine: channels and data sets,
// live displays, the main page shown (the chart's calls go to the chart controller).
#include "QXApp.h"
#include "platform/CurveList.h"

#include "platform/Chart3D.h"
#include "platform/ChartHelpers.h"
#include "DeviceUtils.h"
#include "DriverChartPoints.h"
#include "LiveHelpers.h"
#include "Log.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "platform/QXChart.h"
#include "platform/QXChartDisplay.h"
#include "platform/QXChartMain.h"
#include "QXMain.h"
#include "platform/QtText.h"
#include "platform/ValueTable.h"

#include <QTabWidget>

#include <algorithm>

void TQXApp::ResetChannel(int channel) {
  if (TQXLogMemoryStream* s = ChannelStream(channel)) {
    s->TelegramCounter = 1;
    s->RecordEnabled = 1;
  }
}

bool TQXApp::ClearDataStream_Kanal(int channel) {
  if (form_) return form_->ClearDataStream_Kanal(channel);
  if (TQXLogMemoryStream* s = ChannelStream(channel)) {
    LogStream_Clear(ChannelStreams()[static_cast<size_t>(channel)]);
    if (TQXDevice* dev = CurrentDevice()) dev->InitValues(static_cast<uint8_t>(channel));
    (void)s;
  }
  return true;
}

void TQXApp::ResetLiveDisplays() {
  MainLiveDisplays().ResetForDevice();
  if (form_) form_->RefreshLiveDisplays();
}

// Panel 0 names the device; a device may show more of itself there (firmware) until it changes.
void TQXApp::SetStatusPanel(int panel, const std::string& text) {
  if (panel != 0) return;
  LiveDisplays& live = MainLiveDisplays();
  live.StatusText = text;
  live.Touch();
  if (form_) form_->RefreshLiveDisplays();
}

int TQXApp::MainPageIndex() { return form_ && form_->MainPages ? form_->MainPages->currentIndex() : 0; }

void TQXApp::FillKanalCombo(int channelCount) {
  if (form_) form_->FillKanalCombo(channelCount);
}

void TQXApp::SwitchSettingsToKanal(int channel) {
  if (form_) form_->SwitchSettingsToKanal(channel);
  else if (TQXDevice* dev = CurrentDevice()) dev->CurrentChannel = static_cast<uint8_t>(channel);
}

