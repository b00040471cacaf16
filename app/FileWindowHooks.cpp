/*
 * Passes the requests of the recording-file logic on to the part that can serve them: the window
 * through Form, the port controller, or the port, toolbox and chart hooks. Form is a QPointer, so
 * it reads as null before a window is attached and again once the window is destroyed; calls that
 * need the window test it first. Without one they use the IRecordingFileHooks default, do nothing,
 * or return an empty result. Several requests never touch the window and work the same with or
 * without it.
 */
#include "FileWindowHooks.h"

#include "DatasetDisplay.h"
#include "DeviceUtils.h"
#include "GeraetPort_Form.h"
#include "LogStream.h"
#include "QXMain.h"
#include "QXMainHooks.h"
#include "QXObjekte.h"
#include "platform/QtText.h"
#include "ReceiveHooks.h"
#include "controllers/PortController.h"
#include "platform/StatusFaultLabel.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QUrl>

// The four collaborators are held as references, so they must outlive this object. Form and
// ReloadDeviceMemIni start out empty and are set from outside.
TQXFileWindowHooks::TQXFileWindowHooks(TQXPortController& ports, TWindowPortHooks& port, TWindowToolboxHooks& toolbox,
                                       TWindowChartHooks& chart)
    : ports_(ports), port_(port), toolbox_(toolbox), chart_(chart) {}

// With no current device the receiver gets device type 0. The channel is narrowed to eight bits,
// so only 0 to 255 arrive unchanged.
bool TQXFileWindowHooks::SaveChangedStreams(int channel) {
  TQXDevice* dev = CurrentDevice();
  return ports_.Receiver().SaveChangedStreams(dev ? dev->DeviceType : 0, static_cast<uint8_t>(channel));
}

void TQXFileWindowHooks::SaveShownChartToDataSet() { chart_.SaveShownChartToDataSet(); }

void TQXFileWindowHooks::ReleaseChartTemplateKeep() {
  if (Form) Form->Tools_ChartTemplateBeibehalten->setChecked(false);
}

// A loaded recording is shown whole: "X Achse fließend" is released with its flow.
void TQXFileWindowHooks::SetXAxisFlow(int mode) {
  if (!Form) return;
  if (Form->Grafik_XAxisFlow) {
    // The blocker keeps setChecked from emitting toggled; the flow is then switched once, by the
    // direct call below, and not a second time through a connected handler.
    const QSignalBlocker b(Form->Grafik_XAxisFlow);
    Form->Grafik_XAxisFlow->setChecked(mode != 0);
  }
  Form->SetXAxisFlow(mode != 0);
}

void TQXFileWindowHooks::AfterLoadShown() {
  if (Form) Form->SwitchView(pgGrafik);
}

void TQXFileWindowHooks::CreateNewChartSeries(int mode) { chart_.CreateNewChartSeries(mode); }

void TQXFileWindowHooks::GeraeteToolboxClose(int deviceType) { toolbox_.GeraeteToolboxClose(deviceType); }

// Tries up to three ways in turn: the device dialog for the CSV import type, the port hooks, and
// at last creating the device object from the type its name maps to.
bool TQXFileWindowHooks::SetDevice(const std::string& name) {
  if (DeviceNameToType(name) == kTypeCsvImport && Form) {
    ports_.CreateDeviceDialog();
    // If there is still no dialog after CreateDeviceDialog, control falls through to the ordinary
    // way below.
    if (TGeraetPort_Form* dialog = ports_.DeviceDialog()) return dialog->SetCsvImportDevice(name);
  }
  // A true from the port hooks is not enough by itself; the result also depends on a current
  // device being there.
  if (port_.SetDevice(name)) return CurrentDevice() != nullptr;
  const uint8_t type = DeviceNameToType(name);
  if (type == 0) return false;
  CreateDeviceObject(type, name);
  if (Form) Form->LoadGeraeteIni();
  // This check must follow LoadGeraeteIni. Without a window nothing is loaded here, so IniFileName
  // must already be filled when CreateDeviceObject returns.
  return CurrentDevice() && !CurrentDevice()->IniFileName.empty();
}

TQXPortSettings TQXFileWindowHooks::PortSettings() { return ports_.PortSettings(); }

void TQXFileWindowHooks::CaptionUpdate() {
  if (Form) Form->Caption_Update();
}

