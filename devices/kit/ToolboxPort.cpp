#include "ToolboxPort.h"

namespace {
IToolboxPort* g_port = nullptr;
}

IToolboxPort* ToolboxPort() { return g_port; }
void SetToolboxPort(IToolboxPort* port) { g_port = port; }
