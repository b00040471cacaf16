#pragma once
// What the Junsi USB HID drivers share: whole reports of the device file's shape as telegrams
// (a chunk of another length is dropped), the bulk transfer between its start and end reports,
// and, where the driver takes them, "$" import lines ending in CR LF.
#include "BulkTransfer.h"
#include "DeviceRoot.h"
#include "HidReports.h"

#include <string>

class TQXJunsiHidDevice : public TQXDevice {
 public:
  explicit TQXJunsiHidDevice(bool importLines) : importLines_(importLines) {}

  void AfterLoadGeraeteIni() override { shapeFrom_.clear(); }
  // A report of the device file's length (or, where taken, an import line) is one telegram; its
  // bulk start and end marks start and end the bulk transfer. Anything else is dropped.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  void CutTransfer() override { bulk_.Cut(); }
  bool TransferRunning() const override { return bulk_.Running(); }

  const TQXBulkTransfer& Bulk() const { return bulk_; }

 protected:
  // The report shape of the device file (read on first use after loading it).
  const TQXHidReportShape& Shape();
  // A report of the shape whose byte 1 is at most 40h.
  bool ValidReport(const Bytes& t);

 private:
  bool importLines_;
  TQXHidReportShape shape_;
  std::string shapeFrom_;
  TQXBulkTransfer bulk_{*this};
};

// An import line: "$", channel digit, ";", ..., CR LF.
bool IsJunsiTextLine(const Bytes& t);
// A report's bytes 1..3 mark the start or the end of a bulk transfer.
bool IsJunsiBulkStart(const Bytes& report);
bool IsJunsiBulkEnd(const Bytes& report);
