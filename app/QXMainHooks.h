#pragma once
// Seams of the main window's life cycle that other parts of the program fill in: each method is
// one step of creation, first activation or closing, named after that step. The steps are grouped
// by the object that owns them; the window takes each group separately (TMainWindowHookSet). The
// defaults do nothing (or answer the neutral value): they serve a window run alone (tests); in the
// program every group has its owner (TQXApp::WindowHooks).
#include "DeviceChangeRoles.h"
#include "DevicePortSettings.h"

#include <concepts>
#include <string>
#include <vector>

class TQXChart;
class TQXLogMemoryStream;
class TQXDevice;

// Creation, languages and the splash window (the defaults serve the program).
struct TWindowSetupHooks {
  virtual ~TWindowSetupHooks() = default;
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
};

// The settings dialogs (TQXSettingsDialogs).
struct TWindowSettingsHooks {
  virtual ~TWindowSettingsHooks() = default;
  // "Einstellungen ...".
  virtual void ShowGlobalSettings() {}
  // The status bar's connection panel: the logging settings dialog.
  virtual void ShowLoggingSettings() {}
};

// The first activation's system information, the printer set-up (the output controller).
struct TWindowOutputHooks {
  virtual ~TWindowOutputHooks() = default;
  virtual void LogSystemInformation() {}
  virtual void PrinterSetup() {}
};

// The device, its port, the receive path and its views (the port controller).
struct TWindowPortHooks {
  virtual ~TWindowPortHooks() = default;
  // The USB receive queue and its drain thread (created with the window, ended when it is freed).
  virtual void CreateUsbReceiveQueue() {}
  virtual void FreeUsbReceiveQueue() {}
  virtual void SetSerialPortName(const std::string& port) {}
  // The port settings of the device INI file just loaded into the current device.
  virtual void ApplyDevicePortSettings(const TDevicePortSettings& settings) {}
  virtual void FillCOMComboBox() {}
  // Selects the device by its list name (the device and port dialog). False: not handled here,
  // the window then creates the device itself.
  virtual bool SetDevice(const std::string& name) { return false; }
  // Text of the device dialog's device choice (name;vendor); empty: not known here.
  virtual std::string DeviceComboBoxText() { return {}; }
  virtual bool AutoStartRecording() { return false; }   // device dialog: CheckBoxAutoStart
  virtual bool AutoOpenToolbox() { return false; }      // device dialog: CheckBoxOeffneToolbox
  // The port closed, or opened with recording, by the window (start-up, automatic recording).
  virtual void PortGeschlossenClick() {}
  virtual void PortOffenMitAufzeichnungClick() {}
  virtual void DetachPortEvents() {}
  virtual bool SerialPortOpen() { return false; }
  virtual void CloseSerialPort() {}
  virtual void StopReceiveTimers() {}
  // Offers to save a changed channel before it is emptied; true when the clear may go on (nothing
  // changed, the user declined, or the save really succeeded), false to keep the channel.
  virtual bool SaveChangedStreams(TQXDevice* device, int channel) { return true; }
  // The channels' recordings as leaving the device asks them at the end (null: none is asked).
  virtual IDeviceChannelFiles* ChannelFiles() { return nullptr; }
  // The receive and debug views' line buffers.
  virtual void CreateViewBuffers() {}
  virtual void FreeViewBuffers() {}
  // The receive view emptied (another device is chosen).
  virtual void ClearReceiveView() {}
};

// The device's toolbox window (TQXApp).
struct TWindowToolboxHooks {
  virtual ~TWindowToolboxHooks() = default;
  // "Geräte Toolbox...": the device's own command or its toolbox window shown.
  virtual void Geraet_GeraeteToolboxClick() {}
  // The toolbox steps of leaving the device at the end (null: nothing is released).
  virtual IDeviceToolboxSteps* DeviceToolbox() { return nullptr; }
};

// Recording files (the file controller).
struct TWindowFileHooks {
  virtual ~TWindowFileHooks() = default;
  virtual void Datei_Laden_ext(const std::string& path, int dataSetIndex) {}
  virtual void CheckUnfinishedSaves(int firstCh, int lastCh) {}
};

