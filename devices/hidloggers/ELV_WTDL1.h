#pragma once
// ELV WTDL1 (and PC-T01): a USB HID temperature logger. The toolbox's protocol sets the clock and
// the interval, erases and reads out the flash; the driver turns each data page into up to 19
// measurements ("$;" day number ";" temperature ";" CR LF) and hands answers to the toolbox.
#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "HidLoggerKit.h"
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

  static Bytes ClockFrame(TDateTime now);
  static Bytes CommandFrame(uint8_t code, uint8_t parameter);

  TQXWTDL1View view;
  bool newReadout = false;
  bool firstValuePassed = false;
  std::function<void()> Changed;
  TQXHidReportShape shape;  // of the reports written

 private:
  bool Write(const Bytes& frame, bool withTimeout);
  bool CheckPortStatus();
  void OnTimeout();
  void Notify() {
    if (Changed) Changed();
  }
  std::unique_ptr<ITimer> timeout_;
};

// Temperature of a measurement or A5h answer: fraction nibble and integer byte.
double WTDL1Temperature(uint8_t fractionByte, uint8_t integerByte);
// Text of an A2h status code; empty for an unknown one.
const char* WTDL1StatusText(int code);

class TQXELV_WTDL1 : public TQXDevice {
 public:
  TQXELV_WTDL1();

  void AfterLoadGeraeteIni() override;
  int32_t DatenelementeAnzahl(int32_t) override { return 2; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  void KonvertierenNoGraphicDaten(const Bytes& report, int32_t counter) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& telegram, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  int StepSeconds() const { return step_; }

 private:
  // The measurement's telegram, empty when it yields no record.
  Bytes Measurement(const Bytes& page, int k, TQXWTDL1Toolbox* tb);

  size_t reportLength_ = 64;
  int step_ = 0;
  TDateTime pageTime_ = 0;
  TDateTime start_ = 0;
  bool synced_ = false;
  int32_t measured_ = 0;
  int lastDiff_ = 0;
  THidLoggerSplit split_{5999};  // more than 5 whole seconds
};
