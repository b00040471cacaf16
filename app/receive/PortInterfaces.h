#pragma once
// What the receive path needs of the serial and the USB HID port. The window layer adapts the
// platform ports to these; tests use fakes.
#include "SerialCluster.h"
#include "DeviceRoot.h"
#include "Types.h"

#include <string>

class ISerialPortNG : public IQXDevicePort {
 public:
  bool Active() const override = 0;
  virtual void SetActive(bool on) = 0;  // opening may fail: Active() stays false
  virtual int ClustersWaiting() const = 0;
  // Next waiting cluster; error is set when the port reported a receive error for it.
  virtual Bytes ReadNextCluster(bool& error) = 0;
  void ClearRxQueue() override = 0;
  void SendString(const Bytes& data) override = 0;
  virtual void SetDTR(bool on) = 0;
  virtual void SetRTS(bool on) = 0;
  virtual bool UsesXonXoff() const = 0;
  virtual char XonChar() const { return 0x11; }
  virtual char XoffChar() const { return 0x13; }
  virtual void ReadRequest() = 0;  // hands the cluster received so far on at once
  virtual std::string PortName() const = 0;
  // Bytes per receive cluster (0: the port hands on what it has).
  int ClusterSize() const override { return 0; }
  void SetClusterSize(int bytes) override {}
  // Why the last opening failed (port name and fault).
  virtual TRxErrorMsg LastError() const { return {}; }
};

class IHidPortNG {
 public:
  virtual ~IHidPortNG() = default;
  virtual bool Active() const = 0;
  // Switching on may fail (device gone): Active() then stays false.
  virtual void SetActive(bool on) = 0;
  // Why the last switching on failed: the device and the reason.
  virtual TRxErrorMsg LastError() const { return {}; }
};
