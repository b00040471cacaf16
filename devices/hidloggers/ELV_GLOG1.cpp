/*
 * Decodes the logger's 57-byte reports and sorts them by the kind in byte 2. FrameChunk hands
 * answers (A1h to A6h) straight to KonvertierenNoGraphicDaten, which keeps the calibration,
 * follows the start and end of a bulk transfer and informs the toolbox; sample reports and headers
 * become telegrams, except that samples go to the toolbox's preview while it calibrates.
 * KonvertierenGeratedaten later unpacks a sample report into rows, using the calibration held at
 * that moment. It also carries the last valid acceleration from one report to the next, so a data
 * set must be converted in order from record 0.
 */
#include "ELV_GLOG1.h"

#include "DateTime.h"
#include "DeviceUtils.h"
#include "ELV_GLOG1_Protocol.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "HidLoggerKit.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char* const kTag = " (ELV GLOG1 (USB HID))";
// Three leading bytes and six samples of nine bytes: 3 + 6 * 9 = 57.
constexpr size_t kReport = 57;
constexpr int kSamples = 6;
constexpr size_t kSampleBytes = 9;
constexpr double kDegreesPerRadian = 57.29577951;

// May be null, so callers test the result before use.
TQXGLOG1Toolbox* Toolbox() { return ToolboxService<TQXGLOG1Toolbox>(152); }

}  // namespace

TQXHidReportShape GLOG1DefaultShape() {
  TQXHidReportShape s;
  s.length = kReport;
  s.outLength = 9;
  s.numbered = true;
  s.numberIn = 0x02;
  s.numberOut = 0x01;
  return s;
}

// Offsets take a byte each, factors 12 bits packed across bytes 22 to 26. The bytes 80 08 00 80 00
// (hex) give 800h = 2048 for all three; FactorFrame in the toolbox packs them the same way, so
// both must change together.
TQXGLOG1Calibration TQXGLOG1Calibration::FromReport(const Bytes& r) {
  TQXGLOG1Calibration c;
  c.offset = {ByteAt(r, 19), ByteAt(r, 20), ByteAt(r, 21)};
  c.factor = {(ByteAt(r, 22) << 4) | (ByteAt(r, 23) >> 4), ((ByteAt(r, 23) & 0x0F) << 8) | ByteAt(r, 24),
              (ByteAt(r, 25) << 4) | (ByteAt(r, 26) >> 4)};
  return c;
}

// Unpacks 72 bits, high bits first: range 2, three axes of 10 each, hour 5, minute 6, second 6,
// hundredths 7, day 5, month 4, year 7. The fields are filled even for an empty sample, and the
// date is not checked here.
TQXGLOG1Sample GLOG1Sample(const Bytes& r, size_t at) {
  TQXGLOG1Sample s;
  uint8_t b[kSampleBytes];
  for (size_t i = 0; i < kSampleBytes; ++i) b[i] = ByteAt(r, at + i);
  s.empty = b[0] == 0xFF && b[1] == 0xFF && b[2] == 0xFF;
  s.range = b[0] >> 6;
  const int bits[3] = {((b[0] & 0x3F) << 4) | (b[1] >> 4), ((b[1] & 0x0F) << 6) | (b[2] >> 2), ((b[2] & 0x03) << 8) | b[3]};
  // Ten-bit two's complement: 511 stays 511, 512 becomes -512 and 1023 becomes -1.
  for (int i = 0; i < 3; ++i) s.raw[static_cast<size_t>(i)] = bits[i] >= 512 ? bits[i] - 1024 : bits[i];
  s.hour = b[4] >> 3;
  s.minute = ((b[4] & 0x07) << 3) | (b[5] >> 5);
  s.second = ((b[5] & 0x1F) << 1) | (b[6] >> 7);
  s.hundredths = b[6] & 0x7F;
  s.day = b[7] >> 3;
  s.month = ((b[7] & 0x07) << 1) | (b[8] >> 7);
  s.year = b[8] & 0x7F;
  return s;
}

