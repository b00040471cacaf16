#pragma once
// GMVIS Commander (type code 26): reports only the battery voltage in a three-byte frame (AAh and
// a word of 10 mV). The framing puts the telegram counter in front and the current the user states
// in the toolbox behind; the direction (charge or discharge) is the user's too and is kept in each
// data set when it starts.
#include "DeviceRoot.h"

#include <cstdint>
#include <string>

// The current text behind a frame: shortest form, five characters (blanks in front, or cut);
// below 0.001 "0.001", above 100 "100.0".
std::string GmVisAmpText(double amp);

class TQXGmVisCommander : public TQXDevice {
 public:
  static constexpr int kLength = 16;
  // Data-set parameter holding the direction of the set ("Laden" / "Entladen").
  static constexpr const char* kDirectionParam = "Richtung";
  TQXGmVisCommander();

  int32_t DatenelementeAnzahl(int32_t) override { return 6; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  void SchreibeInDatensatz(int dataSet) override;

  // The user's statement (the toolbox's AmpSpinEdit and LadenRadio).
  double AmpWert = 0.001;
  bool Laden = true;

  int32_t LastCounter = 0;
  int LastTimeValue = 0;
  double LiveCharge = 0;
  double ChargeSum = 0;
  double EnergySum = 0;

 private:
  bool fillLaden_ = true;  // direction of the data set being drawn
};
