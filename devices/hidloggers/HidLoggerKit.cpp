/*
 * Holds the port check, the report shape lookup and the data-set split that the HID loggers share.
 */
#include "HidLoggerKit.h"

#include "DeviceUtils.h"
#include "Framing.h"
#include "HostServices.h"
#include "Log.h"
#include "Messages.h"
#include "ToolboxPort.h"

bool HidToolboxCheckPortStatus(bool closeFirst) {
  IToolboxPort* port = ToolboxPort();
  if (!port) return false;
  if (closeFirst) port->SetPortStatus(0);
  return ToolboxCheckPortStatus();
}

TQXHidReportShape DeviceReportShape(const TQXDevice* dev, const TQXHidReportShape& defaults) {
  return dev ? TQXHidReportShape::FromIni(dev->DeviceIni, defaults) : defaults;
}

// The gap is measured before lastCall_ is renewed. The counter judges every record, even after a
// gap, so that it can follow the sequence.
bool THidLoggerSplit::Judge(const Bytes& record, bool first) {
  const bool gap = MsSinceNow(lastCall_) > maxGapMs_;
  lastCall_ = HostNow();
  return counter_.Judge(TQXRecordView(record), first || gap);
}
