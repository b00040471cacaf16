#pragma once
// The Pulsar 2 (type code 18) and Pulsar 3 (type code 175): one output, one fixed-length text line
// per measurement ("#" in front, CR LF behind; 34 characters with a byte for the cell count and
// battery type, 160 characters with 16 cell voltages). When the charger's time starts over at 5
// within a data set, the time axis goes on from the last time. The charger only reports.
#include "DeviceRoot.h"
#include "RecordView.h"
#include "SchulzeLine.h"

#include <array>
#include <cstdint>
#include <string>

// The fields of a line; number fields that do not convert read as 0.
struct TQXPulsarLine {
  char Mode = '\0';
  int Cells = 0;                // number of cells
  std::string CellText;         // the cell count as the data-set name writes it
  int BatteryType = -1;
  bool TimeZero = false;        // the time columns read "00000"
  int32_t Time = 0;             // as sent
  double Volt = 0;
  double Ampere = 0;            // magnitude
  char Sign = '+';
  double Tenths = 0;            // the three-digit field / 10
  double Mah = 0;               // charge as sent
  double Field5 = 0;            // Pulsar 3: the five-digit field
  std::array<double, 16> CellVolt{};  // Pulsar 3: cells 1 to 16, V
};

// Base of both drivers; a derived class gives the line layout.
class TQXPulsar : public TQXDevice {
 public:
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override { return IsGraphicData(telegram); }

  virtual TQXPulsarLine Parse(const Bytes& line) const = 0;
  // The mode part and battery type of the data-set name.
  virtual std::string ModePart(char mode) const = 0;
  virtual std::string BatteryText(int type) const = 0;

  TQXCounterSplit Split{2};

  // The time axis of one path: the offset added since the charger's time started over, and the
  // last time with offset.
  struct TimeAxis {
    int32_t Offset = 0;
    int32_t Last = 0;
    int32_t Apply(int32_t time);  // time with offset
  };
  TimeAxis LiveTime;  // live displays; restarts with the telegram count and at time 0
  TimeAxis FillTime;  // recorded values; restarts with each data set
  TQXPauseSmoother Pause{0.001, 3};
  double FirstEnergy = 0;  // Wh at the data set's first record
  double PowerSum = 0;     // W, the later records

 protected:
  TQXPulsar(int lineLength, int valueCount, int liveRows, const char* tag);
  int lineLength_;
  int valueCount_;
  int liveRows_;
  std::string tag_;
};

class TQXPulsar2 : public TQXPulsar {
 public:
  static constexpr int kLineLength = 34;
  TQXPulsar2();
  int32_t DatenelementeAnzahl(int32_t) override { return 7; }
  bool IsGraphicData(const Bytes& telegram) override;
  TQXPulsarLine Parse(const Bytes& line) const override;
  std::string ModePart(char mode) const override;
  std::string BatteryText(int type) const override;
};

class TQXPulsar3 : public TQXPulsar {
 public:
  static constexpr int kLineLength = 160;
  TQXPulsar3();
  int32_t DatenelementeAnzahl(int32_t) override { return 24; }
  bool IsGraphicData(const Bytes& telegram) override;
  TQXPulsarLine Parse(const Bytes& line) const override;
  std::string ModePart(char mode) const override;
  std::string BatteryText(int type) const override;
};
