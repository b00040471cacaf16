#pragma once
// Test logger (type code 32): one 48-character text line per measurement. Three calculation
// options (current offset, cells, inverted current) are kept per data set.
#include "DeviceRoot.h"

#include <cstdint>
#include <string>

struct TQXTestLoggerOptions {
  double StromOffset = 0;  // A
  int32_t AnzahlZellen = 1;
  bool StromInvertieren = false;
};

// Mode name of the mode character ("UNBEKANNTER MODUS: x" for others).
std::string TestLoggerModeName(char mode);

class TQXTestLogger : public TQXDevice {
 public:
  static constexpr int kLength = 48;
  TQXTestLogger();

  void InitValues(uint8_t channel) override;
  int32_t DatenelementeAnzahl(int32_t) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;

  TQXTestLoggerOptions Options;
  // From the parameters of the data set in work, defaults for what it lacks; without one they stay.
  void LoadOptionsFromDataSet();

  int32_t LastCounter = 0;
  int32_t LastTime = 0;

 private:
  double energySum_ = 0;
};
