// TQXApp: the main chart's axis reduction, chart templates and redraws of the data set in display,
// the pass-through output, the status-bar progress, and the system and printer information.
#include "QXApp.h"

#include "Chart3D.h"
#include "ChartTools.h"
#include "ChartEditors.h"
#include "ChartHelpers.h"
#include "CurveList.h"
#include "ChartLayout.h"
#include "DeviceIniLoader.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "DriverChartPoints.h"
#include "GlobalSettings_Form.h"
#include "Log.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXChart.h"
#include "QXChartDisplay.h"
#include "QXChartMain.h"
#include "QXMain.h"
#include "QXMessen.h"
#include "QtText.h"
#include "HostServices.h"
#include "Retranslate.h"
#include "SysInfo.h"
#include "ValueTable.h"

#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QTextEdit>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

// ---- axis reduction and templates

bool TQXApp::YAxisReduceDown() {
  if (form_ && form_->Grafik_YAxisReduce) return form_->Grafik_YAxisReduce->isChecked();
  return GlobalSettings().Grafik_YAxisReduce;
}

void TQXApp::SetYAxisReduceButton(bool down) {
  // setChecked does not run the click handler (that is bound to "triggered").
  if (form_ && form_->Grafik_YAxisReduce) form_->Grafik_YAxisReduce->setChecked(down);
  else GlobalSettings().Grafik_YAxisReduce = down;
}

void TQXApp::PlaceQXAxisReduceY(int channel) {
  TQXDevice* dev = CurrentDevice();
  if (!form_ || !form_->MainChart || !dev || channel < 0 || channel >= kChannelCount) return;
  ::PlaceQXAxisReduceY(*form_->MainChart, dev->DataInfo[static_cast<size_t>(channel)], YAxisReduceDown());
}

void TQXApp::Grafik_YAxisReduceClick() {
  if (TQXDevice* dev = CurrentDevice()) PlaceQXAxisReduceY(dev->CurrentChannel);
}

std::string TQXApp::ChartTemplateFile(int channel) {
  TQXDevice* dev = CurrentDevice();
  if (!form_ || !dev) return {};
  return ChartTemplateFileName(form_->TemplatesGrafikDir(), dev->DeviceName, channel + 1, YAxisReduceDown());
}

int TQXApp::ChartRefreshReduction() {
  return form_ && form_->ChartRefreshReduction ? std::max(0, form_->ChartRefreshReduction->currentIndex()) : 7;
}

// ---- storing the shown chart and redrawing the data set in display

void TQXApp::SaveShownChartToDataSet() { Sichern_AktDatensatzInDisplay(); }

