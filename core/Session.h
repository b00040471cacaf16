#pragma once
// One run of the program's receive side: the current device, the ten channel streams and the
// program state (port status, shown channel, folders), with the settings it runs on. TQXApp makes
// one and hands it to the receiver, the device and port logic, the recording files and the
// controllers; a test makes its own.
//
// While a session lives it is also the one ActiveSession() answers for a device made outside a
// session (a test's own driver object). Sessions nest: the newest living one answers; with none,
// the process's own does.
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveContext.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TQXDevice;

class TQXSession : public IQXReceiveContext {
 public:
  explicit TQXSession(ProgramSettings& settings = GlobalSettings());
  ~TQXSession() override;
  TQXSession(const TQXSession&) = delete;
  TQXSession& operator=(const TQXSession&) = delete;

  // The current device; null before the first choice.
  TQXDevice* Device() const override { return device_.get(); }
  // Replaces the current device: the previous one is destroyed first, then the new one is created
  // (a plain TQXDevice for a code without a driver or a driver that fails to start) with this
  // session as its receive context.
  void CreateDevice(uint8_t deviceType, const std::string& name);
  void FreeDevice();
  // The slot itself, for the device forwarders that make a plain device when there is none.
  std::unique_ptr<TQXDevice>& DeviceSlot() { return device_; }

  // The stream of a channel, or null for an index out of range or an empty slot.
  TQXLogMemoryStream* Stream(int channel) const override {
    return channel >= 0 && channel < kChannelCount ? streams_[static_cast<size_t>(channel)].get() : nullptr;
  }
  std::array<TQXLogStreamSlot, kChannelCount>& Streams() { return streams_; }
  // Ten new empty streams; FreeStreams empties the slots.
  void CreateStreams();
  void FreeStreams();

  TQXState& State() override { return state_; }
  const TQXState& State() const { return state_; }
  ProgramSettings& Settings() { return settings_; }
  const ProgramSettings& Settings() const override { return settings_; }

 private:
  struct ProcessOwn {};
  explicit TQXSession(ProcessOwn);
  friend TQXSession& ActiveSession();

  ProgramSettings& settings_;
  TQXState state_;
  std::array<TQXLogStreamSlot, kChannelCount> streams_;
  std::unique_ptr<TQXDevice> device_;
  TQXSession* previous_ = nullptr;
  bool installed_ = false;
};

// The session the process-wide accessors answer: the newest living one, or the process's own.
TQXSession& ActiveSession();
