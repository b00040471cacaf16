#pragma once
// The Schulze 330d and isl6 (type codes 13 and 14): two outputs, one text line per output and
// second ending in CR LF ("1:" or "2:" in front), and messages such as "(A1) Akku_dran" that
// start a new data set. The charger only reports.
#include "DeviceRoot.h"
#include "RecordView.h"
#include "SchulzeLine.h"

#include <array>
#include <cstdint>
#include <string>

// Live mode text of an isl6 mode letter: "UNBEKANNTER MODUS: " and the letter when unknown.
std::string Isl6ModusText(char mode);

class TQXIsl6 : public TQXDevice {
 public:
  static constexpr int kChannels = 2;
  static constexpr int kValues = 6;

  TQXIsl6();

  uint8_t GetMaxKanal() override { return kChannels - 1; }
  int32_t DatenelementeAnzahl(int32_t) override { return kValues; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  // Whole lines: a short chunk as it is, a longer one cut after each LF.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // Data-set split per channel: counter (step up to 2 on channel 1, 1 on channel 2) and time.
  std::array<TQXCounterSplit, kChannels> Split{TQXCounterSplit(2), TQXCounterSplit(1)};
  std::array<int32_t, kChannels> LastTimeValue{};
  std::array<TQXChargerChannel, kChannels> Channel;
};
