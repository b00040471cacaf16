#include "HidLoggerKit.h"

#include "DeviceUtils.h"
#include "Framing.h"
#include "HostServices.h"
#include "Log.h"
#include "Messages.h"
#include "ToolboxPort.h"

namespace {
std::string Tr(const char* text) { return TranslateText("HidLogger", text); }
}  // namespace

bool HidToolboxCheckPortStatus(bool closeFirst) {
  IToolboxPort* port = ToolboxPort();
  if (!port) return false;
  if (closeFirst) port->SetPortStatus(0);
  if (port->PortStatus() != 2) {
    port->SetPortStatus(2);
    SiCommon->LogVerbose("Port wurde durch Toolbox geöffnet");
  }
  if (port->PortStatus() == 2) return true;
  ShowMessageBox(TMsgKind::Error,
                 Tr(QX_TRANSLATE_NOOP("HidLogger", "Aufzeichnung konnte nicht aktiviert werden!")) + "\n\r\n\r" +
                     Tr(QX_TRANSLATE_NOOP("HidLogger", "Fehler bei Öffnen des ComPorts!")));
  SiCommon->LogDebug("CheckPortStatus -> Aufzeichnung konnte nicht aktiviert werden! Fehler bei Öffnen des ComPorts!");
  return false;
}

TQXHidReportShape CurrentDeviceReportShape(const TQXHidReportShape& defaults) {
  const TQXDevice* dev = CurrentDevice();
  return dev ? TQXHidReportShape::FromIni(dev->DeviceIni, defaults) : defaults;
}

bool THidLoggerSplit::Judge(const Bytes& record, bool first) {
  const bool gap = MsSinceNow(lastCall_) > maxGapMs_;
  lastCall_ = HostNow();
  return counter_.Judge(TQXRecordView(record), first || gap);
}
