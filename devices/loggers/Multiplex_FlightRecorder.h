#pragma once
// Multiplex FlightRecorder (type code 174): "$" lines of a recording: "$SETUP1" (a new data set),
// "$SETUP2;" (the names of up to 16 sensor channels), "$D;" data lines (time and sensor values
// with decimal comma) and "$GPGGA" positions. The names go into the parameters of the data set the
// recording fills (when it is made, and with each recorded line that brings new names) and name
// its series when it is shown.
#include "DeviceRoot.h"
#include "RecordView.h"

#include <array>
#include <string>
#include <vector>

class TQXDataSet;

class TQXMPX_Flightrecorder : public TQXDevice {
 public:
  static constexpr int kSensors = 16;

  TQXMPX_Flightrecorder();

  int32_t DatenelementeAnzahl(int32_t) override { return 20; }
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

  using TNames = std::array<std::string, kSensors>;
  // Takes the names of a "$SETUP1" (emptied) or "$SETUP2;" line into names; true when the line was
  // a setup line.
  static bool TakeSetup(const Bytes& line, TNames& names);
  void TakeSetup(const Bytes& line);

  TNames Names;
  bool NamesStored = true;
  double LastTime = 0;
  TQXCounterSplit Split{5};

 private:
  void StoreNames(int channel, int dataSet);
  void StoreNames(TQXDataSet& d, const TNames& names);
  TNames walked_;  // the names of the records a data-set pass put into the data sets it opened
};
