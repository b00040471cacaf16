// The Akkumatik's command queue and firmware handshake.
#include "Akkumatik.h"

#include "AkkumatikFrame.h"
#include "DeviceIniLoader.h"
#include "DevicePortSettings.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveHelpers.h"
#include "Log.h"
#include "LogStream.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "ToolboxPort.h"

#include <cstdlib>

Bytes AkkuParamsToStr(const TQXAkkuParams& p) {
  return AkkumatikByteToStr(p.AkkuTyp) + AkkumatikByteToStr(p.Programm) + AkkumatikByteToStr(p.LadeArt) +
         AkkumatikByteToStr(p.Stromwahl) + AkkumatikByteToStr(p.StopMode) + AkkumatikWordToStr(p.Zellenzahl) +
         AkkumatikWordToStr(p.Kapazitaet) + AkkumatikWordToStr(p.LadeStrom) + AkkumatikWordToStr(p.EntladeStrom) +
         AkkumatikWordToStr(p.Menge) + AkkumatikWordToStr(p.Zyklenzahl);
}

void TQXAMCommand::Assign(const TQXAMCommand* source) {
  if (!source) {
    Code = 0;
    Payload.clear();
    Timeout = 0;
    return;
  }
  Code = source->Code;
  Payload = source->Payload;
  Timeout = source->Timeout;
}

std::string TQXAMCommand::GetCommandText() const {
  switch (Code) {
    case '0': return TranslateText("TQXAkkumatik", "Abfrage Softwareversion");
    case '1': return TranslateText("TQXAkkumatik", "Senden Akkuparameter Kanal1");
    case '2': return TranslateText("TQXAkkumatik", "Senden Akkuparameter Kanal2");
    case '3': return TranslateText("TQXAkkumatik", "Senden Systemparameter");
    case 'A': return TranslateText("TQXAkkumatik", "Stop Kanal1");
    case 'B': return TranslateText("TQXAkkumatik", "Stop Kanal2");
    case 'D': return TranslateText("TQXAkkumatik", "Start Kanal1");
    case 'H': return TranslateText("TQXAkkumatik", "Start Kanal2");
    default: return "";
  }
}

// --- Operations ----------------------------------------------------------------------------

void TQXAkkumatik::ReadSWVersion() { PushCommandToQueue('0', "", 500); }

void TQXAkkumatik::SetAkkuParamsKanal1(bool kanal1, const TQXAkkuParams& params) {
  if (!CheckFBAllowed()) return;
  ClearCommandQueue();
  PushCommandToQueue(kanal1 ? '1' : '2', AkkuParamsToStr(params), 500);
}

void TQXAkkumatik::Start(bool kanal1) {
  if (!CheckFBAllowed()) return;
  PushCommandToQueue(kanal1 ? 'D' : 'H', "", 500);
}

void TQXAkkumatik::Stop(bool kanal1) {
  if (!CheckFBAllowed()) return;
  ClearCommandQueue();
  PushCommandToQueue(kanal1 ? 'A' : 'B', "", 500);
}

bool TQXAkkumatik::CheckFBAllowed() {
  if (SWVersionValid && SWVersion > 121) return true;
  if (auto* s = Sink()) s->FB_ShowSuccess("CheckFBAllowed", false);
  return false;
}

void TQXAkkumatik::PushCommandToQueue(char code, const Bytes& payload, int32_t timeout) {
  TQXAMCommand c;
  c.Code = code;
  c.Payload = payload;
  c.Timeout = timeout;
  if (queue_.Empty()) {
    if (auto* s = Sink()) s->FB_ClearSuccess();
  }
  // The first command goes out at once; a failed sending clears the queue (sendFailed hook).
  if (!queue_.Push(std::move(c))) {
    if (auto* s = Sink()) s->EnableFBCommandButtons();
    return;
  }
  if (queue_.Size() > 2)
    if (auto* s = Sink()) s->DisableFBCommandButtons();
}

void TQXAkkumatik::ClearCommandQueue() {
  queue_.Clear();
  SetProgress(0);
  if (auto* s = Sink()) s->EnableFBCommandButtons();
}

void TQXAkkumatik::ClearSWVersion() {
  queue_.StopAnswerTimer();
  if (SWVersion == 0) SWVersion = kDefaultFirmware;
  SWVersionValid = false;
  VersionAnswered = false;
  RetriesExhausted = false;
  DataVersionChanged = false;
  firmwareAssumed_ = false;
  current_.Code = 0;
  current_.Payload.clear();
}

bool TQXAkkumatik::Check_DataVersion_Changed(int version) const {
  return (SWVersion <= 121 && version >= 122) || (SWVersion >= 122 && version <= 121);
}

