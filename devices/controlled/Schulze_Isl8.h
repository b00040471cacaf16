#pragma once
// The Schulze isl8 (type code 15): three outputs, one text line per output every one or three
// seconds ending in CR LF ("1:" to "3:" in front), messages such as "(A2) Akku_dran", battery
// lines naming "Akku n" and summary blocks with "An voll" or "An leer". The charger only reports.
#include "DeviceRoot.h"
#include "RecordView.h"
#include "SchulzeLine.h"

#include <array>
#include <cstdint>
#include <string>

// Live mode text of an isl8 mode letter: "UNBEKANNTER MODUS: " and the letter when unknown.
std::string Isl8ModusText(char mode);

class TQXIsl8 : public TQXDevice {
 public:
  static constexpr int kChannels = 3;
  static constexpr int kValues = 7;

  TQXIsl8();

  uint8_t GetMaxKanal() override { return kChannels - 1; }
  int32_t DatenelementeAnzahl(int32_t) override { return kValues; }
  // A discharge data set shows the unit of its current with a leading "-".
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  // Whole lines and 128-character summary blocks.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // Seconds a line covers: 1 when its time follows lastTime by exactly 1, else 3.
  static double StepSeconds(int32_t time, int32_t lastTime) { return time == lastTime + 1 ? 1.0 : 3.0; }

  // Data-set split per channel: counter (step up to 2 on channel 1, 1 on channels 2 and 3) and time.
  std::array<TQXCounterSplit, kChannels> Split{TQXCounterSplit(2), TQXCounterSplit(1), TQXCounterSplit(1)};
  std::array<int32_t, kChannels> LastTimeValue{};
  std::array<TQXChargerChannel, kChannels> Channel;
  // The time of the channel's previous line on the live path and on the fill path (each derives
  // its own charge step; the fill path's restarts with each data set).
  std::array<int32_t, kChannels> LiveLastTime{};
  std::array<int32_t, kChannels> FillLastTime{};

 private:
  bool Valid(const Bytes& t) const;
};
