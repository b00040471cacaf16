#include "DeviceServices.h"

#include <map>

Bytes IALC8500Device::ELVToNormalDefault(const Bytes& frame) {
  if (frame.size() < 3) return frame;
  Bytes out;
  out.reserve(frame.size());
  out += frame.front();
  const size_t last = frame.size() - 1;
  for (size_t i = 1; i < last; ++i) {
    if (frame[i] == '\x05' && i + 1 < last) {
      const char next = frame[i + 1];
      if (next == '\x12' || next == '\x13' || next == '\x15') {
        out += static_cast<char>(next == '\x12' ? 0x02 : next == '\x13' ? 0x03 : 0x05);
        ++i;
        continue;
      }
    }
    out += frame[i];
  }
  out += frame.back();
  return out;
}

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
  if (it != Protocols().end() && it->second == protocol) Protocols().erase(it);
}

IToolboxProtocol* ToolboxProtocol(uint8_t deviceType) {
  auto it = Protocols().find(deviceType);
  return it == Protocols().end() ? nullptr : it->second;
}

void ClearToolboxProtocols() { Protocols().clear(); }
