// TQXApp: wiring of the chart controller and the output controller with the attached window and
// the hooks they serve.
#include "QXApp.h"

#include "ChartTools.h"
#include "DeviceUtils.h"
#include "GlobalSettings_Form.h"
#include "Messages.h"
#include "QXMain.h"
#include "platform/QtText.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QDesktopServices>

#include <algorithm>

void TQXApp::CreateChartControllers() {
  chartCtl_ = std::make_unique<TQXChartController>(session_, chartWindow_);
  outputCtl_ = std::make_unique<TQXOutputController>(session_, chartWindow_);
  outputCtl_->RefreshTable = [this] { chartCtl_->GrafikNeuanzeige(); };
  // The exports start where the recordings lie, as the recordings' own dialogs do.
  outputCtl_->ExportFolder = [this] { return Files().ExportDir(); };
  // The program's fakes for starting programs and opening addresses serve the outputs too.
  outputCtl_->StartProcess = [this](const QString& program, const QStringList& args) {
    return StartProcess ? StartProcess(program, args) : QProcess::startDetached(program, args);
  };
  outputCtl_->OpenUrl = [this](const QUrl& url) { return OpenUrl ? OpenUrl(url) : QDesktopServices::openUrl(url); };
}

void TQXApp::BuildChartMenus(TForm1& form) {
  // The KML export sits behind the imports in "Datei", the table's export menu behind it.
  QMenu* datei = form.findChild<QMenu*>("Datei");
  outputCtl_->AddKmlEntry(datei, form.Datei_CSVFileImportieren);
  outputCtl_->BuildTableExportMenus(datei);
  outputCtl_->AddFileMenuEntries(datei, form.findChild<QAction*>("DruckerEinrichten"));
  QMenu* grafik = form.GrafikLabelWerteAnzeigen ? qobject_cast<QMenu*>(form.GrafikLabelWerteAnzeigen->parent()) : nullptr;
  if (!grafik) return;
  outputCtl_->AddChartMenuEntries(grafik);
  chartCtl_->BuildChartMenus(grafik, form.GrafikBar);
  form.OnViewChanged = [this] { chartCtl_->TeeView_SetModified(true); };
  // The curve menu and the chart tools.
  new TQXChartTools(session_, *chartCtl_, form);
}