double GLOG1Acceleration(int raw, int range, int32_t offset, int32_t factor) {
  if (range < 0 || range > 2) return 0;
  // The step doubles with each range: 1/256, 1/128, 1/64 g. Raw 256 in range 0 and raw 64 in range
  // 2 both give 1 g with offset 128 and factor 2048; offset 192 would add 0.25 g before the factor
  // is applied.
  const double step = 1.0 / (256 >> range);
  return (raw * step + (offset - 128) / 256.0) * factor / 2048.0;
}

// The root is never negative, so the angle stays within -90 to 90 degrees; (1, 1, 0) gives 45.
// Only ratios count, which is why raw counts serve as well as g.
double GLOG1Tilt(double a, double b, double c) { return std::atan2(a, std::sqrt(b * b + c * c)) * kDegreesPerRadian; }

// Each unit is taken from the remainder of the next larger one: 90061 s gives 1 day, 1 hour, 1
// minute and 1 second.
std::string GLOG1Duration(int64_t s) {
  return Format("%2d Tage  %2d Std  %2d Min  %2d Sek",
                {static_cast<int>(s / 86400), static_cast<int>(s % 86400 / 3600), static_cast<int>(s % 3600 / 60),
                 static_cast<int>(s % 60)});
}

TQXELV_GLOG1::TQXELV_GLOG1() : shape_(GLOG1DefaultShape()) {
  SiDevice->LogDebug("erstelle TQXELV_GLOG1 Objekt");
  // However the transfer ends (also in silence), the window's pages are free again.
  bulk_.Ended = [this] {
    if (TQXGLOG1Toolbox* tb = Toolbox()) tb->Cut();
  };
}

void TQXELV_GLOG1::AfterLoadGeraeteIni() { shape_ = TQXHidReportShape::FromIni(DeviceIni, GLOG1DefaultShape()); }

void TQXELV_GLOG1::CutTransfer() {
  bulk_.Cut();
  if (TQXGLOG1Toolbox* tb = Toolbox()) tb->Cut();
}

void TQXELV_GLOG1::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  // A chunk is taken as one whole report, so nothing is carried over to the next call.
  rest.clear();
  // Comes before the checks, so a rejected report also counts as activity for the transfer.
  bulk_.Touch();
  if (!shape_.Accepts(chunk) || chunk.size() < kReport) {
    LogFramingHex(SiSerialData, "GLOG1: Report verworfen ", chunk);
    return;
  }
  const uint8_t kind = ByteAt(chunk, 2);
  if (kind >= 0xA1 && kind <= 0xA6) {
    KonvertierenNoGraphicDaten(chunk, -1);
  } else if (kind == 0xA7) {
    TQXGLOG1Toolbox* tb = Toolbox();
    // Preview samples of a calibration must not end up in the recording.
    if (tb && tb->Calibrating()) tb->Preview(chunk);
    else telegrams.push_back(chunk);
  } else if (kind == 0xA8) {
    telegrams.push_back(chunk);
  }
}

void TQXELV_GLOG1::KonvertierenNoGraphicDaten(const Bytes& r, int32_t) {
  if (ByteAt(r, 0) != 0x02) return;
  const uint8_t kind = ByteAt(r, 2);
  if (kind == 0xA3 || kind == 0xA7 || kind == 0xA8) {
    calib_ = TQXGLOG1Calibration::FromReport(r);
    if (kind == 0xA3) {
      const char* names[] = {"_OffX", "_OffY", "_OffZ", "_FacX", "_FacY", "_FacZ"};
      for (size_t i = 0; i < 3; ++i) {
        SiDevice->LogInteger(names[i], calib_.offset[i], TSiLevel::Verbose);
        SiDevice->LogInteger(names[i + 3], calib_.factor[i], TSiLevel::Verbose);
      }
    }
  }
  if (kind == 0xA2) {
    // The logger's own bulk marks; the transfer also ends when the port closes or it falls silent.
    if (ByteAt(r, 3) == 13) bulk_.Start();
    if (ByteAt(r, 3) == 14) bulk_.End();
  }
  // Kinds A1h, A4h and A5h also arrive here but have no effect.
  if (kind == 0xA2 || kind == 0xA3 || kind == 0xA6)
    if (TQXGLOG1Toolbox* tb = Toolbox()) tb->Answer(r);
}

