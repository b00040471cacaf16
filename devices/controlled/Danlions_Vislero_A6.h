#pragma once
// Vislero A6 charger (type code 72): text lines ending with "*" LF. A setup line ("%") names the
// battery, the process, the cell count, the capacity and the set current; a data line ("$")
// carries the measured values, in a long form also the six cell voltages. The framing cuts the
// received bytes after every LF.
#include "DeviceRoot.h"
#include "Integrators.h"
#include "RecordView.h"

#include <array>
#include <string>
#include <vector>

struct TQXVisleroData {
  double Voltage = 0;  // under load
  double Current = 0;
  double OpenVoltage = 0;
  double Temperature = 0;
  int Seconds = 0;
  double Charge = 0;  // mAh
  std::array<double, 6> Cells{};
  double Power = 0;
  double Resistance = 0;  // mOhm
};

class TQXVisleroA6 : public TQXDevice {
 public:
  TQXVisleroA6();

  int32_t DatenelementeAnzahl(int32_t) override { return 15; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // Reads a setup line into the state and rows 1 to 5 of the live grid.
  void DecodeState(const Bytes& line, LiveDisplays& live);
  static TQXVisleroData Decode(const Bytes& telegram);
  static int SecondsOf(const Bytes& telegram);

  std::string BatteryText, ProcessText, CellCount, Capacity, SetCurrent;
  int ProcessCode = 0;
  int LastSeconds = 0;
  TQXCounterSplit Split{2};
  TQXDataSetSum Energy{360.0};
};
