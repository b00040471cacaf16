#pragma once
// The e-Station chargers (501DX, 701, BC8 and its twins, 902): a binary status telegram of 76
// bytes from "{" to "}", stamped with its receive time when it is cut from the byte stream. The
// four classes share framing, validity, recording decision, data-set split and name; they differ
// in the number of cell voltages, the live rows, the pause threshold and the log label.
#include "DeviceRoot.h"
#include "Integrators.h"
#include "PauseSmoother.h"
#include "RecordView.h"

#include <cstdint>
#include <string>

// The fields of one telegram (positions as the charger sends them, decoded unscaled pairs).
struct TQXeStationTelegram {
  static constexpr int kLength = 76;
  static constexpr int kMaxCells = 12;

  int Mode = 0;          // byte 9 minus 80h
  int BatteryType = 0;   // byte 24 minus 80h
  int NiCdCycles = 0;    // byte 13 minus 80h
  int NiMHCycles = 0;    // byte 17 minus 80h
  double Current = 0;    // A
  double Voltage = 0;    // V
  double ExtTemp = 0;    // °C
  double IntTemp = 0;    // °C
  double Further = 0;    // pair at 42-43 / 100
  int Capacity = 0;      // mAh
  double Cells[kMaxCells] = {};  // V
};

// A pair: two base-100 digits plus 80h each, high byte first; applied unchanged to any bytes.
int eStationPair(const Bytes& telegram, int position);
TQXeStationTelegram DecodeEStationTelegram(const Bytes& telegram, int cells);
// Data-set name and live status: battery prefix, mode text and, for cycle modes, the cycle count.
std::string EStationStatusText(const Bytes& telegram);

struct TQXeStationVariant {
  const char* ClassName;
  const char* Label;       // " (e-Stat. 501DX)"
  int Cells;
  bool ExtTempRow;         // live grid shows "ext. Temp"
  double PauseThreshold;   // A
};

class TQXeStationBase : public TQXDevice {
 public:
  explicit TQXeStationBase(const TQXeStationVariant& variant);

  int32_t DatenelementeAnzahl(int32_t channel) override;
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override {}
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool ExtractNextData(const Bytes& buffer, Bytes& telegram, Bytes& rest) override;

  int ValueCount() const { return 9 + variant_.Cells; }
  int LiveRowCount() const { return (variant_.ExtTempRow ? 8 : 7) + variant_.Cells; }

  // The previous stored record judged by DatensatzAenderung.
  int32_t LastMode = 0;
  int32_t LastBatteryType = 0;
  int32_t LastNiCdCycles = 0;
  int32_t LastNiMHCycles = 0;
  TQXCounterSplit Split{1};
  double LastReceiveTime = 0;
  // Fill path: sum of the power values of the data set, measuring-pause replacement of
  // current, voltage and power.
  TQXDataSetSum EnergySum = EnergyIntegrator();
  TQXPauseSmoother Pause;

 private:
  TQXeStationVariant variant_;
};

class TQXeStation501DX : public TQXeStationBase {
 public:
  TQXeStation501DX();
};
class TQXeStation701 : public TQXeStationBase {
 public:
  TQXeStation701();
};
class TQXeStationBC8 : public TQXeStationBase {
 public:
  TQXeStationBC8();
};
class TQXeStation902 : public TQXeStationBase {
 public:
  TQXeStation902();
};
