#pragma once
// ELV USB-WDE1 weather receiver (type code 91) and SM JLog2 (165): devices of a Telemask
// definition. The WDE1 adds to its first channel the rain rate over the last ten minutes (value
// 22) and the rain since 7 o'clock (value 23), from the station's 12-bit rain counter (value 20),
// once for the live displays and once for the data set drawn.
#include "Telemask.h"

#include <cstdint>
#include <deque>

// Counter steps between two readings of the 12-bit rain counter (it wraps at 4096).
uint16_t RainCounterDelta(uint16_t now, uint16_t last);

// Recent (time, rain sum) entries and the rate over the last ten minutes or more.
class TQXRegenHistory {
 public:
  TQXRegenHistory() { Clear(); }
  void Clear();
  void Add(TDateTime time, int64_t sum);
  // Steps per minute; -1 while none can be computed.
  double Rate() const { return rate_; }
  size_t Size() const { return entries_.size(); }

 private:
  struct TEntry {
    TDateTime Time;
    int64_t Sum;
  };
  std::deque<TEntry> entries_;
  double rate_ = -1;
  int windowMinutes_ = 10;
};

class TQXELV_USB_WDE1 : public TQXTelemask {
 public:
  TQXELV_USB_WDE1();

  void InitValues(uint8_t channel) override;
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;

  // The rain state, once for the live path and once for the data set drawn.
  struct TRainState {
    int64_t Sum = 0;
    int64_t Base7 = 0;
    TDateTime LastTime = 0;
    uint16_t LastCounter = 0;
    TQXRegenHistory History;
    bool Armed7 = true;
  };
  TRainState Live, DataSet;

 private:
  // Adds counter c read at time t; sets values 22 and 23.
  void Step(TRainState& s, TDateTime t, uint16_t c, TQXValues& values, const char* overflowText);
};

// SM JLog2: the Telemask device under its own class.
class TQXSM_JLOG2 : public TQXTelemask {
 public:
  TQXSM_JLOG2();
};
