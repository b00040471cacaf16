/*
 * Edits one curve of a chart on the first tab and its vertical axis on the second, in a modal tool
 * window. ShowForCurve creates the editors, runs the window and deletes them again; chart_ and the
 * curve indices are set only for that span. Changes reach the chart when another curve or tab is
 * chosen and again on closing, whatever the dialog's result, so closing does not discard them.
 */
#include "KurveSettingsForm.h"

#include "platform/ChartEditors.h"
#include "platform/CurveList.h"
#include "Log.h"
#include "platform/QXChart.h"
#include "platform/Retranslate.h"
#include "platform/ToolboxPosition.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

TKurveSettingsForm::TKurveSettingsForm(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName("KurveSettingsForm");
  setSizeGripEnabled(true);
  resize(420, 360);
  cxPageControl1 = new QTabWidget(this);
  cxPageControl1->setObjectName("cxPageControl1");
  cxPageControl1->setTabPosition(QTabWidget::East);
  cxPageControl1->addTab(new QWidget(cxPageControl1), QString());
  cxPageControl1->addTab(new QWidget(cxPageControl1), QString());
  for (int i = 0; i < 2; ++i) new QVBoxLayout(cxPageControl1->widget(i));
  (new QVBoxLayout(this))->addWidget(cxPageControl1);
  RetranslateOf(this)->Add([this] {
    setWindowTitle(tr("Settings"));
    cxPageControl1->setTabText(0, tr("Kruve"));
    cxPageControl1->setTabText(1, tr("Achse"));
  });
  connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { cxPageControl1Change(); });
}

TKurveSettingsForm::~TKurveSettingsForm() { SaveToolboxPosition(this); }

void TKurveSettingsForm::showEvent(QShowEvent* e) {
  LoadToolboxPosition(this);
  QDialog::showEvent(e);
}

// Accepting and rejecting both end here, so the position is saved however the dialog is closed.
void TKurveSettingsForm::done(int result) {
  SaveToolboxPosition(this);
  QDialog::done(result);
}

// Writes only on a difference, so an untouched editor causes no SetSeries call.
void TKurveSettingsForm::ApplySeries() {
  if (!chart_ || !SeriesEditor || curve_ < 0 || curve_ >= chart_->SeriesCount()) return;
  const TQXSeriesSettings s = SeriesEditor->Settings();
  if (!(s == chart_->Series(curve_))) chart_->SetSeries(curve_, s);
}

// Uses axisCurve_, the curve whose axis was loaded, because curve_ may have moved on through the
// combo box. With two axes, VertAxis 1 writes axis 1, while -1 or 2 falls back to the left axis.
void TKurveSettingsForm::ApplyAxis() {
  if (!chart_ || !AxisEditor || axisCurve_ < 0 || axisCurve_ >= chart_->SeriesCount()) return;
  const int k = chart_->Series(axisCurve_).VertAxis;
  const TQXAxisSettings a = AxisEditor->Settings();
  if (k >= 0 && k < chart_->AxisCount()) {
    if (!(a == chart_->Axis(k))) chart_->SetAxis(k, a);
  } else if (!(a == chart_->LeftAxis())) {
    chart_->SetLeftAxis(a);
  }
}

void TKurveSettingsForm::cxPageControl1Change() {
  if (!chart_ || !AxisEditor) return;
  // The axis goes first: its target is found through the curve's VertAxis, which is part of the
  // settings ApplySeries writes.
  ApplyAxis();
  ApplySeries();
  if (curve_ < 0 || curve_ >= chart_->SeriesCount()) return;
  axisCurve_ = curve_;
  const int k = chart_->Series(curve_).VertAxis;
  AxisEditor->SetSettings(k >= 0 && k < chart_->AxisCount() ? chart_->Axis(k) : chart_->LeftAxis());
}

void TKurveSettingsForm::ShowForCurve(int tabIndex, TQXCurveList* list) {
  if (!list || !list->Chart() || list->SelectedSeries() < 0) return;
  SiUseractions->LogMessage("KurveSettingsForm - ShowForCurve");
  chart_ = list->Chart();
  curve_ = list->SelectedSeries();
  // Makes the first ApplyAxis return early, as the axis editor holds no loaded axis yet.
  axisCurve_ = -1;
  QWidget* seriesTab = cxPageControl1->widget(0);
  QWidget* axisTab = cxPageControl1->widget(1);
  Curves = new QComboBox(seriesTab);
  Curves->setObjectName("KurveSettingsCurves");
  for (int i = 0; i < chart_->SeriesCount(); ++i) Curves->addItem(chart_->SeriesName(i));
  Curves->setCurrentIndex(curve_);
  SeriesEditor = new TQXSeriesEditor(seriesTab);
  SeriesEditor->SetSettings(chart_->Series(curve_));
  seriesTab->layout()->addWidget(Curves);
  seriesTab->layout()->addWidget(SeriesEditor);
  AxisEditor = new TQXAxisEditor(axisTab);
  axisTab->layout()->addWidget(AxisEditor);
  connect(Curves, &QComboBox::activated, this, [this](int i) {
    if (!chart_ || i < 0 || i >= chart_->SeriesCount()) return;
    // Stores the old curve's edits while curve_ still points to it.
    ApplySeries();
    curve_ = i;
    SeriesEditor->SetSettings(chart_->Series(i));
  });
  {
    // Silences the tab signal, so the explicit call below is the one that loads the axis, even if
    // the index does not change.
    const QSignalBlocker quiet(cxPageControl1);
    cxPageControl1->setCurrentIndex(tabIndex == 1 ? 1 : 0);
  }
  cxPageControl1Change();
  exec();
  ApplySeries();
  ApplyAxis();
  list->setEnabled(list->Chart() && list->Chart()->SeriesCount() > 0);
  list->Refresh();
  // The next call builds new editors, so these must leave the tabs' layouts.
  delete Curves;
  delete SeriesEditor;
  delete AxisEditor;
  Curves = nullptr;
  SeriesEditor = nullptr;
  AxisEditor = nullptr;
  chart_ = nullptr;
  curve_ = axisCurve_ = -1;
  if (OnAxesChanged) OnAxesChanged();
}