void TQXAkkumatik::HandleCommandTimeOut() { queue_.TimeOut(); }

void TQXAkkumatik::SetAnswerTimerEnabled(bool on) {
  if (!on) {
    queue_.StopAnswerTimer();
    return;
  }
  if (!queue_.Empty()) queue_.StartAnswerTimer(current_.Timeout > 0 ? current_.Timeout : queue_.TimeoutFor(0));
}

// --- Sending -------------------------------------------------------------------------------

bool TQXAkkumatik::SendCommand(const TQXAMCommand& command, int timeout) {
  current_.Assign(&command);
  current_.Timeout = timeout;
  const Bytes frame = AkkumatikFrame(command.Code, command.Payload);
  VersionAnswered = false;
  RetriesExhausted = false;
  IToolboxPort* port = ToolboxPort();
  // Commands go out with recording on, so that the answer's lines are kept.
  if (port && port->PortStatus() != 2) port->SetPortStatus(2);
  if (auto* s = Sink()) s->ShowSending(command.GetCommandText() + "...");
  return AkkumatikSendStr(frame);
}

bool TQXAkkumatik::AkkumatikSendStr(const Bytes& frame) {
  IToolboxPort* port = ToolboxPort();
  if (!port || !port->Active()) {
    SiDevice->LogWarning("Akkumatik: Kommando nicht gesendet, der Port ist geschlossen: " + StrToReadableAscii(frame));
    return false;
  }
  if (frame.empty()) return false;
  port->ShowSending();
  const bool written = port->Write(frame);
  std::string error;
  if (!written || port->CommunicationError(error)) {
    const std::string reason = !error.empty() ? error : TranslateText("TQXAkkumatik", "Fehler bei Ansprache des ComPorts!");
    ShowMessageBox(TMsgKind::Error,
                   TranslateText("TQXAkkumatik", "Kommando: ") + StrToReadableAscii(frame) +
                       TranslateText("TQXAkkumatik", " konnte nicht gesendet werden!") + "\n\n" +
                       TranslateText("TQXAkkumatik", "Fehler: ") + reason);
    return false;
  }
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "Akkumatik: gesendet " + StrToReadableAscii(frame); });
  return true;
}

// --- Answers -------------------------------------------------------------------------------

bool TQXAkkumatik::CheckAndRemoveSWVersion(Bytes& buffer) {
  // Lines never hold an "A": the first "A" with three digits and a blank is the answer. One that
  // is cut short waits for the rest; one with other characters is no answer and is passed over.
  size_t from = 0;
  while (true) {
    const size_t p = buffer.find('A', from);
    if (p == Bytes::npos || p + 4 >= buffer.size()) return false;
    const bool digits = std::isdigit(static_cast<unsigned char>(buffer[p + 1])) &&
                        std::isdigit(static_cast<unsigned char>(buffer[p + 2])) &&
                        std::isdigit(static_cast<unsigned char>(buffer[p + 3]));
    if (digits && buffer[p + 4] == ' ') {
      const int n = (buffer[p + 1] - '0') * 100 + (buffer[p + 2] - '0') * 10 + (buffer[p + 3] - '0');
      // A layout change stays due until TakeAnswers has applied it: a second answer in the
      // same buffer (showing the toolbox queries once more right after the port's own query)
      // names the number already taken and must not cancel the change of the first one, or the
      // lines are cut and checked with the old layout's cluster size from then on.
      DataVersionChanged = DataVersionChanged || Check_DataVersion_Changed(n);
      SWVersion = n;
      SWVersionValid = true;
      VersionAnswered = true;
      firmwareAssumed_ = false;
      queue_.StopAnswerTimer();
      SetProgress(0);
      buffer.erase(p, 5);  // the measurement bytes around it stay
      SiDevice->LogMessage("Akkumatik: Firmware " + std::to_string(n) + " empfangen");
      CommandFinished(true);
      return true;
    }
    SiDevice->LogWarning("Akkumatik: keine gültige Antwort: " + StrToReadableAscii(buffer.substr(p, 5)));
    from = p + 1;
  }
}

void TQXAkkumatik::CommandFinished(bool success) {
  if (auto* s = Sink()) s->FB_ShowSuccess(current_.GetCommandText(), success);
  if (success && CheckFBAllowed()) {
    queue_.Answered();  // the next command goes out after the gap; an empty queue enables the buttons
    return;
  }
  if (auto* s = Sink()) s->FB_ShowSuccess(current_.GetCommandText(), false);
  ClearCommandQueue();
}

