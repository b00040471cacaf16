/*
 * Runs the memory read-out as a question and answer game between the driver, the port and a 500 ms
 * timer. The button saves the port's settings, switches the driver to records and sends "rl"; the
 * driver's FrameChunk then reports each record, which triggers the next "l". Silence, a stop by
 * the user, a failed command, a release or a closed port all lead into End, which restores the
 * port and reports the result. view_.Reading and the driver's SpeicherAuslesen together mark a
 * running read-out and are cleared there.
 */
#include "UniTest2_Protocol.h"

#include "DeviceServices.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "ToolboxPort.h"
#include "UniTest2.h"

namespace {

const char* const kBreak = "\n\r\n\r";

}  // namespace

// The timer is switched on only after a command went out, so its firing means that no answer came
// within the interval.
TQXUniTest2Protocol::TQXUniTest2Protocol(IQXReceiveContext& session, ICoreHost& host)
    : answer_(host.CreateTimer()), session_(session) {
  view_.Caption = TranslateText("TQXUniTest2Protocol", "Start Datenspeicher auslesen");
  answer_->SetInterval(500);
  answer_->SetOnTimer([this] { End(TEnd::Silence); });
}

void TQXUniTest2Protocol::ButtonDatenspeicherAuslesenClick() {
  TQXUniTestII* dev = DeviceService<TQXUniTestII>(session_);
  IToolboxPort* port = ToolboxPort();
  if (!dev || !port) return;
  if (dev->SpeicherAuslesen) {
    // A record already on its way is still taken before the read-out ends.
    TakePendingAnswer();
    End(TEnd::User);
    return;
  }
  // Set before the port is opened, so that the first bytes are already framed as records.
  dev->SpeicherAuslesen = true;
  view_.CloseEnabled = false;
  port->EnableFileMenu(false);
  // Kept for RestorePort, which goes back to this status at the end.
  rememberedStatus_ = port->PortStatus();
  if (rememberedStatus_ != 2) port->SetPortStatus(2);
  if (port->PortStatus() != 2) {
    ShowMessageBox(TMsgKind::Error, TranslateText("TQXUniTest2Protocol", "Aufzeichnung konnte nicht aktiviert werden!") + kBreak +
                                        TranslateText("TQXUniTest2Protocol", "Fehler bei Öffnen des ComPorts!"));
    SiDevice->LogDebug(
        "UniTest2DatenspeicherAuslesenClick -> Aufzeichnung konnte nicht aktiviert werden! Fehler bei Öffnen des "
        "ComPorts!");
    // Undone by hand and not through End: cluster size and line end have not been saved yet, so
    // RestorePort would write stale values.
    dev->SpeicherAuslesen = false;
    view_.CloseEnabled = true;
    port->EnableFileMenu(true);
    Notify();
    return;
  }
  session_.State().AnzeigeUnterdruecken = true;
  port->SetAnzeigeUnterdruecken(true);
  // Cluster size and line end are saved before they are overwritten; the line end is off because a
  // binary record may contain that character as data.
  rememberedCluster_ = port->ClusterSize();
  port->SetClusterSize(static_cast<int>(kUniTest2RecordSize));
  rememberedLineEnd_ = dev->UseLineEndChar;
  dev->UseLineEndChar = false;
  port->SetEventChar(false, dev->LineEndChar);
  view_.Caption = TranslateText("TQXUniTest2Protocol", "Stop Datenspeicher auslesen");
  view_.Reading = true;
  messung_ = count_ = refused_ = received_ = 0;
  Notify();
  if (SendStr("rl")) {
    noAnswer_ = true;
    // Off and on again, so that the waiting time counts from this command.
    answer_->SetEnabled(false);
    answer_->SetEnabled(true);
  }
}

