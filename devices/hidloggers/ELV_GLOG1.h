#pragma once
// ELV GLOG1: a USB HID three-axis acceleration logger. Its 57-byte reports are answers, decoded
// into the toolbox at once, or data (A7h: six packed samples; A8h: the header with the
// calibration), recorded as they are. A data record is drawn as up to six samples of time,
// accelerations and tilt angles. The toolbox's protocol (TQXGLOG1Toolbox, ELV_GLOG1_Protocol.h)
// sends the 9-byte commands and runs the calibration with its live preview.
#include "BulkTransfer.h"
#include "DeviceRoot.h"
#include "HidLoggerKit.h"
#include "HidReports.h"

#include <array>
#include <string>
#include <vector>

// Offsets (0..255, neutral 128) and factors (1..4095, neutral 2048) of X, Y, Z.
struct TQXGLOG1Calibration {
  std::array<int32_t, 3> offset{0, 0, 0};
  std::array<int32_t, 3> factor{1, 1, 1};
  static TQXGLOG1Calibration Neutral() { return {{128, 128, 128}, {2048, 2048, 2048}}; }
  // From bytes 19..26 of an A3h or A8h report.
  static TQXGLOG1Calibration FromReport(const Bytes& report);
  bool operator==(const TQXGLOG1Calibration&) const = default;
};

// One 9-byte sample of an A7h report.
struct TQXGLOG1Sample {
  bool empty = true;        // FFh FFh FFh
  int range = 0;            // 0 ±2 g, 1 ±4 g, 2 ±8 g, 3 invalid
  std::array<int, 3> raw{};  // X, Y, Z, -512..511
  int hour = 0, minute = 0, second = 0, hundredths = 0, day = 0, month = 0, year = 0;  // year - 2000
};
TQXGLOG1Sample GLOG1Sample(const Bytes& report, size_t at);
// Acceleration in g of a raw value in range 0..2 (range 3 gives 0).
double GLOG1Acceleration(int raw, int range, int32_t offset, int32_t factor);
// Tilt angle in degrees of the axis a against the plane of b and c (0 when all are 0).
double GLOG1Tilt(double a, double b, double c);
// Seconds as "%2d Tage  %2d Std  %2d Min  %2d Sek".
std::string GLOG1Duration(int64_t seconds);

// The report shape without a device file: 57-byte input reports numbered 02h, 9-byte output
// reports numbered 01h.
TQXHidReportShape GLOG1DefaultShape();
// Where the first of the six samples of an A7h report starts.
constexpr size_t kGLOG1FirstSample = 3;

class TQXELV_GLOG1 : public TQXDevice {
 public:
  TQXELV_GLOG1();

  void AfterLoadGeraeteIni() override;
  int32_t DatenelementeAnzahl(int32_t) override { return 7; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  void KonvertierenNoGraphicDaten(const Bytes& report, int32_t counter) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& telegram, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(split_); }
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  // The port closed or the device is left: a transfer ends with what came, the window is free.
  void CutTransfer() override;
  bool TransferRunning() const override { return bulk_.Running(); }

  const TQXGLOG1Calibration& Calibration() const { return calib_; }
  const TQXBulkTransfer& Bulk() const { return bulk_; }

 private:
  TQXHidReportShape shape_;
  TQXGLOG1Calibration calib_;
  std::array<double, 3> lastAcc_{};
  THidLoggerSplit split_{2999};  // more than 2 whole seconds
  TQXBulkTransfer bulk_{*this};
};
