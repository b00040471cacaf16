#pragma once
// Connects the main window with the ports and the receive path: the serial port and the USB HID
// port, the receive queue and its drain thread and TQXReceiver.
#include "DatasetDisplay.h"
#include "DevicePortLogic.h"
#include "DevicePortSettings.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "GeraetPort_Form.h"
#include "QXMain.h"
#include "PortAdapters.h"
#include "QXMainHooks.h"
#include "ReceiveHooks.h"
#include "ReceiveView.h"
#include "RecordingFiles.h"
#include "Receiver.h"
#include "TableExport.h"
#include "UpdateForm.h"
#include "UsbQueue.h"
#include "WebServer.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>

class IDataSetToolbox;
class QAction;
class TQXToolboxWindowFactory;
class TQXToolboxWindows;
class QLabel;
class QPrinter;
class QTemporaryDir;
class QUrl;
class TQXChart;
class TGlobalSettings;
class TQXWebController;
class TQXToolboxController;
class TQXHelpController;
class TLoggingSettings;


class TQXDisplayChart;
class TQXMarkers;
class TForm_Analyse;
class TForm_RuntimeCalc;
class TKurveSettingsForm;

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

  // ---- ports, receive queue, receive status and receive view (QXApp_Ports.cpp)
  TSerialPortAdapter& Serial() { return *serialAdapter_; }
  THidPortAdapter& Hid() { return *hidAdapter_; }
  TSerialPortNG& SerialPort() { return serial_; }
  // The port settings of the current device (after a device change).
  void ApplyDevicePortSettings(const TDevicePortSettings& s);
  void DevicePortSettingsLoaded(const TDevicePortSettings& s) override { ApplyDevicePortSettings(s); }
  void SetSerialPortName(const std::string& port) override;
  void SetHidDevice(const std::string& identity) override { hidAdapter_->Identity = identity; }
  void CreateUsbReceiveQueue(TForm1&) override;
  void FreeUsbReceiveQueue() override;
  void PortGeschlossenClick(TForm1&) override { receiver_->PortGeschlossenClick(true); }
  void PortOffenMitAufzeichnungClick(TForm1&) override { receiver_->PortOffenMitAufzeichnungClick(true); }
  void PortOffenMitAufzeichnungClick() override { receiver_->PortOffenMitAufzeichnungClick(true); }
  void DetachPortEvents() override;
  bool SerialPortOpen() override { return serial_.Active(); }
  void CloseSerialPort() override { serial_.Close(); }
  void DeactivatePorts() override;
  int PortStatus() override;
  void StopReceiveTimers() override;
  bool SaveChangedStreams(TQXDevice* device, int channelCount) override;
  bool SaveChangedStreams(uint8_t deviceType, uint8_t channel) override;
  void ProcessMessages() override;
  // The receive view, the debug view and the tools menu (created with the attached window).
  TQXLogViews* LogViews() const { return logViews_.data(); }
  void CreateViewBuffers() override;
  void FreeViewBuffers() override;
  bool ReceiveViewVisible() override { return logViews_ && logViews_->ReceiveViewVisible(); }
  bool ReceiveViewAscii() override;
  bool ReceiveViewHex() override;
  void AddReceiveViewLine(const std::string& line) override;

  // ---- device and port dialog, settings dialogs (QXApp_Dialogs.cpp)
  // Creates the device and port dialog (one for the whole run; needs an attached window).
  void CreateDeviceDialog();
  TGeraetPort_Form* DeviceDialog() const { return devForm_; }
  // "Gerät / Port wählen ..."
  void Toolbar_GeraetePortAuswahlClick();
  bool SetDevice(const std::string& name) override;
  std::string DeviceComboBoxText() override;
  void FillCOMComboBox() override;
  bool AutoStartRecording() override;
  bool AutoOpenToolbox() override;
  void CheckPortDeviceInCombo() override;
  bool CheckPortDeviceInComboAgain() override;
  void EnableCombos(bool on) override;
  bool UsbHidComboEmpty() override;
  void LoadGeraeteIni(TQXDevice& device, const std::string& iniPath) override;
  // The settings dialog and the logging settings dialog (one each for the whole run; need an
  // attached window). ShowLoggingSettings opens the logging dialog on SettingsFile.
  void CreateGlobalSettings();
  TGlobalSettings* GlobalSettingsDialog() const;
  void ShowGlobalSettings() override;
  void CreateLoggingSettings();
  void ShowLoggingSettings() override;

  // ---- recording files, AutoSave and imports (QXApp_Files.cpp)
  TQXRecordingFiles& Files() { return *files_; }
  void Datei_Laden_ext(const std::string& path, int dataSetIndex) override;
  // Opens an object on the window's object page.
  void ObjektLaden_ext(const std::string& path) override;
  void CheckUnfinishedSaves(int firstCh, int lastCh) override;
  bool AutoSaveEnabled() override;
  void SetAutoSaveTimer(bool running) override;
  bool SaveChannel(int channel) override;

  // ---- HTTP server: created at first activation, kept to the end; commands from the page
  // (QXApp_Web.cpp)
  void CreateWebServer(TForm1& form) override;
  void StartWebServer(const std::string& boundIp, int boundPort) override;
  bool WebServerRunning() override;
  void StopWebServer() override;
  TQX_HTTP_Server* WebServer() const;
  void WMWebserverCommand(const TWebserverCommand& cmd);
  TWebPageInfo WebPageInfo();
  void WebPageOffer() override;
  // The data-set switch: the page and its picture follow the shown data set at once.
  void UpdateWebPage() override;

  // ---- display calls: chart, table, measuring, channels, data sets, live displays, desktop
  // layouts (QXApp_Display.cpp)
  // The chart and the table: a full redraw of the shown data set, and the records added since.
  void GrafikNeuanzeige() override;
  void TabelleUpdate() override { GrafikNeuanzeige(); }
  void CreateNewChartSeries(int mode) override;
  // Clears or rebuilds the main chart for a channel with the chart layer's series builder.
  void GrafikClear(int channel, bool rebuild) override;
  void Add3DPoint(double x, double y, double z, int colour) override;
  void SetDefaultChartLook() override;
  void ShowNewRecords(int channel) override;
  void ShowNewestDataSet(int channel) override;
  bool DisplayRefreshAllowed() override;
  int MainPageIndex() override;
  // Stores comment, axis reduction and (when the view changed) the chart into the data set shown.
  void SaveShownChartToDataSet() override;
  // ---- axis reduction, chart templates, redraw of an unchanged layout, pass-through output,
  // progress, system and printer information (QXApp_Chart.cpp)
  IDisplayHost* DisplayHost() override { return this; }
  bool YAxisReduceDown() override;
  void SetYAxisReduceButton(bool down) override;
  void PlaceQXAxisReduceY(int channel) override;
  void Grafik_YAxisReduceClick() override;
  // The chart template of the current device for a channel (0-based); empty: none may exist.
  std::string ChartTemplateFile(int channel);
  int ChartRefreshReduction() override;
  // Redraws the data set in display: from its stored chart, or replayed into the chart as built.
  void Grafik_ChartUpdate();
  // Re-reads the display settings of the device's INI image (Telemask, CSV import).
  void LoadGeraeteMemIni();
  // Toolboxes that show options kept in data sets; they read them back after every redraw.
  void RegisterDataSetToolbox(const std::string& className, IDataSetToolbox* toolbox);
  void ToolboxenLeseVomDatensatz();
  bool PassthroughOpen() override;
  void PassthroughSend(const std::string& line) override;
  void SetProgress(int percent) override;
  void LogSystemInformation() override;
  void LogPrinterInformation() override;
  void PrinterSetup() override;
  QPrinter& Printer();
  // The measuring toolbar acts on the window's measuring object.
  void MessenSeriesDropDown() override;
  void RefreshMeasuring(int chart) override;
  void MessenAus() override;
  // Channels and data sets of the main window.
  void DataSetComboUpdate() override;
  void ResetMenuButtons() override;
  void FillKanalCombo(int channelCount) override;
  void SwitchSettingsToKanal(int channel) override;
  void ResetChannel(int channel) override;
  void ClearDataStream_Kanal(int channel) override;
  void ResetLiveDisplays() override;
  void SetStatusPanel(int panel, const std::string& text) override;
  // Desktop layouts of the attached window.
  void LoadDesktopsToCombo() override;
  void Toolbar_DesktopComboChange(const std::string& text) override;
  void SaveDesktopToWorkcopy() override;

  // ---- chart state, chart templates and chart editors (QXApp_Chart.cpp)
  // Index of the data set shown for a channel (0..9), or for the current channel; -1: none.
  int Get_DataSetIndex_InDisplay(int channel);
  int Get_DataSetIndex_InDisplay();
  // After every view change of the main chart; after a change of its points (data tools).
  void TeeView_SetModified(bool on);
  void TeeData_SetModified(bool on);
  // Comment and axis reduction always; the chart when its view changed, with its points while
  // DataChanged is set.
  void Sichern_AktDatensatzInDisplay();
  void CheckAxisWidth() override;
  void RepaintChart() override;
  void SetChartAutoRepaint(bool on) override;
  // "Grafikvorlage speichern": the template of the device and channel (asks before replacing).
  void SaveGrafikTemplate();
  // "Grafikvorlage Speichern unter...", "Grafikvorlage laden...".
  void Tools_ChartTemplateSpeichernUnterClick();
  void Tools_ChartTemplateLadenClick();
  // Applies a template file to the main chart; an unreadable file is refused by name.
  bool LoadChartTemplate(const std::string& file);
  // "Grafikeditor (erweitert)" (after a warning), "Überschrift anpassen...", "Datensatz neu berechnen".
  void ButtonChartEditorClick();
  void Grafik_TitelChangeClick();
  void dxBarButtonDatensatzNeuBerechnenClick();
  // The curve list follows the chart of the page (0 main chart; others: none yet).
  void BindChartListBox(int page) override;
  // Curve list events: click, colour, check box, double click.
  void ChartListBoxChangeColor(int series);
  void ChartListBoxChangeActive(int series, bool on);
  void ChartListBoxDblClickSeries(int series);
  // The chart of the page shown for chart commands: main chart (page 0); null on other pages.
  TQXChart* ShownChart();
  // Bottom-axis labels of the main chart: the shown data set's date-time format and reference
  // time (now when it has none), or the device's format and now without a shown data set.
  void SetXAxisTimePattern();
  // The compare chart (page 5), for the curve menu: "Übertrage in Kurvenvergleich" copies curve
  // `series` of the main chart (settings and points, on the compare chart's left axis, the title
  // followed by " - " and the shown data set's name) and gives its index there, -1 when there is
  // no such curve; "Kurve Löschen (Vergleich)" removes curve `series` of the compare chart and
  // ends its measuring.
  int Kurve_InKurvenvergleich(int series);
  void Kurve_InKurvenvergleichLoeschen(int series);

  // ---- markers of the main chart and the analysis windows (QXApp_Analyse.cpp)
  // The marker panel and the analysis entries of the attached window (before its view menu).
  void AttachMarkersAndAnalysis(TForm1& form);
  TQXMarkers* Markers() const;
  void FindAnnotations() override;
  void DeleteAnnotations() override;
  void SetAnnoPos() override;
  int FillAnnoArray();
  // Around a full redraw of the shown data set: its markers are freed before; after it the
  // restored markers are listed, anchored and placed (scaled once by the stored chart size).
  void MarkersBeforeRedraw();
  void MarkersAfterRedraw();
  // The main chart was built anew (template markers listed, old anchors dropped).
  void MarkersChartRebuilt();
  // The curve settings window: made at start-up, shown for the curve list's selected curve.
  void CreateKurveSettings();
  TKurveSettingsForm* KurveSettings() const;
  void ShowKurveSettings(int tabIndex);
  // "X-Y Darstellung", "Laufzeitberechnung": made on first use, shown modelessly.
  TForm_Analyse* XYAnalyse();
  TForm_RuntimeCalc* RuntimeCalc();
  void Tools_XYAnalyseClick();
  void Tools_RunTimeCalcClick();

  // ---- chart output: banner, clipboard, image files, e-mail, printing (QXApp_ChartOutput.cpp);
  // table printing and copy (QXApp_Export.cpp)
  // Banner text: web address, then date, time and file name as the settings choose.
  std::string ExportBannerText();
  void PreExport(TQXChart& chart);
  void PostExport(TQXChart& chart);
  void Grafik_KopierenClick();
  void Datei_GrafikExportClick();
  void Datei_GrafikAlsEmailClick();
  void Datei_GrafikDruckenClick();
  void Datei_GrafikDruckenVorschauClick();
  // "Drucken" of the chart menu: the main chart without banner.
  void Grafik_DruckenClick();
  // Prints the chart onto the printer's page (no dialog); false when the printer cannot start.
  bool PrintChart(TQXChart& chart, QPrinter& printer);
  void Datei_TabelleDruckenClick();
  void Datei_TabelleDruckvorschauClick();
  void Datei_TabelleDruckEinrichtenClick();
  // "HTML Export Einstellungen": the dialog (OK keeps its values for "Tabelle als HTML...").
  QDialog* HTMLExportSettingsDialog();
  void Tabelle_HTMLExportSettingsClick();
  const THtmlExportSettings& HtmlExportSettings() const { return htmlSettings_; }
  // "Tabelle in Zwischenablage": all cells, tab-separated, one line per row.
  void dxBarButton21Click();
  bool PrintTable(QPrinter& printer);
  // Starts a program without a shell; tests put a fake here.
  std::function<bool(const QString& program, const QStringList& args)> StartProcess;
  // Opens an address with the desktop; tests put a fake here.
  std::function<bool(const QUrl& url)> OpenUrl;
  // Runs a print dialog or preview; false: cancelled. Tests put a fake here.
  std::function<bool(QPrinter& printer, bool preview, const std::function<void(QPrinter&)>& paint)> RunPrintDialog;
  // The print dialog (or preview) over the program's printer, or the fake above.
  bool ShowPrintDialog(bool preview, const std::function<void(QPrinter&)>& paint);
  // The private folder of the e-mail picture (made on first use, removed with the program).
  std::string EmailFolder();

  // ---- export: the value table and the KML track (QXApp_Export.cpp)
  // "Google Earth Export (KML)": the track shown in the main chart as a KML file.
  void Datei_ExportToKMLClick();
  QAction* Datei_ExportToKML() const { return kmlAction_; }
  // The value table's export: the five entries of the file menu's "Export" sub-menu and of the
  // table's context menu; the format follows from the entry's name ("Datei_TabelleSpeichernCSV", ...).
  void Datei_TabelleSpeichern(const std::string& buttonName);
  // "Tabelle aktualisieren" of the table's context menu.
  void ButtonTabelleUpdateClick();
  void SetDeviceMenuStates(bool toolbox, bool gpsData, bool importGeraetedaten) override;
  // "Geräte Toolbox..." enabled or not, with the current device's reason as its tooltip.
  void SetToolboxActionState(bool enabled);

  // ---- device toolbox windows (QXApp_Toolbox.cpp)
  TQXToolboxWindows& Toolboxes();
  // "Geräte Toolbox..." of the device menu; enabled when the device has a toolbox it offers.
  QAction* GeraeteToolboxAction() const { return toolboxAction_.data(); }
  // After a device change: the device's toolbox window, hidden.
  void Geraet_GeraeteToolboxCreate() override;
  // "Geräte Toolbox...": the device's own command or its toolbox window shown.
  void Geraet_GeraeteToolboxClick() override;
  // Before a device change, before loading a recording of another device, at exit.
  void GeraeteToolboxClose(uint8_t deviceType) override;
  void GeraeteToolboxClose(int deviceType) override { GeraeteToolboxClose(static_cast<uint8_t>(deviceType)); }

  // ---- device stepping, the large start/stop button, the request tick, help and update check
  // (QXApp_Menus.cpp)
  // "vorheriges Gerät", "nächstes Gerät": the device dialog's previous or next device.
  void GeraetRetourClick();
  void GeraetVorClick();
  // ToolbarLarge_StartStop: its tag (from the port handlers) 0 opens the port with recording,
  // 1 closes it.
  QAction* BigStartStopButton() const { return bigStartStop_.data(); }
  void BigStartButtonClick();
  // Tick of the data request timer: nothing is sent; a MikroKopter with the port open logs so.
  void Timer_DatenAnfordernTimer();
  void MenuHilfeAufrufenClick();
  void MenuHilfeSchnelleinstiegClick();
  // The help page of Help/ beside the program (the English one when English is active).
  std::string HelpPage(const std::string& name) const;
  void ProgramminfoClick();
  void OpenWebAddress(const std::string& address);
  // "Updatesuche": one window at most, made on demand.
  void MenuNeueVersionVerfuegbarClick();
  TUpdateForm* UpdateWindow() const;
  // Closes the main window as usual (save question) and starts <program folder>/Installer
  // /webupdate without a shell; false when the Installer is missing, the close was cancelled or
  // the start failed.
  bool StartWebUpdate();
  // Ends the program after the Installer started; tests put a fake here.
  std::function<void()> QuitProgram;

 private:
  void BuildPeripheryMenus(TForm1& form);
  void UpdateBigStartButton();
  void CreateToolboxWindows();
  void OnCluster(const TRxDataCluster& c);
  void BuildTableExportMenus();
  void BuildChartMenus();
  // Runs an output between PreExport and PostExport; the banner goes on every path.
  bool WithBanner(TQXChart& chart, const std::function<bool()>& output);
  // Shows the receiver's status model when it changed (observed like the live displays).
  void UpdateStatus();
  std::unique_ptr<IRecordingFileHooks> CreateFileHooks();

  TSerialPortNG serial_;
  TDataClass hidQueue_;
  THidPort hid_;
  std::unique_ptr<TSerialPortAdapter> serialAdapter_;
  std::unique_ptr<THidPortAdapter> hidAdapter_;
  std::unique_ptr<TQXReceiver> receiver_;
  std::unique_ptr<TOutputThread> output_;
  QPointer<TForm1> form_;
  bool eventsAttached_ = true;
  unsigned statusSeen_ = 0;
  int portStatusSeen_ = -1;
  std::string messageShown_;  // the receive path's status bar message last shown
  QLabel* status_ = nullptr;
  QPointer<TGeraetPort_Form> devForm_;
  QPointer<TGlobalSettings> globalSettings_;
  QPointer<TLoggingSettings> loggingSettings_;
  QPointer<QAction> kmlAction_;
  QPointer<TQXLogViews> logViews_;
  std::unique_ptr<TQXDisplayChart> chartDisplay_;
  std::unique_ptr<IRecordingFileHooks> fileHooks_;
  std::unique_ptr<TQXRecordingFiles> files_;
  std::unique_ptr<QPrinter> printer_;
  THtmlExportSettings htmlSettings_;
  std::unique_ptr<QTemporaryDir> emailDir_;
  std::map<std::string, IDataSetToolbox*> dataSetToolboxes_;
  QPointer<QAction> toolboxAction_;
  QPointer<QAction> bigStartStop_;
  QPointer<QAction> programminfo_;
  QPointer<TQXMarkers> markers_;
  QPointer<TKurveSettingsForm> kurveSettings_;
  QPointer<TForm_Analyse> xyAnalyse_;
  QPointer<TForm_RuntimeCalc> runtimeCalc_;
  friend class TAppFileHooks;

  // TQXWebController, TQXToolboxController, TQXHelpController: web and pass-through, device
  // toolboxes, help menu and update check.
  std::unique_ptr<TQXWebController> CreateWebController();
  std::unique_ptr<TQXHelpController> CreateHelpController();
  std::unique_ptr<TQXWebController> web_;
  std::unique_ptr<TQXHelpController> help_;
  // Freed before the members above: its windows forget their registrations here.
  std::unique_ptr<TQXToolboxController> toolbox_;
};