void TQXApp::Grafik_ChartUpdate() {
  SiMethode->LogDebug("TForm1.Grafik_ChartUpdate");
  TQXDevice* dev = CurrentDevice();
  if (!form_ || !form_->MainChart || !dev) return;
  TQXChart& chart = *form_->MainChart;
  TQXLogMemoryStream* s = ChannelStream(dev->CurrentChannel);
  const int a = s ? s->ShownDataSet : -1;
  if (!s || a < 0 || a >= s->DataSetCount()) {
    chart.replot();
    return;
  }
  TQXDataSet& ds = *s->DataSet[static_cast<size_t>(a)];
  if (!ds.Chart.HasChart()) {
    ds.DataChanged = 0;
    ds.ContainerApplies = 0;
    SiMethode->LogDebug("Kein ChartContainer-Inhalt!");
  } else {
    ds.ContainerApplies = ds.DataChanged;
  }
  const bool keep = form_->Tools_ChartTemplateBeibehalten && form_->Tools_ChartTemplateBeibehalten->isChecked();
  const bool relative = !GlobalSettings().CheckBox_ZeitAusgabeAbsolut;
  if (!chartDisplay_) {
    chartDisplay_ = std::make_unique<TQXDisplayChart>(chart);
    chartDisplay_->OnXAxisFlow = [this](double& seconds) { return form_ && form_->XAxisFlow(seconds); };
    chartDisplay_->OnCheckAxisWidth = [this] { CheckAxisWidth(); };
    chartDisplay_->OnUpdateCurveList = [this] {
      if (form_ && form_->ChartListBox) form_->ChartListBox->Refresh();
    };
  }
  chartDisplay_->SetTableColumns(form_->DatenTabelle ? &form_->DatenTabelle->Model() : nullptr);
  // The curve settings shown now, when they are to be kept over the stored or rebuilt ones.
  std::unique_ptr<TQXChart> kept;
  auto keepSettings = [&] {
    if (!keep) return;
    kept = std::make_unique<TQXChart>();
    kept->ApplyDescription(chart.Describe(false));
  };
  auto applyKept = [&] {
    if (!kept) return;
    if (ApplyChartTemplate(*kept, chart)) s->Info.SetViewModified(true);
    PlaceQXAxis(chart, dev->DataInfo[static_cast<size_t>(dev->CurrentChannel)], YAxisReduceDown());
  };
  ds.ShownRecords = 0;
  ds.ShownGraphicRecords = 0;
  // The whole data set is replayed: its 3D track too.
  if (form_->MainChart3D) form_->MainChart3D->Clear();
  ResetLastChartRefresh();
  form_->DatenTabelle->Model().Clear();
  if (ds.ContainerApplies) {
    keepSettings();
    ContainerToChart(ds.Chart, chart);
    applyKept();
    PlaceQXAxis(chart, dev->DataInfo[static_cast<size_t>(dev->CurrentChannel)], YAxisReduceDown());
    SiMethode->LogDebug("Chart aus Container geladen (" + std::to_string(ds.Chart.ChartStream.size()) +
                        " Byte im Stream)");
    // The restored chart holds the curves: only table and comment are filled.
    LogStream_DatensatzAnzeigen(*s, a, nullptr, form_->DatenTabelle, this, relative);
  } else {
    GrafikClear(dev->CurrentChannel, false);
    keepSettings();
    const TQXDriverChartPoints driverPoints(chartDisplay_.get());
    LogStream_DatensatzAnzeigen(*s, a, chartDisplay_.get(), form_->DatenTabelle, this, relative);
    applyKept();
  }
  SetXAxisTimePattern();
  chart.replot();
  if (form_->ChartListBox) form_->ChartListBox->Refresh();
}

void TQXApp::SetXAxisTimePattern() {
  if (!form_ || !form_->MainChart) return;
  TQXDevice* dev = CurrentDevice();
  std::string pattern = dev ? dev->DateTimeFormat : std::string(kDefaultDateTimeFormat);
  TDateTime base = 0;
  if (const int a = Get_DataSetIndex_InDisplay(); a >= 0) {
    const TQXDataSet& ds = *ChannelStream(dev->CurrentChannel)->DataSet[static_cast<size_t>(a)];
    pattern = ds.DateTimeFormat;
    base = ds.TimeBase;
  }
  // Without a reference time of its own the axis counts from now.
  if (base == 0) base = Host().Now();
  form_->MainChart->SetTimePattern(pattern, base);
}

void TQXApp::LoadGeraeteMemIni() {
  TQXDevice* dev = CurrentDevice();
  if (!dev) return;
  TDevicePortSettings port;
  ::LoadGeraeteMemIni(*dev, dev->DeviceIni, port);
}

void TQXApp::RegisterDataSetToolbox(const std::string& className, IDataSetToolbox* toolbox) {
  if (toolbox) dataSetToolboxes_[className] = toolbox;
  else dataSetToolboxes_.erase(className);
}

void TQXApp::ToolboxenLeseVomDatensatz() {
  // The toolboxes whose descriptors give a redraw order first, in that order; then the others.
  std::vector<std::pair<int, IDataSetToolbox*>> ordered;
  std::vector<IDataSetToolbox*> others;
  for (const auto& [cls, toolbox] : dataSetToolboxes_) {
    const TQXToolboxDescriptor* t = ToolboxDescriptorOfClass(cls);
    if (t && t->RedrawOrder > 0) ordered.emplace_back(t->RedrawOrder, toolbox);
    else others.push_back(toolbox);
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, toolbox] : ordered) toolbox->LeseVomDatensatz();
  for (IDataSetToolbox* toolbox : others) toolbox->LeseVomDatensatz();
}

// ---- progress

void TQXApp::SetProgress(int percent) {
  if (form_ && form_->StatusBarProgress) form_->StatusBarProgress->setValue(std::clamp(percent, 0, 100));
}

// ---- system and printer information, printer set-up

