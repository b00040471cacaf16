#pragma once
// MuchMore CTDX V2 discharger (type code 84): 8-byte "TD" chunks with six cell voltages, which the
// framing puts a counter in front of, and short status answers that tell the discharge mode. The
// mode names the data sets; it is kept in each data set as it starts.
#include "DeviceRoot.h"
#include "RecordView.h"

#include <string>
#include <vector>

class TQXMuchMore_CTXD_V2 : public TQXDevice {
 public:
  static constexpr int kLength = 15;
  // The data-set parameter that keeps the mode a set started with.
  static constexpr const char* kModeParam = "CTDX_Modus";

  TQXMuchMore_CTXD_V2();

  int32_t DatenelementeAnzahl(int32_t) override { return 8; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  void SchreibeInDatensatz(int dataSet) override;

  // Takes the mode from "S" "C" mode or "Q" "A" x "S" "C" mode.
  void SetStatus(const Bytes& answer);
  static const char* ModeText(int mode);

  uint8_t Mode = 1;
  uint8_t LastMode = 0;
  TQXCounterSplit Split{1};

 private:
  // The mode of the data set the walk is in: its own parameter, else the current mode.
  int SetMode() const;
  int walkSet_ = -1;  // index of the data set the walk over the records is in
};
