#pragma once
// Connects the main window with the ports and the receive path: the serial port and the USB HID
// port, the receive queue and its drain thread, the framings by device type and TQXReceiver.
#include "DatasetDisplay.h"
#include "DevicePortLogic.h"
#include "DevicePortSettings.h"
#include "GeraetPort_Form.h"
#include "HidPort.h"
#include "QXMain.h"
#include "QXMainHooks.h"
#include "ReceiveHooks.h"
#include "ReceiveView.h"
#include "RecordingFiles.h"
#include "Receiver.h"
#include "SerialPortNG.h"
#include "TypeFramings.h"
#include "UsbQueue.h"
#include "WebServer.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

class QAction;
class QLabel;
class TGlobalSettings;
class TLoggingSettings;


// ISerialPortNG over the serial layer; the port name and settings come from the device.
class TSerialPortAdapter : public ISerialPortNG {
 public:
  explicit TSerialPortAdapter(TSerialPortNG& port) : port_(port) {}
  std::string PortName_;                  // the chosen port ("/dev/ttyUSB0", a pty, ...)
  TDevicePortSettings Settings;           // from the device INI file
  bool Active() const override { return port_.Active(); }
  void SetActive(bool on) override;
  int ClustersWaiting() const override { return port_.ClusterCount(); }
  Bytes ReadNextCluster(bool& error) override;
  void ClearRxQueue() override { port_.ClearRxQueue(); }
  void SendString(const Bytes& data) override { port_.Write(data); }
  void SetDTR(bool on) override { port_.SetDTR(on); }
  void SetRTS(bool on) override { port_.SetRTS(on); }
  bool UsesXonXoff() const override { return port_.FlowControl() == TFlowControl::XonXoff; }
  char XonChar() const override { return port_.XonChar(); }
  char XoffChar() const override { return port_.XoffChar(); }
  void ReadRequest() override { port_.ReadRequest(); }
  std::string PortName() const override { return PortName_; }
  int ClusterSize() const override { return port_.ClusterSize(); }
  void SetClusterSize(int size) override { port_.SetClusterSize(size); }

 private:
  TSerialPortNG& port_;
};

class THidPortAdapter : public IHidPortNG {
 public:
  explicit THidPortAdapter(THidPort& port) : port_(port) {}
  std::string Identity;  // the chosen HID device (stable identity or product name)
  bool Active() const override { return port_.Active(); }
  void SetActive(bool on) override;

 private:
  THidPort& port_;
};

// Maps the device INI's port settings onto the serial layer's.
TPortSettings ToPortSettings(const TDevicePortSettings& s, const std::string& portName);

class TQXDisplayChart;

