#pragma once
// Orbit (type code 8, 21-character telegrams) and Orbit Pocketlader (9, 20 or 21 characters):
// "#", a mode letter, the process time, the voltage and the current as digits. Both frame their
// chunks as the port hands them on: the Orbit cuts 21-character pieces, the Pocketlader splits a
// double telegram and collects short pieces.
#include "DeviceRoot.h"
#include "Integrators.h"
#include "RecordView.h"

#include <string>
#include <vector>

struct TQXOrbitTelegram {
  char Mode = 0;
  int Seconds = 0;   // characters 3 to 7
  double Voltage = 0;  // V
  double Current = 0;  // A
};

class TQXOrbit : public TQXDevice {
 public:
  static constexpr int kLength = 21;
  TQXOrbit();

  int32_t DatenelementeAnzahl(int32_t) override { return 6; }
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  static TQXOrbitTelegram Decode(const Bytes& telegram);
  // Charge in mAh that one telegram (one second) adds.
  static double Increment(const TQXOrbitTelegram& t);

  // Data-set split: the last two letters and numbers.
  char LastMode = 0, ModeBefore = 0;
  int LastNumber = 0, NumberBefore = 0;
  TQXCounterSplit Split{1};
  double LiveCharge = 0;
  double ReplayCharge = 0;
  TQXDataSetSum Energy = EnergyIntegrator();
};

class TQXOrbitPL : public TQXDevice {
 public:
  TQXOrbitPL();

  int32_t DatenelementeAnzahl(int32_t) override { return 6; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  static TQXOrbitTelegram Decode(const Bytes& telegram);

  char LastMode = 0;
  TQXCounterSplit Split{1};
  double LiveCharge = 0;
  TQXDataSetSum ReplayCharge = ChargeIntegrator();
  TQXDataSetSum Energy = EnergyIntegrator();
};
