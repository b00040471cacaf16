/*
 * Owns the receive streams and the current device, and tracks which session is active. Sessions
 * made with settings form a chain: gNewest points to the latest, previous_ to the one before.
 * ActiveSession reads gNewest and falls back to a static session that never joins the chain.
 */
#include "Session.h"

#include "DeviceUtils.h"
#include "Log.h"

namespace {
TQXSession* gNewest = nullptr;
}  // namespace

TQXSession::TQXSession(ProgramSettings& settings) : settings_(settings), previous_(gNewest), installed_(true) {
  gNewest = this;
}

TQXSession::TQXSession(ProcessOwn) : settings_(GlobalSettings()) {}

TQXSession::~TQXSession() {
  // What the streams and the device do on their way out still reaches this session.
  FreeStreams();
  FreeDevice();
  if (!installed_) return;
  if (gNewest == this) {
    gNewest = previous_;
    return;
  }
  // A session may end before newer ones, so its successor is linked past it and no previous_ keeps
  // pointing to freed memory.
  for (TQXSession* s = gNewest; s; s = s->previous_)
    if (s->previous_ == this) {
      s->previous_ = previous_;
      break;
    }
}

void TQXSession::CreateDevice(uint8_t deviceType, const std::string& name) {
  if (device_) {
    device_.reset();
    SiMethode->LogDebug("DeviceUtils - CreateDeviceObject : altes Objekt entfernt");
  }
  device_ = NewDeviceObject(deviceType, name);
  device_->SetContext(this);
  SiMethode->LogDebug("DeviceUtils - DeviceObject : neues Object angelegt");
}

void TQXSession::FreeDevice() { device_.reset(); }

void TQXSession::CreateStreams() {
  for (auto& s : streams_) s = std::make_unique<TQXLogMemoryStream>();
}

void TQXSession::FreeStreams() {
  for (auto& s : streams_) s.reset();
}

TQXSession& ActiveSession() {
  if (gNewest) return *gNewest;
  static TQXSession own{TQXSession::ProcessOwn{}};
  return own;
}
