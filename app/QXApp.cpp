#include "QXApp.h"

#include "DeviceUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXMain.h"
#include "GeraetPort_Form.h"
#include "GlobalSettings_Form.h"
#include "LoggingSettings_Form.h"
#include "OmniXML_INI.h"
#include "LiveHelpers.h"
#include "ProgramSettings.h"
#include "QXChart.h"
#include "QXChartDisplay.h"
#include "QXChartMain.h"
#include "ValueTable.h"
#include "ChartHelpers.h"
#include "ChartContainer.h"
#include "LogStream.h"
#include "GPS_TChart_To_KML.h"

#include <QMenu>
#include <QMenuBar>

#include "ProgramSettings.h"

#include <QAction>
#include <map>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

TPortSettings ToPortSettings(const TDevicePortSettings& s, const std::string& portName) {
  TPortSettings p;
  p.PortName = portName;
  p.BaudRate = s.BaudRate;
  p.DataBits = s.DataBits;
  p.Parity = static_cast<TParity>(std::clamp(s.Parity, 0, 4));
  p.StopBits = static_cast<TStopBits>(std::clamp(s.StopBits, 0, 2));
  p.FlowControl = s.FlowControl == TDeviceFlowControl::XonXoff  ? TFlowControl::XonXoff
                  : s.FlowControl == TDeviceFlowControl::RtsCts ? TFlowControl::RtsCts
                                                                 : TFlowControl::None;
  p.DTR = s.SetDTR;
  p.RTS = s.SetRTS;
  p.UseEventChar = s.UseEventChar;
  p.EventChar = s.EventChar;
  p.ClusterSize = s.ClusterSize;
  p.ReadTimeoutMs = static_cast<int>(std::min<uint32_t>(s.RTOCharDelayTime, 60000));
  p.WriteTimeoutMs = static_cast<int>(std::min<uint32_t>(s.WTOCharDelayTime + s.WTOExtraDelayTime, 60000));
  return p;
}

void TSerialPortAdapter::SetActive(bool on) {
  if (!on) {
    port_.Close();
    return;
  }
  if (port_.Active()) return;
  if (!port_.Open(ToPortSettings(Settings, PortName_)))
    SiSerialNG->LogError("SerialPort " + PortName_ + " kann nicht geöffnet werden: " + port_.LastError().Msg);
}

Bytes TSerialPortAdapter::ReadNextCluster(bool& error) {
  TRxDataCluster c;
  error = false;
  if (!port_.ReadNextCluster(c)) return {};
  error = c.Error;
  return c.Data;
}

void THidPortAdapter::SetActive(bool on) {
  if (!on) {
    port_.Close();
    return;
  }
  if (port_.Active()) return;
  std::string id = Identity;
  if (id.empty())
    if (TQXDevice* dev = CurrentDevice()) id = dev->HidName;
  if (id.empty() || !port_.OpenIdentity(id))
    SiCommon->LogError("USB HID Gerät " + id + " kann nicht geöffnet werden: " + port_.LastError());
}

namespace {
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

// What the recording-file commands need of the window, the device dialog and the receive path.
class TAppFileHooks : public IRecordingFileHooks {
 public:
  explicit TAppFileHooks(TQXApp& app) : app_(app) {}
  TForm1* Form() { return app_.form_.data(); }