// Channels, data sets and the file comment go to the window when there is one.
bool TQXFileWindowHooks::ClearDataStream_Kanal(int channel) {
  return Form ? Form->ClearDataStream_Kanal(channel) : IRecordingFileHooks::ClearDataStream_Kanal(channel);
}

void TQXFileWindowHooks::SwitchSettingsToKanal(int channel) {
  if (Form) Form->SwitchSettingsToKanal(channel);
  else IRecordingFileHooks::SwitchSettingsToKanal(channel);
}

void TQXFileWindowHooks::SwitchDisplaysToKanal(int channel) {
  if (Form) Form->SwitchDisplaysToKanal(channel);
}

// The window takes only the index; the channel matters just for the default used without a window.
void TQXFileWindowHooks::ShowDataSet(int channel, int index) {
  if (Form) Form->DatensatzNeuAnzeigeIdx(index);
  else IRecordingFileHooks::ShowDataSet(channel, index);
}

void TQXFileWindowHooks::FillDataSetCombo(const TStringList& names) {
  if (Form) Form->DatensatzListeFuellen(names);
}

// The argument is overwritten only when there is a window; otherwise the caller's bytes stay as
// they were.
void TQXFileWindowHooks::SaveFileComment(Bytes& comment) {
  if (Form) comment = Form->FileCommentRtf();
}

void TQXFileWindowHooks::ShowFileComment(const Bytes& comment) {
  if (Form) Form->ShowFileComment(comment);
}

void TQXFileWindowHooks::EnableSave(bool on) {
  if (Form) Form->Datei_Speichern->setEnabled(on);
}

void TQXFileWindowHooks::HistoryChanged() {
  if (Form) Form->DateiHistorieAnzeigen();
}

void TQXFileWindowHooks::SetStatusText(const std::string& text) {
  if (Form) Form->statusBar()->showMessage(Q(text));
}

void TQXFileWindowHooks::ShowAutoSaveFault(const std::string& reason, const std::string& file) {
  if (Form) ShowStatusFault(Form->statusBar(), "StatusAutoSaveFault", Q(reason), Q(file));
}

void TQXFileWindowHooks::SetProgress(int percent) {
  if (Form) Form->SetProgress(percent);
}

void TQXFileWindowHooks::SetImportButton(bool csv, bool down) {
  if (!Form) return;
  QAction* a = csv ? Form->Datei_CSVFileImportieren : Form->Datei_DeviceFileImportieren;
  // setChecked emits toggled but not triggered, so showing the button as pressed does not start an
  // import through a triggered handler.
  if (a) a->setChecked(down);
}

void TQXFileWindowHooks::ProcessMessages() { ports_.ProcessMessages(); }

void TQXFileWindowHooks::LoadGeraeteMemIni() {
  // Calling an empty std::function throws, hence the test.
  if (ReloadDeviceMemIni) ReloadDeviceMemIni();
}

// Streams with SplitPending set go through the chart hooks first, with or without a window, so
// that the window shows the last data set after that update.
void TQXFileWindowHooks::DatensatzLetztenNeuAnzeigen() {
  for (int ch = 0; ch < kChannelCount; ++ch)
    if (TQXLogMemoryStream* s = ChannelStream(ch); s && s->Info.SplitPending) chart_.DatensatzUpdate(*s);
  if (Form) {
    Form->DatensatzLetztenNeuAnzeigen();
    Form->RefreshLiveDisplays();
  }
}

void TQXFileWindowHooks::OpenFolder(const std::string& folder) {
  // fromLocalFile builds a proper file URL, so spaces or a "#" in the folder name are not read as
  // URL syntax.
  QDesktopServices::openUrl(QUrl::fromLocalFile(Q(folder)));
}

// Without a window or its Objekte the caller gets a value-initialised TObjektInfo, not an error.
TObjektInfo TQXFileWindowHooks::Objekt() {
  if (!Form || !Form->Objekte) return {};
  const TQXObjekte& o = *Form->Objekte;
  return {o.ObjektName(), o.ObjektNummer(), o.ObjektPfad()};
}

void TQXFileWindowHooks::ChooseObjekt() {
  if (Form && Form->Objekte) Form->Objekte->ChooseObjekt();
}

void TQXFileWindowHooks::ObjektDateiListeNeu() {
  if (Form && Form->Objekte) Form->Objekte->ObjektDateiListeNeu();
}
