#pragma once
// What a driver may reach of the session it receives for: the program state, the settings, the
// channel streams and the current device. The session hands it to every device it creates
// (TQXDevice::Context()) and to the toolbox protocol objects and windows made for it.
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"

class TQXDevice;

class IQXReceiveContext {
 public:
  virtual ~IQXReceiveContext() = default;
  virtual TQXState& State() = 0;
  virtual const ProgramSettings& Settings() const = 0;
  // The stream of a channel, or null for an index out of range or an empty slot.
  virtual TQXLogMemoryStream* Stream(int channel) const = 0;
  // The session's current device (the one a toolbox works for); null before the first choice.
  virtual TQXDevice* Device() const = 0;
};
