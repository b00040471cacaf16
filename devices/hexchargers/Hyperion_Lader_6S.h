#pragma once
// Hyperion EOS 0606i and its relatives (type codes 59, 73, 74, 75, 79, 137, 161, 162, 163): one
// channel, telegram FF, hex digits, CR in two variants (CR at 52 or 54; the second has its fields
// two positions on). The framing writes the receive time behind the CR.
#include "DeviceRoot.h"
#include "Integrators.h"
#include "RecordView.h"

#include <cstdint>
#include <string>

class TQXHyperion_Lader_6S : public TQXDevice {
 public:
  TQXHyperion_Lader_6S();

  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // 0 idle, 1 charging, 2 discharging, 3 pause, 5 finished, 255 none of them.
  static uint16_t GetModus(const Bytes& telegram);

  TQXDataSetSum EnergieSumme;  // of the power values
  int32_t LastModus = 0;
  TQXCounterSplit Split;
};
