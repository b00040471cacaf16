#pragma once
// What the e-Station chargers share: bytes of 80h plus a base-100 digit, telegrams from "{" to
// "}" stamped with their receive time when they are cut from the byte stream, and the base class
// of the one-channel 76-byte telegram (501DX, 701, BC8 and its twins, 902, BC6 and its rebrands):
// framing, validity, recording decision, data-set split and name; the classes differ in the
// number of cell voltages, the live rows, the pause threshold and the log label.
#include "DeviceRoot.h"
#include "Integrators.h"
#include "PauseSmoother.h"
#include "RecordView.h"

#include <cstdint>
#include <string>
#include <string_view>

// The fields of one telegram (positions as the charger sends them, decoded unscaled pairs).
struct TQXeStationTelegram {
  static constexpr int kLength = 76;
  static constexpr int kMaxCells = 12;

  int Mode = 0;          // byte 9 minus 80h
  int BatteryType = 0;   // byte 24 minus 80h
  int NiCdCycles = 0;    // byte 13 minus 80h
  int NiMHCycles = 0;    // byte 17 minus 80h
  double Current = 0;    // A
  double Voltage = 0;    // V
  double ExtTemp = 0;    // °C
  double IntTemp = 0;    // °C
  double Further = 0;    // pair at 42-43 / 100
  int Capacity = 0;      // mAh
  double Cells[kMaxCells] = {};  // V
};

// A pair: two base-100 digits plus 80h each, high byte first ((hi - 80h) x 100 + (lo - 80h));
// applied unchanged to any bytes. Position counted from 1.
int eStationPair(const Bytes& telegram, int position);
// Cuts the next telegram of the given length from the front of the buffer: bytes before a "{" are
// dropped up to and including the next "}" (all of them without one). Sets the telegram (without
// receive time) when enough bytes are left; returns the bytes used up, dropped ones included.
size_t CutEStationTelegram(std::string_view buffer, size_t length, Bytes& telegram);
// Whole seconds between two receive times (day numbers), fractions cut off after rounding to the
// millisecond that the time text holds.
int64_t WholeSecondsApart(double a, double b);
TQXeStationTelegram DecodeEStationTelegram(const Bytes& telegram, int cells);
// Data-set name and live status: battery prefix, mode text and, for cycle modes, the cycle count.
std::string EStationStatusText(const Bytes& telegram);

struct TQXeStationVariant {
  const char* ClassName;
  const char* Label;       // " (e-Stat. 501DX)"
  int Cells;
  bool ExtTempRow;         // live grid shows "ext. Temp"
  double PauseThreshold;   // A
  bool ClockTimeRow = false;  // "Ladezeit" of a timed telegram as h:n:s.z, not the day number
};

class TQXeStationBase : public TQXDevice {
 public:
  explicit TQXeStationBase(const TQXeStationVariant& variant);

  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  // Telegrams of kLen bytes cut by CutEStationTelegram, each with the receive time behind it.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  int ValueCount() const { return 9 + variant_.Cells; }
  int LiveRowCount() const { return (variant_.ExtTempRow ? 8 : 7) + variant_.Cells; }

  // The previous stored record judged by DatensatzAenderung.
  int32_t LastMode = 0;
  int32_t LastBatteryType = 0;
  int32_t LastNiCdCycles = 0;
  int32_t LastNiMHCycles = 0;
  TQXCounterSplit Split{1};
  double LastReceiveTime = 0;
  // Fill path: sum of the power values of the data set, measuring-pause replacement of
  // current, voltage and power.
  TQXDataSetSum EnergySum = EnergyIntegrator();
  TQXPauseSmoother Pause;

 private:
  TQXeStationVariant variant_;
};
