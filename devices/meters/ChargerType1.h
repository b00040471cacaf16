#pragma once
// Spectra II (type code 1): a charger that reports a 10-byte binary telegram. The option
// "Akkutest ausblenden" keeps the battery test at the start of a charge out of the recording; it
// is read from Settings.xml when the driver is created, so it holds with no window.
#include "DeviceRoot.h"

#include <cstdint>
#include <string>

// The program text of the low four bits of byte 8 ("?" for 0 and 12 to 15).
std::string SpectraProgramText(int program);

class TQXSpectraII : public TQXDevice {
 public:
  static constexpr int kLength = 10;
  static constexpr const char* kSection = "Spectra II Toolbox";
  static constexpr const char* kOptionKey = "Akkutest ausblenden";
  TQXSpectraII();

  int32_t DatenelementeAnzahl(int32_t) override { return 9; }
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;

  // "Akkutest ausblenden".
  bool AkkutestAusblenden = false;

  int LastCells = 0, LastCycle = 0, LastMode = 0;
  int32_t LastCounter = 0;

 private:
  double energySum_ = 0;
};
