#pragma once
// The e-Station BC8DX and its twins: a 112-byte telegram from "{" to "}" with two channel blocks
// (channel 2 only for type code 93), digits of 80h plus a base-100 digit, and the receive time
// appended when the telegram is cut. A telegram with both channels active is cut as two, each with
// the other channel marked idle.
#include "DeviceRoot.h"
#include "Integrators.h"
#include "PauseSmoother.h"
#include "RecordView.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TQXeStationBC8DXBlock {
  static constexpr int kCells = 8;
  int Status = 0;   // 0 idle, 1 discharging, 2 charging
  int Battery = 0;  // 0 setup, 1 Lipo, 2 LiFe, 3 LiIon, 4 NiMH, 5 NiCd, 6 Pb
  double Charge = 0;
  double Current = 0;
  double Voltage = 0;
  bool Fahrenheit = false;
  double Temperature = 0;
  std::array<double, kCells> Cells{};
};

// The block of a channel (0 or 1) read from the reduced bytes; the input voltage is channel 1's.
TQXeStationBC8DXBlock DecodeBC8DXBlock(const Bytes& telegram, int channel);
double BC8DXInputVoltage(const Bytes& telegram);
// "Laden - Lipo" and so on, from the raw status and battery bytes of the channel's block.
std::string BC8DXStatusText(const Bytes& telegram, int channel);
std::string BC8DXBatteryText(const Bytes& telegram, int channel);

class TQXeStationBC8DX : public TQXDevice {
 public:
  static constexpr int kLength = 112;
  static constexpr int kBlock2 = 55;  // offset of channel 2's block

  TQXeStationBC8DX();

  uint8_t GetMaxKanal() override;
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // The channel (0 or 1) a telegram or record belongs to.
  static int ChannelOf(const Bytes& telegram);

  struct ChannelState {
    int LastStatus = 0;
    int LastBattery = 0;
    double LastTime = 0;
    TQXCounterSplit Split{1};
    // Current, voltage, power and the eight cells replaced together in a measuring pause.
    TQXPauseSmoother Pause{0.05, 3 + TQXeStationBC8DXBlock::kCells};
    TQXDataSetSum Energy = EnergyIntegrator();
  };
  std::array<ChannelState, 2> Channels;
};