void TQXApp::LogSystemInformation() {
  const QDateTime now = QDateTime::currentDateTime();
  const std::string exe = S(QCoreApplication::applicationFilePath());
  const QFileInfo exeInfo(QString::fromStdString(exe));
  SiCommon->LogMessage(fmt::format("{:<40}{} ({})", "Quorvix Debug Logging", S(now.toString("dd.MM.yyyy")),
                                   S(now.toString("HH:mm:ss"))));
  SiCommon->LogMessage("Quorvix Informationen");
  SiCommon->LogMessage("Version              : " + (form_ ? form_->VersionText() : std::string()));
  SiCommon->LogMessage("Compiled Version     : " + S(QCoreApplication::applicationVersion()));
  SiCommon->LogMessage("Compiler Datum       : " + S(exeInfo.lastModified().toString("dd.MM.yyyy HH:mm:ss")));
  SiCommon->LogMessage("EXE Größe            : " + std::to_string(exeInfo.size()) + " Bytes");
  SiCommon->LogMessage("Programmverzeichnis  : " + S(exeInfo.absolutePath()));
  if (form_)
    SiCommon->LogMessage("Fenstergrösse        : " + std::to_string(form_->width()) + " * " +
                         std::to_string(form_->height()));
  TSysInfoExtra extra;
  extra.QtVersion = qVersion();
  if (QScreen* sc = QGuiApplication::primaryScreen()) {
    extra.ScreenWidth = sc->size().width();
    extra.ScreenHeight = sc->size().height();
    extra.ColorDepth = sc->depth();
  }
  for (const std::string& line : GetSystemInfoBlock(extra)) SiCommon->LogMessage(line);
}

void TQXApp::LogPrinterInformation() {
  SiCommon->LogMessage("Drucker");
  const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
  if (printers.isEmpty()) {
    SiCommon->LogWarning("Es ist kein (Standard-) Drucker vorhanden !");
    return;
  }
  SiCommon->LogMessage("Anzahl Drucker       : " + std::to_string(printers.size()));
  SiCommon->LogMessage("Default Drucker      : " + S(QPrinterInfo::defaultPrinterName()));
  for (qsizetype i = 0; i < printers.size(); ++i)
    SiCommon->LogMessage("Druckerliste : " + std::to_string(i + 1) + ") " + S(printers[i].printerName()));
}

QPrinter& TQXApp::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  return *printer_;
}

void TQXApp::PrinterSetup() {
  QPrintDialog dialog(&Printer(), form_);
  dialog.setObjectName("PrinterSetupDialog");
  dialog.exec();
}

// ---- chart state

int TQXApp::Get_DataSetIndex_InDisplay(int channel) {
  if (channel < 0 || channel >= kChannelCount) {
    SiMethode->LogDebug("Get_DataSetIndex_InDisplay, Kanal ungültig --> -1");
    return -1;
  }
  const TQXLogMemoryStream* s = ChannelStream(channel);
  if (!s || s->ShownDataSet < 0 || s->ShownDataSet >= s->DataSetCount()) return -1;
  return s->ShownDataSet;
}

int TQXApp::Get_DataSetIndex_InDisplay() {
  TQXDevice* dev = CurrentDevice();
  if (!dev) {
    SiMethode->LogDebug("Get_DataSetIndex_InDisplay, kein Device aktiv --> -1");
    return -1;
  }
  return Get_DataSetIndex_InDisplay(dev->CurrentChannel);
}

void TQXApp::TeeView_SetModified(bool on) {
  SiMethode->LogDebug(std::string("TeeView_SetModified ") + (on ? "True" : "False"));
  const int a = Get_DataSetIndex_InDisplay();
  if (a >= 0) {
    TQXLogMemoryStream& s = *ChannelStream(CurrentDevice()->CurrentChannel);
    s.DataSet[static_cast<size_t>(a)]->ViewChanged = on ? 1 : 0;
    if (on) s.Info.SetViewModified(true);
  }
  if (!form_ || !form_->MainChart) return;
  SiMethode->LogDebug("Chart Repaint -> DS Change !");
  form_->MainChart->SetAutoRepaint(true);
  CheckAxisWidth();
  form_->MainChart->Repaint();
}

void TQXApp::TeeData_SetModified(bool on) {
  SiMethode->LogDebug(std::string("TeeData_SetModified ") + (on ? "True" : "False"));
  const int a = Get_DataSetIndex_InDisplay();
  if (a < 0) return;
  TQXLogMemoryStream& s = *ChannelStream(CurrentDevice()->CurrentChannel);
  TQXDataSet& ds = *s.DataSet[static_cast<size_t>(a)];
  ds.DataChanged = on ? 1 : 0;
  if (!on) return;
  ds.ViewChanged = 1;
  s.Info.SetViewModified(true);
}

