/*
 * Adds four tool entries to the chart menus, wires the curve list's context menu to the chart
 * controller, and makes the tool windows on demand. The constructor does the wiring; a click
 * handler logs the action, asks its getter for the window and shows it. The getters create a
 * window on first use, give it callbacks that mark the view or the data as modified, and hand back
 * the kept one later. Form, menu and windows are held through QPointer, so a destroyed one reads
 * as null and a getter makes its window anew, or returns null once the form is gone.
 */
#include "ChartTools.h"

#include "platform/CurveList.h"
#include "CurveMenu.h"
#include "DatenManipulieren_Toolbox.h"
#include "DatenTabelleEdit_Toolbox.h"
#include "DeviceUtils.h"
#include "EndwerteAssistent_Toolbox.h"
#include "HostServices.h"
#include "Log.h"
#include "LogStream.h"
#include "ChartController.h"
#include "platform/QXChart.h"
#include "platform/QXChartMain.h"
#include "QXMain.h"
#include "platform/Retranslate.h"
#include "Session.h"
#include "XAchse_ZeitDatum_Toolbox.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

TQXChartTools::TQXChartTools(TQXSession& session, TQXChartController& chart, TForm1& form)
    : QObject(&chart), session_(session), chart_(chart), form_(&form) {
  // Of() finds this object by exactly this name among the controller's direct children, so both
  // strings must change together.
  setObjectName("ChartTools");
  // The second chart menu is reached through the parent of an action that sits in it. If the
  // action is missing or its parent is no QMenu, the result is null and the loop below skips it.
  QMenu* grafik = form.GrafikLabelWerteAnzeigen ? qobject_cast<QMenu*>(form.GrafikLabelWerteAnzeigen->parent()) : nullptr;
  // The form owns the actions, while the connection uses this object as context, so a click no
  // longer reaches run once this object is destroyed.
  auto add = [this](const char* text, const char* name, std::function<void()> run) {
    auto* a = TrText(new QAction(form_), "TQXApp", text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, std::move(run));
    return a;
  };
  const std::vector<QAction*> tools = {
      add(QT_TRANSLATE_NOOP("TQXApp", "Endwerte Assistent..."), "Grafik_EndwerteAssistent",
          [this] { Grafik_EndwerteAssistentClick(); }),
      add(QT_TRANSLATE_NOOP("TQXApp", "Datentabelle editieren..."), "Grafik_EditDataTable",
          [this] { Grafik_EditDataTableClick(); }),
      add(QT_TRANSLATE_NOOP("TQXApp", "Daten manipulieren..."), "dxBarButton1", [this] { dxBarButton1Click(); }),
      add(QT_TRANSLATE_NOOP("TQXApp", "Zeitformat der X Achse"), "Grafik_ZeitFormatXAchse",
          [this] { Grafik_ZeitFormatXAchseClick(); })};
  // Both menus get the same QAction objects, so a change of text or state on one action shows in
  // both places.
  for (QMenu* menu : {form.Popup_Grafik, grafik}) {
    if (!menu) continue;
    menu->addSeparator();
    for (QAction* a : tools) menu->addAction(a);
  }

  TQXCurveList* list = form.ChartListBox;
  // Without a curve list the tool entries above still work, but curveMenu_ stays null and
  // CurveMenu() returns null.
  if (!list) return;
  curveMenu_ = new TQXCurveMenu(list, &form);
  curveMenu_->ViewChanged = [this] { chart_.TeeView_SetModified(true); };
  // Axes are placed only while the list shows the main chart; with another chart in the list the
  // call does nothing.
  curveMenu_->PlaceAxes = [this] {
    TQXDevice* dev = session_.Device();
    if (form_ && form_->MainChart && dev && form_->ChartListBox->Chart() == form_->MainChart)
      PlaceQXAxis(*form_->MainChart, dev->DataInfo[static_cast<size_t>(dev->CurrentChannel)], chart_.YAxisReduceDown());
  };
  curveMenu_->OnChartPage = [this] { return form_ && form_->MainPages && form_->MainPages->currentIndex() == pgGrafik; };
  curveMenu_->OnComparePage = [this] {
    return form_ && form_->MainPages && form_->MainPages->currentIndex() == pgKurvenvergleich;
  };
  curveMenu_->ToCompare = [this](int series) { chart_.Kurve_InKurvenvergleich(series); };
  curveMenu_->DeleteCompare = [this](int series) { chart_.Kurve_InKurvenvergleichLoeschen(series); };
  curveMenu_->EndValueWizard = [this] { Grafik_EndwerteAssistentClick(); };
  curveMenu_->SimpleEditor = [this] {
    if (form_ && form_->ChartListBox->SelectedSeries() >= 0)
      chart_.ChartListBoxDblClickSeries(form_->ChartListBox->SelectedSeries());
  };
  curveMenu_->ExtendedEditor = [this] { chart_.ButtonChartEditorClick(); };
  // These actions already exist on the form and are shared with the sub-menu, not copied. A name
  // that is not found is left out.
  for (const char* name : {"SaveGrafikTemplate", "Tools_ChartTemplateSpeichernUnter", "Tools_ChartTemplateLaden"})
    if (QAction* a = form.findChild<QAction*>(name)) curveMenu_->Vorlage->addAction(a);
  // The curve menu opens only on a selected curve.
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
    if (curveMenu_) curveMenu_->PopupAt(list->viewport()->mapToGlobal(at));
  });
}

