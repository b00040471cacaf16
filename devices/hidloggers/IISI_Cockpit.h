#pragma once
// IISI Cockpit: a USB HID flight logger read out on demand. The toolbox's protocol asks for the
// memory size and then requests the memory in pieces of 58 bytes; the driver strips each data
// answer's header and cuts the byte stream into 8-byte data records and 16-byte header records
// (one data set per header, named after it).
#include "DeviceRoot.h"
#include "DeviceServices.h"
#include "HidReports.h"
#include "HostServices.h"
#include "RecordView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TQXIISIView {
  std::vector<std::string> status;
  bool sendEnabled = true;
};

class TQXIISICockpitToolbox : public IToolboxProtocol {
 public:
  static constexpr int kTimeoutMs = 1000;
  static constexpr uint32_t kPieceBytes = 58;
  static constexpr uint32_t kBaseAddress = 0x80000000u;

  // Works for the current device of the session (its file gives the report shape).
  explicit TQXIISICockpitToolbox(IQXReceiveContext& session);
  // "Daten abholen": the device query; the pieces follow its answer.
  void Send();
  // From the framing: the query answer with the memory size, and a data answer of that address.
  void QueryAnswered(uint32_t memoryBytes);
  void PieceReceived(uint32_t address);

  static Bytes QueryReport() { return Bytes(1, '\x02'); }
  static Bytes PieceRequest(uint32_t k);

  int32_t ItemCount() const { return itemCount_; }
  TQXIISIView view;
  std::function<void()> Changed;
  TQXHidReportShape shape;

 private:
  void RequestPieces();
  void OnTimeout();
  void Restart() {
    timeout_->SetEnabled(false);
    timeout_->SetEnabled(true);
  }
  void StatusLine(const std::string& text);
  void Notify() {
    if (Changed) Changed();
  }

  std::unique_ptr<ITimer> timeout_;
  bool abort_ = false;
  bool data_ = false;
  bool awaitingQuery_ = false;
  int32_t itemCount_ = 0;
  uint32_t memoryBytes_ = 0;
  std::vector<bool> received_;  // per requested piece
};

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
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  const std::string& HeaderText() const { return header_; }

 private:
  TQXCounterSplit split_;
  std::string header_;
};