void TQXApp::Sichern_AktDatensatzInDisplay() {
  const int a = Get_DataSetIndex_InDisplay();
  if (a < 0) {
    SiMethode->LogDebug("DS-Index: -1 --> keine Aktion");
    return;
  }
  TQXDevice* dev = CurrentDevice();
  TQXLogMemoryStream& s = *ChannelStream(dev->CurrentChannel);
  SiMethode->LogDebug("Sichern: Kanal/DS-Index " + std::to_string(dev->CurrentChannel + 1) + "/" + std::to_string(a));
  TQXDataSet& ds = *s.DataSet[static_cast<size_t>(a)];
  if (form_) ds.Comment = form_->DatasetCommentRtf();
  ds.YAxisReduce = YAxisReduceDown() ? 1 : 0;
  if (!ds.ViewChanged || !form_ || !form_->MainChart) return;
  TQXChart& chart = *form_->MainChart;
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
  ds.ViewChanged = 0;
}

void TQXApp::CheckAxisWidth() {
  TQXDevice* dev = CurrentDevice();
  if (!form_ || !form_->MainChart || !dev) return;
  ::CheckAxisWidth(*form_->MainChart, dev->DataInfo[static_cast<size_t>(dev->CurrentChannel)], YAxisReduceDown());
}

void TQXApp::RepaintChart() {
  if (form_ && form_->MainChart) form_->MainChart->Repaint();
}

void TQXApp::SetChartAutoRepaint(bool on) {
  if (form_ && form_->MainChart) form_->MainChart->SetAutoRepaint(on);
}

TQXChart* TQXApp::ShownChart() { return form_ ? form_->PageChart() : nullptr; }

// ---- chart templates

namespace {
std::string TemplateExtension(bool reduced) { return reduced ? "qxt_ra" : "qxt"; }

bool MakeFolderOf(const std::string& file) {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(file).parent_path();
  if (dir.empty()) return true;
  std::filesystem::create_directories(dir, ec);
  return std::filesystem::is_directory(dir, ec);
}
}  // namespace

void TQXApp::SaveGrafikTemplate() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.SaveGrafikTemplate");
  if (!form_ || !form_->MainChart) return;
  const std::string file = ChartTemplateFile(QXState().GrafikKanal - 1);
  SiMethode->LogMessage("Grafiktemplate wird gespeichert : " + file);
  if (file.empty()) return;
  // A template never carries a flowing window.
  form_->SetXAxisFlow(false);
  std::error_code ec;
  std::filesystem::create_directories(form_->TemplatesGrafikDir(), ec);
  if (std::filesystem::exists(file, ec) &&
      ShowMessageBox(TMsgKind::Warning,
                     S(tr("Das Grafiktemplate ist schon vorhanden.") + "\r\n\r\n" + Q(file) + "\r\n\r\n" +
                       tr("Möchten Sie die Datei überschreiben? ")),
                     "Quorvix", mbOK | mbCancel) != mrOk)
    return;
  if (!MakeFolderOf(file) || !SaveChartToFile(*form_->MainChart, file)) {
    SiMethode->LogError("Grafiktemplate nicht geschrieben : " + file);
    ShowMessageBox(TMsgKind::Error, S(tr("Datei kann nicht geschrieben werden:\n%1").arg(Q(file))), "Quorvix", mbOK);
  }
}

void TQXApp::Tools_ChartTemplateSpeichernUnterClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Tools_ChartTemplateSpeichernUnterClick");
  if (!form_ || !form_->MainChart) return;
  const std::string ext = TemplateExtension(YAxisReduceDown());
  std::error_code ec;
  std::filesystem::create_directories(form_->TemplatesGrafikDir(), ec);
  const QString upper = QString::fromStdString(ext).toUpper();
  const std::string filter =
      S(tr("Quorvix Grafiktemplate") + " *." + Q(ext) + "|*." + Q(ext) + "; *." + upper);
  std::string file = Host().ChooseSaveFile(S(tr("Grafikvorlage Speichern unter...")), form_->TemplatesGrafikDir(), filter, "");
  if (file.empty()) return;
  const size_t slash = file.find_last_of("/\\");
  if (file.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) file += "." + ext;
  if (!MakeFolderOf(file) || !SaveChartToFile(*form_->MainChart, file))
    ShowMessageBox(TMsgKind::Error, S(tr("Datei kann nicht geschrieben werden:\n%1").arg(Q(file))), "Quorvix", mbOK);
}

