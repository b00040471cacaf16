#pragma once
// Robbe PowerPeak Maxamp (type code 6): a binary 51-byte telegram that states its own operating
// mode (CurrentMode) and the selected program (ModeSelect); one channel.
#include "DeviceRoot.h"
#include "Framing.h"
#include "RecordView.h"

#include <cstdint>
#include <string>

// Live text of CurrentMode; empty for values without one.
std::string MaxampCurrentModeText(int mode);
// Text of ModeSelect; empty for values without one.
std::string MaxampModeSelectText(int select);

class TQXPowerPeakMaxamp : public TQXDevice {
 public:
  TQXPowerPeakMaxamp();

  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  // A 51-byte chunk outside the filter lock-out is a telegram; every chunk starts the lock.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  TQXFilterLock Filter;

  uint8_t LastCurrentMode = 0;
  uint8_t LastModeSelect = 0;
  uint8_t LastZyklus = 0;
  TQXCounterSplit Split{1};  // LastCounter
};
