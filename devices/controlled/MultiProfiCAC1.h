#pragma once
// Heckmann MultiProfi CAC1 (type code 70), two channels. The charger answers in ASCII lines that
// end with CR: "F01"/"F02" the state of channel 1 or 2 (33 characters, the telegram that is
// recorded), "F00" temperatures and input voltage, "F401" the parameter block; the toolbox asks
// for them every two seconds. The framing hands the state lines to evaluation and every line to
// the toolbox's decoders.
#include "DeviceRoot.h"
#include "DeviceServices.h"
#include "ParseRing.h"
#include "PauseSmoother.h"
#include "RecordView.h"

#include <array>
#include <string>
#include <vector>

// The toolbox's decoders, given one line each (CR included).
class ICAC1Toolbox : public virtual IToolboxProtocol {
 public:
  // Line "F00": temperatures and input voltage.
  virtual void Decode_Temp(const Bytes& line) {}
  // Line "F01"/"F02": channel state.
  virtual void Decode_Status(const Bytes& line) {}
  // Line "F401": channel parameters.
  virtual void Decode_Parameter(const Bytes& line) {}
};

// A channel state line, decoded.
struct TQXCAC1Line {
  int Channel = 0;  // 0 or 1
  int State = 0;    // 1 idle, 2 charging, 3 discharging, 4 done, 5 battery voltage error
  int Mode = 0;     // 0 charge .. 4 test
  int Cycle = 0;
  int CellType = 0;  // 0 NiCd .. 5 PbGel
  double Slope = 0;  // mV/s
  double Volt = 0;
  double Ampere = 0;
  double Charge = 0;  // mAh
  double Value5 = 0;
};

// The slope word in tenths of mV/s, two's complement (FFFFh is -0.1 mV/s).
double CAC1Slope(uint16_t raw);
// Texts by number; empty for numbers outside the lists.
const char* CAC1StateText(int state);
const char* CAC1ModeName(int mode);
const char* CAC1CellTypeName(int cellType);

class TQXHeckmannMultiProfiCAC1 : public TQXDevice {
 public:
  static constexpr int kType = 70;
  static constexpr int kLength = 33;
  static constexpr double kPauseAmpere = 0.002;
  // No line of the charger is longer: a longer rest without CR is dropped.
  static constexpr size_t kMaxLine = 512;
  TQXHeckmannMultiProfiCAC1();

  uint8_t GetMaxKanal() override { return 1; }
  int32_t DatenelementeAnzahl(int32_t) override { return 7; }
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // A line or stored record; fields outside it or with other characters than hex digits read 0.
  static TQXCAC1Line Decode(const Bytes& telegram);

 private:
  // The decode of the telegram part of these bytes, made once per telegram.
  const TQXCAC1Line& Parsed(const Bytes& telegram);

  TQXParseRing<TQXCAC1Line> parsed_;
  std::array<int, 2> lastState_{};
  std::array<TQXCounterSplit, 2> split_{TQXCounterSplit(1), TQXCounterSplit(1)};
  std::array<TQXPauseSmoother, 2> pause_{TQXPauseSmoother(kPauseAmpere, 3), TQXPauseSmoother(kPauseAmpere, 3)};
};