bool TQXApp::LoadChartTemplate(const std::string& file) {
  if (!form_ || !form_->MainChart) return false;
  TQXChart templ;
  if (!LoadChartFromFile(templ, file)) {
    SiMethode->LogError("Grafikvorlage nicht lesbar : " + file);
    ShowMessageBox(TMsgKind::Error, S(tr("Die Grafikvorlage kann nicht gelesen werden:\n%1").arg(Q(file))), "Quorvix",
                   mbOK);
    return false;
  }
  if (!ApplyChartTemplate(templ, *form_->MainChart)) return false;
  TeeView_SetModified(true);
  if (TQXDevice* dev = CurrentDevice())
    PlaceQXAxis(*form_->MainChart, dev->DataInfo[static_cast<size_t>(dev->CurrentChannel)], YAxisReduceDown());
  return true;
}

void TQXApp::Tools_ChartTemplateLadenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Tools_ChartTemplateLadenClick");
  if (!form_) return;
  const std::string ext = TemplateExtension(YAxisReduceDown());
  const std::string file = Host().ChooseOpenFile(S(tr("Grafikvorlage laden...")), form_->TemplatesGrafikDir(),
                                                 S(tr("Grafikvorlage") + "|*." + Q(ext)));
  if (file.empty()) return;
  LoadChartTemplate(file);
}

// ---- chart editors

void TQXApp::ButtonChartEditorClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.ButtonChartEditorClick");
  TQXChart* chart = ShownChart();
  if (!chart) return;
  const QString text = tr("ACHTUNG ... ") + "\r\n\r\n" +
                       tr("Mit diesem Dialog können sie die Grafikengine so konfigurieren,") + "\r\n" +
                       tr("das Quorvix nicht mehr ordnungsgemäss funktioniert. ") + "\r\n" +
                       tr("Gehen sie mit Bedacht vor oder Fragen sie im Forum nach !!") + "\r\n\r\n" +
                       tr("Dialog starten ?");
  if (ShowMessageBox(TMsgKind::Warning, S(text), "Quorvix", mbYes | mbNo) != mrYes) return;
  TQXChartEditor editor(*chart, form_);
  if (editor.exec() == QDialog::Accepted) TeeView_SetModified(true);
}

void TQXApp::Grafik_TitelChangeClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_TitelChangeClick");
  if (!form_) return;
  QDialog dialog(form_, Qt::Tool);
  dialog.setObjectName("TitelAnpassen");
  dialog.setWindowTitle(tr("Titel anpassen ..."));
  dialog.resize(400, 300);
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

void TQXApp::dxBarButtonDatensatzNeuBerechnenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.dxBarButtonDatensatzNeuBerechnenClick");
  TQXDevice* dev = CurrentDevice();
  if (!form_ || !form_->MainChart || !dev) return;
  bool markers = false;
  for (int i = 0; i < form_->MainChart->ToolCount(); ++i) markers |= IsMarkerTag(form_->MainChart->Tool(i).Tag);
  if (markers && ShowMessageBox(TMsgKind::Warning, S(tr("Vorhandene Marker müssen evtl. neu positioniert werden!")),
                                "Quorvix", mbOK | mbCancel) != mrOk)
    return;
  GrafikClear(dev->CurrentChannel, false);
  TeeView_SetModified(true);
  TeeData_SetModified(false);
  Sichern_AktDatensatzInDisplay();
  GrafikNeuanzeige();
  SetAnnoPos();
}

// ---- menu entries