// The HTTP server (the web controller).
struct TWindowWebHooks {
  virtual ~TWindowWebHooks() = default;
  // Makes the server over the user's folder, showing chart (once; the first activation).
  virtual void CreateWebServer(const std::string& userRootPath, TQXChart* chart) {}
  virtual void StartWebServer(const std::string& boundIp, int boundPort) {}
  virtual bool WebServerRunning() { return false; }
  virtual void StopWebServer() {}
  // Regenerates the web server's page.
  virtual void UpdateWebPage() {}
};

// Chart and table: what a channel or data-set change asks of the chart and the markers (the
// chart controller).
struct TWindowChartHooks {
  virtual ~TWindowChartHooks() = default;
  virtual void SetDefaultChartLook() {}
  virtual void CreateNewChartSeries(int mode) {}
  virtual void GrafikNeuanzeige() {}
  // "Achsenanzahl reduzieren" changed: the value axes of the current channel are placed again.
  virtual void Grafik_YAxisReduceClick() {}
  virtual void TabelleUpdate() {}
  // chart: 0 main chart, 5 compare chart, -1 none (the series list is disabled).
  virtual void BindChartListBox(int chart) {}
  // Splits a channel's new records into data sets; alone (no chart controller) on the active
  // session without the other steps.
  virtual void DatensatzUpdate(TQXLogMemoryStream& stream);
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

// The window's own concern objects: desktop layouts, the measuring tool, the object page. The
// window serves these steps itself unless a stand-in takes them (tests watching the order).
struct TWindowConcernHooks {
  virtual ~TWindowConcernHooks() = default;
  virtual void LoadDesktopsToCombo() = 0;
  virtual void Toolbar_DesktopComboChange(const std::string& text) = 0;
  virtual void SaveDesktopToWorkcopy() = 0;
  virtual void MessenSeriesDropDown() = 0;
  virtual void RefreshMeasuring(int chart) = 0;
  // Ends measuring on the chart.
  virtual void MessenAus() = 0;
  // Opens an object on the object page.
  virtual void ObjektLaden_ext(const std::string& path) = 0;
};

// Every group in one object: a stand-in for tests that watch the steps in their order. The
// program gives each group its owner instead (TMainWindowHookSet).
struct TMainWindowHooks : TWindowSetupHooks,
                          TWindowSettingsHooks,
                          TWindowOutputHooks,
                          TWindowPortHooks,
                          TWindowToolboxHooks,
                          TWindowFileHooks,
                          TWindowWebHooks,
                          TWindowChartHooks,
                          TWindowConcernHooks {
  void LoadDesktopsToCombo() override {}
  void Toolbar_DesktopComboChange(const std::string&) override {}
  void SaveDesktopToWorkcopy() override {}
  void MessenSeriesDropDown() override {}
  void RefreshMeasuring(int) override {}
  void MessenAus() override {}
  void ObjektLaden_ext(const std::string&) override {}
};

// The groups the window calls, each from its owner; a group left null takes the window's own
// (concerns) or does nothing (a window run alone).
struct TMainWindowHookSet {
  TWindowSetupHooks* Setup = nullptr;
  TWindowSettingsHooks* Settings = nullptr;
  TWindowOutputHooks* Output = nullptr;
  TWindowPortHooks* Port = nullptr;
  TWindowToolboxHooks* Toolbox = nullptr;
  TWindowFileHooks* File = nullptr;
  TWindowWebHooks* Web = nullptr;
  TWindowChartHooks* Chart = nullptr;
  TWindowConcernHooks* Concerns = nullptr;

  TMainWindowHookSet() = default;
  TMainWindowHookSet(std::nullptr_t) {}
  // One stand-in for every group.
  template <class T>
    requires std::derived_from<T, TMainWindowHooks>
  TMainWindowHookSet(T* all) {
    if (!all) return;
    Setup = all;
    Settings = all;
    Output = all;
    Port = all;
    Toolbox = all;
    File = all;
    Web = all;
    Chart = all;
    Concerns = all;
  }
};
