#pragma once
// DPR data loggers: version 1 (47 "DPR-50 V1", 48 "DPR-100 V1") and version 2 (49 "DPR-50 V2",
// 50 "DPR-100 V2", 51 "DPR-150 V2"). The drivers see only what the toolbox's read-out hands on:
// the logger's settings answer, then the records of each recording run (1 to 5 bytes in the
// layout of the settings). Calculation options are kept per data set.
#include "DeviceRoot.h"
#include "Types.h"

#include <cstddef>
#include <cstdint>

// Channel layout of a settings answer (offset 2 mask, 16 samples - 1, 17 pulses - 1).
struct TQXDPRLayout {
  bool Current = false, Voltage = false, Temp1 = false, Temp2 = false, HiRes = false, Speed = false;
  int Samples = 1;  // per second
  int Pulses = 1;   // per revolution (version 2)
};
TQXDPRLayout DPRLayoutOf(const Bytes& settings, int version);

// Length of the settings answer: 20 (version 1) or 22 (version 2).
constexpr size_t DPRSettingsLength(int version) { return version == 1 ? 20 : 22; }
// A record of 1 to 5 bytes or a settings answer.
bool DPRTelegramValid(int version, size_t length);

// Scale factors of the current range (all 1 for a code without a table).
struct TQXDPRScale {
  double Current = 1, CurrentHi = 1, CurrentExtra = 1, Voltage = 1, VoltageHi = 1, VoltageExtra = 1;
};
TQXDPRScale DPRScaleOf(uint8_t type);

// °C of a temperature byte.
double DPRTemperature(uint8_t raw);

struct TQXDPROptions {
  double StromOffset = 0;  // A (version 1 keeps whole amperes)
  int32_t AnzahlZellen = 1;
  bool StromInvertieren = false;
  int32_t N100W = 0;  // 1/min at 100 W (version 2)
  int32_t AnzahlMotoren = 1;
};

class TQXDPRLogger : public TQXDevice {
 public:
  explicit TQXDPRLogger(int version);

  int Version() const { return version_; }

  void InitValues(uint8_t channel) override;
  int32_t DatenelementeAnzahl(int32_t) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  void KonvertierenNoGraphicDaten(const Bytes& telegram, int32_t counter) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(lastLength_, lastCounter_); }
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  // Every chunk is an answer of the toolbox's job; the records of a read-out come back from it.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  // A read-out cut short hands on the whole records of its image received so far.
  void HeldTelegrams(std::vector<Bytes>& telegrams) override;
  void CutTransfer() override;

  TQXDPROptions Options;
  // From the parameters of the data set in work; defaults for what it lacks.
  void LoadOptionsFromDataSet();

  const TQXDPRLayout& Layout() const { return layout_; }

 private:
  void TakeSettings(const Bytes& telegram);

  int version_;
  TQXDPRLayout layout_;
  Bytes settings_;
  double lastTemp1_ = 0, lastTemp2_ = 0, lastSpeed_ = 0;
  size_t lastLength_ = 0;
  uint32_t lastCounter_ = 0;
  double liveCharge_ = 0, charge_ = 0, energy_ = 0;
};

class TQXDPR_V1 : public TQXDPRLogger {
 public:
  TQXDPR_V1();
};

class TQXDPR_V2 : public TQXDPRLogger {
 public:
  TQXDPR_V2();
};