void TQXApp::BuildChartMenus() {
  if (!form_) return;
  auto add = [this](QWidget* menu, QAction* before, const char* text, const char* name, std::function<void()> run) {
    auto* a = TrText(new QAction(menu), "TQXApp", text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, std::move(run));
    menu->insertAction(before, a);
    return a;
  };
  if (QMenu* datei = form_->findChild<QMenu*>("Datei")) {
    QAction* at = form_->findChild<QAction*>("DruckerEinrichten");
    if (at && !datei->actions().contains(at)) at = nullptr;
    add(datei, at, QT_TRANSLATE_NOOP("TQXApp", "Grafik Exportieren ..."), "Datei_GrafikExport",
        [this] { Datei_GrafikExportClick(); });
    add(datei, at, QT_TRANSLATE_NOOP("TQXApp", "Grafik als EMail senden ..."), "Datei_GrafikAlsEmail",
        [this] { Datei_GrafikAlsEmailClick(); });
    add(datei, at, QT_TRANSLATE_NOOP("TQXApp", "Grafik drucken"), "Datei_GrafikDrucken",
        [this] { Datei_GrafikDruckenClick(); });
    add(datei, at, QT_TRANSLATE_NOOP("TQXApp", "Grafik Druckvorschau"), "Datei_GrafikDruckenVorschau",
        [this] { Datei_GrafikDruckenVorschauClick(); });
    add(datei, at, QT_TRANSLATE_NOOP("TQXApp", "Tabelle drucken"), "Datei_TabelleDrucken",
        [this] { Datei_TabelleDruckenClick(); });
    add(datei, at, QT_TRANSLATE_NOOP("TQXApp", "Tabelle Druckvorschau"), "Datei_TabelleDruckvorschau",
        [this] { Datei_TabelleDruckvorschauClick(); });
    add(datei, at, QT_TRANSLATE_NOOP("TQXApp", "Tabellendruck"), "Datei_TabelleDruckEinrichten",
        [this] { Datei_TabelleDruckEinrichtenClick(); });
    add(datei, at, QT_TRANSLATE_NOOP("TQXApp", "Tabelle in Zwischenablage"), "dxBarButton21",
        [this] { dxBarButton21Click(); });
    datei->insertSeparator(at);
  }
  QMenu* grafik = form_->GrafikLabelWerteAnzeigen ? qobject_cast<QMenu*>(form_->GrafikLabelWerteAnzeigen->parent()) : nullptr;
  if (!grafik) return;
  grafik->addSeparator();
  add(grafik, nullptr, QT_TRANSLATE_NOOP("TQXApp", "Grafik kopieren"), "Grafik_Kopieren", [this] { Grafik_KopierenClick(); });
  add(grafik, nullptr, QT_TRANSLATE_NOOP("TQXApp", "Drucken"), "Grafik_Drucken", [this] { Grafik_DruckenClick(); });
  grafik->addSeparator();
  QAction* vorlage = add(grafik, nullptr, QT_TRANSLATE_NOOP("TQXApp", "Grafikvorlage speichern"), "SaveGrafikTemplate",
                         [this] { SaveGrafikTemplate(); });
  add(grafik, nullptr, QT_TRANSLATE_NOOP("TQXApp", "Grafikvorlage Speichern unter..."), "Tools_ChartTemplateSpeichernUnter",
      [this] { Tools_ChartTemplateSpeichernUnterClick(); });
  add(grafik, nullptr, QT_TRANSLATE_NOOP("TQXApp", "Grafikvorlage laden..."), "Tools_ChartTemplateLaden",
      [this] { Tools_ChartTemplateLadenClick(); });
  grafik->addSeparator();
  add(grafik, nullptr, QT_TRANSLATE_NOOP("TQXApp", "Grafikeditor (einfach)"), "Tools_ChartEditorEinfach", [this] {
    if (form_->ChartListBox && form_->ChartListBox->SelectedSeries() >= 0)
      ChartListBoxDblClickSeries(form_->ChartListBox->SelectedSeries());
  });
  add(grafik, nullptr, QT_TRANSLATE_NOOP("TQXApp", "Grafikeditor (erweitert)"), "ButtonChartEditor",
      [this] { ButtonChartEditorClick(); });
  add(grafik, nullptr, QT_TRANSLATE_NOOP("TQXApp", "Überschrift anpassen..."), "Grafik_TitelChange",
      [this] { Grafik_TitelChangeClick(); });
  add(grafik, nullptr, QT_TRANSLATE_NOOP("TQXApp", "Datensatz neu berechnen"), "dxBarButtonDatensatzNeuBerechnen",
      [this] { dxBarButtonDatensatzNeuBerechnenClick(); });
  if (form_->GrafikBar) {
    auto* button = TrText(new QAction(form_->GrafikBar), "TQXApp", QT_TRANSLATE_NOOP("TQXApp", "Vorlage"));
    button->setObjectName("ToolbarVorlage");
    connect(button, &QAction::triggered, vorlage, &QAction::trigger);
    form_->GrafikBar->addAction(button);
  }
  // Every zoom of the main chart is a view change.
  if (form_->MainChart)
    connect(form_->MainChart, &TQXChart::ZoomChanged, this, [this](bool on) {
      if (on) TeeView_SetModified(true);
    });
  form_->OnViewChanged = [this] { TeeView_SetModified(true); };
  if (TQXCurveList* list = form_->ChartListBox) {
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
    BindChartListBox(form_->MainPages ? form_->MainPages->currentIndex() : pgGrafik);
  }
  // The curve menu and the chart tools.
  new TQXChartTools(*this, *form_);
}