  bool SaveChangedStreams(int channel) override {
    TQXDevice* dev = CurrentDevice();
    return app_.receiver_->SaveChangedStreams(dev ? dev->DeviceType : 0, static_cast<uint8_t>(channel));
  }
  void SaveShownChartToDataSet() override { app_.SaveShownChartToDataSet(); }
  void ReleaseChartTemplateKeep() override {
    if (Form()) Form()->Tools_ChartTemplateBeibehalten->setChecked(false);
  }
  void AfterLoadShown() override {
    if (Form()) Form()->SwitchView(pgGrafik);
  }
  void CreateNewChartSeries(int mode) override { static_cast<TMainWindowHooks&>(app_).CreateNewChartSeries(mode); }
  void GeraeteToolboxClose(int deviceType) override { static_cast<TMainWindowHooks&>(app_).GeraeteToolboxClose(deviceType); }
  bool SetDevice(const std::string& name) override {
    if (static_cast<TMainWindowHooks&>(app_).SetDevice(name))
      return CurrentDevice() != nullptr;
    const uint8_t type = DeviceNameToType(name);
    if (type == 0) return false;
    CreateDeviceObject(type, name);
    if (Form()) Form()->LoadGeraeteIni();
    return CurrentDevice() && !CurrentDevice()->IniFileName.empty();
  }
  TQXPortSettings PortSettings() override {
    TQXPortSettings p;
    const TSerialPortAdapter& s = *app_.serialAdapter_;
    p.Name = s.PortName_;
    p.BaudRate = s.Settings.BaudRate;
    p.DataBits = s.Settings.DataBits;
    p.StopBits = s.Settings.StopBits;
    p.Parity = s.Settings.Parity;
    return p;
  }
  void CaptionUpdate() override {
    if (Form()) Form()->Caption_Update();
  }
  // Channels, data sets and the file comment go to the window when there is one.
  void ClearDataStream_Kanal(int channel) override {
    if (Form()) Form()->ClearDataStream_Kanal(channel);
    else IRecordingFileHooks::ClearDataStream_Kanal(channel);
  }
  void SwitchSettingsToKanal(int channel) override {
    if (Form()) Form()->SwitchSettingsToKanal(channel);
    else IRecordingFileHooks::SwitchSettingsToKanal(channel);
  }
  void SwitchDisplaysToKanal(int channel) override {
    if (Form()) Form()->SwitchDisplaysToKanal(channel);
  }
  void ShowDataSet(int channel, int index) override {
    if (Form()) Form()->DatensatzNeuAnzeigeIdx(index);
    else IRecordingFileHooks::ShowDataSet(channel, index);
  }
  void FillDataSetCombo(const TStringList& names) override {
    if (Form()) Form()->DatensatzListeFuellen(names);
  }
  void DatensatzNeuAnzeige() override {
    if (Form()) Form()->DatensatzNeuAnzeige();
  }
  void SaveFileComment(Bytes& comment) override {
    if (Form()) comment = Form()->FileCommentRtf();
  }
  void ShowFileComment(const Bytes& comment) override {
    if (Form()) Form()->ShowFileComment(comment);
  }
  void EnableSave(bool on) override {
    if (Form()) Form()->Datei_Speichern->setEnabled(on);
  }
  void HistoryChanged() override {
    if (Form()) Form()->DateiHistorieAnzeigen();
  }
  void SetStatusText(const std::string& text) override {
    if (Form()) Form()->statusBar()->showMessage(Q(text));
  }
  void SetStatusPanel1(const std::string& text) override { SetStatusText(text); }
  void SetProgress(int percent) override {
    if (Form() && Form()->StatusBarProgress) Form()->StatusBarProgress->setValue(percent);
  }
  void SetImportButton(bool csv, bool down) override {
    if (!Form()) return;
    QAction* a = csv ? Form()->Datei_CSVFileImportieren : Form()->Datei_DeviceFileImportieren;
    if (a) a->setChecked(down);
  }
  void ProcessMessages() override { app_.ProcessMessages(); }
  void DatensatzLetztenNeuAnzeigen() override {
    IRecordingFileHooks::DatensatzLetztenNeuAnzeigen();
    if (Form()) {
      Form()->DatensatzLetztenNeuAnzeigen();
      Form()->RefreshLiveDisplays();
    }
  }
  void OpenFolder(const std::string& folder) override { QDesktopServices::openUrl(QUrl::fromLocalFile(Q(folder))); }

