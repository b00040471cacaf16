#pragma once
// Pulsar Equal (type code 71): a balancer for 2 to 12 lithium cells. Each chunk is one 90-character
// record; the framing puts a six-character time counter in front (5 s steps, 0 after a pause of
// more than 7.5 s). The driver shows the cells and hands the converter loads to its toolbox.
#include "DeviceRoot.h"
#include "ToolboxSink.h"

#include <array>
#include <cstdint>
#include <string>

// Where the converter loads go (the toolbox's bar chart); nothing happens without a window.
class IPulsarSink {
 public:
  virtual ~IPulsarSink() = default;
  // Loads of cells 1..12 in %.
  virtual void ShowLoads(const std::array<double, 12>& loads) {}
};

// One parsed record.
struct TQXPulsarRecord {
  int TimeValue = 0;
  char Mode = 0;
  int Cells = 0;
  int Type = 0;
  std::array<double, 12> Cell{};
  std::array<double, 12> Load{};
  double Total = 0;
  float Max = 0, Min = 0, Avg = 0, Balance = 0, Delta = 0;
};
TQXPulsarRecord ParsePulsarRecord(const Bytes& telegram);
std::string PulsarModeText(char mode);
std::string PulsarTypeText(int type);

class TQXPulsar_Equal : public TQXDevice, public TQXSinkSlot<IPulsarSink> {
 public:
  static constexpr int kLength = 96;
  TQXPulsar_Equal();

  int32_t DatenelementeAnzahl(int32_t) override { return 19; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;


  int32_t LastCounter = 0;
  int LastTimeValue = 0;
  char LastMode = 0;
  int LastCells = 0;
  int LastType = 0;

 private:
};
