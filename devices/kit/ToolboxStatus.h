#pragma once
// What a driver reads from and shows in its toolbox without knowing the window: the firmware
// version the toolbox learned, status texts per channel, and the toolbox's options. The toolbox's
// protocol object answers it under its type code; without a toolbox the defaults stand (firmware
// 0, nothing shown, options off). No Qt here.
#include "DeviceServices.h"

#include <cstdint>
#include <string>

class IToolboxStatus : public virtual IToolboxProtocol {
 public:
  // First digit of the device's firmware version; 0 while unknown.
  virtual int FirmwareMain() const { return 0; }
  // A status text of a channel (0-based) for the field named key (as "Spannung").
  virtual void SetStatusText(int channel, const std::string& key, const std::string& text) {}
  // An option of the toolbox (a check box by its name).
  virtual bool Option(const std::string& key) const { return false; }
};

// The toolbox status registered under the type code, or a default that does nothing.
inline IToolboxStatus& ToolboxStatus(uint8_t deviceType) {
  static IToolboxStatus none;
  if (auto* s = ToolboxService<IToolboxStatus>(deviceType)) return *s;
  return none;
}