TQXCurveMenu* TQXChartTools::CurveMenu() const { return curveMenu_; }

TQXChartTools* TQXChartTools::Of(const TQXChartController& chart) {
  return chart.findChild<TQXChartTools*>("ChartTools", Qt::FindDirectChildrenOnly);
}

// ---- tool windows

TEndwerteAssistent_Toolbox* TQXChartTools::EndwerteAssistent() {
  if (!form_) return nullptr;
  if (!endwerteAssistent_) {
    endwerteAssistent_ = new TEndwerteAssistent_Toolbox(form_);
    endwerteAssistent_->ViewChanged = [this] { chart_.TeeView_SetModified(true); };
  }
  // Set on every call and not just at creation, so the kept window works on the form's present
  // chart.
  endwerteAssistent_->SetChart(form_->MainChart);
  return endwerteAssistent_;
}

TDatenTabelleEdit_Toolbox* TQXChartTools::DatenTabelleEdit() {
  if (!form_) return nullptr;
  if (!datenTabelleEdit_) {
    datenTabelleEdit_ = new TDatenTabelleEdit_Toolbox(form_);
    // The window asks for the chart through this callback, so it gets the chart of the page that
    // is current at that moment.
    datenTabelleEdit_->PageChart = [this] { return form_ ? form_->PageChart() : nullptr; };
    datenTabelleEdit_->DataChanged = [this] { chart_.TeeData_SetModified(true); };
  }
  return datenTabelleEdit_;
}

TDatenManipulieren_Toolbox* TQXChartTools::DatenManipulieren() {
  if (!form_) return nullptr;
  if (!datenManipulieren_) {
    datenManipulieren_ = new TDatenManipulieren_Toolbox(form_);
    datenManipulieren_->DataChanged = [this] { chart_.TeeData_SetModified(true); };
    // The markers are placed again on their values.
    datenManipulieren_->PlaceMarkers = [this] { chart_.SetAnnoPos(); };
  }
  datenManipulieren_->SetChart(form_->MainChart);
  return datenManipulieren_;
}

// With three data sets the indices 0 to 2 are accepted, while -1 or 3 gives null, as does a
// missing device or stream. The stream keeps ownership of the returned object.
TQXDataSet* TQXChartTools::ShownDataSet() const {
  const TQXDevice* dev = session_.Device();
  TQXLogMemoryStream* s = dev ? session_.Stream(dev->CurrentChannel) : nullptr;
  const int a = chart_.Get_DataSetIndex_InDisplay();
  return s && a >= 0 && a < s->DataSetCount() ? s->DataSet[static_cast<size_t>(a)].get() : nullptr;
}

TXAchse_ZeitDatum_Toolbox* TQXChartTools::XAchseZeitDatum() {
  if (!form_) return nullptr;
  if (!xAchseZeitDatum_) {
    // The window gets callbacks instead of pointers, so data set and device are looked up again at
    // each use and may change while it stays open.
    TXAxisTimeTarget target;
    target.ShownDataSet = [this] { return ShownDataSet(); };
    target.Device = [this] { return session_.Device(); };
    target.Repaint = [this] {
      chart_.SetXAxisTimePattern();
      chart_.RepaintChart();
    };
    target.ViewChanged = [this] { chart_.TeeView_SetModified(true); };
    target.TableUpdate = [this] { chart_.GrafikNeuanzeige(); };
    xAchseZeitDatum_ = new TXAchse_ZeitDatum_Toolbox(std::move(target), form_);
  }
  return xAchseZeitDatum_;
}

void TQXChartTools::Grafik_EndwerteAssistentClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_EndwerteAssistentClick");
  if (TEndwerteAssistent_Toolbox* w = EndwerteAssistent()) w->exec();
}

void TQXChartTools::Grafik_EditDataTableClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_EditDataTableClick");
  if (TDatenTabelleEdit_Toolbox* w = DatenTabelleEdit()) w->exec();
}

void TQXChartTools::dxBarButton1Click() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.dxBarButton1Click");
  if (TDatenManipulieren_Toolbox* w = DatenManipulieren()) {
    w->show();
    w->raise();
  }
}

void TQXChartTools::Grafik_ZeitFormatXAchseClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_ZeitFormatXAchseClick");
  TXAchse_ZeitDatum_Toolbox* w = XAchseZeitDatum();
  if (!w) return;
  TQXDevice* dev = session_.Device();
  // The start values come from the shown data set if there is one. Otherwise the time is now and
  // the format is the device's, or the default without a device.
  TDateTime start = Host().Now();
  std::string format = dev ? dev->DateTimeFormat : std::string(kDefaultDateTimeFormat);
  if (const TQXDataSet* ds = ShownDataSet()) {
    start = ds->TimeBase;
    format = ds->DateTimeFormat;
  }
  w->SetValues(start, start, format);
  // show() does nothing on a window that is already visible, so FormShow is called directly in
  // that case, after the new values are set.
  if (w->isVisible()) w->FormShow();
  w->show();
  w->raise();
}