 private:
  TQXApp& app_;
};

TQXApp::TQXApp(std::shared_ptr<IHidBackend> hidBackend, QObject* parent)
    : QObject(parent), hid_(hidQueue_, std::move(hidBackend)) {
  serialAdapter_ = std::make_unique<TSerialPortAdapter>(serial_);
  hidAdapter_ = std::make_unique<THidPortAdapter>(hid_);
  framings_ = std::make_unique<TQXTypeFramings>(*serialAdapter_);
  framingHooks_ = std::make_unique<TQXTypeFramingHooks>(static_cast<IReceiveHooks&>(*this), *framings_);
  receiver_ = std::make_unique<TQXReceiver>(*serialAdapter_, *hidAdapter_, *framingHooks_);
  fileHooks_ = std::make_unique<TAppFileHooks>(*this);
  files_ = std::make_unique<TQXRecordingFiles>(*fileHooks_);
  files_->Receiver = receiver_.get();
  framings_->Auswertung = [this](const Bytes& t, uint8_t mode) { return receiver_->DatenempfangAuswertung(t, mode); };
  framings_->SetRxIndicator = [this](int image) { SetRxIndicator(image); };
  framings_->DatensatzLetztenNeuAnzeigen = [this] {
    if (form_) form_->DatensatzLetztenNeuAnzeigen();
  };
  connect(&serial_, &TSerialPortNG::RxCluster, this, [this](const TRxDataCluster& c) { OnCluster(c); });
  connect(&serial_, &TSerialPortNG::ProcessError, this, [this](const TRxErrorMsg& e) {
    if (eventsAttached_) receiver_->OnRxError(e.Code, e.Msg, e.PortName);
  });
  connect(&serial_, &TSerialPortNG::WriteDone, this, [this](qint64 n) {
    if (eventsAttached_) receiver_->OnWriteDone(static_cast<int>(n));
  });
}

TQXApp::~TQXApp() {
  web_.reset();
  FreeUsbReceiveQueue();
  hid_.Close();
  serial_.Close();
}

void TQXApp::Attach(TForm1* form) {
  form_ = form;
  receiver_->UserRootPath = form ? form->UserRootPath() : std::string();
  files_->UserRootPath = receiver_->UserRootPath;
  files_->GeraeteDir = form ? form->GeraeteDir() : std::string();
  files_->Historie = form ? &form->DateiHistorie : nullptr;
  if (form) form->Files = files_.get();
  if (!form) return;
  status_ = new QLabel(form);
  form->statusBar()->addPermanentWidget(status_);
  UpdateStatus();
  auto* statusTimer = new QTimer(status_);
  statusTimer->setInterval(100);
  connect(statusTimer, &QTimer::timeout, this, [this] {
    if (statusDirty_) UpdateStatus();
  });
  statusTimer->start();
  QMenu* geraet = form->menuBar()->addMenu(QString::fromUtf8("Gerät"));
  geraet->addAction(QString::fromUtf8("Gerät / Port wählen ..."), this, [this] { Toolbar_GeraetePortAuswahlClick(); });
  geraet->addSeparator();
  geraet->addAction(QString::fromUtf8("Port schließen"), this, [this] { receiver_->PortGeschlossenClick(false); });
  geraet->addAction(QString::fromUtf8("Port öffnen, keine Aufzeichnung"), this,
                    [this] { receiver_->PortOffenKeineAufzeichnungClick(false); });
  geraet->addAction(QString::fromUtf8("Port öffnen, Aufzeichnung"), this,
                    [this] { receiver_->PortOffenMitAufzeichnungClick(false); });

  TQXLogViews::Paths paths{form->UserRootPath(), form->DebugDir(), form->GeraeteDir(), form->TemplatesDesktopDir(),
                           form->TemplatesGrafikDir(), QXState().ProgramDir};
  logViews_ = new TQXLogViews(*form, paths);
  form->BuildViewMenu();

  // The KML export sits behind the imports in "Datei"; enabled for devices with GPS data.
  if (QMenu* datei = form->findChild<QMenu*>("Datei")) {
    kmlAction_ = new QAction(QString::fromUtf8("Google Earth Export (KML)"), form);
    kmlAction_->setObjectName("Datei_ExportToKML");
    TQXDevice* dev = CurrentDevice();
    kmlAction_->setEnabled(dev && dev->HasGPSData());
    const QList<QAction*> items = datei->actions();
    const qsizetype at = items.indexOf(form->Datei_CSVFileImportieren);
    datei->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, kmlAction_);
    connect(kmlAction_, &QAction::triggered, this, [this] { Datei_ExportToKMLClick(); });
  }
  BuildTableExportMenus();
}

void TQXApp::LoadDesktopsToCombo() {
  if (form_) form_->LoadDesktopsToCombo();
}

void TQXApp::Toolbar_DesktopComboChange(const std::string& text) {
  if (form_) form_->Toolbar_DesktopComboChange(text);
}

void TQXApp::SaveDesktopToWorkcopy() {
  if (form_) form_->SaveDesktopToWorkcopy();
}

namespace {
// The main chart's series as the KML export reads them.
class TChartTrackSeries : public ITrackSeries {
 public:
  explicit TChartTrackSeries(const TQXChart& chart) : chart_(chart) {}
  int PointCount(int series) const override {
    return series >= 0 && series < chart_.SeriesCount() ? static_cast<int>(chart_.PointCount(series)) : 0;
  }
  double PointValue(int series, int i) const override {
    auto& pts = Cached(series);
    return i >= 0 && i < static_cast<int>(pts.size()) ? pts[static_cast<size_t>(i)].Y : 0;
  }