void TQXAkkumatik::RetriesUsedUp(const TQXAMCommand& command) {
  RetriesExhausted = true;
  SetProgress(0);
  if (command.Code == '0') {
    DataVersionChanged = Check_DataVersion_Changed(kDefaultFirmware);
    SWVersion = kDefaultFirmware;
    SWVersionValid = true;
    firmwareAssumed_ = true;
    SiDevice->LogWarning("Akkumatik: keine Antwort auf die Versionsabfrage, Firmware " +
                         std::to_string(kDefaultFirmware) + " angenommen");
    ApplyFirmware();
  } else {
    if (auto* s = Sink()) s->FB_ShowSuccess(command.GetCommandText(), false);
    ClearCommandQueue();
    ShowMessageBox(TMsgKind::Error, "Akkumatik\n\n" + TranslateText("TQXAkkumatik", "Kommando nicht beantwortet:") +
                                        "\n" + command.GetCommandText() + "\n\n" +
                                        TranslateText("TQXAkkumatik", "Verbindung zu Gerät prüfen!"));
  }
  CommandFinished(false);
}

void TQXAkkumatik::TakeAnswers(Bytes& buffer) {
  while (CheckAndRemoveSWVersion(buffer)) {
  }
  if (!SWVersionValid && !queue_.AnswerTimerRunning() && queue_.Empty()) ReadSWVersion();
  if (!VersionAnswered && !RetriesExhausted) return;
  if (SWVersionValid) ApplyFirmware();
  VersionAnswered = false;
  RetriesExhausted = false;
}

void TQXAkkumatik::ApplyFirmware() {
  if (DataVersionChanged) {
    // The layout changed: the device file again, with the cluster size of the new layout.
    TDevicePortSettings port;
    LoadGeraeteMemIni(*this, DeviceIni, port);
    KeepRecordingsReadable();
    if (IToolboxPort* p = ToolboxPort()) p->SetClusterSize(std::abs(ClusterSize));
    DataVersionChanged = false;
  }
  std::string text = DeviceName + " - " + GetSWVersionStr();
  if (firmwareAssumed_) text += " " + TranslateText("TQXAkkumatik", "(angenommen, keine Antwort)");
  SetStatusText(text);
}

// The channel recordings are read with the cluster size of their header. An empty one takes the
// new layout's; one that already holds records keeps its own, and so does the device, so that no
// record is written in a form its recording cannot read (a fixed 77-character recording then
// refuses longer lines by their length, a variable one takes lines of any length).
void TQXAkkumatik::KeepRecordingsReadable() {
  for (int c = 0; c <= GetMaxKanal(); ++c) {
    const TQXLogMemoryStream* s = Context().Stream(c);
    if (s && !s->Daten.empty() && s->Info.ClusterSize != 0 && s->Info.ClusterSize != ClusterSize) {
      SiDevice->LogWarning("Akkumatik: Aufzeichnung Kanal " + std::to_string(c + 1) + " behält Clustersize " +
                           std::to_string(s->Info.ClusterSize));
      ClusterSize = s->Info.ClusterSize;
    }
  }
  for (int c = 0; c <= GetMaxKanal(); ++c)
    if (TQXLogMemoryStream* s = Context().Stream(c); s && s->Daten.empty()) s->Info.ClusterSize = ClusterSize;
}

void TQXAkkumatik::SetStatusText(const std::string& text) {
  statusText_ = text;
  LiveDisplays& live = MainLiveDisplays();
  live.StatusText = text;
  live.Touch();
}

void TQXAkkumatik::SetProgress(int percent) {
  progress_ = percent;
  MainLiveDisplays().Progress = percent;
  if (auto* s = Sink()) s->ShowProgress(percent);
}

// --- Device steps --------------------------------------------------------------------------

void TQXAkkumatik::DeviceFirstOpen(IQXDevicePort&) {
  ClearCommandQueue();
  ReadSWVersion();
}

void TQXAkkumatik::DeviceCleanupOnClose(IQXDevicePort&) {
  const std::vector<std::string> unsent = UnsentCommands();
  ClearSWVersion();
  ClearCommandQueue();
  SetStatusText(DeviceName);
  // The commands the queue drops are told: none goes out later.
  TellUnsent(PortClosedCause(), unsent.empty() ? std::vector<std::string>{} : std::vector<std::string>{NotSentListLine(unsent)});
}

std::vector<std::string> TQXAkkumatik::UnsentCommands() const {
  std::vector<std::string> out;
  const auto& items = queue_.Items();
  for (size_t i = queue_.HeadSent() ? 1 : 0; i < items.size(); ++i)
    if (items[i].Code != '0') out.push_back(items[i].GetCommandText());
  return out;
}
