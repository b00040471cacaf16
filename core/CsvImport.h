#pragma once
// CSV import pseudo-device: one line of a charger's CSV log per record, 17 fields separated by ";".
#include "DeviceIniLoader.h"
#include "DeviceRoot.h"

#include <cstdint>

class TQXCSV_Import : public TQXDevice, public ICsvImportIniTarget {
 public:
  TQXCSV_Import();

  int32_t LastTicker = 0;   // counter of the previous record seen by DatensatzAenderung
  uint8_t WerteAnzahl = 4;  // elements per record (at most 50), from the device INI

  void SetCsvWerteAnzahl(uint8_t werteAnzahl) override;

  int32_t DatenelementeAnzahl(int32_t channel) override { return WerteAnzahl; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsGraphicData(const Bytes& telegram) override;
};

// The decoded values of one CSV line; false when the line has not exactly 17 fields.
struct TQXCsvRecord {
  double Zeit = 0, Input = 0, Output = 0, Current = 0, Capacity = 0, Power = 0;
  double IntTemp = 0, ExtTemp = 0;
  double Cells[6] = {0, 0, 0, 0, 0, 0};
};
bool DecodeCsvImportLine(const Bytes& line, TQXCsvRecord& rec);