class TQXApp : public QObject,
               public TMainWindowHooks,
               public IReceiveHooks,
               public IDevicePortHost,
               public IDisplayHost {
  Q_OBJECT
 public:
  explicit TQXApp(std::shared_ptr<IHidBackend> hidBackend = HidApiBackend(), QObject* parent = nullptr);
  ~TQXApp() override;

  // The window whose displays and controls the receive path updates (may stay null in tests).
  void Attach(TForm1* form);
  TQXReceiver& Receiver() { return *receiver_; }
  TSerialPortAdapter& Serial() { return *serialAdapter_; }
  THidPortAdapter& Hid() { return *hidAdapter_; }
  TSerialPortNG& SerialPort() { return serial_; }

  // The port settings of the current device (after a device change).
  void ApplyDevicePortSettings(const TDevicePortSettings& s);
  // Creates the device and port dialog (one for the whole run; needs an attached window).
  void CreateDeviceDialog();
  TGeraetPort_Form* DeviceDialog() const { return devForm_; }
  // "Gerät / Port wählen ..."
  void Toolbar_GeraetePortAuswahlClick();
  // "Google Earth Export (KML)": the track shown in the main chart as a KML file.
  void Datei_ExportToKMLClick();
  QAction* Datei_ExportToKML() const { return kmlAction_; }
  // The value table's export: the five entries of the file menu's "Export" sub-menu and of the
  // table's context menu; the format follows from the entry's name ("Datei_TabelleSpeichernCSV", ...).
  void Datei_TabelleSpeichern(const std::string& buttonName);
  // "Tabelle aktualisieren" of the table's context menu.
  void ButtonTabelleUpdateClick();

  // The settings dialog and the logging settings dialog (one each for the whole run; need an
  // attached window). ShowLoggingSettings opens the logging dialog on SettingsFile.
  void CreateGlobalSettings();
  TGlobalSettings* GlobalSettingsDialog() const;
  void ShowGlobalSettings() override;
  void CreateLoggingSettings();
  void ShowLoggingSettings();

  // Recording files, AutoSave and imports.
  TQXRecordingFiles& Files() { return *files_; }

  // TMainWindowHooks
  void Datei_Laden_ext(const std::string& path, int dataSetIndex) override;
  void CheckUnfinishedSaves(int firstCh, int lastCh) override;
  void SetSerialPortName(const std::string& port) override;
  bool SetDevice(const std::string& name) override;
  std::string DeviceComboBoxText() override;
  void FillCOMComboBox() override;
  bool AutoStartRecording() override;
  bool AutoOpenToolbox() override;
  void DevicePortSettingsLoaded(const TDevicePortSettings& s) override { ApplyDevicePortSettings(s); }
  void CreateUsbReceiveQueue(TForm1&) override;
  void FreeUsbReceiveQueue() override;
  void PortGeschlossenClick(TForm1&) override { receiver_->PortGeschlossenClick(true); }
  void PortOffenMitAufzeichnungClick(TForm1&) override { receiver_->PortOffenMitAufzeichnungClick(true); }
  void DetachPortEvents() override;
  bool SerialPortOpen() override { return serial_.Active(); }
  void CloseSerialPort() override { serial_.Close(); }
  void StopReceiveTimers() override;
  bool SaveChangedStreams(TQXDevice* device, int channelCount) override;
  // Desktop layouts of the attached window.
  void LoadDesktopsToCombo() override;
  void Toolbar_DesktopComboChange(const std::string& text) override;
  void SaveDesktopToWorkcopy() override;

  // The chart and the table: a full redraw of the shown data set, and the records added since.
  void GrafikNeuanzeige() override;
  void TabelleUpdate() override { GrafikNeuanzeige(); }
  void CreateNewChartSeries(int mode) override;
  // The measuring toolbar acts on the window's measuring object.
  void MessenSeriesDropDown() override;
  void RefreshMeasuring(int chart) override;
  void MessenAus() override;
  void SetDefaultChartLook() override;
  void ShowNewRecords(int channel) override;
  void ShowNewestDataSet(int channel) override;

  // The HTTP server: created at first activation, kept to the end; commands from the page.
  void CreateWebServer(TForm1& form) override;
  void StartWebServer(const std::string& boundIp, int boundPort) override;
  bool WebServerRunning() override { return web_ && web_->Running(); }
  void StopWebServer() override;
  TQX_HTTP_Server* WebServer() const { return web_.get(); }
  void WMWebserverCommand(const TWebserverCommand& cmd);
  TWebPageInfo WebPageInfo();

  // IDisplayHost
  void WebPageOffer() override;
  int MainPageIndex() override;
  void SaveShownChartToDataSet() override {}

  // The receive view, the debug view and the tools menu (created with the attached window).
  TQXLogViews* LogViews() const { return logViews_.data(); }
  void CreateViewBuffers() override;
  void FreeViewBuffers() override;

  // IReceiveHooks
  bool ReceiveViewVisible() override { return logViews_ && logViews_->ReceiveViewVisible(); }
  bool ReceiveViewAscii() override;
  bool ReceiveViewHex() override;
  void AddReceiveViewLine(const std::string& line) override;
  void SetPortIndicator(int image) override;
  void SetRxIndicator(int image) override;
  void SetStartStopButton(const std::string& caption, int image, int tag) override;
  void ProcessMessages() override;
  bool DisplayRefreshAllowed() override;
  void CheckPortDeviceInCombo() override;
  bool CheckPortDeviceInComboAgain() override;
  void EnableCombos(bool on) override;
  bool UsbHidComboEmpty() override;

  // IDevicePortHost
  bool SaveChangedStreams(uint8_t deviceType, uint8_t channel) override;
  void LoadGeraeteIni(TQXDevice& device, const std::string& iniPath) override;
  void ResetChannel(int channel) override;
  void ClearDataStream_Kanal(int channel) override;
  void ResetLiveDisplays() override;
  void SetHidDevice(const std::string& identity) override { hidAdapter_->Identity = identity; }
  void DeactivatePorts() override;
  int PortStatus() override;
  void PortOffenMitAufzeichnungClick() override { receiver_->PortOffenMitAufzeichnungClick(true); }
  void SetStatusPanel(int panel, const std::string& text) override;
  bool AutoSaveEnabled() override;
  void SetAutoSaveTimer(bool running) override;
  bool SaveChannel(int channel) override;
  // Channels and data sets of the main window.
  void DataSetComboUpdate() override;
  void ResetMenuButtons() override;
  void FillKanalCombo(int channelCount) override;
  void SwitchSettingsToKanal(int channel) override;
  // Clears or rebuilds the main chart for a channel with the chart layer's series builder.
  void GrafikClear(int channel, bool rebuild) override;
  void SetDeviceMenuStates(bool toolbox, bool gpsData, bool importGeraetedaten) override;

 private:
  void OnCluster(const TRxDataCluster& c);
  void BuildTableExportMenus();
  void UpdateStatus();

  TSerialPortNG serial_;
  TDataClass hidQueue_;
  THidPort hid_;
  std::unique_ptr<TSerialPortAdapter> serialAdapter_;
  std::unique_ptr<THidPortAdapter> hidAdapter_;
  std::unique_ptr<TQXTypeFramings> framings_;
  std::unique_ptr<TQXTypeFramingHooks> framingHooks_;
  std::unique_ptr<TQXReceiver> receiver_;
  std::unique_ptr<TOutputThread> output_;
  QPointer<TForm1> form_;
  bool eventsAttached_ = true;
  int portImage_ = imgPortClosed;
  int rxImage_ = imgRxIdle;
  bool statusDirty_ = false;
  QLabel* status_ = nullptr;
  QPointer<TGeraetPort_Form> devForm_;
  QPointer<TGlobalSettings> globalSettings_;
  QPointer<TLoggingSettings> loggingSettings_;
  QPointer<QAction> kmlAction_;
  QPointer<TQXLogViews> logViews_;
  std::unique_ptr<TQXDisplayChart> chartDisplay_;
  std::unique_ptr<IRecordingFileHooks> fileHooks_;
  std::unique_ptr<TQXRecordingFiles> files_;
  std::unique_ptr<TQX_HTTP_Server> web_;
  friend class TAppFileHooks;
};
