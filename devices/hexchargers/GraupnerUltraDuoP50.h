#pragma once
// Graupner Ultra Duo Plus 50 (type code 63) and 60 (144): one status telegram FF, hex digits, CR
// for both outputs; split into one telegram per busy output; channels "Kanal 1", "Kanal 2" and
// "Kanal 3" (link mode). Other blocks, lone ACK and NAK go to the toolbox; "DUMP;" lines of a graph
// transfer are recorded like live data.
#include "DeviceRoot.h"
#include "HexCharger.h"

#include <array>
#include <cstdint>
#include <string>

// The fields of one output of a status telegram.
struct TQXUdpOutput {
  double InputVolt = 0;
  uint8_t Status = 0;
  uint8_t Operation = 0;
  uint8_t Cycle = 0;
  double Volt = 0;
  double Ampere = 0;
  double Charge = 0;
  double Temperature = 0;
  bool Fahrenheit = false;
  std::array<double, 7> Cells{};
  double Power() const { return Volt * Ampere; }
};

class TQXGraupnerUltraDuoP50 : public TQXDevice {
 public:
  static constexpr int kLength63 = 126;
  static constexpr int kLength144 = 138;

  TQXGraupnerUltraDuoP50();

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

  static void GetStatusStr(uint8_t status, std::string& text);
  static void GetOpModeStr(uint8_t status, uint8_t operation, std::string& text);

  // Output k (1 or 2) of a status telegram, read with this device's offsets.
  TQXUdpOutput Output(const Bytes& telegram, int k) const;
  // 0 "Kanal 1", 1 "Kanal 2", 2 "Kanal 3" (link mode).
  static int ChannelRule(const TQXUdpOutput& o1, const TQXUdpOutput& o2);

  // Shift of the output-1 and output-2 fields: 6 and 12 on the 60, else 0.
  int OffsetK1() const { return DeviceType == 144 ? 6 : 0; }
  int OffsetK2() const { return DeviceType == 144 ? 12 : 0; }
  uint8_t LastStatusK1 = 0, LastStatusK2 = 0;
  uint8_t LastCycleK1 = 0, LastCycleK2 = 0;
  int32_t LastCounterK1 = 0, LastCounterK2 = 0, LastCounterK3 = 0;
  double EnergySumK1 = 0, EnergySumK2 = 0, EnergySumK3 = 0;
  // Voltage, current, power and cells 1..7 of the previous record of output 1 / 2.
  std::array<double, 10> PrevValuesK1{}, PrevValuesK2{};

 private:
  int StatusLength() const { return kLength63 + OffsetK2(); }
  TQXHexFramer framer_{TQXHexFraming{false, true, 0}};
};
