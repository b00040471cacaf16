#pragma once
// MiniLogger (type code 61): "$1;" text lines ended by CR LF with the logger's time in half
// seconds, battery voltage, current, motor period, temperature, receiver voltage and impulse and
// an analog input. Charge and energy are summed per data set; the framing cuts the stream at LF.
#include "DeviceRoot.h"
#include "RecordView.h"

#include <cstdint>
#include <string>
#include <vector>

class TQXMiniLogger : public TQXDevice {
 public:
  TQXMiniLogger();

  int32_t DatenelementeAnzahl(int32_t) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // A line's values as the logger sends them.
  struct TLine {
    int64_t LoggerTime = 0;  // half seconds
    double Seconds = 0, Volt = 0, Ampere = 0, Rpm = 0, Temperature = 0, RxVolt = 0, Impulse = 0, AD1 = 0;
  };
  static TLine Parse(const Bytes& telegram);

  double ChargeSum = 0, EnergySum = 0, LiveCharge = 0;
  int64_t LastLoggerTime = 0;
  TQXCounterSplit Split{2};
};
