#pragma once
// The Schulze LipoCard (type code 16): one output, one text line per chunk ("1:" in front, with
// or without four cell voltages) and other lines the program records without values; the line
// after the message "(A1) Akku_ab" opens a new data set. The charger only reports.
#include "DeviceRoot.h"
#include "RecordView.h"
#include "SchulzeLine.h"

#include <array>
#include <cstdint>
#include <string>

// The fields of a data line; fields that do not convert read as 0.
struct TQXLipoCardLine {
  bool Data = false;  // begins with "1:"
  int32_t Time = 0;
  double Volt = 0;
  double Ampere = 0;
  std::string Mode;                // columns 21-24
  bool HasCells = false;           // a line of at least 66 characters
  std::array<double, 4> Cells{};   // V
  std::array<double, 3> Fields{};  // the two-digit fields after cells 1 to 3
  double LastField = 0;            // the five-digit field after cell 4, / 1000
};
TQXLipoCardLine ParseLipoCardLine(const Bytes& line);

class TQXLipoCard : public TQXDevice {
 public:
  static constexpr int kValues = 13;

  TQXLipoCard();

  int32_t DatenelementeAnzahl(int32_t) override { return kValues; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override { name = "Laden"; }
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;

  TQXCounterSplit Split{2};
  bool LastWasAkkuAb = false;  // the previous record began with CR LF "(A1) Akku_ab"
  TQXChargerChannel Channel;
};
