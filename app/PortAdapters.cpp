/*
 * Puts the receive path's port interfaces onto the serial port and the USB HID port. Switching on
 * builds the settings afresh from the device's data and opens the port; a port already open is
 * left alone, so changed settings take effect only after switching off and on. A failed open is
 * logged, not thrown, so callers learn of it through Active() and LastError().
 */
#include "PortAdapters.h"

#include "DeviceUtils.h"
#include "Log.h"
#include "Session.h"

#include <algorithm>
#include <optional>

TPortSettings ToPortSettings(const TDevicePortSettings& s, const std::string& portName) {
  TPortSettings p;
  p.PortName = portName;
  p.BaudRate = s.BaudRate;
  p.DataBits = s.DataBits;
  // Numbers outside the enum end at the nearest limit: a Parity of 7 becomes 4, -1 becomes 0.
  p.Parity = static_cast<TParity>(std::clamp(s.Parity, 0, 4));
  p.StopBits = static_cast<TStopBits>(std::clamp(s.StopBits, 0, 2));
  p.FlowControl = s.FlowControl == TDeviceFlowControl::XonXoff  ? TFlowControl::XonXoff
                  : s.FlowControl == TDeviceFlowControl::RtsCts ? TFlowControl::RtsCts
                                                                 : TFlowControl::None;
  p.DTR = s.SetDTR;
  p.RTS = s.SetRTS;
  p.UseEventChar = s.UseEventChar;
  p.EventChar = s.EventChar;
  p.ClusterSize = s.ClusterSize;
  // The cap of one minute is applied while the value is still unsigned, so the cast to int cannot
  // turn negative: 90000 gives 60000.
  p.ReadTimeoutMs = static_cast<int>(std::min<uint32_t>(s.RTOCharDelayTime, 60000));
  p.WriteTimeoutMs = static_cast<int>(std::min<uint32_t>(s.WTOCharDelayTime + s.WTOExtraDelayTime, 60000));
  return p;
}

void TSerialPortAdapter::SetActive(bool on) {
  if (!on) {
    port_.Close();
    return;
  }
  if (port_.Active()) return;
  if (!port_.Open(ToPortSettings(Settings, PortName_)))
    SiSerialNG->LogError("SerialPort " + PortName_ + " kann nicht geöffnet werden: " + port_.LastError().Msg);
}

Bytes TSerialPortAdapter::ReadNextCluster(bool& error) {
  TRxDataCluster c;
  error = false;
  // No waiting cluster gives empty data with error false; a faulty cluster still delivers its data
  // along with the flag.
  if (!port_.ReadNextCluster(c)) return {};
  error = c.Error;
  return c.Data;
}

void THidPortAdapter::SetActive(bool on) {
  if (!on) {
    port_.Close();
    return;
  }
  if (port_.Active()) return;
  std::string id = Identity;
  TQXDevice* dev = session_.Device();
  if (id.empty() && dev) id = dev->HidName;
  // The device file's choice wins over the report descriptor (some loggers number their reports
  // without declaring it).
  const char* usb = "USB Schnittstelle";
  port_.SetReportNumbering(dev && dev->DeviceIni.ValueExists(usb, "NumberedReports")
                               ? std::optional<bool>(dev->DeviceIni.ReadBool(usb, "NumberedReports", false))
                               : std::nullopt);
  // Kept before the attempt, so LastError can name the device even when the open fails.
  tried_ = id;
  if (id.empty() || !port_.OpenIdentity(id))
    SiCommon->LogError("USB HID Gerät " + id + " kann nicht geöffnet werden: " + port_.LastError());
}

TRxErrorMsg THidPortAdapter::LastError() const {
  TRxErrorMsg e;
  // The device as the last open named it (product and identity), when an open was tried.
  e.PortName = tried_.empty() || port_.DeviceText().empty() ? tried_ : port_.DeviceText();
  e.Msg = port_.LastError();
  e.Fault = port_.LastFault();
  return e;
}
