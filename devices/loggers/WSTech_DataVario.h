#pragma once
// WSTech DataVario, DataVario DUO and LinkVario (type codes 107, 108, 132): "$" lines of a channel
// digit, a status, a time, up to 13 measurements and a checksum field "0"; "$1;Start" announces a
// recording. Lines of channel 1 with a positive status are recorded; measurements are scaled by
// their position and the type code; two of them are a GPS position.
#include "DeviceRoot.h"
#include "RecordView.h"

#include <string>
#include <vector>

class TQXWSTech_DataVario : public TQXDevice {
 public:
  TQXWSTech_DataVario();

  int32_t DatenelementeAnzahl(int32_t) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  void SetTimeStamp(Bytes& telegram, TDateTime time) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // "$", a digit, ";Start", CR LF.
  static bool IsStartLine(const Bytes& telegram);
  // Measurement k (1-based) of the text as the type code scales it.
  double Scaled(int k, const std::string& text) const;
  // Degrees followed by the six digits of the minutes without their point.
  static double Coordinate(const std::string& text);

  double LastTime = 0;
  int32_t LastStatus = 0;
  TQXCounterSplit Split{2};

 private:
  double TimeValue(const std::vector<std::string>& fields) const;
};
