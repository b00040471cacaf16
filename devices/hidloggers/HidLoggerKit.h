#pragma once
// What the HID logger drivers and their toolbox protocols share: bounds-checked bytes, BCD, the
// port check before a command and the report shape of a device's file. No Qt here.
#include "DateTime.h"
#include "HidReports.h"
#include "RecordView.h"
#include "Types.h"

#include <cstddef>
#include <cstdint>

class TQXDevice;

// Byte i of t, 0 beyond its end.
inline uint8_t ByteAt(const Bytes& t, size_t i) { return i < t.size() ? static_cast<uint8_t>(t[i]) : 0; }
inline int FromBcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }
// 0..99 as BCD.
inline uint8_t ByteToBCD(int v) { return static_cast<uint8_t>((v / 10) * 16 + v % 10); }

// The port is switched to recording when it is not; false (with the error box and log line)
// when it is then not recording. closeFirst: the port is closed before.
bool HidToolboxCheckPortStatus(bool closeFirst);
// The report shape of the device's file, the defaults where keys are missing or without a device.
TQXHidReportShape DeviceReportShape(const TQXDevice* device, const TQXHidReportShape& defaults);

// Data-set split of the loggers read out in one go: a record opens a new data set when it is the
// first, when more than maxGapMs passed since the previous call, when its marker forces one or
// when its counter is not the previous one + 1 (or equal).
class THidLoggerSplit {
 public:
  explicit THidLoggerSplit(int64_t maxGapMs) : maxGapMs_(maxGapMs) {}
  bool Judge(const Bytes& record, bool first);

 private:
  int64_t maxGapMs_;
  TQXCounterSplit counter_;
  TDateTime lastCall_ = 0;
};
