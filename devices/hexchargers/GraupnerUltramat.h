#pragma once
// Graupner Ultramat 16, 16S and 12 Plus Pocket (type codes 62, 128, 149; 52 characters, 6 cells)
// and Ultramat 18 (129; 78 characters, 12 cells, fields two positions on): one output, telegram
// FF, hex digits, CR, one chunk per telegram. A data set that begins while discharging shows the
// current's unit with "-".
#include "DeviceRoot.h"
#include "HexCharger.h"
#include "Integrators.h"
#include "RecordView.h"

#include <cstdint>
#include <string>

struct TQXUltramatVariant {
  int Length;  // FF to CR
  int Shift;   // of every field after the FF
  int Cells;
};

class TQXGraupnerUltramat : public TQXDevice {
 public:
  explicit TQXGraupnerUltramat(const TQXUltramatVariant& v) : v_(v) {}

  int32_t DatenelementeAnzahl(int32_t channel) override { return 7 + v_.Cells; }
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;

  static std::string GetStatusStr(int32_t status);

  TQXDataSetSum EnergieSumme;  // of the power values
  TQXLastVIP Last;
  int32_t LastStatus = 0, LastZyklus = 0;
  TQXCounterSplit Split;

 protected:
  virtual TQXPauseCounter& Pause() const = 0;

 private:
  const TQXUltramatVariant& v_;
};

class TQXGraupnerUltramat16 : public TQXGraupnerUltramat {
 public:
  TQXGraupnerUltramat16();

 protected:
  TQXPauseCounter& Pause() const override;
};

class TQXGraupnerUltramat18 : public TQXGraupnerUltramat {
 public:
  TQXGraupnerUltramat18();

 protected:
  TQXPauseCounter& Pause() const override;
};

// The measuring-pause counters of the two classes, for the program's run.
struct TQXUltramatState {
  TQXPauseCounter Pause16{TQXPauseCounter::kNoPause, true};
  TQXPauseCounter Pause18{TQXPauseCounter::kNoPause, true};
};
