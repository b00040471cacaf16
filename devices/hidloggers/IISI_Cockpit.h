#pragma once
// IISI Cockpit: a USB HID flight logger read out on demand. The toolbox's protocol
// (IISI_Cockpit_Protocol.h) asks for the memory size and then requests the memory in pieces of
// 58 bytes; the driver strips each data
// answer's header and cuts the byte stream into 8-byte data records and 16-byte header records
// (one data set per header, named after it).
#include "DeviceRoot.h"
#include "RecordView.h"

#include <string>
#include <vector>

// The header text of a 16-byte header record: number " - " name "  Flights:" n "  Cap:" mAh.
std::string IISIHeaderText(const Bytes& record);
// Record types that carry data (AAh: header).
bool IsIISIRecordType(uint8_t type);

class TQXIISI_Cockpit : public TQXDevice {
 public:
  TQXIISI_Cockpit();

  int32_t DatenelementeAnzahl(int32_t) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& telegram, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(split_, header_); }
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  // The port closed or the device left: a fetch running ends at once.
  void CutTransfer() override;

  const std::string& HeaderText() const { return header_; }

 private:
  TQXCounterSplit split_;
  std::string header_;
};
