#pragma once
// Junsi iCharger DUO chargers: two channels, read as 65-byte USB HID reports (report number
// first) or, from an imported log file, as "$" text lines. A bulk transfer of stored data runs
// between a start and an end report. The three models differ in their number of cells.
#include "JunsiHidDevice.h"

#include <array>
#include <cstdint>
#include <string>

// One report or text line, parsed.
struct TQXDuoRecord {
  bool text = false;     // the "$" line form
  bool decoded = false;  // the values below are filled
  int channel = 0;       // as sent (1 or 2)
  int state = -1;        // log state
  int battery = -1;      // battery type
  int64_t timeMs = 0;
  double input = 0, volt = 0, current = 0, power = 0, tempInt = 0, tempExt = 0;
  int64_t capacity = 0;
  std::array<double, 10> cells{};
};

class TQXJunsi_iChargerDUO : public TQXJunsiHidDevice {
 public:
  // cells: 10, 6 or 8; name: the device's name in the log texts.
  TQXJunsi_iChargerDUO(int cells, const char* className, const char* name);

  uint8_t GetMaxKanal() override { return 1; }
  int32_t DatenelementeAnzahl(int32_t) override { return 9 + cells_; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& telegram, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(last_, timeZeroSeen_); }
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;

  int Cells() const { return cells_; }
  // The parse of a telegram or stored record (kept for the next call on the same bytes).
  const TQXDuoRecord& Parse(const Bytes& telegram);

 private:
  struct Last {
    int state = 0;
    int64_t timeMs = 0;
    uint32_t counter = 0;
  };
  int cells_;
  std::string name_;
  std::array<Last, 2> last_{};
  bool timeZeroSeen_ = false;
  Bytes parsedBytes_;
  TQXDuoRecord parsed_;
};

// The data-set name of battery type and log state.
std::string DuoDataSetName(int battery, int state);

class TQXJunsi_iCharger_4010DUO : public TQXJunsi_iChargerDUO {
 public:
  TQXJunsi_iCharger_4010DUO() : TQXJunsi_iChargerDUO(10, "TQXJunsi_iCharger_4010DUO", "Junsi iCharger 4010DUO") {}
};
class TQXJunsi_iCharger_406DUO : public TQXJunsi_iChargerDUO {
 public:
  TQXJunsi_iCharger_406DUO() : TQXJunsi_iChargerDUO(6, "TQXJunsi_iCharger_406DUO", "Junsi iCharger 406DUO") {}
};
class TQXJunsi_iCharger_308DUO : public TQXJunsi_iChargerDUO {
 public:
  TQXJunsi_iCharger_308DUO() : TQXJunsi_iChargerDUO(8, "TQXJunsi_iCharger_308DUO", "Junsi iCharger 308DUO") {}
};
