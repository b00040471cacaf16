/*
 * Keeps one process-wide map from type code to toolbox protocol object, filled by registration and
 * read by lookup; a code without an entry gives null.
 */
#include "DeviceServices.h"

#include <map>

namespace {
std::map<uint8_t, IToolboxProtocol*>& Protocols() {
  static std::map<uint8_t, IToolboxProtocol*> m;
  return m;
}
}  // namespace

void RegisterToolboxProtocol(uint8_t deviceType, IToolboxProtocol* protocol) {
  if (protocol) Protocols()[deviceType] = protocol;
  else Protocols().erase(deviceType);
}

void UnregisterToolboxProtocol(uint8_t deviceType, IToolboxProtocol* protocol) {
  auto it = Protocols().find(deviceType);
  // A newer object may hold this code by now, and its entry must survive the older one's
  // unregistering.
  if (it != Protocols().end() && it->second == protocol) Protocols().erase(it);
}

IToolboxProtocol* ToolboxProtocol(uint8_t deviceType) {
  auto it = Protocols().find(deviceType);
  return it == Protocols().end() ? nullptr : it->second;
}

void ClearToolboxProtocols() { Protocols().clear(); }
