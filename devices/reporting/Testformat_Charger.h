#pragma once
// The charger test format (type codes 31 "Testformat Lader" and 138 "TCharger"): one text line
// of 44 characters per telegram for up to three charger outputs. Each received chunk is one line.
#include "DeviceRoot.h"
#include "Integrators.h"
#include "RecordView.h"

#include <array>
#include <cstdint>
#include <string>

// The numbers of one line; fields that do not convert leave NumbersOk false.
struct TQXTestChargerLine {
  int Channel = 0;       // 1..3, 0 for any other first character
  bool TimeOk = false;
  bool NumbersOk = false;
  int64_t Time = 0;      // time value as sent
  double Volt = 0;
  double Ampere = 0;
  double Mah = 0;
  double Celsius = 0;
  char Mode = '\0';      // mode character
  int ModeDigit = -1;    // the mode as a number, -1 when no digit
};

TQXTestChargerLine ParseTestChargerLine(const Bytes& line);
// "Laden", "Entladen", "Pause", "Idle Mode", else "UNBEKANNTER MODUS: " and the character.
std::string TestChargerModusText(char mode);

class TQXTestCharger : public TQXDevice {
 public:
  static constexpr int kLineLength = 44;
  static constexpr int kChannels = 3;

  TQXTestCharger();

  uint8_t GetMaxKanal() override { return kChannels - 1; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;

  // Per channel: the previous record judged by DatensatzAenderung (counter rule: a step of up
  // to 2 keeps the data set) and its time value.
  std::array<TQXCounterSplit, kChannels> Split{TQXCounterSplit(2), TQXCounterSplit(2), TQXCounterSplit(2)};
  std::array<int32_t, kChannels> LastTimeValue{};
  // Sum of the power values of the channel's data set being decoded.
  std::array<TQXDataSetSum, kChannels> EnergySum{EnergyIntegrator(), EnergyIntegrator(), EnergyIntegrator()};
};
