#pragma once
// What a driver may reach of the session it receives for: the program state, the settings and
// the channel streams. The session hands it to every device it creates (TQXDevice::Context()).
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"

class IQXReceiveContext {
 public:
  virtual ~IQXReceiveContext() = default;
  virtual TQXState& State() = 0;
  virtual const ProgramSettings& Settings() const = 0;
  // The stream of a channel, or null for an index out of range or an empty slot.
  virtual TQXLogMemoryStream* Stream(int channel) const = 0;
};
