#pragma once
// SM UniLog 2 (type code 171): "$" lines with an NMEA checksum: "$UL2," data (date, time and 22
// measurements), "$UL2SETUP," (sample rate and the modes of the analog inputs A1..A3; a new data
// set) and "$MLINK," (16 telemetry sensors). The sensor units, from "$MLINK" lines alone, and the
// input modes go into the parameters of the data set the recording fills (when it is made, and
// with each recorded line that brings new units) and name its series when it is shown.
#include "DeviceRoot.h"
#include "Messages.h"
#include "MLinkUnits.h"
#include "RecordView.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TQXDataSet;

class TQXSM_Unilog_2 : public TQXDevice {
 public:
  static constexpr int kMLinkFirst = 23;

  TQXSM_Unilog_2();

  int32_t DatenelementeAnzahl(int32_t) override { return 39; }
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  void KonvertierenNoGraphicDaten(const Bytes& telegram, int32_t counter) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  void LoggerTelegram(Bytes& telegram, int channel, int32_t counter) override;
  void LoggerRecorded(const Bytes& telegram, int channel, int dataSet) override;
  void SchreibeInDatensatz(int dataSet) override;
  void DataSetRecord(const Bytes& record) override;
  bool GeraeteToolboxClick(TQXToolboxCommand& command) override;

  // The date-time of a "$UL2," line's fields 1 and 2; -1 when they do not convert.
  static TDateTime DataTime(const Bytes& line);
  // The name and unit input n (1..3) gets in a mode; false for an unknown mode.
  static bool InputName(int n, int mode, std::string& name, std::string& unit);
  // The input modes and sample rate of a "$UL2SETUP," line; false for another line.
  static bool TakeModes(const Bytes& line, std::array<uint8_t, 3>& modes, uint8_t& rate);

  TQXMLinkUnits Units;
  bool UnitsStored = true;
  TDateTime LastTime = 0;
  std::array<uint8_t, 3> Modes{};
  uint8_t Rate = 0;
  TQXCounterSplit Split{5};

 private:
  void Store(int channel, int dataSet);
  void Store(TQXDataSet& d, const TQXMLinkUnits& units, const std::array<uint8_t, 3>& modes);
  // The time of the first data line of the data set in work; -1 when it has none.
  TDateTime FirstDataTimeInWork() const;
  // The units, modes and rate of the records a data-set pass put into the data sets it opened:
  // each data set takes those of its own run.
  TQXMLinkUnits walkedUnits_;
  std::array<uint8_t, 3> walkedModes_{};
  uint8_t walkedRate_ = 0;
};
