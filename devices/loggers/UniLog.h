#pragma once
// The SM UniLog flight data logger (type code 43): 24-byte records (memory read-out and live
// query, both requested by its toolbox), 14 values, one data set per measurement. The decoder's
// calculation options are kept in the data sets and edited on the toolbox's calculation page.
#include "DeviceRoot.h"
#include "Messages.h"
#include "SMLoggerToolbox.h"
#include "PauseSmoother.h"

#include <cstdint>
#include <string>

constexpr uint8_t kTypeUniLog = 43;

// One record's fields as read from the bytes (no options applied).
struct TQXUniLogRecord {
  uint32_t Time = 0;        // ms, or s with bit 3 of byte 5 (firmware 1.12 on)
  bool TimeInSeconds = false;
  uint8_t Type = 0;         // 0 normal, 1 minimum, 2 maximum, 3 GPS
  uint8_t Messung = 1;      // measurement number
  int A1Mode = 0, A2Mode = 0, A3Mode = 0;
  double RxVolt = 0;
  double Volt = 0;
  double Ampere = 0;
  double Speed = 0;
  double Altitude = 0;      // m
  double A1 = 0;            // scaled (1/10)
  uint16_t A2Raw = 0, A3Raw = 0;
  double A2Scaled = 0, A3Scaled = 0;
};
TQXUniLogRecord ParseUniLogRecord(const Bytes& telegram);

// The calculation options (data-set parameters and toolbox calculation page).
struct TQXUniLogCalc {
  int32_t N100W = 0;
  int32_t StromOffset = 0;  // mA
  double DrehzahlFaktor = 1.0;
  int32_t AnzahlMotoren = 1;
  int32_t AnzahlZellen = 1;
  bool StromInvertieren = false;
  // Index 0 speed input ("Rpm"), 1..3 inputs A1..A3.
  bool Checked[4] = {false, false, false, false};
  // The driver gives the names in the active language when it is made (TQXUniLog()).
  std::string Name[4] = {QX_TRANSLATE_NOOP("TQXUniLog", "Impulse"), QX_TRANSLATE_NOOP("TQXUniLog", "Spannung1"),
                         QX_TRANSLATE_NOOP("TQXUniLog", "Spannung2"), QX_TRANSLATE_NOOP("TQXUniLog", "Spannung3")};
  double Offset[4] = {0, 0, 0, 0};
  double Faktor[4] = {1, 1, 1, 1};
  std::string Einheit[4] = {"1/s", "V", "V", "V"};
  bool operator==(const TQXUniLogCalc&) const = default;
};
// The parameter name stems of the four inputs ("Rpm", "A1", "A2", "A3").
extern const char* const kUniLogInputs[4];

class TQXUniLog : public TQXDevice {
 public:
  static constexpr int kValues = 14;
  static constexpr int kRecordLength = 24;

  TQXUniLog();

  void InitValues(uint8_t channel) override;
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(split_); }
  // A new data set keeps the firmware the logger told ("SW_Version"), for live and read-out alike.
  void SchreibeInDatensatz(int dataSet) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void StartLiveabfrage() override;
  void StopLiveabfrage() override;
  void CutTransfer() override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  void LoggerInvalidTelegram() override;
  void LoggerTelegram(Bytes& telegram, int channel, int32_t counter) override;

  // Reads the options of the data set last shown on the current channel (the fields as they are
  // stand for missing ones); true when every one was found. Then "SW_Version" (0 gives 111).
  bool GetParamStringValues();
  // Live record: time stamp, A1 mode of the toolbox, normal type, checksum (only in a live query).
  void LiveZeitstempelSetzen(Bytes& record, uint32_t timeMs);

  TQXUniLogCalc Calc;
  bool A2Convertible = true;
  bool A3Convertible = true;
  uint16_t ConsecutiveInvalid = 0;
  uint16_t TotalInvalid = 0;

 private:
  // Sums and pause state of one path: the fill path restarts them at record index 0, the live
  // path keeps its own.
  struct PathState {
    TQXPauseSmoother Pause{0.001, 3, true};
    double Charge = 0, Energy = 0, PrevTime = 0;
  };
  uint8_t SessionState() const;
  PathState fill_, live_;
  TQXSMLoggerSplit split_;
};
