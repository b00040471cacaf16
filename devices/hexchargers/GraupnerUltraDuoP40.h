#pragma once
// Graupner Ultra Duo Plus 40 (type code 92) and 45 (143): one status telegram FF, hex digits, CR
// for both outputs (140 characters, 146 on the 45), split into one telegram per busy output;
// channels "Kanal 1" (output 1, up to 14 cells) and "Kanal 2" (output 2, up to 4 cells, no
// cycle). Other blocks, lone ACK and NAK go to the toolbox's link; "DUMP;" lines of a graph
// transfer are recorded like live data.
#include "DeviceRoot.h"
#include "HexCharger.h"

#include <array>
#include <cstdint>
#include <string>

// The fields of one output of a 40/45 status telegram.
struct TQXUdp40Output {
  double InputVolt = 0;
  uint8_t Status = 0;
  uint8_t Operation = 0;
  uint8_t Cycle = 0;
  double Volt = 0;
  double Ampere = 0;
  double Charge = 0;
  double Temperature = 0;
  bool Fahrenheit = false;
  int CellCount = 0;
  std::array<double, 14> Cells{};
  double Power() const { return Volt * Ampere; }
};

class TQXGraupnerUltraDuoP40 : public TQXDevice {
 public:
  static constexpr int kLength92 = 140;
  static constexpr int kLength143 = 146;

  TQXGraupnerUltraDuoP40();

  void AfterLoadGeraeteIni() override;
  uint8_t GetMaxKanal() override { return 1; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  static void GetStatusStr(uint8_t status, std::string& text);
  static void GetOpModeStr(uint8_t status, uint8_t operation, std::string& text);

  // Output k (1 or 2) of a status telegram, read with this device's offset.
  TQXUdp40Output Output(const Bytes& telegram, int k) const;
  // 1 ("Kanal 2") when output 2 is busy, else 0.
  static int ChannelRule(const TQXUdp40Output& o2);

  // Shift of every field: 6 on the 45, else 0.
  uint16_t TelegramOffset = 0;
  uint8_t LastStatusK1 = 0, LastStatusK2 = 0;
  uint8_t LastCycleK1 = 0;
  int32_t LastCounterK1 = 0, LastCounterK2 = 0;
  double EnergySumK1 = 0, EnergySumK2 = 0;
  // Voltage, current, power and the cells of the previous record of output 1 / 2.
  std::array<double, 17> PrevValuesK1{};
  std::array<double, 7> PrevValuesK2{};

 private:
  int Offset() const { return DeviceType == 143 ? 6 : TelegramOffset; }
  TQXHexFramer framer_{TQXHexFraming{false, true, 0}};
};
