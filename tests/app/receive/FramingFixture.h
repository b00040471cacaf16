/*
 * Stands in for the serial port and host so receive tests run without hardware or a window. The
 * port delivers no input, so tests pass telegrams to the receiver themselves and read back what
 * was sent. Set-up and tear-down handle the process-wide host and toolbox protocols; streams a
 * test creates are its own to free.
 */
#pragma once
// Shared fakes of the receive tests: a serial port and a fixture with a fake host.
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "FreshProcessState.h"
#include "HostServices.h"
#include "ProgramState.h"
#include "Session.h"
#include "PortInterfaces.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qxtest {

struct FakeSerial : ISerialPortNG {
  bool active = true;
  int cluster = 0, clears = 0;
  // One entry per SendString call, in order, so a comparison also checks how often something was
  // sent.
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

struct FramingFixture : ::testing::Test {
  // The device and streams the receive path works on.
  TQXSession session;
  TFakeHost host;
  FakeSerial serial;

  void SetUp() override {
    SetHost(&host);
    FormatSettings().DecimalSeparator = '.';
    ClearToolboxProtocols();
  }
  void TearDown() override {
    ClearToolboxProtocols();
    session.FreeDevice();
    // The host is a member of the fixture, so the global pointer is reset before it is destroyed.
    SetHost(nullptr);
  }
};

}  // namespace qxtest
