#pragma once
// Serial port settings of a device as its INI file gives them ("serielle Schnittstelle",
// "Schnittstelle TimeOuts" and the cluster rule); the serial layer maps them onto its port.
#include <cstdint>
#include <string>

// Flow control of the INI key "Flusskontrolle": 1 XON/XOFF both ways (sending goes on after
// XOFF), 2 RTS/CTS handshake, anything else none.
enum class TDeviceFlowControl : uint8_t { None = 0, XonXoff = 1, RtsCts = 2 };

struct TDevicePortSettings {
  std::string Port = "---";  // shown only; the port in use comes from DevicePort.ini
  int32_t BaudRate = 9600;
  int32_t DataBits = 8;      // 5 to 8, passed on unchecked
  int32_t StopBits = 0;      // 0 = 1 stop bit, 1 = 1.5 stop bits, 2 = 2 stop bits
  int32_t Parity = 0;        // 0 none, 1 odd, 2 even, 3 mark, 4 space
  TDeviceFlowControl FlowControl = TDeviceFlowControl::None;
  bool SetDTR = true;
  bool SetRTS = false;
  // Event character: the device's line-end character when the INI gives one (0..255).
  bool UseEventChar = false;
  char EventChar = 0;
  // Cluster size of the port: the magnitude of the device's cluster size, -1 when that is 0.
  int32_t ClusterSize = -1;
  // Time-outs in milliseconds.
  uint32_t RTOCharDelayTime = 2000;
  uint16_t RTOExtraDelayTime = 400;
  uint32_t WTOCharDelayTime = 50;
  uint16_t WTOExtraDelayTime = 500;
};
