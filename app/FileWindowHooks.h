#pragma once
// What the recording-file commands need of the main window, the device dialog and the receive
// path; without a window the file logic's own defaults act on the channels and the device.
// It lives beside the wiring that attaches the window: the file controller knows only
// IRecordingFileHooks.
#include "RecordingFiles.h"

#include <QPointer>

#include <functional>

class TForm1;
class TQXPortController;
struct TWindowChartHooks;
struct TWindowPortHooks;
struct TWindowToolboxHooks;

class TQXFileWindowHooks : public IRecordingFileHooks {
 public:
  TQXFileWindowHooks(TQXPortController& ports, TWindowPortHooks& port, TWindowToolboxHooks& toolbox,
                     TWindowChartHooks& chart);

  QPointer<TForm1> Form;  // the window; null in tests without one
  std::function<void()> ReloadDeviceMemIni;  // the display settings of the device's INI image

  bool SaveChangedStreams(int channel) override;
  void SaveShownChartToDataSet() override;
  void ReleaseChartTemplateKeep() override;
  void SetXAxisFlow(int mode) override;
  void AfterLoadShown() override;
  void CreateNewChartSeries(int mode) override;
  void GeraeteToolboxClose(int deviceType) override;
  bool SetDevice(const std::string& name) override;
  TQXPortSettings PortSettings() override;
  void CaptionUpdate() override;
  bool ClearDataStream_Kanal(int channel) override;
  void SwitchSettingsToKanal(int channel) override;
  void SwitchDisplaysToKanal(int channel) override;
  void ShowDataSet(int channel, int index) override;
  void FillDataSetCombo(const TStringList& names) override;
  void SaveFileComment(Bytes& comment) override;
  void ShowFileComment(const Bytes& comment) override;
  void EnableSave(bool on) override;
  void HistoryChanged() override;
  void SetStatusText(const std::string& text) override;
  void ShowAutoSaveFault(const std::string& reason, const std::string& file) override;
  void SetProgress(int percent) override;
  void SetImportButton(bool csv, bool down) override;
  void ProcessMessages() override;
  void LoadGeraeteMemIni() override;
  void DatensatzLetztenNeuAnzeigen() override;
  void OpenFolder(const std::string& folder) override;
  TObjektInfo Objekt() override;
  void ChooseObjekt() override;
  void ObjektDateiListeNeu() override;

 private:
  TQXPortController& ports_;
  TWindowPortHooks& port_;
  TWindowToolboxHooks& toolbox_;
  TWindowChartHooks& chart_;
};
