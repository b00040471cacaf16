#pragma once
// Junsi CellLog 8S: "$" lines over a serial port, each given a running "%6d;" counter, checked by
// their decimal XOR checksum. Control lines carry the sampling interval and frame bulk transfers.
#include "BulkTransfer.h"
#include "DeviceRoot.h"
#include "DollarLine.h"

#include <array>
#include <cstdint>

class TQXJunsi_CellLog_8S : public TQXDevice {
 public:
  static constexpr int kWindowMs = 121000;

  TQXJunsi_CellLog_8S();

  int32_t DatenelementeAnzahl(int32_t) override { return 10; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  void KonvertierenNoGraphicDaten(const Bytes& telegram, int32_t counter) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& telegram, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(lastCounter_, askedBefore_); }
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  // "$" lines with the line counter in front.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  // "$startbulk" and "$endbulk" start and end the bulk transfer when their line is evaluated.
  void TelegramDue(const Bytes& telegram) override;
  void CutTransfer() override { bulk_.Cut(); }
  bool TransferRunning() const override { return bulk_.Running(); }

  int32_t IntervalMs() const { return intervalMs_; }
  int32_t LineCounter() const { return counter_.Value(); }

 private:
  TQXLineCounter counter_;
  TQXBulkTransfer bulk_{*this};
  int32_t intervalMs_ = -1;
  uint32_t lastCounter_ = 0;
  bool askedBefore_ = false;
};

// Any of the keywords of a control line.
bool IsCellLogControl(const Bytes& telegram);
