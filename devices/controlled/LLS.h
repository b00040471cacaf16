#pragma once
// LLS Basic (type code 52, six cells) and LLS Pro (53, twelve cells): balancers that send a text
// block ("mode", the mode name, lines with the cell voltages after "U 1" ... "U12", CR LF CR LF).
// Each received chunk is one block; the framing puts the LLS time counter in front of it.
#include "DeviceRoot.h"
#include "RecordView.h"

#include <array>
#include <string>
#include <vector>

struct TQXLLSBlock {
  static constexpr int kMaxCells = 12;
  int Time = 0;
  std::string Mode;
  std::array<double, kMaxCells> Cells{};
  double Total = 0;
  double Balance = 0;  // smallest / largest cell in %, 0 without a cell above 0
};

class TQXLLS : public TQXDevice {
 public:
  explicit TQXLLS(bool pro);

  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  TQXLLSBlock Decode(const Bytes& telegram) const;
  int Cells() const { return pro_ ? 12 : 6; }

  int LastTime = 0;
  std::string LastMode;
  TQXCounterSplit Split{2};

 private:
  bool pro_;
  const char* tag_;
};

class TQXLLSBasic : public TQXLLS {
 public:
  TQXLLSBasic() : TQXLLS(false) {}
};
class TQXLLSPro : public TQXLLS {
 public:
  TQXLLSPro() : TQXLLS(true) {}
};