 private:
  const std::vector<TQXPoint>& Cached(int series) const {
    auto it = cache_.find(series);
    if (it == cache_.end()) it = cache_.emplace(series, chart_.Points(series)).first;
    return it->second;
  }
  const TQXChart& chart_;
  mutable std::map<int, std::vector<TQXPoint>> cache_;
};
}  // namespace

void TQXApp::Datei_ExportToKMLClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_ExportToKMLClick");
  TQXDevice* dev = CurrentDevice();
  if (!dev || !dev->HasGPSData()) {
    ShowMessage("No KML export for this device !");
    return;
  }
  if (!form_ || !form_->MainChart) return;
  TChartTrackSeries series(*form_->MainChart);
  TKML_Export kml;
  kml.Chart = &series;
  kml.LongitudeIndex = dev->GetGPSSeriesIndex(0);
  kml.LatitudeIndex = dev->GetGPSSeriesIndex(1);
  kml.HeightIndex = dev->GetGPSSeriesIndex(2);
  kml.SpeedIndex = dev->GetGPSSeriesIndex(3);
  std::string file = Host().ChooseSaveFile("Google Earth Export (KML)", "", "Google Earth *.kml|*.kml; *.KML", "");
  if (file.empty()) return;
  const size_t slash = file.find_last_of("/\\");
  if (file.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) file += ".kml";
  kml.FileName = file;
  if (!kml.Export_KML()) ShowMessageBox(TMsgKind::Error, "Datei kann nicht geschrieben werden:\n" + file);
}

void TQXApp::SetDeviceMenuStates(bool toolbox, bool gpsData, bool importGeraetedaten) {
  if (kmlAction_) kmlAction_->setEnabled(gpsData);
}

void TQXApp::CreateDeviceDialog() {
  if (devForm_ || !form_) return;
  devForm_ = new TGeraetPort_Form(form_->UserRootPath(), form_->GeraeteDir(), this, form_);
}

void TQXApp::Toolbar_GeraetePortAuswahlClick() {
  SiCommon->LogMessage("QXMain - procedure TForm1.Toolbar_GeraetePortAuswahlClick");
  CreateDeviceDialog();
  if (devForm_) devForm_->exec();
}

bool TQXApp::SetDevice(const std::string& name) {
  CreateDeviceDialog();
  if (!devForm_) return false;
  devForm_->SetDevice(name);
  return true;
}

std::string TQXApp::DeviceComboBoxText() { return devForm_ ? devForm_->DeviceComboBoxText() : std::string(); }

void TQXApp::FillCOMComboBox() {
  CreateDeviceDialog();
  if (devForm_) devForm_->FillCOMComboBox();
}

bool TQXApp::AutoStartRecording() { return devForm_ && devForm_->AutoStartChecked(); }
bool TQXApp::AutoOpenToolbox() { return devForm_ && devForm_->AutoOpenToolboxChecked(); }

void TQXApp::CheckPortDeviceInCombo() {
  if (devForm_) devForm_->CheckPortDeviceInCombo();
}

bool TQXApp::CheckPortDeviceInComboAgain() {
  // Without the dialog (tests, tools) a port named directly is enough.
  return devForm_ ? devForm_->CheckPortDeviceInComboAgain() : !serialAdapter_->PortName_.empty();
}

void TQXApp::EnableCombos(bool on) {
  if (devForm_) devForm_->EnableCombos(on);
}

bool TQXApp::UsbHidComboEmpty() { return devForm_ ? devForm_->UsbHidComboEmpty() : hidAdapter_->Identity.empty(); }

bool TQXApp::SaveChangedStreams(uint8_t deviceType, uint8_t channel) {
  return receiver_->SaveChangedStreams(deviceType, channel);
}

