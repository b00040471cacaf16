#pragma once
// Conrad ChargeManager 2020 (type code 42): ten outputs, one binary status telegram of 22 bytes
// per output; each received chunk is one telegram. A record carries only the values its state
// selects (the others draw no point), and an output's data set ends after a pause of more than
// 15 s between the judgements of its records.
#include "DeviceRoot.h"
#include "RecordView.h"

#include <array>
#include <cstdint>
#include <string>

// Program prefix (low four bits of byte 4) and state text (byte 5): "CHK - Entladen".
std::string ChargeManager2020StatusText(int program, int state);

class TQXChargeManager2020 : public TQXDevice {
 public:
  static constexpr int kTelegramLength = 22;
  static constexpr int kChannels = 10;
  // Longest pause in whole seconds between two judged records of one data set.
  static constexpr int64_t kMaxGapSeconds = 15;

  TQXChargeManager2020();

  uint8_t GetMaxKanal() override { return kChannels - 1; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;

  // Per output: the previous record judged by DatensatzAenderung (counter step of up to 2
  // keeps the data set), its state and the moment it was judged (host clock).
  std::array<TQXCounterSplit, kChannels> Split{TQXCounterSplit(2), TQXCounterSplit(2), TQXCounterSplit(2),
                                               TQXCounterSplit(2), TQXCounterSplit(2), TQXCounterSplit(2),
                                               TQXCounterSplit(2), TQXCounterSplit(2), TQXCounterSplit(2),
                                               TQXCounterSplit(2)};
  std::array<uint8_t, kChannels> LastState{};
  std::array<TDateTime, kChannels> LastJudgeTime{};
};
