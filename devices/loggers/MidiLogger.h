#pragma once
// MidiLogger file import (type code 28): the text lines the logger's own software exports, with
// header lines (a data set per "T1;", scale factors in "T2;"), data lines "D;" and summary lines.
// Lines are valid only when imported from a file, never from a port.
#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "RecordView.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TQXMidiLogger : public TQXDevice, public IModeValidatingDevice {
 public:
  TQXMidiLogger();

  void InitValues(uint8_t channel) override;
  int32_t DatenelementeAnzahl(int32_t) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  void KonvertierenNoGraphicDaten(const Bytes& telegram, int32_t counter) override;
  bool DatenGueltig(const Bytes& telegram) override { return DatenGueltigMode(telegram, 0); }
  bool DatenGueltigMode(const Bytes& telegram, int mode) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;

  // The factor of a scale text ("/1000", "*10", ...); false for any other text.
  static bool ScaleFactor(std::string_view text, double& factor);
  // The fields of a line up to its end, split at ";", each without blanks and control characters
  // around it.
  static std::vector<std::string_view> Fields(const Bytes& line);

  std::array<double, 32> Factors{};  // data fields 6..37
  bool HasTimeBase = false;
  double TimeBase = 0;
  TQXCounterSplit Split{2};
};
