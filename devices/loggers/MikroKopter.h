#pragma once
// MikroKopter flight controller (type code 60): "#" frames ended by CR with 16 or 32 signed words
// in the MikroKopter text encoding. "D" frames (debug data) are recorded; the framing cuts the
// stream at CR.
#include "DeviceRoot.h"
#include "RecordView.h"

#include <cstdint>
#include <string>
#include <vector>

class TQXMikroKopter : public TQXDevice {
 public:
  TQXMikroKopter();

  int32_t DatenelementeAnzahl(int32_t) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  // The request tick sends nothing; it says so.
  void DatenAnfordernTimer() override;

  // Each whole group of four characters (each less "=") gives three bytes.
  static Bytes DecodePayload(std::string_view payload);
  // The signed words 1..16 (74-character frame) or 1..32 (94) of a frame; empty for another length.
  static std::vector<int16_t> Words(const Bytes& telegram);

  uint8_t ValueCount = 16;
  int32_t LastCounter = 0;
};
