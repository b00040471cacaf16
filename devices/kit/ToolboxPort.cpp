/*
 * Keeps the one port object the toolboxes share, and words what the user is told when something
 * could not be sent. g_port does not own its object, and the functions here treat null as no open
 * port. A cause function gives the reason, the line functions name the commands, and TellUnsent
 * puts both into one box and the log.
 */
#include "ToolboxPort.h"

#include "ProgramState.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "Messages.h"

namespace {
IToolboxPort* g_port = nullptr;

const char* const kAufzeichnung = QX_TRANSLATE_NOOP("IToolboxPort", "Aufzeichnung konnte nicht aktiviert werden!");
const char* const kComPort = QX_TRANSLATE_NOOP("IToolboxPort", "Fehler bei Öffnen des ComPorts!");
}  // namespace

IToolboxPort::~IToolboxPort() {
  // The comparison matters when a successor was set first: the old port's end then leaves the new
  // one in use.
  if (g_port == this) g_port = nullptr;
}

IToolboxPort* ToolboxPort() { return g_port; }
void SetToolboxPort(IToolboxPort* port) { g_port = port; }

bool ToolboxPortChosen() {
  const IToolboxPort* port = ToolboxPort();
  return port && port->PortChosen();
}

void ShowReadOutResult(TQXState& state) {
  // Cleared even without a port. With one, the port's own suppression is lifted before the newest
  // data set is shown.
  state.AnzeigeUnterdruecken = false;
  if (IToolboxPort* p = ToolboxPort()) {
    p->SetAnzeigeUnterdruecken(false);
    p->DatensatzLetztenNeuAnzeigen();
  }
}

bool CutByPortClose() {
  const IToolboxPort* port = ToolboxPort();
  return !(port && port->Active());
}

bool ToolboxCheckPortStatus() {
  IToolboxPort* port = ToolboxPort();
  // State 1, open without recording, is raised to 2 as well.
  if (port && port->PortStatus() != 2) {
    port->SetPortStatus(2);
    SiDevice->LogMessage("Port wurde durch Toolbox geöffnet");
  }
  // SetPortStatus returns nothing, so the state is read again to learn whether the port now
  // records.
  if (port && port->PortStatus() == 2) return true;
  ShowMessageBox(TMsgKind::Error,
                 TranslateText("IToolboxPort", kAufzeichnung) + "\n\r\n\r" + TranslateText("IToolboxPort", kComPort),
                 "Quorvix", mbOK);
  SiDevice->LogError("CheckPortStatus -> Aufzeichnung konnte nicht aktiviert werden! Fehler bei Öffnen des ComPorts!");
  return false;
}

std::string RefusedWhileRunning(const std::string& running) {
  return Substitute(TranslateText("IToolboxPort", "Es läuft gerade \"%1\": bitte warten, bis es beendet ist. Es wurde nichts gesendet."),
                    {running});
}

std::string PortClosedCause() { return TranslateText("IToolboxPort", "Der Port wurde geschlossen."); }

std::string DeviceLeftCause() { return TranslateText("IToolboxPort", "Das Gerät wurde verlassen."); }

std::string WriteFailedCause() {
  // The port is looked at now, not when the write failed, so ask for the cause before anything
  // opens or closes it.
  const IToolboxPort* port = ToolboxPort();
  return port && port->Active() ? TranslateText("IToolboxPort", "Das Senden an das Gerät ist fehlgeschlagen.")
                                : TranslateText("IToolboxPort", "Der Port ist nicht geöffnet.");
}

void TellUnsent(const std::string& cause, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  std::string text = cause;
  for (const std::string& line : lines) {
    text += "\r\n\r\n" + line;
    // The box names the cause once, but each log entry repeats it so that it can be read alone.
    SiDevice->LogWarning(cause + " " + line);
  }
  ShowMessageBox(TMsgKind::Information, text, "Quorvix", mbOK);
}

std::string JoinNames(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

std::string NotSentLine(const std::string& command) {
  return Substitute(TranslateText("IToolboxPort", "\"%1\" wurde nicht gesendet."), {command});
}

std::string PartlySentLine(const std::string& command, const std::vector<std::string>& sent,
                           const std::vector<std::string>& unsent) {
  // An empty result means there is nothing to tell. TellUnsent counts lines without looking at
  // their text, so the caller must leave an empty one out or a box still appears.
  if (unsent.empty()) return "";
  // With "STOP" and the unsent parts a and b, the untranslated text is: "STOP" wurde nicht
  // gesendet. (a, b)
  if (sent.empty()) return NotSentLine(command) + " (" + JoinNames(unsent) + ")";
  return Substitute(TranslateText("IToolboxPort", "Vom letzten \"%1\" wurde gesendet: %2. Nicht gesendet: %3."),
                    {command, JoinNames(sent), JoinNames(unsent)});
}

std::string NotSentListLine(const std::vector<std::string>& writes) {
  if (writes.empty()) return "";
  return Substitute(TranslateText("IToolboxPort", "Nicht gesendet: %1."), {JoinNames(writes)});
}
