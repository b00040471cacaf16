#pragma once
// ELV WTDL1 (and PC-T01): a USB HID temperature logger. The toolbox's protocol
// (ELV_WTDL1_Protocol.h) sets the clock and the interval, erases and reads out the flash; the
// driver turns each data page into up to 19 measurements ("$;" day number ";" temperature ";"
// CR LF) and hands answers to the toolbox.
#include "DeviceRoot.h"
#include "HidLoggerKit.h"
#include "HidReports.h"

#include <string>
#include <vector>

class TQXWTDL1Toolbox;

// Length of the input reports without a device file.
constexpr size_t kWTDL1Report = 64;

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
  TQXSplitState SplitState() override { return TQXSplitState::Of(split_); }
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  // The toolbox's read-out ends at any close of the port as at its own end.
  void CutTransfer() override;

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
