#pragma once
// The Schulze next II (type code 151): two outputs, text lines ending in CR LF ("1:" or "2:" in
// front) without cells, with cells 1 to 7 or with cells 1 to 14; lines of 98 characters are shown
// but not recorded, balancer lines are refused. The charger only reports.
#include "DeviceRoot.h"
#include "RecordView.h"
#include "SchulzeLine.h"

#include <array>
#include <cstdint>
#include <string>

// The fields of a line; cells by the length of the line or stored record.
TQXSchulzeLine ParseSchulzeNextIILine(const Bytes& line);

class TQXSchulzeNextII : public TQXDevice {
 public:
  static constexpr int kChannels = 2;
  static constexpr int kValues = 21;
  static constexpr size_t kLongestLine = 111;

  TQXSchulzeNextII();

  uint8_t GetMaxKanal() override { return kChannels - 1; }
  int32_t DatenelementeAnzahl(int32_t channel) override { return channel == 0 || channel == 1 ? kValues : 1; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  // Cuts after each LF; without one the bytes wait (at most the longest line).
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // Data-set split per channel: counter (step up to 2) and time value.
  std::array<TQXCounterSplit, kChannels> Split{TQXCounterSplit(2), TQXCounterSplit(2)};
  std::array<int32_t, kChannels> LastTimeValue{};
  int32_t TimeValue = 0;  // the time of the last data line DatensatzAenderung looked at
  std::array<TQXChargerChannel, kChannels> Channel;
};
