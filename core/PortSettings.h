#pragma once
// Settings of a serial port as the device INI file gives them. A plain value; the port layer
// applies it when the port is opened and takes changes of the cluster size and the event
// character while the port is open.
#include <string>

// Values as the device INI file numbers them.
enum class TParity : int { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class TStopBits : int { One = 0, OneAndHalf = 1, Two = 2 };
enum class TFlowControl : int { None = 0, XonXoff = 1, RtsCts = 2 };

struct TPortSettings {
  std::string PortName;  // "/dev/ttyUSB0", "/dev/pts/3", ...
  int BaudRate = 9600;
  int DataBits = 8;  // 5 to 8
  TParity Parity = TParity::None;
  TStopBits StopBits = TStopBits::One;
  TFlowControl FlowControl = TFlowControl::None;
  char XonChar = 0x11;
  char XoffChar = 0x13;
  bool DTR = true;
  bool RTS = false;
  bool UseEventChar = false;
  char EventChar = 0;
  // Bytes per cluster; 0 or negative: clusters end only at the event character or an idle gap.
  int ClusterSize = -1;
  // 0: none. A set read time-out caps the idle gap that ends a cluster.
  int ReadTimeoutMs = 0;
  // 0: none. Data not sent within this time is dropped and reported as an error.
  int WriteTimeoutMs = 0;
};

// Empty when the settings can be applied, otherwise the reason in the program's words.
inline std::string PortSettingsError(const TPortSettings& s) {
  if (s.PortName.empty()) return "Kein Port gewählt";
  if (s.BaudRate <= 0) return "Ungültige Baudrate: " + std::to_string(s.BaudRate);
  if (s.DataBits < 5 || s.DataBits > 8) return "Ungültige Anzahl Datenbits: " + std::to_string(s.DataBits);
  if (static_cast<int>(s.Parity) < 0 || static_cast<int>(s.Parity) > 4) return "Ungültige Parität";
  if (static_cast<int>(s.StopBits) < 0 || static_cast<int>(s.StopBits) > 2) return "Ungültige Stopbits";
  if (static_cast<int>(s.FlowControl) < 0 || static_cast<int>(s.FlowControl) > 2) return "Ungültige Flusskontrolle";
  if (s.ReadTimeoutMs < 0 || s.WriteTimeoutMs < 0) return "Ungültiger Timeout";
  return {};
}
