#pragma once
// Hyperion Emeter (type code 35): a power meter for electric drives that sends one text line of
// eight fields ("V:12.10 A:15.20 ... T:00:01:05|..."). Six options shape the derived values; each
// data set keeps them as parameters, and a set is drawn with its own.
#include "DeviceRoot.h"

#include <array>
#include <cstdint>
#include <string>

// One parsed line.
struct TQXEmeterLine {
  bool Valid = false;
  double V = 0, A = 0, B = 0;
  int32_t R = 0, E = 0, M = 0, N = 0;
  int32_t T = 0;  // running time in s
};
TQXEmeterLine ParseEmeterLine(const Bytes& telegram);

struct TQXEmeterOptions {
  int32_t N100W = 0;
  int32_t Stromoffset = 0;  // mA
  int32_t AnzahlMotoren = 1;
  int32_t AnzahlZellen = 1;
  int32_t DrehzahlTeiler = 1;
  bool StromInvertieren = false;
  bool operator==(const TQXEmeterOptions&) const = default;
};

class TQXHyperionEmeter : public TQXDevice {
 public:
  TQXHyperionEmeter();

  void InitValues(uint8_t channel) override;
  int32_t DatenelementeAnzahl(int32_t) override { return 11; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  // A new data set keeps the options it is recorded with.
  void SchreibeInDatensatz(int dataSet) override;

  // The options in use (the toolbox's fields).
  TQXEmeterOptions Options;
  // Options from the parameters of the data set in work, defaults for what it lacks; without a
  // data set in work they stay.
  void LoadOptionsFromDataSet();

  int32_t LastCounter = 0;
  int32_t LastTime = 0;
  bool OutCurrentSeen = false;
  bool InCurrentSeen = false;
  uint16_t PauseCount = 65535;

 private:
  bool armed_ = true;
  double lastCurrentIn_ = 0, lastCurrentOut_ = 0, lastVoltage_ = 0, lastPower_ = 0;
  double energySum_ = 0;
};
