#pragma once
// MaxPro X6 (type code 83) and MaxPro X6 Plus (114): text lines ending with "*" LF, each chunk
// one line. A setup line ("%", the X6 Plus "%S") names the program or state and the battery; a
// data line ("$", the X6 Plus "%D") carries the values at fixed character positions. Setup lines
// are read as they arrive (live status) and again as the data-set walk passes them (names).
#include "DeviceRoot.h"
#include "Integrators.h"
#include "RecordView.h"

#include <array>
#include <string>

struct TQXMaxProSetup {
  bool Seen = false;
  uint8_t Code = 0;     // program (X6) or state (X6 Plus)
  uint8_t Battery = 0;
  std::string Cells;    // X6 Plus
};

struct TQXMaxProData {
  double ChargeVoltage = 0;  // X6
  double Voltage = 0;        // X6: battery voltage; X6 Plus: voltage
  double Current = 0;
  double Temperature = 0;
  int Seconds = 0;
  double Capacity = 0;  // mAh
  std::array<double, 6> Cells{};
  double Power() const { return Voltage * Current; }
};

class TQXMaxProX6 : public TQXDevice {
 public:
  TQXMaxProX6();

  int32_t DatenelementeAnzahl(int32_t) override { return 14; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  // What waited and the chunk are one telegram; a setup line becomes the live setup.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  static TQXMaxProSetup ReadSetup(const Bytes& line);
  static TQXMaxProData Decode(const Bytes& line);
  static std::string Name(const TQXMaxProSetup& s);

  TQXMaxProSetup Live;  // the last setup line received
  TQXMaxProSetup Walk;  // the last setup record the data-set walk passed
  int LastGroup = 0;
  TQXCounterSplit Split{2};
  TQXDataSetSum Energy{360.0};
};

class TQXMaxProX6Plus : public TQXDevice {
 public:
  TQXMaxProX6Plus();

  int32_t DatenelementeAnzahl(int32_t) override { return 13; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  // What waited and the chunk are one telegram; a setup line becomes the live setup.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  static TQXMaxProSetup ReadSetup(const Bytes& line);
  static TQXMaxProData Decode(const Bytes& line);
  static std::string Name(const TQXMaxProSetup& s);

  TQXMaxProSetup Live;
  TQXMaxProSetup Walk;
  TQXCounterSplit Split{2};
  TQXDataSetSum Energy{360.0};
};
