#include "ToolboxPort.h"

#include "ProgramState.h"

namespace {
IToolboxPort* g_port = nullptr;
}

IToolboxPort* ToolboxPort() { return g_port; }
void SetToolboxPort(IToolboxPort* port) { g_port = port; }

void ShowReadOutResult() {
  QXState().AnzeigeUnterdruecken = false;
  if (IToolboxPort* p = ToolboxPort()) {
    p->SetAnzeigeUnterdruecken(false);
    p->DatensatzLetztenNeuAnzeigen();
  }
}
