#pragma once
// What the main window and the recording model call directly on the wire side of device
// toolboxes, beyond the virtual operations of TQXDevice.
//
// Toolbox protocol objects (the part of a toolbox without windows) inherit their toolbox
// interface and register under the type code their toolbox was created for. Every operation has
// a default that does nothing harmful, so a toolbox overrides only what it serves. A toolbox
// finds its driver with DeviceService<T>(session), asked again at every use: the session's
// device changes while a window or protocol object lives.
//
// A driver frames in its own FrameChunk and keeps what only it answers in its own folder.
// The MidiLogger's validity by evaluation mode is IModeValidatingDevice of DeviceUtils.h.
#include "DeviceUtils.h"
#include "ReceiveContext.h"
#include "Types.h"

#include <array>
#include <cstdint>
#include <string>

class TQXDevice;

// ---------------------------------------------------------------------------------------------
// Toolbox protocol objects

// Toolboxes that keep their settings in data sets.
class IDataSetToolbox : public virtual IToolboxProtocol {
 public:
  // Copies the settings into the data set with that index (and into the device).
  virtual void SchreibeInDatensatz(int index) {}
  // What SchreibeInDatensatz writes into a new data set now, as name=value lines, without taking
  // anything into the device or marking anything changed.
  virtual TStringList NewDataSetParams() const { return {}; }
  // Shows the settings of the data set in display.
  virtual void LeseVomDatensatz() {}
};

// Registry of the toolbox protocol objects by type code. Entries are not owned: a toolbox
// registers its object when it is created and unregisters it before it is destroyed.
void RegisterToolboxProtocol(uint8_t deviceType, IToolboxProtocol* protocol);
// Removes the entry when it is still this object.
void UnregisterToolboxProtocol(uint8_t deviceType, IToolboxProtocol* protocol);
IToolboxProtocol* ToolboxProtocol(uint8_t deviceType);
void ClearToolboxProtocols();

template <class T>
T* ToolboxService(uint8_t deviceType) {
  return dynamic_cast<T*>(ToolboxProtocol(deviceType));
}

// The session's current device as service T, or null.
template <class T>
T* DeviceService(const IQXReceiveContext& session) {
  return dynamic_cast<T*>(session.Device());
}
