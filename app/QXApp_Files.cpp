// TQXApp: recording files, AutoSave and imports, and what they need of the window.
#include "QXApp.h"

#include "DatasetDisplay.h"
#include "DeviceUtils.h"
#include "GeraetPort_Form.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "QtText.h"
#include "StatusFaultLabel.h"
#include "QXMain.h"
#include "QXObjekte.h"

#include <QAction>
#include <QLabel>
#include <QDesktopServices>
#include <QProgressBar>
#include <QStatusBar>
#include <QUrl>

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
    if (DeviceNameToType(name) == kTypeCsvImport && app_.form_) {
      app_.CreateDeviceDialog();
      if (app_.devForm_) return app_.devForm_->SetCsvImportDevice(name);
    }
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
  void ShowAutoSaveFault(const std::string& text) override {
    if (Form()) ShowStatusFault(Form()->statusBar(), "StatusAutoSaveFault", Q(text));
  }
  void SetProgress(int percent) override { app_.SetProgress(percent); }
  void SetImportButton(bool csv, bool down) override {
    if (!Form()) return;
    QAction* a = csv ? Form()->Datei_CSVFileImportieren : Form()->Datei_DeviceFileImportieren;
    if (a) a->setChecked(down);
  }
  void ProcessMessages() override { app_.ProcessMessages(); }
  void LoadGeraeteMemIni() override { app_.LoadGeraeteMemIni(); }
  void DatensatzLetztenNeuAnzeigen() override {
    for (int ch = 0; ch < kChannelCount; ++ch)
      if (TQXLogMemoryStream* s = ChannelStream(ch); s && s->Info.SplitPending) LogStream_DatensatzUpdate(*s, &app_);
    if (Form()) {
      Form()->DatensatzLetztenNeuAnzeigen();
      Form()->RefreshLiveDisplays();
    }
  }
  void OpenFolder(const std::string& folder) override { QDesktopServices::openUrl(QUrl::fromLocalFile(Q(folder))); }
  TObjektInfo Objekt() override {
    if (!Form() || !Form()->Objekte) return {};
    const TQXObjekte& o = *Form()->Objekte;
    return {o.ObjektName(), o.ObjektNummer(), o.ObjektPfad()};
  }
  void ChooseObjekt() override {
    if (Form() && Form()->Objekte) Form()->Objekte->ChooseObjekt();
  }
  void ObjektDateiListeNeu() override {
    if (Form() && Form()->Objekte) Form()->Objekte->ObjektDateiListeNeu();
  }

 private:
  TQXApp& app_;
};

std::unique_ptr<IRecordingFileHooks> TQXApp::CreateFileHooks() { return std::make_unique<TAppFileHooks>(*this); }

void TQXApp::Datei_Laden_ext(const std::string& path, int dataSetIndex) { files_->Datei_Laden_ext(path, dataSetIndex); }

void TQXApp::ObjektLaden_ext(const std::string& path) {
  if (form_ && form_->Objekte) form_->Objekte->ObjektLaden_ext(path);
}

void TQXApp::CheckUnfinishedSaves(int firstCh, int lastCh) {
  files_->CheckUnfinishedSaves(firstCh, lastCh);
  files_->CheckAutoSaveRecovery();
}

bool TQXApp::AutoSaveEnabled() { return GlobalSettings().AutoSave_Use; }

void TQXApp::SetAutoSaveTimer(bool running) { files_->SetAutoSaveTimer(running); }

bool TQXApp::SaveChannel(int channel) { return files_->Datei_SpeichernKanal(channel); }
