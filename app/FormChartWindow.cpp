// TQXFormChartWindow: the chart widgets and calls of TForm1.
#include "FormChartWindow.h"

#include "QXMain.h"
#include "QXMessen.h"
#include "controllers/QXChannelBarController.h"
#include "controllers/QXMeasuringController.h"

#include <QAction>
#include <QTabWidget>
#include <QTextEdit>

// Until a form is attached, the calls below answer with null, false, an empty value or pgGrafik,
// or do nothing. Callers must expect those answers.
void TQXFormChartWindow::Attach(TForm1* form) { form_ = form; }

QMainWindow* TQXFormChartWindow::Window() { return form_.data(); }
TQXChart* TQXFormChartWindow::MainChart() { return form_ ? form_->MainChart : nullptr; }
TQXChart* TQXFormChartWindow::CompareChart() { return form_ ? form_->CompareChart : nullptr; }
TQXChart3D* TQXFormChartWindow::MainChart3D() { return form_ ? form_->MainChart3D : nullptr; }
TQXCurveList* TQXFormChartWindow::CurveList() { return form_ ? form_->ChartListBox : nullptr; }
TQXValueTable* TQXFormChartWindow::Table() { return form_ ? form_->DatenTabelle : nullptr; }
QComboBox* TQXFormChartWindow::DataSetCombo() { return form_ ? form_->ChannelBar().DataSetCombo : nullptr; }
QAction* TQXFormChartWindow::YAxisReduceButton() { return form_ ? form_->Grafik_YAxisReduce : nullptr; }
QAction* TQXFormChartWindow::KeepTemplateButton() { return form_ ? form_->Tools_ChartTemplateBeibehalten : nullptr; }
QAction* TQXFormChartWindow::XAxisFlowButton() { return form_ ? form_->Grafik_XAxisFlow : nullptr; }
QComboBox* TQXFormChartWindow::RefreshReductionCombo() { return form_ ? form_->ChartRefreshReduction : nullptr; }
std::string TQXFormChartWindow::TemplatesDir() { return form_ ? form_->TemplatesGrafikDir() : std::string(); }
TQXChart* TQXFormChartWindow::PageChart() { return form_ ? form_->PageChart() : nullptr; }

// Only the chart page and the comparison page have a chart here; any other page number gives null.
TQXChart* TQXFormChartWindow::ChartOfPage(int page) {
  if (!form_) return nullptr;
  return page == pgGrafik ? form_->MainChart : page == pgKurvenvergleich ? form_->CompareChart : nullptr;
}

// Without a form or its page widget the chart page is reported, so callers get a usable page
// number instead of -1.
int TQXFormChartWindow::PageIndex() { return form_ && form_->MainPages ? form_->MainPages->currentIndex() : pgGrafik; }

void TQXFormChartWindow::ShowTablePage() {
  if (!form_) return;
  form_->SwitchView(pgTabelle);
  form_->ResetMenuButtons();
}

// Without a form, seconds is left untouched, so it may be used only after a true result.
bool TQXFormChartWindow::XAxisFlow(double& seconds) { return form_ && form_->XAxisFlow(seconds); }

void TQXFormChartWindow::SetXAxisFlow(bool on) {
  if (form_) form_->SetXAxisFlow(on);
}

Bytes TQXFormChartWindow::DatasetComment() { return form_ ? form_->DatasetCommentRtf() : Bytes(); }

// Relies on the modified flag of the text document, so the answer turns false again once that flag
// is reset.
bool TQXFormChartWindow::DatasetCommentEdited() {
  return form_ && form_->RTFEdit_DatasetComment && form_->RTFEdit_DatasetComment->document()->isModified();
}

void TQXFormChartWindow::ShowDatasetComment(const Bytes& rtf) {
  if (form_) form_->ShowDatasetComment(rtf);
}

void TQXFormChartWindow::ChartCleared(bool rebuilt) {
  if (form_) form_->ChartCleared(rebuilt);
}

void TQXFormChartWindow::SwitchDisplaysToChannel(int channel) {
  if (form_) form_->SwitchDisplaysToKanal(channel);
}

void TQXFormChartWindow::SetTableToChannel(int channel) {
  if (form_) form_->SetTabelleToKanal(channel);
}

void TQXFormChartWindow::CurveHidden(TQXChart& chart, int series) {
  if (!form_) return;
  TQXMessen* m = form_->ActiveMessen();
  // Chart and curve index must both match, since the two charts can use the same index. Hiding
  // series 2 of the comparison chart leaves a measurement on series 2 of the main chart running.
  if (m && m->Chart() == &chart && m->Curve == series) form_->MessenAus();
}

void TQXFormChartWindow::CompareCurveRemoved() {
  if (!form_) return;
  // The curve choice is refreshed in any case, even if no comparison measurement exists.
  form_->MessenSeriesDropDown();
  if (TQXMessen* m = form_->Measuring().Compare) {
    // Set to -1, which no series has, before the calls below, so that they do not work with the
    // index of a curve that may be gone.
    m->Curve = -1;
    m->PrepareTools();
    m->Stop();
    m->Reset();
    // Clears the pressed state of each measuring button; setChecked emits toggled but not
    // triggered, so no click is simulated.
    for (QAction* a : form_->Measuring().Controls.Messen) a->setChecked(false);
  }
}

std::string TQXFormChartWindow::VersionText() { return form_ ? form_->VersionText() : std::string(); }
