#pragma once
// SM UniTest 1 drive-measuring unit (type code 10): one 20-character line per measurement
// (voltage, current, a third value). The framing puts the receive counter and a blank in front;
// charge, energy and power are derived, measuring pauses hidden when the settings ask so, and a
// silence of more than 2 s starts a new data set.
#include "DeviceRoot.h"
#include "PauseSmoother.h"
#include "RecordView.h"

#include <cstdint>
#include <string>
#include <vector>

class TQXUniTestI : public TQXDevice {
 public:
  static constexpr int kLength = 27;

  TQXUniTestI();

  void InitValues(uint8_t channel) override;
  int32_t DatenelementeAnzahl(int32_t) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  double LiveCharge = 0, ChargeSum = 0, EnergySum = 0;
  TQXPauseSmoother Pause{0.001, 3};
  TQXCounterSplit Split{2};
};
