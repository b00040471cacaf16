// TQXApp: the main chart's markers (panel, hooks, redraws) and the analysis windows ("X-Y
// Darstellung", "Laufzeitberechnung", the curve settings window).
#include "QXApp.h"

#include "CurveList.h"
#include "DeviceUtils.h"
#include "Form_Analyse.h"
#include "Form_RuntimeCalc.h"
#include "KurveSettingsForm.h"
#include "Log.h"
#include "QXChart.h"
#include "QXChartMain.h"
#include "QXMain.h"
#include "QXMarkers.h"
#include "Retranslate.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QTabWidget>

// Without a main chart no markers are made, and the marker methods below then do nothing. Without
// a tools menu the markers still exist and only the two entries are left out.
void TQXApp::AttachMarkersAndAnalysis(TForm1& form) {
  if (form.MainChart) {
    markers_ = new TQXMarkers(form, *form.MainChart);
    markers_->OnViewChanged = [this] { TeeView_SetModified(true); };
  }
  // The analysis entries in the tools menu.
  QMenu* tools = form.findChild<QMenu*>("Tools");
  if (!tools) return;
  tools->addSeparator();
  QAction* xy = TrText(tools->addAction(QString()), "TQXApp", QT_TRANSLATE_NOOP("TQXApp", "X-Y Darstellung"));
  xy->setObjectName("Tools_XYAnalyse");
  connect(xy, &QAction::triggered, this, [this] { Tools_XYAnalyseClick(); });
  QAction* run = TrText(tools->addAction(QString()), "TQXApp", QT_TRANSLATE_NOOP("TQXApp", "Laufzeitberechnung"));
  run->setObjectName("Tools_RunTimeCalc");
  connect(run, &QAction::triggered, this, [this] { Tools_RunTimeCalcClick(); });
}

TQXMarkers* TQXApp::Markers() const { return markers_.data(); }

void TQXApp::FindAnnotations() {
  if (markers_) markers_->FindAnnotations();
}

void TQXApp::DeleteAnnotations() {
  if (markers_) markers_->DeleteAnnotations();
}

void TQXApp::SetAnnoPos() {
  if (markers_) markers_->SetAnnoPos();
}

// 0 also stands for no markers object.
int TQXApp::FillAnnoArray() { return markers_ ? markers_->FillAnnoArray() : 0; }

// Runs ahead of the redraw. Dropping the stored size here means that a size found by
// MarkersAfterRedraw was set by this redraw and not left over from an earlier one.
void TQXApp::MarkersBeforeRedraw() {
  DeleteAnnotations();
  if (form_ && form_->MainChart) form_->MainChart->ForgetStoredSize();
}

void TQXApp::MarkersAfterRedraw() {
  if (!markers_ || !form_ || !form_->MainChart) return;
  // A chart restored from its data set placed its markers in the size it was stored at.
  const QSize stored = form_->MainChart->StoredSize();
  // Read first, then forgotten, so that the size counts for one redraw only.
  form_->MainChart->ForgetStoredSize();
  markers_->FindAnnotations();
  markers_->FillAnnoArray();
  // An invalid size means the chart was not restored from a data set, and the markers keep the
  // reference size they have. Otherwise the stored size must be in place before SetAnnoPos
  // positions them.
  if (stored.isValid()) {
    markers_->StoredChartWidth = stored.width();
    markers_->StoredChartHeight = stored.height();
  }
  markers_->SetAnnoPos();
}

void TQXApp::MarkersChartRebuilt() {
  if (markers_) markers_->ChartRebuilt();
}

// ---- curve settings window

void TQXApp::CreateKurveSettings() {
  // One window is kept and reused. The callback looks up device, channel and chart at each call,
  // so it follows a later change of device and does nothing when one of them is missing.
  if (!kurveSettings_ && form_) {
    kurveSettings_ = new TKurveSettingsForm(form_);
    kurveSettings_->OnAxesChanged = [this] {
      TQXDevice* dev = CurrentDevice();
      if (form_ && form_->MainChart && dev)
        PlaceQXAxis(*form_->MainChart, dev->DataInfo[static_cast<size_t>(dev->CurrentChannel)], YAxisReduceDown());
    };
  }
}

TKurveSettingsForm* TQXApp::KurveSettings() const { return kurveSettings_.data(); }

void TQXApp::ShowKurveSettings(int tabIndex) {
  // Needs a selected curve; -1 from the list box ends here. The check of the window also
  // guarantees that CreateKurveSettings leaves a form to use below.
  if (!form_ || !form_->ChartListBox || form_->ChartListBox->SelectedSeries() < 0) return;
  CreateKurveSettings();
  kurveSettings_->ShowForCurve(tabIndex, form_->ChartListBox);
  TeeView_SetModified(true);
}

// ---- X-Y plot and run time

TForm_Analyse* TQXApp::XYAnalyse() {
  // Made on first request and then reused; null as long as there is no window with a main chart.
  if (!xyAnalyse_ && form_ && form_->MainChart) xyAnalyse_ = new TForm_Analyse(*form_->MainChart, form_);
  return xyAnalyse_.data();
}

TForm_RuntimeCalc* TQXApp::RuntimeCalc() {
  // The form is handed a function instead of a chart, so it gets whichever page is current when it
  // asks, and null once the main window is gone.
  if (!runtimeCalc_ && form_)
    runtimeCalc_ = new TForm_RuntimeCalc([this] { return form_ ? form_->PageChart() : nullptr; }, form_);
  return runtimeCalc_.data();
}

void TQXApp::Tools_XYAnalyseClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Tools_XYAnalyseClick");
  if (TForm_Analyse* w = XYAnalyse()) {
    w->show();
    w->raise();
  }
}

void TQXApp::Tools_RunTimeCalcClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Tools_RunTimeCalcClick");
  if (TForm_RuntimeCalc* w = RuntimeCalc()) {
    // Qt sends no show event for a window that is already visible, so show() alone would change
    // nothing there; FormShow is called directly for that case.
    if (w->isVisible()) w->FormShow();
    w->show();
    w->raise();
  }
}
