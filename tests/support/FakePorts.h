/*
 * Two stub ports let receive code run without a line: the serial one only remembers its active
 * flag and cluster size, reads as empty without error and drops what is sent, while the HID one
 * stays inactive even after SetActive(true).
 */
#pragma once
// Ports that do nothing, for receive-path tests that need no device on the wire.
#include "PortInterfaces.h"

struct NullSerial : ISerialPortNG {
  bool active = false;
  int cluster = 0;
  bool Active() const override { return active; }
  void SetActive(bool on) override { active = on; }
  int ClustersWaiting() const override { return 0; }
  Bytes ReadNextCluster(bool& error) override {
    error = false;
    return {};
  }
  void ClearRxQueue() override {}
  void SendString(const Bytes&) override {}
  void SetDTR(bool) override {}
  void SetRTS(bool) override {}
  bool UsesXonXoff() const override { return false; }
  void ReadRequest() override {}
  std::string PortName() const override { return "tty"; }
  int ClusterSize() const override { return cluster; }
  void SetClusterSize(int bytes) override { cluster = bytes; }
};

struct NullHid : IHidPortNG {
  bool Active() const override { return false; }
  void SetActive(bool) override {}
};
