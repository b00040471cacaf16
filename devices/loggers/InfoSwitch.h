#pragma once
// SM InfoSwitch battery switch (type code 55): a 40-byte binary record starting CCh CCh, which the
// framing puts the receive counter in front of. Kind 2 records are recorded; a silence of more
// than 1.5 s starts a new data set.
#include "DeviceRoot.h"
#include "RecordView.h"

#include <cstdint>
#include <string>
#include <vector>

class TQXInfoSwitch : public TQXDevice {
 public:
  static constexpr int kLength = 46;

  TQXInfoSwitch();

  int32_t DatenelementeAnzahl(int32_t) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // A current word: with bit 15 set (65535 - w) / 1000, else w / 1000 (no sign either way).
  static double Ampere(uint16_t w);

  int32_t LastReceiveCounter = 0;
  TQXCounterSplit Split{2};
};
