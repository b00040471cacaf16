#pragma once
// The Schulze next chargers (type codes 56, 57, 58 and 102): text lines ending in CR LF for
// output 1 (channel 1, with 8 or 12 cell voltages) and output 2 (channel 2). Lines are cut from
// the byte stream at each line feed; other text lines (balancer messages) are refused.
#include "DeviceRoot.h"
#include "SchulzeLine.h"

#include <array>
#include <cstdint>
#include <string>

// The fields of one line; NumbersOk is false when time, voltage or current do not convert.
// Channel is 1 or 2, 0 for any other first character.
using TQXSchulzeNextLine = TQXSchulzeLine;

TQXSchulzeNextLine ParseSchulzeNextLine(const Bytes& line);

class TQXSchulzeNext : public TQXDevice {
 public:
  static constexpr int kChannels = 2;
  static constexpr int kLongestLine = 99;

  TQXSchulzeNext();

  uint8_t GetMaxKanal() override { return kChannels - 1; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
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

  // Data-set split, per channel: counter and time value of the previous judged record.
  std::array<int32_t, kChannels> LastCounter{};
  std::array<int32_t, kChannels> LastTimeValue{};
  int32_t TimeValue = 0;  // the time value read last by DatensatzAenderung
  // Fill path: the previous record's values after the measuring-pause replacement.
  std::array<double, kChannels> LastCurrent{};
  std::array<double, kChannels> LastVoltage{};
  std::array<double, kChannels> LastPower{};
  // Shared by both channels; 65535 means no measuring pause seen.
  uint16_t PauseCount = 65535;
  std::array<double, kChannels> LiveCharge{};  // mAh, live path
  std::array<double, kChannels> ChargeSum{};   // mAh, fill path
  std::array<double, kChannels> EnergySum{};   // sum of the power values (W per line), fill path
};
