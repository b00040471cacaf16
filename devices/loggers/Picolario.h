#pragma once
// Picolario (type code 19): the altimeter's stored measurements, handed on by the toolbox's
// read-out as 4-byte telegrams (altitude, battery voltage, flag 80h on a read-out's first record).
// The altitude settings are kept in every data set and read from it when the set is drawn.
#include "DeviceRoot.h"

#include <cstdint>
#include <string>
#include <vector>

// Altitude in metres of the first two bytes (sign and magnitude in feet, 400 ft added).
double PicolarioMetres(uint8_t lo, uint8_t hi);
// Metres in unit 0 metres, 1 km, 2 inches, 3 feet.
double PicolarioInUnit(double metres, int unit);

struct TQXPicolarioSettings {
  int Hoehenberechnung = 1;   // 0 as measured, 1 minus the flight's first, 2 minus HoeheVerringerung
  int HoeheVerringerung = 100;
  int Hoehenmass = 0;         // 0 m, 1 km, 2 inches, 3 feet
  int Glaettungsspanne = 120; // half-width of the climb smoothing, in records
  bool operator==(const TQXPicolarioSettings&) const = default;
};

class TQXPicolario : public TQXDevice {
 public:
  TQXPicolario();
  // The port closed: a read-out ends at once with the blocks received.
  void CutTransfer() override;

  void InitValues(uint8_t channel) override;
  int32_t DatenelementeAnzahl(int32_t) override;
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(lastCounter_); }
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  void SchreibeInDatensatz(int dataSet) override;

  // The settings in force: the toolbox's, replaced by a data set's own while it is drawn.
  TQXPicolarioSettings Settings;
  // Reads the data set in work's parameters (those it lacks keep the settings in force); true
  // when all four were there.
  bool LoadFromDataSet();

 private:
  double firstMetres_ = 0;
  double previous_ = 0;
  uint32_t lastCounter_ = 0;
  std::vector<double> climb_;
};