void TQXApp::LoadGeraeteIni(TQXDevice& device, const std::string& iniPath) {
  if (form_ && &device == CurrentDevice()) {
    form_->LoadGeraeteIni();
    return;
  }
  IDevicePortHost::LoadGeraeteIni(device, iniPath);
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

void TQXApp::DeactivatePorts() {
  serial_.Close();
  hid_.Close();
}

int TQXApp::PortStatus() { return QXState().PortStatus; }

void TQXApp::SetStatusPanel(int panel, const std::string& text) {
  if (form_ && panel == 0) form_->statusBar()->showMessage(QString::fromStdString(text));
}

void TQXApp::ApplyDevicePortSettings(const TDevicePortSettings& s) { serialAdapter_->Settings = s; }

void TQXApp::OnCluster(const TRxDataCluster& c) {
  if (!eventsAttached_) return;
  receiver_->OnRxCluster(c.Data, c.Error);
}

void TQXApp::SetSerialPortName(const std::string& port) {
  serialAdapter_->PortName_ = port;
  if (TQXDevice* dev = CurrentDevice(); dev && dev->ComPort.empty()) dev->ComPort = port;
}

void TQXApp::CreateUsbReceiveQueue(TForm1&) {
  if (output_) return;
  output_ = std::make_unique<TOutputThread>(
      hidQueue_,
      [this](const TOneData& chunk) {
        receiver_->HandleQueuedData(chunk.Data);
      },
      [](std::function<void()> job) { Host().PostToMain(std::move(job)); });
}

void TQXApp::FreeUsbReceiveQueue() {
  if (output_) output_->Stop();
  output_.reset();
}

void TQXApp::DetachPortEvents() { eventsAttached_ = false; }

void TQXApp::StopReceiveTimers() {
  receiver_->RxTimer().SetEnabled(false);
  receiver_->TxTimer().SetEnabled(false);
  receiver_->BufferTimer().SetEnabled(false);
  framings_->FilterTimer().SetEnabled(false);
}

bool TQXApp::SaveChangedStreams(TQXDevice* device, int channelCount) {
  return receiver_->SaveChangedStreams(device ? device->DeviceType : 0, static_cast<uint8_t>(channelCount));
}

void TQXApp::CreateViewBuffers() {
  if (logViews_) logViews_->CreateViewBuffers();
}

void TQXApp::FreeViewBuffers() {
  if (logViews_) logViews_->FreeViewBuffers();
}

bool TQXApp::ReceiveViewAscii() { return logViews_ && logViews_->EmpfangsanzeigeASCII->isChecked(); }
bool TQXApp::ReceiveViewHex() { return logViews_ && logViews_->EmpfangsanzeigeHEX->isChecked(); }

void TQXApp::AddReceiveViewLine(const std::string& line) {
  if (logViews_) logViews_->AddReceiveViewLine(line);
}

void TQXApp::SetPortIndicator(int image) {
  portImage_ = image;
  UpdateStatus();
}

void TQXApp::SetRxIndicator(int image) {
  // Set per telegram; the status timer shows it.
  rxImage_ = image;
  statusDirty_ = true;
}

void TQXApp::SetStartStopButton(const std::string&, int, int) { UpdateStatus(); }

void TQXApp::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20); }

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
                         dev->DatenelementeAnzahl(ch), false);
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
  CreateNewChartSeries(0);
  form_->DatenTabelle->Model().Clear();
  int d = s->ShownDataSet;
  if (d < 0 || d >= s->DataSetCount()) d = s->DataSetCount() - 1;
  s->ShownDataSet = d;
  if (d >= 0) {
    TQXDataSet& ds = *s->DataSet[static_cast<size_t>(d)];
    ds.ShownRecords = 0;
    ds.ShownGraphicRecords = 0;
    ResetLastChartRefresh();
    if (!chartDisplay_) chartDisplay_ = std::make_unique<TQXDisplayChart>(*form_->MainChart);
    LogStream_DatensatzAnzeigen(*s, d, chartDisplay_.get(), form_->DatenTabelle, this,
                                !GlobalSettings().CheckBox_ZeitAusgabeAbsolut);
  }
  form_->MainChart->replot();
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
                           dev->DatenelementeAnzahl(channel), false);
    form_->SetTabelleToKanal(channel);
    form_->MainChart->replot();
  } else {
    ::ClearChartSeries(*form_->MainChart, channel);
  }
}

void TQXApp::UpdateStatus() {
  statusDirty_ = false;
  if (!status_) return;
  const char* port = QXState().PortStatus == 2   ? "Aufzeichnung"
                     : QXState().PortStatus == 1 ? "geöffnet"
                                                 : "geschlossen";
  const char* rx = rxImage_ == imgRxRecorded   ? "aufgezeichnet"
                   : rxImage_ == imgRxInvalid  ? "ungültig"
                   : rxImage_ == imgRxError    ? "Fehler"
                   : rxImage_ == imgRxNotLogged ? "nicht aufgezeichnet"
                                                : "";
  status_->setText(QString::fromUtf8("Port: %1  %2").arg(QString::fromUtf8(port), QString::fromUtf8(rx)));
}

