#pragma once
// Seams of the main window's life cycle that other parts of the program fill in: each method is
// one step of creation, first activation or closing, named after that step. The defaults do
// nothing (or answer the neutral value), so the window runs before those parts exist, and each
// later part overrides its own methods without changing the order of the steps. The steps are
// grouped by concern; TMainWindowHooks is all of them.
#include "DevicePortSettings.h"

#include <string>
#include <vector>

class IDisplayHost;
class TForm1;
class TQXDevice;

// Creation, languages, splash window and the first activation's logging and pages.
struct TWindowSetupHooks {
  virtual ~TWindowSetupHooks() = default;
  virtual void RegisterDropTarget(TForm1&) {}
  virtual void UnregisterDropTarget(TForm1&) {}
  // Takes the dictionary folder (Language/); true when it offers a language beside German.
  virtual bool LoadDictionary(const std::string& languageDir);
  virtual void SetLayout(int layout) {}
  // Names of the dictionary's languages, number 1 first. German alone without a dictionary.
  virtual std::vector<std::string> LanguageNames();
  // Makes language n (1-based) the active one (forms and messages).
  virtual void SetActiveLanguage(int n);

 private:
  std::string languageDir_;

 public:
  virtual void SplashSetState(const std::string& text) {}
  virtual void SplashInitDone() {}
  virtual void LogSystemInformation() {}
  virtual void LogPrinterInformation() {}
  virtual void ClearFileComment() {}
  virtual void SelectSettingsDialogFirstPage() {}
  virtual void ShowObjectInfoPage() {}
  // Menus.
  virtual void ShowGlobalSettings() {}
  virtual void PrinterSetup() {}
  // The status bar's connection panel: the logging settings dialog.
  virtual void ShowLoggingSettings() {}
};

// The device, its port and the receive path.
struct TWindowPortHooks {
  virtual ~TWindowPortHooks() = default;
  // The USB receive queue and its drain thread (created with the window, ended when it is freed).
  virtual void CreateUsbReceiveQueue(TForm1&) {}
  virtual void FreeUsbReceiveQueue() {}
  virtual void SetSerialPortName(const std::string& port) {}
  // The port settings of the device INI file just loaded into the current device.
  virtual void DevicePortSettingsLoaded(const TDevicePortSettings& settings) {}
  virtual void FillCOMComboBox() {}
  // Selects the device by its list name (the device and port dialog). False: not handled here,
  // the window then creates the device itself.
  virtual bool SetDevice(const std::string& name) { return false; }
  // Text of the device dialog's device choice (name;vendor); empty: not known here.
  virtual std::string DeviceComboBoxText() { return {}; }
  virtual bool AutoStartRecording() { return false; }   // device dialog: CheckBoxAutoStart
  virtual bool AutoOpenToolbox() { return false; }      // device dialog: CheckBoxOeffneToolbox
  virtual void Geraet_GeraeteToolboxClick() {}
  virtual void GeraeteToolboxClose(int deviceType) {}
  virtual void PortGeschlossenClick(TForm1&) {}
  virtual void PortOffenMitAufzeichnungClick(TForm1&) {}
  virtual void DetachPortEvents() {}
  virtual bool SerialPortOpen() { return false; }
  virtual void CloseSerialPort() {}
  virtual void StopReceiveTimers() {}
};

// Recording and object files.
struct TWindowFileHooks {
  virtual ~TWindowFileHooks() = default;
  virtual void Datei_Laden_ext(const std::string& path, int dataSetIndex) {}
  virtual void ObjektLaden_ext(const std::string& path) {}
  virtual void CheckUnfinishedSaves(int firstCh, int lastCh) {}
  // Offers to save every changed channel; true when the close may go on (nothing changed, the
  // user declined, or every save really succeeded), false to keep the program running.
  virtual bool SaveChangedStreams(TQXDevice* device, int channelCount) { return true; }
};

// The HTTP server.
struct TWindowWebHooks {
  virtual ~TWindowWebHooks() = default;
  virtual void CreateWebServer(TForm1&) {}
  virtual void StartWebServer(const std::string& boundIp, int boundPort) {}
  virtual bool WebServerRunning() { return false; }
  virtual void StopWebServer() {}
  // Regenerates the web server's page.
  virtual void UpdateWebPage() {}
};

// Display calls: chart, table, measuring, desktop layouts, and what a channel or data-set change
// asks of the chart, the measuring tool and the markers.
struct TWindowDisplayHooks {
  virtual ~TWindowDisplayHooks() = default;
  virtual void SetDefaultChartLook() {}
  virtual void LoadChartCursors() {}
  virtual void LoadDesktopsToCombo() {}
  virtual void Toolbar_DesktopComboChange(const std::string& text) {}
  virtual void SaveDesktopToWorkcopy() {}
  virtual void CreateViewBuffers() {}
  virtual void FreeViewBuffers() {}
  virtual void CreateNewChartSeries(int mode) {}
  virtual void GrafikNeuanzeige() {}
  // "Achsenanzahl reduzieren" changed: the value axes of the current channel are placed again.
  virtual void Grafik_YAxisReduceClick() {}
  virtual void TabelleUpdate() {}
  virtual void SetEchtZeitSize() {}
  // chart: 0 main chart, 5 compare chart, -1 none (the series list is disabled).
  virtual void BindChartListBox(int chart) {}
  virtual void MessenSeriesDropDown() {}
  virtual void RefreshMeasuring(int chart) {}
  // The display host the data-set update passes on; null: none.
  virtual IDisplayHost* DisplayHost() { return nullptr; }
  // Ends measuring on the chart.
  virtual void MessenAus() {}
  // Stores the chart settings of the shown data set into its chart container.
  virtual void SaveShownChartToDataSet() {}
  // Clears the main chart of a channel (0..9), rebuilding it when asked.
  virtual void GrafikClear(int channel, bool rebuild) {}
  virtual void SetChartAutoRepaint(bool on) {}
  virtual void CheckAxisWidth() {}
  virtual void RepaintChart() {}
  // Rebuilds the marker list of the main chart.
  virtual void FindAnnotations() {}
  // Frees every marker of the main chart.
  virtual void DeleteAnnotations() {}
  // Puts the main chart's markers back at their axis values.
  virtual void SetAnnoPos() {}
};

struct TMainWindowHooks : TWindowSetupHooks,
                          TWindowPortHooks,
                          TWindowFileHooks,
                          TWindowWebHooks,
                          TWindowDisplayHooks {};
