#pragma once
// Feigao Power Analyzer (type code 29): six binary blocks of 12 bytes per measurement. The framing
// sorts them into the order g, h, i, m, n, o (a placeholder for a missing one) and evaluates the
// result as one telegram. The time axis is the telegram counter times the recording interval,
// which each data set keeps as its parameter "MeasureSpeed".
#include "DeviceRoot.h"
#include "ToolboxSink.h"
#include "HostServices.h"

#include <cstdint>
#include <memory>
#include <string>

// Where the driver tells its toolbox that the interval may not change (port open).
class IFeigaoSink {
 public:
  virtual ~IFeigaoSink() = default;
  virtual void SpeedEnabled(bool on) {}
};

// The blocks of a chunk in the order g, h, i, m, n, o: the first block of each letter, a
// placeholder for a letter that is missing; always 72 bytes.
Bytes BloeckeSortieren(const Bytes& data);
// The number formed by the digits of a text ("2000 ms" -> 2000); 0 without digits.
int32_t DigitsOf(const std::string& text);

class TQXFeigaoPowerAnalyzer : public TQXDevice, public TQXSinkSlot<IFeigaoSink> {
 public:
  static constexpr int kLength = 72;
  static constexpr const char* kSpeedParam = "MeasureSpeed";
  TQXFeigaoPowerAnalyzer();
  ~TQXFeigaoPowerAnalyzer() override;

  void InitValues(uint8_t channel) override;
  int32_t DatenelementeAnzahl(int32_t) override { return 6; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  // Port opened: the interval is fixed and the request timer runs with it.
  void DatenAnfordernStarten(IQXDevicePort& port) override;
  void DeviceCleanupOnClose(IQXDevicePort& port) override;
  // The toolbox goes: the request timer stops (also when no window exists).
  void ToolboxClose() override { timer_->SetEnabled(false); }
  // A new data set keeps the interval it is recorded with.
  void SchreibeInDatensatz(int dataSet) override;

  // Interval in ms of the data set drawn last (or set by the toolbox).
  int32_t Interval = 1000;
  // The toolbox's interval text ("1000 ms"): new data sets and the request timer take it.
  std::string SpeedText = "1000 ms";
  ITimer& Timer_DatenAnfordern() { return *timer_; }


  // Counter of the record judged last; one for the process.
  static int32_t LastCounter;

 private:
  std::unique_ptr<ITimer> timer_;
};
