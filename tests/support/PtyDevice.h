#pragma once
// A device on a pseudo-terminal through the program's own serial path: the driver of a type code
// with its shipped device file, channel streams that record, and the program's port on the pty.
#include "AllDevices.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "platform/HidPort.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "PtyPair.h"
#include "QXApp.h"
#include "platform/QtHost.h"
#include "Session.h"
#include "ShippedDeviceIni.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct NoHidBackend : IHidBackend {
  std::vector<THidDeviceInfo> Enumerate() override { return {}; }
  std::unique_ptr<IHidDevice> Open(const std::string&, std::string& error) override {
    error = "kein Gerät";
    return nullptr;
  }
};

// Records in a channel's data: fixed-size ones for a positive cluster size, else each behind its
// length.
inline size_t RecordCount(const Bytes& d) {
  const TQXDevice* dev = ActiveSession().Device();
  if (dev && dev->ClusterSize > 0) return d.size() / static_cast<size_t>(dev->ClusterSize + dev->ClusterErweiterung + 8);
  size_t n = 0, pos = 0;
  while (pos + 4 <= d.size()) {
    uint32_t len = 0;
    for (int i = 3; i >= 0; --i) len = (len << 8) | static_cast<uint8_t>(d[pos + static_cast<size_t>(i)]);
    pos += 4 + len;
    ++n;
  }
  return n;
}
inline size_t RecordCount(int channel) { return RecordCount(ActiveSession().Stream(channel)->Daten); }

// The program with the device of `type` set up on the port `ptyName`, every channel recording.
inline std::unique_ptr<TQXApp> StartDeviceOnPty(uint8_t type, const std::string& ptyName) {
  ActiveSession().State() = TQXState();
  RegisterAllDevices();
  ActiveSession().CreateDevice(type, DeviceTypeToName(type));
  TDevicePortSettings port;
  const std::string ini = ShippedDeviceIni(type);
  if (!LoadGeraeteIni(*ActiveSession().Device(), ini, &port)) {
    ADD_FAILURE() << "device file not loaded: " << ini;
    return nullptr;
  }
  ActiveSession().CreateStreams();
  // As at a device change: each channel's header follows the device (its cluster size).
  for (int c = 0; c < 10; ++c) {
    ActiveSession().Stream(c)->RecordEnabled = 1;
    LogStream_WriteHeader(*ActiveSession().Stream(c), ActiveSession().Device(), "test", TQXPortSettings());
  }
  auto app = std::make_unique<TQXApp>(ActiveSession(), std::make_shared<NoHidBackend>());
  app->Ports().ApplyDevicePortSettings(port);
  app->Ports().SetSerialPortName(ptyName);
  return app;
}

inline void StopDeviceOnPty(std::unique_ptr<TQXApp>& app) {
  app.reset();
  ActiveSession().FreeStreams();
  ActiveSession().FreeDevice();
}

// A test per type code (the parameter): the device set up on a fresh pseudo-terminal.
struct TPtyDeviceTest : ::testing::TestWithParam<int> {
  TQtHost host;
  PtyPair pty;
  std::unique_ptr<TQXApp> app;

  void SetUp() override {
    ASSERT_FALSE(pty.name.empty());
    SetHost(&host);
    app = StartDeviceOnPty(static_cast<uint8_t>(GetParam()), pty.name);
    ASSERT_TRUE(app);
  }
  void TearDown() override {
    StopDeviceOnPty(app);
    SetHost(nullptr);
  }
};
