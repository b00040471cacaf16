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

int TQXApp::MainPageIndex() { return form_ && form_->MainPages ? form_->MainPages->currentIndex() : 0; }

void TQXApp::SwitchSettingsToKanal(int channel) {
  if (form_) form_->SwitchSettingsToKanal(channel);
  else if (TQXDevice* dev = session_.Device()) dev->CurrentChannel = static_cast<uint8_t>(channel);
}

