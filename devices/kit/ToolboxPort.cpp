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
  if (g_port == this) g_port = nullptr;
}

IToolboxPort* ToolboxPort() { return g_port; }
void SetToolboxPort(IToolboxPort* port) { g_port = port; }

bool ToolboxPortChosen() {
  const IToolboxPort* port = ToolboxPort();
  return port && port->PortChosen();
}

void ShowReadOutResult(TQXState& state) {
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
  if (port && port->PortStatus() != 2) {
    port->SetPortStatus(2);
    SiDevice->LogMessage("Port wurde durch Toolbox geöffnet");
  }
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
