#pragma once
// The SM LipoWatch cell logger (type code 98): records of variable length (byte 1 gives it, up to
// 49 bytes) with up to 15 cells, servo pulses in and out and one temperature input; 21 values,
// one data set per measurement. Read out and polled through its toolbox.
#include "DeviceRoot.h"
#include "Messages.h"
#include "SMLoggerToolbox.h"

#include <cstdint>
#include <string>

constexpr uint8_t kTypeLipoWatch = 98;

// One record's fields as read from the bytes (cells only as far as the length byte allows).
struct TQXLipoWatchRecord {
  int Length = 0;      // L, bits 0-6 of byte 1
  uint32_t TimeMs = 0;
  int Cells = 0;       // n as the record states it
  int CellsPresent = 0;  // cells that lie inside L - 2
  int ServoIn = 0, ServoOut = 0;  // µs
  uint8_t Type = 0;
  bool SumFlag = false;
  uint8_t Messung = 0;  // byte 11 (measurement number - 1)
  double A1 = 0;        // °C
  double Cell[15] = {};
};
TQXLipoWatchRecord ParseLipoWatchRecord(const Bytes& telegram);

class TQXLipoWatch : public TQXDevice {
 public:
  static constexpr int kValues = 21;
  static constexpr int kMaxRecord = 49;

  TQXLipoWatch();

  void InitValues(uint8_t channel) override;
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(split_); }
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  // Opening the port wakes the logger with "T" (DTR and RTS stay as they are).
  bool WakeOnOpen(IQXDevicePort& port) override {
    port.SendString("T");
    return true;
  }
  void StartLiveabfrage() override;
  void StopLiveabfrage() override;
  void CutTransfer() override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  void LoggerInvalidTelegram() override;
  void LoggerTelegram(Bytes& telegram, int channel, int32_t counter) override;

  bool GetParamStringValues();
  // Live record: time stamp, normal type and the checksum at the record's own end (L - 1, L).
  void LiveZeitstempelSetzen(Bytes& record, uint32_t timeMs);

  bool A1Checked = false;
  std::string A1Name = QX_TRANSLATE_NOOP("TQXLipoWatch", "Spannung1");  // in the active language from TQXLipoWatch()
  double A1Offset = 0;
  double A1Faktor = 1;
  std::string A1Einheit = "V";
  uint16_t ConsecutiveInvalid = 0;
  uint16_t TotalInvalid = 0;
  uint16_t ExpectedLength = kMaxRecord;  // cluster size the toolbox sets for the next record

 private:
  TQXSMLoggerSplit split_;
};