// ---- recording files

void TQXApp::Datei_Laden_ext(const std::string& path, int dataSetIndex) { files_->Datei_Laden_ext(path, dataSetIndex); }

void TQXApp::CheckUnfinishedSaves(int firstCh, int lastCh) { files_->CheckUnfinishedSaves(firstCh, lastCh); }

bool TQXApp::AutoSaveEnabled() { return GlobalSettings().AutoSave_Use; }

void TQXApp::SetAutoSaveTimer(bool running) { files_->SetAutoSaveTimer(running); }

bool TQXApp::SaveChannel(int channel) { return files_->Datei_SpeichernKanal(channel); }

// ---- HTTP server

TWebPageInfo TQXApp::WebPageInfo() {
  TWebPageInfo info;
  TQXDevice* dev = CurrentDevice();
  if (dev) info.DeviceName = dev->DeviceName;
  info.Channel = dev ? dev->CurrentChannel + 1 : 1;
  info.Time = HostNow();
  info.RecordButtons = GlobalSettings().WebserverRecordOption;
  return info;
}

void TQXApp::CreateWebServer(TForm1& form) {
  if (!web_) {
    web_ = std::make_unique<TQX_HTTP_Server>(form.UserRootPath(), WebPageInfo());
    web_->OnCommand = [this](const TWebserverCommand& c) { WMWebserverCommand(c); };
  }
  web_->Chart = form.MainChart;
}

void TQXApp::StartWebServer(const std::string& boundIp, int boundPort) {
  if (!web_) return;
  web_->BoundIP = boundIp;
  web_->BoundPort = boundPort;
  if (form_) web_->Chart = form_->MainChart;
  web_->StartServer();
}

void TQXApp::StopWebServer() {
  if (web_) web_->StopServer();
}

void TQXApp::WebPageOffer() {
  if (web_ && web_->Running() && web_->PageUpdateDue(HostNow())) web_->UpdateWebPage(WebPageInfo());
}

void TQXApp::WMWebserverCommand(const TWebserverCommand& cmd) {
  SiCommon->LogMessage("QXMain - procedure TForm1.WMWebserverCommand : " + cmd.Command + " " +
                       std::to_string(cmd.Channel));
  TQXDevice* dev = CurrentDevice();
  if (cmd.Command == "SetChannel") {
    const int count = dev ? (dev->GetMaxKanal() & 0x7F) + 1 : 0;
    // Switches as the channel list does: only after the first activation.
    if (dev && cmd.Channel >= 1 && cmd.Channel <= count && cmd.Channel - 1 != dev->CurrentChannel &&
        QXState().InitialisierungBeendet) {
      if (form_) {
        form_->SwitchSettingsToKanal(cmd.Channel - 1);
        form_->RefreshLiveDisplays();
      }
    }
  } else if (cmd.Command == "START_RECORDING") {
    if (QXState().PortStatus != 2) receiver_->PortOffenMitAufzeichnungClick(true);
  } else if (cmd.Command == "STOP_RECORDING") {
    if (QXState().PortStatus != 0) receiver_->PortGeschlossenClick(true);
  }
  if (web_ && web_->Running()) web_->UpdateWebPage(WebPageInfo());
}

void TQXApp::CreateGlobalSettings() {
  if (globalSettings_ || !form_) return;
  globalSettings_ = new TGlobalSettings(GlobalSettings(), form_);
  globalSettings_->Hooks = this;
  globalSettings_->MainForm = form_;
  globalSettings_->AfterApply = [this] { files_->ApplyAutoSaveSettings(); };
  globalSettings_->ProgramPath = QCoreApplication::applicationFilePath().toUtf8().toStdString();
}

TGlobalSettings* TQXApp::GlobalSettingsDialog() const { return globalSettings_.data(); }

void TQXApp::ShowGlobalSettings() {
  CreateGlobalSettings();
  if (!globalSettings_) return;
  globalSettings_->Ini = SettingsFile.get();
  globalSettings_->exec();
}

void TQXApp::CreateLoggingSettings() {
  if (loggingSettings_ || !form_) return;
  loggingSettings_ = new TLoggingSettings(form_);
}

void TQXApp::ShowLoggingSettings() {
  CreateLoggingSettings();
  if (!loggingSettings_ || !SettingsFile) return;
  loggingSettings_->LogFolder = form_->DebugDir();
  loggingSettings_->SettingsIni = SettingsFile.get();
  loggingSettings_->exec();
}
