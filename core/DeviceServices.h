#pragma once
// What the main window and the recording model call directly on device drivers and on the wire
// side of device toolboxes, beyond the virtual operations of TQXDevice.
//
// Drivers inherit the interface of their family; callers find it with dynamic_cast on
// CurrentDevice() (DeviceService<T>()). Toolbox protocol objects (the part of a toolbox without
// windows) inherit their toolbox interface and register under the type code their toolbox was
// created for. Every operation has a default that does nothing harmful, so a driver or toolbox
// overrides only what it serves.
//
// A built driver frames in its own FrameChunk and keeps what only it answers in its own folder;
// the interfaces here serve the framings of drivers not built yet (app/receive/TypeFramings).
// The MidiLogger's validity by evaluation mode is IModeValidatingDevice of DeviceUtils.h.
#include "DeviceUtils.h"
#include "Types.h"

#include <array>
#include <cstdint>
#include <string>

class TQXDevice;

// ---------------------------------------------------------------------------------------------
// Drivers

// ELV HET 20.
class IHET20Device {
 public:
  virtual ~IHET20Device() = default;
  // Set to 1 when the port is opened with recording.
  virtual void SetAufzeichnungGestartet(uint8_t flag) {}
};

// SM UniLog and SM LipoWatch.
class ISMLoggerDevice {
 public:
  virtual ~ISMLoggerDevice() = default;
  // Live data: writes the time into the record and rewrites its checksum.
  virtual void LiveZeitstempelSetzen(Bytes& record, int64_t timeMs) {}
  // Consecutive invalid telegrams (the read-out ends at 50).
  virtual uint16_t FehlerTelegrammZaehler() const { return 0; }
};

// ELV ALC 8500.
class IALC8500Device {
 public:
  virtual ~IALC8500Device() = default;
  // Removes the 05h escapes between the first and the last byte.
  virtual Bytes ELVToNormal(const Bytes& frame) { return ELVToNormalDefault(frame); }
  // True when the answer belongs to the request pending in the toolbox.
  virtual bool IsCorrectReturnData(const Bytes& answer) { return true; }
  static Bytes ELVToNormalDefault(const Bytes& frame);
};

// ELV ALM 700X, 7010, 9010.
class IALMDevice {
 public:
  virtual ~IALMDevice() = default;
  // Channel answer "1" or "2".
  virtual void SetKanal(const Bytes& answer) {
    if (!answer.empty() && (answer[0] == '1' || answer[0] == '2')) kanal_ = static_cast<uint8_t>(answer[0] - '0');
  }
  // Current channel (1 or 2).
  virtual uint8_t GetKanal() const { return kanal_; }

 private:
  uint8_t kanal_ = 1;
};

// ---------------------------------------------------------------------------------------------
// Toolbox protocol objects

// Toolboxes that keep their settings in data sets.
class IDataSetToolbox : public virtual IToolboxProtocol {
 public:
  // Copies the settings into the data set with that index (and into the device).
  virtual void SchreibeInDatensatz(int index) {}
  // Shows the settings of the data set in display.
  virtual void LeseVomDatensatz() {}
};

// State of the ALC 8500 toolbox that the framing reads and writes.
struct TALC8500ToolboxState {
  Bytes LetzteAntwort;
  int SendePointer = 0;                   // 23..26: measurement request of channel 1..4
  std::array<Bytes, 4> LetzteMessung;     // last measurement answer per channel
  std::array<uint8_t, 4> LadeStufe{};     // charge-state code per channel
  double Temperatur = 0;                  // battery temperature in °C
  int Firmware = 1;                       // major version 1 or 2
  int BlockAktuell = 0, BlockErster = 0, BlockLetzter = 0;
  int ErsterDatensatz = 0, LetzterDatensatz = 0;
  bool LoggerAuslesen = false;
};

// ELV ALC 8500.
class IALC8500Toolbox : public virtual IToolboxProtocol {
 public:
  virtual TALC8500ToolboxState& State() { return state_; }
  // Decoders of the answers "a" "d" "g" "h" "i" "j" "p" "t" "u"; they read LetzteAntwort.
  virtual void Decode_LadeStufe() {}
  virtual void Decode_DataBase() {}
  virtual void Decode_Param_G() {}
  virtual void Decode_Param_H() {}
  virtual void Decode_LoggerInfo() {}
  virtual void Decode_Param_J() {}
  virtual void Decode_Parameter() {}
  virtual void Decode_Temp() {}
  virtual void Decode_Firmware() {}
  // Sends the next entry of the send table and arms the time-out.
  virtual void SendeSequenz() {}

 private:
  TALC8500ToolboxState state_;
};

// DPS power supplies.
class IDPSToolbox : public virtual IToolboxProtocol {
 public:
  // Decodes and keeps a 16-byte status frame; other frames are ignored.
  virtual void Decode_Status(const Bytes& frame) {}
};

// ELV ALM.
class IALMToolbox : public virtual IToolboxProtocol {
 public:
  // Sends the data poll after the channel answer.
  virtual void DatenAbfragen() {}
  // Restarts TimeOut_Timer.
  virtual void RestartTimeOut() {}
};

// Akkumatik.
class IAkkumatikToolbox : public virtual IToolboxProtocol {
 public:
  // Enables the remote-control buttons when the firmware allows it.
  virtual void EnableFBCommandButtons() {}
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

// The current device as service T, or null.
template <class T>
T* DeviceService() {
  return dynamic_cast<T*>(CurrentDevice());
}
