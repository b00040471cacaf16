// TQXApp: the main chart's axis reduction, chart templates and redraws of the data set in display,
// the pass-through output, the status-bar progress, and the system and printer information.
#include "QXApp.h"

#include "ChartHelpers.h"
#include "ChartLayout.h"
#include "DeviceIniLoader.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "GlobalSettings_Form.h"
#include "Log.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXChart.h"
#include "QXChartDisplay.h"
#include "QXChartMain.h"
#include "QXMain.h"
#include "QtText.h"
#include "SysInfo.h"
#include "ValueTable.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QScreen>
#include <QTextEdit>

#include <fmt/format.h>

#include <algorithm>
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

void TQXApp::SaveShownChartToDataSet() {
  TQXDevice* dev = CurrentDevice();
  TQXLogMemoryStream* s = dev ? ChannelStream(dev->CurrentChannel) : nullptr;
  if (!s || s->ShownDataSet < 0 || s->ShownDataSet >= s->DataSetCount()) {
    SiMethode->LogDebug("DS-Index: -1 --> keine Aktion");
    return;
  }
  SiMethode->LogDebug("Sichern: Kanal/DS-Index " + std::to_string(dev->CurrentChannel + 1) + "/" +
                      std::to_string(s->ShownDataSet));
  TQXDataSet& ds = *s->DataSet[static_cast<size_t>(s->ShownDataSet)];
  if (form_) ds.Comment = form_->DatasetCommentRtf();
  ds.YAxisReduce = YAxisReduceDown() ? 1 : 0;
  if (!ds.ViewChanged || !form_ || !form_->MainChart) return;
  ChartToContainer(ds.Chart, *form_->MainChart, ds.DataChanged != 0, false);
  SiMethode->LogDebug("DS-Chart in Container gesichert (" + std::to_string(ds.Chart.ChartStream.size()) +
                      " Byte im Stream)");
  ds.ViewChanged = 0;
}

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
  if (!chartDisplay_) chartDisplay_ = std::make_unique<TQXDisplayChart>(chart);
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
    LogStream_DatensatzAnzeigen(*s, a, chartDisplay_.get(), form_->DatenTabelle, this, relative);
    applyKept();
  }
  chart.replot();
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
  // The toolboxes that show options kept in data sets, in this order.
  static const char* const kOrder[] = {"TForm_UniTest2_Toolbox",        "TForm_UniLog_Toolbox",
                                       "TForm_LipoWatch_Toolbox",       "TForm_Hyperion_Emeter_Toolbox",
                                       "TForm_DPR_V1_Toolbox",          "TForm_TestLogger_Toolbox",
                                       "TForm_Picolario_Toolbox"};
  for (const char* cls : kOrder)
    if (auto it = dataSetToolboxes_.find(cls); it != dataSetToolboxes_.end()) it->second->LeseVomDatensatz();
  // Then the other open toolboxes.
  for (const auto& [cls, toolbox] : dataSetToolboxes_)
    if (std::find(std::begin(kOrder), std::end(kOrder), cls) == std::end(kOrder)) toolbox->LeseVomDatensatz();
}

// ---- pass-through output and progress

bool TQXApp::PassthroughOpen() { return globalSettings_ && globalSettings_->PassthroughPort.Active(); }

void TQXApp::PassthroughSend(const std::string& line) {
  if (PassthroughOpen()) globalSettings_->PassthroughPort.Write(line);
}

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
