#pragma once
// The receive path's port interfaces over the serial layer and the USB HID port.
#include "DevicePortSettings.h"
#include "platform/HidPort.h"
#include "PortInterfaces.h"
#include "platform/SerialPortNG.h"

#include <string>

class TQXSession;

// ISerialPortNG over the serial layer; the port name and settings come from the device.
class TSerialPortAdapter : public ISerialPortNG {
 public:
  explicit TSerialPortAdapter(TSerialPortNG& port) : port_(port) {}
  std::string PortName_;                  // the chosen port ("/dev/ttyUSB0", a pty, ...)
  TDevicePortSettings Settings;           // from the device INI file
  bool Active() const override { return port_.Active(); }
  void SetActive(bool on) override;
  int ClustersWaiting() const override { return port_.ClusterCount(); }
  Bytes ReadNextCluster(bool& error) override;
  void ClearRxQueue() override { port_.ClearRxQueue(); }
  void SendString(const Bytes& data) override { port_.Write(data); }
  void SetDTR(bool on) override { port_.SetDTR(on); }
  void SetRTS(bool on) override { port_.SetRTS(on); }
  bool UsesXonXoff() const override { return port_.FlowControl() == TFlowControl::XonXoff; }
  char XonChar() const override { return port_.XonChar(); }
  char XoffChar() const override { return port_.XoffChar(); }
  void ReadRequest() override { port_.ReadRequest(); }
  std::string PortName() const override { return PortName_; }
  int ClusterSize() const override { return port_.ClusterSize(); }
  void SetClusterSize(int size) override { port_.SetClusterSize(size); }
  TRxErrorMsg LastError() const override { return port_.LastError(); }

 private:
  TSerialPortNG& port_;
};

class THidPortAdapter : public IHidPortNG {
 public:
  // The session's current device names the HID device when no identity is chosen.
  THidPortAdapter(THidPort& port, const TQXSession& session) : port_(port), session_(session) {}
  std::string Identity;  // the chosen HID device (stable identity or product name)
  bool Active() const override { return port_.Active(); }
  void SetActive(bool on) override;
  TRxErrorMsg LastError() const override;

 private:
  THidPort& port_;
  const TQXSession& session_;
  std::string tried_;  // the device the last switching on asked for
};

// Maps the device INI's port settings onto the serial layer's.
TPortSettings ToPortSettings(const TDevicePortSettings& s, const std::string& portName);