bool TQXELV_GLOG1::DatenGueltig(const Bytes& t) {
  const bool ok = t.size() == kReport && ByteAt(t, 0) == 0x02;
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

bool TQXELV_GLOG1::IsLogData(const Bytes&) {
  SiDevice->LogVerbose(std::string("IsLogData --> Daten werden aufgezeichnet") + kTag);
  return true;
}

bool TQXELV_GLOG1::IsGraphicData(const Bytes& t) {
  const bool graphic = ByteAt(t, 2) == 0xA7;
  if (graphic) SiDevice->LogVerbose(std::string("IsGraphicData --> TRUE") + kTag);
  else SiDevice->LogWarning(std::string("IsGraphicData --> FALSE") + kTag);
  return graphic;
}

bool TQXELV_GLOG1::DatensatzAenderung(const Bytes& t, bool first) {
  const bool change = split_.Judge(t, first);
  if (change) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return change;
}

void TQXELV_GLOG1::DatensatzName(const Bytes&, std::string& name) {
  name = "GLOG Messung";
  SiDevice->LogVerbose("DatensatzName --> " + name + kTag);
}

void TQXELV_GLOG1::KonvertierenGeratedaten(bool, bool replay, const Bytes& t, int32_t recordIndex, uint32_t, int32_t,
                                           LiveDisplays&, TQXValues& values) {
  if (ByteAt(t, 2) != 0xA7) return;
  TimeMode = 2;
  // Range-3 samples keep the accelerations before them; a data set starts from 0.
  if (recordIndex == 0) lastAcc_ = {};
  int rows = 0;
  for (int m = 0; m < kSamples; ++m) {
    // Each report holds six slots behind its three leading bytes; the slot number m and the row
    // number part ways as soon as an empty slot is skipped.
    const TQXGLOG1Sample s = GLOG1Sample(t, kGLOG1FirstSample + kSampleBytes * static_cast<size_t>(m));
    if (s.empty) continue;  // the samples after it move up
    if (s.range <= 2)
      for (size_t i = 0; i < 3; ++i) lastAcc_[i] = GLOG1Acceleration(s.raw[i], s.range, calib_.offset[i], calib_.factor[i]);
    TDateTime date = 0, time = 0;
    TDateTime when = 0;
    // Hundredths become milliseconds. When the date or time is invalid the error is logged and the
    // row is still kept, with time 0.
    if (TryEncodeDate(2000 + s.year, s.month, s.day, date) && TryEncodeTime(s.hour, s.minute, s.second, s.hundredths * 10, time))
      when = date + time;
    else
      SiDevice->LogError(Format("Zeit Konvert Error : EConvertError %d.%d.%d %d:%d:%d.%d",
                                {s.day, s.month, 2000 + s.year, s.hour, s.minute, s.second, s.hundredths}));
    // Placed after the decoding, so lastAcc_ and the error log are kept up without a replay too.
    if (!replay) continue;
    const double x = s.raw[0], y = s.raw[1], z = s.raw[2];
    // Time, three accelerations in g, three tilt angles. The angles use the raw counts, so the
    // calibration does not enter them. These seven columns match DatenelementeAnzahl, and values
    // must have at least that many entries.
    const double row[7] = {when, lastAcc_[0], lastAcc_[1], lastAcc_[2], GLOG1Tilt(x, y, z), GLOG1Tilt(y, z, x),
                           GLOG1Tilt(z, y, x)};
    for (size_t k = 0; k < 7; ++k) {
      values[k].Rows[static_cast<size_t>(rows)] = row[k];
      // The first row also serves as the record's single value.
      if (rows == 0) values[k].Value = row[k];
    }
    ++rows;
  }
  if (!replay) return;
  values[0].RowCount = static_cast<uint8_t>(rows);
  // A report of empty samples only draws nothing.
  if (rows == 0)
    for (size_t k = 0; k < 7; ++k) values[k].Valid = false;
}
