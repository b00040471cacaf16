#pragma once
// Robbe PowerPeak E1 (type code 96): a charger with two outputs that reports both in one text
// telegram of hexadecimal fields with an additive checksum. The driver frames its own telegrams
// and splits a telegram of two active outputs into one copy per output.
#include "DeviceRoot.h"
#include "Integrators.h"
#include "RecordView.h"

#include <array>
#include <cstdint>
#include <string>

constexpr int kPPE1Length = 110;
constexpr int kPPE1HistorySize = 60;

// Mode text with the addition of the sub-status ("Laden, CC-CV"); empty for unknown modes.
std::string PowerPeakE1ModusText(int mode, int subStatus);
// Sum of the 52 bytes that the digit pairs at positions 2..105 encode, modulo 65536.
uint16_t PowerPeakE1Checksum(const Bytes& telegram);

class TQXPowerPeak_E1 : public TQXDevice {
 public:
  TQXPowerPeak_E1();

  // The two mode fields.
  static void GetKanalModi(const Bytes& telegram, int& mode1, int& mode2);

  void InitValues(uint8_t channel) override;
  uint8_t GetMaxKanal() override { return 1; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  // Telegrams from form feed to carriage return: text in front is dropped, a second form feed
  // before the end drops what came before it; a telegram of two active outputs becomes one per
  // output. A buffer without end keeps only its last start beyond 4096 bytes.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  struct Kanal {
    uint16_t LastTime = 0;
    uint8_t LastModus = 0;
    uint8_t LastZyklus = 0;  // channel 1 only
    TQXCounterSplit Split{1};  // LastCounter
    std::array<double, kPPE1HistorySize> History{};  // current history (entries 1..60)
    TQXDataSetSum EnergySum = EnergyIntegrator();
  };
  std::array<Kanal, 2> K;

 private:
  double Smooth(int channel, int32_t recordIndex, double current);
};
