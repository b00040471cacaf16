/*
 * Declares the driver for chargers that send one fixed-width text line per measurement, and the
 * plain struct that the static Decode yields from such a line. The data members at the end of the
 * driver outlive a single telegram, so what they hold depends on the telegrams seen before.
 */
#pragma once
// OverLoader and OverLoader V2 (type codes 68, 69): one 71-character line per measurement with
// ";" between fixed fields, ending with CR LF.
#include "DeviceRoot.h"
#include "Integrators.h"
#include "RecordView.h"

#include <string>

struct TQXOverLoaderLine {
  int Number = 0;   // characters 3-4
  int Battery = -1;  // digit at 6, -1 for another character
  int Mode = -1;     // digit at 8
  int Seconds = 0;
  double Voltage = 0, OpenVoltage = 0, PeakVoltage = 0, Current = 0, Charge = 0;
  char TempPrefix = ' ';
  double Temperature = 0;
  bool Celsius = true;
  double InputVoltage = 0, InternalTemp = 0, Resistance = 0;
  double Power() const { return Voltage * Current; }
};

class TQXOverLoader : public TQXDevice {
 public:
  static constexpr int kLength = 71;
  TQXOverLoader();

  int32_t DatenelementeAnzahl(int32_t channel) override;
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;

  static TQXOverLoaderLine Decode(const Bytes& telegram);

  // -2 lies apart from the -1 that Battery and Mode take for a character that is no digit, so
  // "nothing seen yet" can be told from "not readable".
  int LastBattery = -2, LastMode = -2, LastNumber = -1;
  TQXCounterSplit Split{1};
  TQXDataSetSum Energy = EnergyIntegrator();
};
