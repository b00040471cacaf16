#pragma once
// Junsi iCharger b-series chargers (and the Voltz models built on them): one "$" line every two
// seconds over a serial port, given a "%6d;" counter, checked by a two-character decimal XOR
// checksum. One table-driven class; the models differ in cells, formats and framing details.
#include "BulkTransfer.h"
#include "DeviceRoot.h"
#include "DollarLine.h"

#include <cstdint>
#include <string>

struct TQXiChargerBModel {
  const char* className;
  int cells;
  size_t minBuffer;     // characters before a line is cut
  bool cut255;          // a line keeps its first 255 characters
  bool bulkMarkers;     // "$startbulk" / "$endbulk" lines are recognised
  bool countFromStart;  // the first line within 8 s of the creation counts on from there
  const char* unknownMode;
  const char* digits;                    // big digits: voltage, current, capacity
  const char* digitUnits[3];
  const char* timeFmt, *voltFmt, *ampFmt, *mahFmt, *wattFmt, *cellFmt;
};

extern const TQXiChargerBModel kICharger106bPlus, kICharger1010bPlus, kICharger206b, kICharger208b;

class TQXiChargerB : public TQXDevice {
 public:
  static constexpr int kWindowMs = 8000;

  explicit TQXiChargerB(const TQXiChargerBModel& model);

  int32_t DatenelementeAnzahl(int32_t) override { return 9 + model_.cells; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& telegram, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(lastTime_, lastStatus_, lastCounter_); }
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  // "$startbulk" and "$endbulk" start and end the bulk transfer when their line is evaluated.
  void TelegramDue(const Bytes& telegram) override;
  void CutTransfer() override { bulk_.Cut(); }
  bool TransferRunning() const override { return bulk_.Running(); }

  const TQXiChargerBModel& Model() const { return model_; }

 private:
  bool Marker(const Bytes& t) const;

  const TQXiChargerBModel& model_;
  TQXLineCounter counter_;
  TQXBulkTransfer bulk_{*this};
  int64_t lastTime_ = 0;
  int64_t lastStatus_ = 0;
  uint32_t lastCounter_ = 0;
  double energy_ = 0;
};

// "Mode" text and data-set name of a status.
std::string ICharger_B_ModeText(int64_t status, const TQXiChargerBModel& model);
std::string ICharger_B_DataSetName(int64_t status);

class TQXiCharger106bPlus : public TQXiChargerB {
 public:
  TQXiCharger106bPlus() : TQXiChargerB(kICharger106bPlus) {}
};
class TQXiCharger1010bPlus : public TQXiChargerB {
 public:
  TQXiCharger1010bPlus() : TQXiChargerB(kICharger1010bPlus) {}
};
class TQXiCharger206b : public TQXiChargerB {
 public:
  TQXiCharger206b() : TQXiChargerB(kICharger206b) {}
};
class TQXiCharger208b : public TQXiChargerB {
 public:
  TQXiCharger208b() : TQXiChargerB(kICharger208b) {}
};
