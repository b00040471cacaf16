#pragma once
// SM UniTest 2 (type code 11): a test-stand unit for electric drives. Live it sends ";" text
// lines; its memory is read out as 21-byte records (the toolbox sends "rl", then "l" after each).
// Both forms decode into 12 values with the efficiency from the propeller or the torque; the
// test-stand options are kept per data set.
#include "DeviceRoot.h"
#include "PauseSmoother.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kUniTest2RecordSize = 21;

struct TQXUniTest2Options {
  bool WaageDrehmoment = false;
  int32_t n100W = 0;
  int32_t Stromoffset = 0;  // mA
  int32_t AnzahlMotoren = 1;
  int32_t AnzahlZellen = 1;
  double DrehzahlFaktor = 1.0;
  bool StromInvertieren = false;
  bool operator==(const TQXUniTest2Options&) const = default;
};

// One record or line, decoded.
struct TQXUniTest2Reading {
  bool Header = false;    // memory record with FFh in byte 1
  int32_t HeaderN100W = 0;
  bool HeaderTorque = false;
  double Time = 0;        // s (a line's raw time)
  int Number = 0;         // measurement
  double Volt = 0, Amp = 0, Speed = 0, Charge = 0, Temp = 0, Energy = 0, Analog = 0;
  int ScaleRaw = 0;       // memory record: the scale field as stored
  double Scale = 0;       // line: as sent
  bool Line = false;
};
// False for a line with fewer than ten ";".
bool DecodeUniTest2(const Bytes& telegram, TQXUniTest2Reading& r);
// The scale of a memory record in thrust (g) or torque units.
double UniTest2Scale(int raw, bool torque);
// Efficiency in % (−100: none).
double UniTest2Efficiency(double speed, double scale, double power, const TQXUniTest2Options& o);

class TQXUniTestII : public TQXDevice {
 public:
  TQXUniTestII();
  // The port closed: a memory read-out ends at once with the records received.
  void CutTransfer() override;

  void InitValues(uint8_t channel) override;
  int32_t DatenelementeAnzahl(int32_t) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(splitClock_, lastSplitTime_, lastSplitNumber_, lastSplitRecord_, lastSplitCounter_); }
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  TQXUniTest2Options Options;
  // From the data set in work; defaults for what it lacks (all of them without one).
  void LoadOptionsFromDataSet();
  // Set by the toolbox while it reads the memory.
  bool SpeicherAuslesen = false;

 private:
  // The clock of a line runs over after 32768 s; restored per measurement.
  struct Clock {
    double lastRaw = 0;
    int overruns = 0;
    int lastNumber = -1;
    double Restore(double raw, int number, bool restart);
  };
  Clock fillClock_, liveClock_, splitClock_;
  TQXPauseSmoother pause_{0.001, 3, true};
  double lastSplitTime_ = 0;
  int lastSplitNumber_ = 0;
  bool lastSplitRecord_ = false;
  uint32_t lastSplitCounter_ = 0;
};
