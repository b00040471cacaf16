#pragma once
// The request side of the Akkumaster C5 toolbox: a table of nine requests walked one per answer
// (live cycle every 2000 ms: device name and version until the version is known, then service info
// and service data; "Auslesen" adds the data-flash read-out after the next service data), the
// 1200 ms "Device not ready !" time-out and the decoders of the name, version and service-info
// answers. Frames are C0h, command, length 0 and a CRC-8 from DEh, SLIP-escaped. No Qt here.
#include "DeviceServices.h"
#include "HostServices.h"
#include "SendTable.h"
#include "ToolboxSink.h"

#include <memory>
#include <string>

// What the window shows.
struct TQXC5Status {
  std::string Status = "...";
  std::string ProgName = "XYZ";
  std::string Akkutyp = "XYZ";
  std::string Spannung = "29.99 V";
  std::string Kapazitaet = "999999 mAh";
  std::string Temperatur = "100.0 °C";
  std::string Ladestrom = "10.00 A";
  std::string Entladestrom = "10.00 A";
};

class IAkkumasterC5View {
 public:
  virtual ~IAkkumasterC5View() = default;
  virtual void StatusChanged(const TQXC5Status& status) {}
  // The description of the request being sent; empty: the window's own caption.
  virtual void CaptionChanged(const std::string& request) {}
  // The link was released (its device left) or bound again: what the user may ask for follows.
  virtual void BoundChanged(bool bound) {}
};

class IQXReceiveContext;

class TQXAkkumasterC5Link : public IToolboxProtocol, public TQXSinkSlot<IAkkumasterC5View> {
 public:
  static constexpr uint8_t kInitCrc = 0xDE;
  static constexpr int kTimeoutMs = 1200;
  static constexpr int kPollMs = 2000;
  static constexpr int kEntries = 9;
  static constexpr int kEnterDf = 4;
  static constexpr int kDataBulk = 7;
  static constexpr int kDfExit = 8;
  // Works for the current device of the session.
  explicit TQXAkkumasterC5Link(IQXReceiveContext& session, ICoreHost& host = Host());

  // The request frame of a command (length 0, no payload).
  static Bytes Frame(uint8_t command);
  static const char* Description(int entry);
  static uint8_t CommandCode(int entry);

  TQXSendTable& Table() { return table_; }
  int SendPointer() const { return static_cast<int>(table_.Position()); }
  void SetSendPointer(int p) { table_.SetPosition(static_cast<size_t>(p)); }
  bool VersionKnown() const { return versionKnown_; }
  const TQXC5Status& Status() const { return status_; }

  // Sends the next request whose use flag is set (at most one).
  void SendeSequenz();
  // Opens the port with recording when it is not; false (and a message) when that fails.
  bool CheckPortStatus();
  // The answers 0Ah, 0Bh, 0Ch, without their leading C0h and CRC.
  void DecodeAnswer(const Bytes& answer);
  // Read-out records arrive: the time-out starts again.
  void ReadOutChunk() { table_.Touch(); }

  void DatenHolenTimer();
  void TimeoutTimer();
  // "Auslesen"; nothing while released.
  void Auslesen();
  // "Livemode einschalten"; nothing while released.
  void Livemode();
  bool Polling() const { return poll_->Enabled(); }
  void StopTimers();
  // The device is left while the window stays: nothing runs until the device is chosen again, and
  // requests not yet sent are forgotten (a read-out asked for before does not start then). Only
  // the "DF Exit" of a read-out begun stays: the next live cycle takes the charger out of its
  // data-flash mode.
  void Release() override;
  // The port closed: the walk ends and waits for no answer; no time-out speaks for the closed
  // port. A read-out asked for and not through goes (only its "DF Exit" stays while the charger is
  // in its data-flash mode), and is told.
  void PortClosed() override;
  // What of an "Auslesen" asked for has not gone out ("" when nothing waits).
  std::string UnsentLine() const;
  bool Released() const { return released_; }
  // The device is chosen again (the window stays): the live cycle that leaving the device stopped
  // runs again. The same device chosen again changes nothing (a read-out keeps its stopped poll).
  void Bind();

 private:
  void ShowStatus();
  void Caption(const std::string& text);

  TQXSendTable table_;
  std::unique_ptr<ITimer> poll_;
  bool versionKnown_ = false;
  bool released_ = false;
  bool inDf_ = false;  // "Enter DF Mode" went out, no "DF Exit" since
  TQXC5Status status_;
  IQXReceiveContext& session_;
};
