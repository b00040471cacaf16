#pragma once
// Seams of the main window's life cycle that other parts of the program fill in: each method is
// one step of creation, first activation or closing, named after that step. The defaults do
// nothing (or answer the neutral value), so the window runs before those parts exist, and each
// later part overrides its own methods without changing the order of the steps.
#include "DevicePortSettings.h"

#include <string>
#include <vector>

class IDisplayHost;
class TForm1;
class TQXDevice;

struct TMainWindowHooks {
  virtual ~TMainWindowHooks() = default;

  // ---- create handler
  virtual void RegisterDropTarget(TForm1&) {}
  virtual void UnregisterDropTarget(TForm1&) {}
  // Takes the dictionary folder (Language/); true when it offers a language beside German.
  virtual bool LoadDictionary(const std::string& languageDir);
  virtual void SetLayout(int layout) {}
  // The USB receive queue and its drain thread (created with the window, ended when it is freed).
  virtual void CreateUsbReceiveQueue(TForm1&) {}
  virtual void FreeUsbReceiveQueue() {}

  // ---- languages
  // Names of the dictionary's languages, number 1 first. German alone without a dictionary.
  virtual std::vector<std::string> LanguageNames();
  // Makes language n (1-based) the active one (forms and messages).
  virtual void SetActiveLanguage(int n);

  // ---- splash window
  virtual void SplashSetState(const std::string& text) {}
  virtual void SplashInitDone() {}

  // ---- first activation
  virtual void SetDefaultChartLook() {}
  virtual void LoadChartCursors() {}
  virtual void LoadDesktopsToCombo() {}
  virtual void Toolbar_DesktopComboChange(const std::string& text) {}
  virtual void CreateViewBuffers() {}
  virtual void FreeViewBuffers() {}
  virtual void LogSystemInformation() {}
  virtual void LogPrinterInformation() {}
  virtual void ClearFileComment() {}
  virtual void ResetMenuButtons() {}
  virtual void SetSerialPortName(const std::string& port) {}
  // The port settings of the device INI file just loaded into the current device.
  virtual void DevicePortSettingsLoaded(const TDevicePortSettings& settings) {}
  virtual void FillCOMComboBox() {}
  virtual void SelectSettingsDialogFirstPage() {}
  virtual void ShowObjectInfoPage() {}
  // Selects the device by its list name (the device and port dialog). False: not handled here,
  // the window then creates the device itself.
  virtual bool SetDevice(const std::string& name) { return false; }
  // Text of the device dialog's device choice (name;vendor); empty: not known here.
  virtual std::string DeviceComboBoxText() { return {}; }
  virtual void CreateNewChartSeries(int mode) {}
  virtual void Datei_Laden_ext(const std::string& path, int dataSetIndex) {}
  virtual void ObjektLaden_ext(const std::string& path) {}
  virtual void CheckUnfinishedSaves(int firstCh, int lastCh) {}
  virtual bool AutoStartRecording() { return false; }   // device dialog: CheckBoxAutoStart
  virtual bool AutoOpenToolbox() { return false; }      // device dialog: CheckBoxOeffneToolbox
  virtual void Geraet_GeraeteToolboxClick() {}
  virtual void CreateWebServer(TForm1&) {}
  virtual void StartWebServer(const std::string& boundIp, int boundPort) {}
  virtual bool WebServerRunning() { return false; }
  virtual void StopWebServer() {}

  // ---- port handlers and the serial port (receive path)
  virtual void PortGeschlossenClick(TForm1&) {}
  virtual void PortOffenMitAufzeichnungClick(TForm1&) {}
  virtual void DetachPortEvents() {}
  virtual bool SerialPortOpen() { return false; }
  virtual void CloseSerialPort() {}
  virtual void StopReceiveTimers() {}

  // ---- close handler
  // Offers to save every changed channel; true when the close may go on (nothing changed, the
  // user declined, or every save really succeeded), false to keep the program running.
  virtual bool SaveChangedStreams(TQXDevice* device, int channelCount) { return true; }
  virtual void GeraeteToolboxClose(int deviceType) {}
  virtual void SaveDesktopToWorkcopy() {}

  // ---- pages
  virtual void GrafikNeuanzeige() {}
  virtual void TabelleUpdate() {}
  virtual void SetEchtZeitSize() {}
  // chart: 0 main chart, 5 compare chart, -1 none (the series list is disabled).
  virtual void BindChartListBox(int chart) {}
  virtual void MessenSeriesDropDown() {}
  virtual void RefreshMeasuring(int chart) {}

  // ---- menus
  virtual void ShowGlobalSettings() {}
  virtual void PrinterSetup() {}

  // ---- channels and data sets: what a channel or data-set change asks of the chart, the
  // measuring tool, the markers and the web page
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
  // Regenerates the web server's page.
  virtual void UpdateWebPage() {}

 private:
  std::string languageDir_;
};
