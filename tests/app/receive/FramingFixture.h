#pragma once
// Shared fakes of the receive tests: a scripted device, a serial port and a fixture with a fake
// host.
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "ProgramState.h"
#include "PortInterfaces.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qxtest {

struct DeviceScript {
  std::function<bool(const Bytes&)> gueltig = [](const Bytes&) { return true; };
};

inline DeviceScript& Script() {
  static DeviceScript s;
  return s;
}

struct ScriptedDevice : TQXDevice {
  bool DatenGueltig(const Bytes& t) override { return Script().gueltig(t); }
};

struct FakeSerial : ISerialPortNG {
  bool active = true;
  int cluster = 0, clears = 0;
  std::vector<Bytes> sent;
  bool Active() const override { return active; }
  void SetActive(bool on) override { active = on; }
  int ClustersWaiting() const override { return 0; }
  Bytes ReadNextCluster(bool& error) override {
    error = false;
    return Bytes();
  }
  void ClearRxQueue() override { ++clears; }
  void SendString(const Bytes& d) override { sent.push_back(d); }
  void SetDTR(bool) override {}
  void SetRTS(bool) override {}
  bool UsesXonXoff() const override { return false; }
  void ReadRequest() override {}
  std::string PortName() const override { return "/dev/pts/7"; }
  int ClusterSize() const override { return cluster; }
  void SetClusterSize(int bytes) override { cluster = bytes; }
};

inline std::string C(int n) { return Format("%6d", {n}); }

struct FramingFixture : ::testing::Test {
  TFakeHost host;
  FakeSerial serial;
  std::vector<Bytes> out;
  bool evalResult = true;
  uint8_t type = 0;

  void SetUp() override {
    SetHost(&host);
    QXState() = TQXState();
    FormatSettings().DecimalSeparator = '.';
    Script() = DeviceScript();
    ClearToolboxProtocols();
  }
  void TearDown() override {
    ClearToolboxProtocols();
    FreeCurrentDevice();
    SetHost(nullptr);
  }
  void Use(uint8_t t) {
    type = t;
    CreateDeviceObject(t, "");
  }
  Bytes& Rest() { return CurrentDevice()->RestBuffer; }
  ScriptedDevice& Dev() { return *dynamic_cast<ScriptedDevice*>(CurrentDevice()); }
};

}  // namespace qxtest
