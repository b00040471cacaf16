#pragma once
// Conrad ChargeManager 2010 (type code 41): four outputs, one binary status telegram of 34 bytes
// per output; each received chunk is one telegram.
#include "DeviceRoot.h"
#include "Integrators.h"
#include "RecordView.h"

#include <array>
#include <cstdint>
#include <string>

// State code (low four bits of byte 3): status text, sign and which capacity counts.
std::string ChargeManager2010StatusText(int state);
bool ChargeManager2010Charging(int state);  // states 1, 3, 5: "+" and the charged capacity

class TQXChargeManager2010 : public TQXDevice {
 public:
  static constexpr int kTelegramLength = 34;
  static constexpr int kChannels = 4;

  TQXChargeManager2010();

  uint8_t GetMaxKanal() override { return kChannels - 1; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;

  // The time key of the charger's timer bytes 5, 6 and 7.
  static int32_t TimeKey(const Bytes& telegram);

  // Per output: the previous record judged by DatensatzAenderung. Output 1 allows a counter
  // step of 2, the others of 1.
  std::array<TQXCounterSplit, kChannels> Split{TQXCounterSplit(2), TQXCounterSplit(1), TQXCounterSplit(1),
                                               TQXCounterSplit(1)};
  std::array<uint8_t, kChannels> LastState{};
  std::array<int32_t, kChannels> LastTimeKey{};
  // Sum of the power values of the output's data set being decoded.
  std::array<TQXDataSetSum, kChannels> EnergySum{EnergyIntegrator(), EnergyIntegrator(), EnergyIntegrator(),
                                                 EnergyIntegrator()};
};
