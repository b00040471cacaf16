#pragma once
// Shared fakes of the framing tests: a scripted device that offers every driver service, a
// serial port, and a fixture that feeds chunks and collects the evaluated telegrams.
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "ProgramState.h"
#include "SysUtils.h"
#include "TypeFramings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qxtest {

struct DeviceScript {
  std::function<bool(const Bytes&)> gueltig = [](const Bytes&) { return true; };
  bool correctReturn = true;
};

inline DeviceScript& Script() {
  static DeviceScript s;
  return s;
}

struct ScriptedDevice : TQXDevice,
                        IALC8500Device,
                        IALMDevice {
  bool IsCorrectReturnData(const Bytes&) override { return Script().correctReturn; }
  bool DatenGueltig(const Bytes& t) override { return Script().gueltig(t); }
};

// The type codes still framed here (their drivers are not built yet).
inline const std::vector<uint8_t>& FramedTypes() {
  static const std::vector<uint8_t> v = {45, 80, 81, 82, 85, 86, 87};
  return v;
}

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
  std::unique_ptr<TQXTypeFramings> fr;
  std::vector<Bytes> out;
  bool evalResult = true;
  uint8_t type = 0;

  void SetUp() override {
    SetHost(&host);
    QXState() = TQXState();
    FormatSettings().DecimalSeparator = '.';
    Script() = DeviceScript();
    ClearToolboxProtocols();
    for (uint8_t t : FramedTypes()) RegisterDeviceClass(t, [] { return std::make_unique<ScriptedDevice>(); });
    fr = std::make_unique<TQXTypeFramings>(serial);
    fr->Auswertung = [this](const Bytes& t, uint8_t mode) {
      EXPECT_EQ(mode, 0);
      out.push_back(t);
      return evalResult;
    };
  }
  void TearDown() override {
    fr.reset();
    ClearToolboxProtocols();
    FreeCurrentDevice();
    SetHost(nullptr);
  }
  void Use(uint8_t t) {
    type = t;
    CreateDeviceObject(t, "");
  }
  Bytes& Rest() { return CurrentDevice()->RestBuffer; }
  bool Feed(Bytes chunk) { return fr->Frame(type, chunk, Rest()); }
  ScriptedDevice& Dev() { return *dynamic_cast<ScriptedDevice*>(CurrentDevice()); }
};

}  // namespace qxtest