// On false the error has been shown and the read-out ended, so a caller has nothing to clean up
// and must not start the timer.
bool TQXUniTest2Protocol::SendStr(const Bytes& command) {
  IToolboxPort* port = ToolboxPort();
  const std::string head = TranslateText("TQXUniTest2Protocol", "Kommando: \"") + StrToReadableAscii(command) + TranslateText("TQXUniTest2Protocol", "\"  konnte nicht gesendet werden!");
  bool ok = false;
  if (port && port->Active()) {
    ok = port->Write(command);
    port->ShowSending();
    SiDevice->LogLazy(TSiLevel::Debug, [&] {
      return StrToReadableAscii(command) + " | Länge: " + std::to_string(command.size());
    });
    std::string fault;
    // After a failed write the port is not asked for its error, fault stays empty and the general
    // text is shown.
    if (!ok || port->CommunicationError(fault)) {
      const std::string why = fault.empty() ? TranslateText("TQXUniTest2Protocol", "Fehler bei Ansprache des ComPorts!") : TranslateText("TQXUniTest2Protocol", "Fehler: ") + fault;
      ShowMessageBox(TMsgKind::Error, head + kBreak + why);
      SiDevice->LogDebug("UniTest2SendStr -> " + head + " " + why);
      ok = false;
    }
  } else {
    ShowMessageBox(TMsgKind::Error, head + kBreak + TranslateText("TQXUniTest2Protocol", "Fehler: ComPort nicht geöffnet!"));
    SiDevice->LogDebug("UniTest2SendStr -> " + head + " Fehler: ComPort nicht geöffnet!");
  }
  if (!ok) End(TEnd::Failed);
  return ok;
}

void TQXUniTest2Protocol::LesenWertesatz() {
  answer_->SetEnabled(false);
  // This was the answer TakePendingAnswer waits for; clearing the flag ends its wait, and no
  // further "l" goes out.
  if (awaiting_) {
    awaiting_ = false;  // the answer awaited came: nothing more is asked
    return;
  }
  if (SendStr("l")) answer_->SetEnabled(true);
}

// A running timer means that a request is open; without one there is nothing to wait for.
void TQXUniTest2Protocol::TakePendingAnswer() {
  if (!view_.Reading || !answer_->Enabled()) return;
  const int ms = answer_->Interval();
  // Otherwise the timer could end the read-out as silence during the wait. The wait itself is
  // limited to the same interval.
  answer_->SetEnabled(false);
  awaiting_ = true;
  DelayWhile([this] { return awaiting_ && view_.Reading; }, ms);
  // Needed when the time ran out without an answer, or the flag would swallow the next request.
  awaiting_ = false;
}

// The caption counts within a measurement: numbers 1, 1, 2 show as 1/1, 1/2, 2/1. A refused record
// is only counted, and the next one is requested all the same.
void TQXUniTest2Protocol::RecordReceived(const Bytes& record, bool valid) {
  answer_->SetEnabled(false);
  if (valid) {
    // Only a valid record proves an answer; after refused ones alone, silence is still reported as
    // no answer.
    noAnswer_ = false;
    ++received_;
    const int n = static_cast<uint8_t>(record[4]);
    if (n == messung_) {
      ++count_;
    } else {
      messung_ = n;
      count_ = 1;
    }
    view_.Caption = TranslateText("TQXUniTest2Protocol", "Stop Datenspeicher auslesen") + "  " + std::to_string(messung_) + "/" + std::to_string(count_);
    Notify();
  } else {
    ++refused_;
  }
  LesenWertesatz();
}

// Asks for nothing and leaves the timer running, so the read-out goes on if a full record follows
// and otherwise ends by silence.
void TQXUniTest2Protocol::ChunkRefused() {
  ++refused_;
  awaiting_ = false;
  SiDevice->LogWarning("UniTest2: Datensatz mit falscher Länge verworfen");
}

// Only the driver's own flags are set again; cluster size and event character belong to the port
// and still hold.
void TQXUniTest2Protocol::BindDriver() {
  TQXUniTestII* dev = DeviceService<TQXUniTestII>(session_);
  if (!dev || !view_.Reading) return;
  dev->SpeicherAuslesen = true;
  dev->UseLineEndChar = false;
}

void TQXUniTest2Protocol::Release() {
  if (view_.Reading) {
    // The read-out may end during this wait; End then returns at its first test.
    TakePendingAnswer();
    End(TEnd::Released);
  }
  answer_->SetEnabled(false);
}

void TQXUniTest2Protocol::Cut() {
  if (view_.Reading && CutByPortClose()) End(TEnd::Cut);
}

