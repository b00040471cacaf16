#pragma once
// The ELV WTDL1 toolbox's protocol, without windows: clock, interval, erase and read-out commands,
// the answers shown in the window and the answer time-out.
#include "DeviceUtils.h"
#include "ELV_WTDL1.h"
#include "HidReports.h"
#include "HostServices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the toolbox window shows.
struct TQXWTDL1View {
  std::string firmware = "0.0";
  std::string period = "0 min";
  std::string time = "00.00.0000";
  std::string action = "-";
  std::vector<std::string> status;
  bool sendEnabled = true;
};

// The toolbox's protocol, without windows.
class TQXWTDL1Toolbox : public IToolboxProtocol {
 public:
  static constexpr int kTimeoutMs = 2000;
  enum Item { kSetClock, kReadOut, kDumpFlash, kErase, kAbort, kMinutes, kTenSeconds, kSeconds };

  // Works for the current device of the session (its file gives the report shape).
  explicit TQXWTDL1Toolbox(IQXReceiveContext& session);
  // The command of the item ("Senden"); infoOnly sends the information requests of the read-out
  // item without the transfer ("Lesen").
  void Send(int item, bool infoOnly = false);
  void Read() { Send(kReadOut, true); }
  // Any report arrived: the time-out stops.
  void ReportReceived();
  // An answer report (02h, A1h..A6h); returns the measuring step it sets in seconds, or -1.
  int Answer(const Bytes& report);
  // The read-out is cut (any close of the port, the device left): the time-out stops and a
  // read-out waiting for its end gives the display back, ends its data set and enables "Senden".
  void Cut();
  // The window is released: as a cut, without telling the window.
  void Release() override { EndReadOut(false); }
  // From its first information request until its end.
  bool TransferRunning() const override { return phase_ != TPhase::Idle; }

  static Bytes ClockFrame(TDateTime now);
  static Bytes CommandFrame(uint8_t code, uint8_t parameter);

  TQXWTDL1View view;
  bool newReadout = false;
  bool firstValuePassed = false;
  int recordsReceived = 0;  // measurements the driver passed since the last send
  std::function<void()> Changed;
  TQXHidReportShape shape;  // of the reports written

 private:
  bool Write(const Bytes& frame, bool withTimeout);
  bool CheckPortStatus();
  // Returns whether a read-out was running; `showNewest` shows the newest data set even when no
  // measurement passed.
  bool EndReadOut(bool showNewest);
  void OnTimeout();
  void Notify() {
    if (Changed) Changed();
  }
  std::unique_ptr<ITimer> timeout_;
  // The read-out's course: its information requests, then the transfer of the pages.
  enum class TPhase { Idle, Asking, Transfer };
  TPhase phase_ = TPhase::Idle;
  bool transferAnswered_ = false;  // a report came after the transfer was asked for
};
