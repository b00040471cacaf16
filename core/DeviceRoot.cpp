/*
 * Base behaviour a driver falls back on: session lookup, reset of what is known about the
 * connected unit, version texts, and framing that passes bytes on uncut.
 */
#include "DeviceRoot.h"

#include "DeviceServices.h"
#include "HostServices.h"
#include "Log.h"
#include "Session.h"
#include "SysUtils.h"

TQXDevice::TQXDevice() { CreatedAt = HostNow(); }

TQXDevice::~TQXDevice() = default;

IQXReceiveContext& TQXDevice::Context() const { return context_ ? *context_ : ActiveSession(); }

void TQXDevice::LogCreate(const char* className) {
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return std::string("erstelle ") + className + " Objekt"; });
}

bool TQXDevice::TransferRunning() const {
  // Null counts as no transfer running.
  const IToolboxProtocol* p = ToolboxProtocol(DeviceType);
  return p && p->TransferRunning();
}

// The channel is ignored: clearing one channel resets these fields for the whole device.
void TQXDevice::InitValues(uint8_t) {
  SWVersion = 0;
  HWVersion = 0;
  SerialNo = 0;
  SWVersionValid = false;
  HWVersionValid = false;
  SerialNoValid = false;
  ReloadIniPending = false;
  RestBuffer.clear();
}

std::string VersionToStr(int32_t v) {
  // Dividing by 100.0 keeps the decimals: 5 gives V0.05.
  return StringReplaceAll(FormatFloat("\"V\"0.00", static_cast<double>(v) / 100.0), ",", ".");
}

std::string TQXDevice::GetSWVersionStr() { return VersionToStr(SWVersion); }
std::string TQXDevice::GetHWVersionStr() { return VersionToStr(HWVersion); }
std::string TQXDevice::GetSerialNoStr() { return std::to_string(SerialNo); }

void TQXDevice::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  // Waiting bytes arrived earlier, so they go first; 3 waiting plus 5 new give one telegram of 8.
  Bytes telegram = rest + chunk;
  rest.clear();
  if (!telegram.empty()) telegrams.push_back(std::move(telegram));
}
