#pragma once
// Graupner Ultra Trio Plus 14 (type code 116) and 16 (164): three outputs in one telegram FF, hex
// digits, CR (106 or 114 characters). The framing hands on one telegram per busy output (1, 2, 3),
// the others' statuses zeroed; output k is channel k. Both classes run the same code with their
// own TQXUltraTrioVariant.
#include "DeviceRoot.h"
#include "HexCharger.h"
#include "Integrators.h"
#include "RecordView.h"

#include <cstdint>
#include <string>

struct TQXUltraTrioVariant {
  const char* Tag;  // " (UTP14)"
  int Length;       // telegram, FF and CR included
  int Cells1;       // cells of output 1
  int Status2;      // 0-based start of output 2's block (its status)
  int Status3;
};

class TQXGraupnerUltraTrio : public TQXDevice {
 public:
  explicit TQXGraupnerUltraTrio(const TQXUltraTrioVariant& v) : v_(v) {}

  uint8_t GetMaxKanal() override { return 2; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  static std::string GetStatusStr(uint8_t status);

  TQXDataSetSum EnergieSumme[3];  // of the power values
  uint8_t LastStatus[3] = {};
  uint8_t LastZyklusK1 = 0;
  TQXCounterSplit Split[3];

 private:
  const TQXUltraTrioVariant& v_;
};

class TQXGraupnerUltraTrioP14 : public TQXGraupnerUltraTrio {
 public:
  TQXGraupnerUltraTrioP14();
};

class TQXGraupnerUltraTrioP16 : public TQXGraupnerUltraTrio {
 public:
  TQXGraupnerUltraTrioP16();
};
