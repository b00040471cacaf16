#pragma once
// What the two PowerPeak I drivers share: the charger's status telegram carries no mode, so the
// driver infers it from the two time counters (GetModus); the framing appends the mode as one
// digit, which travels with the telegram into the recording.
#include "DeviceRoot.h"
#include "Framing.h"
#include "Integrators.h"
#include "RecordView.h"

#include <cstdint>
#include <string>

// Field offsets (0-based) of one telegram layout.
struct TQXPowerPeakILayout {
  int Length;             // telegram with the mode digit
  int DischargeMah;       // words, high byte first
  int ChargeMah;
  int DischargeTime;
  int ChargeTime;
  int Program;            // byte
  int Value5;             // word; -1 when the layout has none
  int ChargeAmpere;
  int DischargeAmpere;
  int InputVolt;
  int OutputVolt;
  int Value7;
  double OutputVoltScale;
  int EndMark1;           // E2h
  int EndMark2;           // second E2h, -1 when none
  const char* Label;      // "PP1", "PP1_Old"
  const char* Class;
};

constexpr uint8_t kPP1StartMark = 0xE0;
constexpr uint8_t kPP1EndMark = 0xE2;

// Mode and program texts; empty for values without one.
std::string PowerPeakIModusText(int mode);
std::string PowerPeakIProgramText(int program);

class TQXPowerPeakIBase : public TQXDevice {
 public:
  explicit TQXPowerPeakIBase(const TQXPowerPeakILayout& layout);

  // Infers the mode 0..4 of a raw telegram (without the digit) from the previous one; called
  // by the framing once per accepted raw telegram on live reception.
  int GetModus(const Bytes& raw);

  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;

  // Previous telegram as GetModus saw it (raw words).
  int32_t Last_Discharge_mAh = 0;
  int32_t Last_Charge_mAh = 0;
  int32_t Last_Discharge_Time = 0;
  int32_t Last_Charge_Time = 0;
  int32_t Last_Charge_Ampere = 0;
  int32_t Last_Discharge_Ampere = 0;
  int32_t Last_Output_Voltage = 0;
  uint8_t Modus = 0;
  uint8_t VorModus = 0;
  // Mode digit of the record DatensatzAenderung judged last, and the split by counter.
  uint8_t LastModus = 0;
  TQXCounterSplit Split{1};
  // Sum of the power values of the data set being decoded (value 5 of the serial variant).
  TQXDataSetSum EnergySum = EnergyIntegrator();

 protected:
  const TQXPowerPeakILayout& L;

 private:
  std::string Tag() const;
  int ModeDigit(const Bytes& telegram) const;
};
