#pragma once
// Junsi PowerLog 6S: a six-cell logger read as 65-byte USB HID reports. Control reports carry
// the sampling interval and frame its bulk transfers; each transfer is a data set "Monitoring".
#include "JunsiHidDevice.h"

#include <array>
#include <cstdint>

class TQXJunsi_PowerLog_6S : public TQXJunsiHidDevice {
 public:
  TQXJunsi_PowerLog_6S();

  int32_t DatenelementeAnzahl(int32_t) override { return 18; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  void KonvertierenNoGraphicDaten(const Bytes& telegram, int32_t counter) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& telegram, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(lastControlCounter_); }
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;

  int32_t IntervalMs() const { return intervalMs_; }

 private:
  int32_t intervalMs_ = 1000;
  uint32_t lastControlCounter_ = 0;
};