// ---- curve list

void TQXApp::BindChartListBox(int page) {
  if (!form_ || !form_->ChartListBox) return;
  form_->ChartListBox->Bind(page == pgGrafik ? form_->MainChart : page == pgKurvenvergleich ? form_->CompareChart : nullptr);
}

void TQXApp::ChartListBoxChangeColor(int series) {
  SiUseractions->LogMessage("ChartListBoxChangeColor");
  TQXChart* chart = form_ ? form_->ChartListBox->Chart() : nullptr;
  if (!chart || series < 0 || series >= chart->SeriesCount()) return;
  const TQXSeriesSettings& s = chart->Series(series);
  if (s.VertAxis >= 0 && s.VertAxis < chart->AxisCount()) {
    TQXAxisSettings a = chart->Axis(s.VertAxis);
    a.LineColor = s.Color;
    chart->SetAxis(s.VertAxis, a);
  }
  if (IsAxisColorFromSeries(*chart)) SetAxisColorsFromSeries(*chart);
  else SetAxisTitleColor(*chart, 0x000000);
  TeeView_SetModified(true);
}

void TQXApp::ChartListBoxChangeActive(int series, bool on) {
  TQXDevice* dev = CurrentDevice();
  TQXChart* chart = form_ ? form_->ChartListBox->Chart() : nullptr;
  if (!chart) return;
  if (dev && chart == form_->MainChart)
    PlaceQXAxis(*chart, dev->DataInfo[static_cast<size_t>(dev->CurrentChannel)], YAxisReduceDown());
  // A hidden measured curve ends the measuring.
  TQXMessen* m = form_->ActiveMessen();
  if (!on && m && m->Chart() == chart && m->Curve == series) form_->MessenAus();
  TeeView_SetModified(true);
}

void TQXApp::ChartListBoxDblClickSeries(int series) {
  SiUseractions->LogMessage("ChartListBoxDblClickSeries");
  TQXChart* chart = form_ ? form_->ChartListBox->Chart() : nullptr;
  if (!chart || series < 0 || series >= chart->SeriesCount()) return;
  form_->ChartListBox->SelectSeries(series);
  ShowKurveSettings(0);
}

// ---- compare chart

int TQXApp::Kurve_InKurvenvergleich(int series) {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Kurve_InKurvenvergleichClick");
  if (!form_ || !form_->MainChart || !form_->CompareChart) return -1;
  std::string dataSet;
  if (TQXDevice* dev = CurrentDevice()) {
    const int a = Get_DataSetIndex_InDisplay(dev->CurrentChannel);
    if (a >= 0) dataSet = ChannelStream(dev->CurrentChannel)->DataSet[static_cast<size_t>(a)]->Name;
  }
  const int i = CopyCurve(*form_->MainChart, series, *form_->CompareChart);
  if (i < 0) return -1;
  if (!dataSet.empty()) {
    TQXSeriesSettings s = form_->CompareChart->Series(i);
    s.Title = form_->MainChart->Series(series).Title + " - " + dataSet;
    form_->CompareChart->SetSeries(i, s);
  }
  form_->CompareChart->Repaint();
  if (form_->ChartListBox && form_->ChartListBox->Chart() == form_->CompareChart) form_->ChartListBox->Refresh();
  return i;
}

void TQXApp::Kurve_InKurvenvergleichLoeschen(int series) {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Kurve_InKurvenvergleichLoeschenClick");
  if (!form_ || !form_->CompareChart || series < 0 || series >= form_->CompareChart->SeriesCount()) return;
  form_->CompareChart->RemoveSeries(series);
  if (form_->ChartListBox && form_->ChartListBox->Chart() == form_->CompareChart) form_->ChartListBox->Refresh();
  form_->MessenSeriesDropDown();
  if (TQXMessen* m = form_->MessenCompare) {
    m->Curve = -1;
    m->PrepareTools();
    m->Stop();
    m->Reset();
    for (QAction* a : form_->MessenControls.Messen) a->setChecked(false);
  }
}