void TQXUniTest2Protocol::RestorePort(bool status) {
  IToolboxPort* port = ToolboxPort();
  TQXUniTestII* dev = DeviceService<TQXUniTestII>(session_);
  if (!port) return;
  port->SetClusterSize(rememberedCluster_);
  if (dev) {
    dev->UseLineEndChar = rememberedLineEnd_;
    port->SetEventChar(rememberedLineEnd_, dev->LineEndChar);
  }
  if (!status) return;
  // Goes through 0 first and sets the earlier status only if that differs, so a port that was at 0
  // stays there.
  port->SetPortStatus(0);
  if (port->PortStatus() != rememberedStatus_) port->SetPortStatus(rememberedStatus_);
}

void TQXUniTest2Protocol::End(TEnd how) {
  TQXUniTestII* dev = DeviceService<TQXUniTestII>(session_);
  // Makes a second call harmless, so the closing messages appear once per read-out.
  if (dev && !dev->SpeicherAuslesen && !view_.Reading) return;
  if (dev) dev->SpeicherAuslesen = false;
  session_.State().AnzeigeUnterdruecken = false;
  IToolboxPort* port = ToolboxPort();
  if (port) port->SetAnzeigeUnterdruecken(false);
  answer_->SetEnabled(false);
  view_.Reading = false;
  // A port that closed under the read-out stays closed.
  RestorePort(how != TEnd::Cut);
  // Silence before the first valid record is a missing answer; after one it is the normal end of
  // the memory.
  if (noAnswer_ && (how == TEnd::Silence || how == TEnd::Failed)) {
    const std::string t = TranslateText("TQXUniTest2Protocol", "Keine Antwort vom Gerät erhalten!") + kBreak + TranslateText("TQXUniTest2Protocol", "1) Datenspeicher leer") + kBreak +
                          TranslateText("TQXUniTest2Protocol", "oder") + kBreak +
                          TranslateText("TQXUniTest2Protocol", "2) Verbindungsfehler: Bitte Verbindung überprüfen und sicherstellen, daß das Gerät "
                               "eingeschaltet ist!");
    ShowMessageBox(TMsgKind::Warning, t);
    SiDevice->LogDebug(
        "UT2AnswerTimerTimer -> Keine Antwort vom Gerät erhalten! 1) Datenspeicher leer oder 2) Verbindungsfehler: "
        "Bitte Verbindung überprüfen und sicherstellen, daß das Gerät eingeschaltet ist!");
  } else if (port) {
    port->DatensatzLetztenNeuAnzeigen();
  }
  // Silence after 40 valid and 2 refused records, the last valid one of measurement 3, reports
  // "(Abbruch)", 2 refused, 40 read and "Messungen: 3". With none refused the "(Abbruch)" part is
  // left out.
  if (!noAnswer_) {
    std::string t = TranslateText("TQXUniTest2Protocol", "Datenübertragung beendet!") + kBreak;
    if (how == TEnd::User) t += TranslateText("TQXUniTest2Protocol", "(Abbruch durch Benutzer)") + kBreak;
    // Records refused on the way, or a command that could not be sent, make the read-out incomplete.
    if (how != TEnd::User && (refused_ > 0 || how == TEnd::Failed || how == TEnd::Released || how == TEnd::Cut)) {
      t += TranslateText("TQXUniTest2Protocol", "(Abbruch)") + kBreak;
      if (refused_ > 0) t += std::to_string(refused_) + TranslateText("TQXUniTest2Protocol", " Datensätze verworfen") + kBreak;
    }
    // The records received, then the number of the last measurement among them.
    t += std::to_string(received_) + TranslateText("TQXUniTest2Protocol", " Datensätze eingelesen") +
         ReplaceAll(TranslateText("TQXUniTest2Protocol", " (Messungen: %1)"), "%1", std::to_string(messung_));
    if (t.size() > 255) t.resize(255);
    ShowMessageBox(TMsgKind::Information, t);
    SiDevice->LogDebug("UT2AnswerTimerTimer -> " + t);
  }
  // Cleared only here because both message choices above depend on it.
  noAnswer_ = false;
  view_.Caption = TranslateText("TQXUniTest2Protocol", "Start Datenspeicher auslesen");
  view_.CloseEnabled = true;
  if (port) port->EnableFileMenu(true);
  Notify();
}
