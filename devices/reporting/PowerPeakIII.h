#pragma once
// Robbe PowerPeak III (type code 5) and MegaPower Infinity 960SR (type code 160): a charger with
// two outputs that reports both in one text telegram of hexadecimal fields. The framing puts a
// six-character counter in front of each telegram and passes one copy per active output.
#include "DeviceRoot.h"
#include "Framing.h"
#include "Integrators.h"
#include "PauseSmoother.h"
#include "RecordView.h"

#include <array>
#include <cstdint>
#include <string>

// Texts of the mode and status fields; empty for values without one.
std::string PowerPeakIIIModusText(int mode);
std::string PowerPeakIIIStatusText(int mode, int status);

class TQXPowerPeakIII : public TQXDevice {
 public:
  TQXPowerPeakIII();

  // Raw telegram as the charger sends it (without counter): 1 output 1 active, 2 output 2, 3 both.
  int GetKanalInString(const Bytes& raw);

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
  // Type code 5: a 94- or 102-byte chunk gives one telegram per active output with the telegram
  // counter of that output in front (counters 1 and 2 of the program state); other chunks are
  // dropped. Type code 160: the same with the driver's own counters (FrameOwnCounters).
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  struct Kanal {
    uint8_t LastModus = 0;
    uint32_t LastZyklus = 0;  // channel 1 only
    TQXCounterSplit Split{1};  // LastCounter
    TQXPauseSmoother Pause{0.002, 3};  // current, voltage, power
    TQXDataSetSum EnergySum = EnergyIntegrator();
    // Own framing (type code 160): counter of uninterrupted telegrams and the last one's time.
    int Zaehler = 0;
    TDateTime ZaehlerZeit = 0;
  };
  std::array<Kanal, 2> K;

 private:
  int FrameCounter(int output);
  // Type code 160: a raw telegram is split and given the counters of FrameCounter; a chunk of
  // another length is handed on whole (the receive path refuses it).
  void FrameOwnCounters(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& telegrams);
};
