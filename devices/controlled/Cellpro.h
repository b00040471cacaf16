#pragma once
// Revolectrix Cellpro chargers, one channel, up to four cells, decoded into the same eleven
// values: the Cellpro 4S (type code 118) sends ASCII lines of hex fields beginning "S" (119
// characters with CR LF), framed here with a resync at LF and at most one telegram a second; the
// Cellpro Multi4 (117) answers the request "Ram", which a hidden toolbox object
// (TQXCellproMulti4Poller, Cellpro_Protocol.h) sends every second, with a 97-byte binary block
// beginning "Ram".
#include "DeviceRoot.h"
#include "HostServices.h"
#include "ParseRing.h"
#include "PrefixFramer.h"
#include "RecordView.h"

#include <string>
#include <vector>

struct TQXCellproValues {
  double Cells[4] = {0, 0, 0, 0};  // V
  double Volt = 0;                 // sum of the cells
  double Ampere = 0;
  double Charge = 0;  // mAh
  double Power = 0;
  double Input = 0;  // V
  double Time = 0;   // charge time, s
  int Mode = 0;
};

// What both drivers share: the live displays, the values of a record, the data-set split and name.
class TQXRevoCellpro : public TQXDevice {
 public:
  int32_t DatenelementeAnzahl(int32_t) override { return 11; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;

  // The values of a telegram or stored record of this device.
  virtual TQXCellproValues Decode(const Bytes& telegram) const = 0;
  // The mode's text as the live grid shows it.
  virtual std::string ModeText(int mode) const = 0;

 protected:
  TQXRevoCellpro(int length, double startTime, const char* tag) : length_(length), startTime_(startTime), tag_(tag) {}
  const TQXCellproValues& Parsed(const Bytes& telegram);

 private:
  int length_;
  double startTime_;  // the charge time of a data set's first record
  const char* tag_;
  TQXParseRing<TQXCellproValues> parsed_;
  TQXCounterSplit split_{1};
  double energy_ = 0;
};

class TQXRevo_Cellpro_4S : public TQXRevoCellpro {
 public:
  static constexpr int kType = 118;
  static constexpr int kLength = 119;
  static constexpr int kMinGapMs = 1000;
  TQXRevo_Cellpro_4S();

  bool DatenGueltig(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  TQXCellproValues Decode(const Bytes& telegram) const override;
  std::string ModeText(int mode) const override;

 private:
  TDateTime lastPassed_;  // the time the last telegram was passed on
};

class TQXRevo_Cellpro_Multi4 : public TQXRevoCellpro {
 public:
  static constexpr int kType = 117;
  static constexpr int kLength = 97;
  TQXRevo_Cellpro_Multi4();

  bool DatenGueltig(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  TQXCellproValues Decode(const Bytes& telegram) const override;
  std::string ModeText(int mode) const override;
  // The charge time from its seconds and minutes words.
  static double ChargeTime(uint16_t seconds, uint16_t minutes);

 private:
  TQXPrefixFramer framer_{"Ram", kLength};
};
