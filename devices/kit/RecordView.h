#pragma once
// A stored record as the recording keeps it: the telegram, a 4-byte marker and the channel's
// telegram counter (both 32-bit little-endian). The trailer is always the last 8 bytes.
#include "FieldReader.h"
#include "RecordTrailer.h"
#include "Types.h"

#include <cstdint>

class TQXRecordView {
 public:
  explicit TQXRecordView(const Bytes& record) : r_(record) {}

  // False for a record too short to carry a trailer; marker and counter then read as 0.
  bool HasTrailer() const { return HasRecordTrailer(r_); }
  int TelegramSize() const { return HasTrailer() ? static_cast<int>(r_.size()) - kRecordTrailerSize : static_cast<int>(r_.size()); }
  Bytes Telegram() const { return r_.substr(0, static_cast<size_t>(TelegramSize())); }
  uint32_t Marker() const { return ReadRecordTrailer(r_).Marker; }
  uint32_t Counter() const { return ReadRecordTrailer(r_).Counter; }
  bool ForcesNewDataSet() const { return (Marker() & kMarkerNewDataSet) != 0; }
  // Reads over the whole record (telegram and trailer), bounds-checked.
  TQXFieldReader Fields() const { return TQXFieldReader(r_); }

 private:
  const Bytes& r_;
};

// Marker and counter of a record of a device with one fixed telegram length: read from the
// trailer when the record is exactly that length plus the trailer; otherwise marker 0 and
// counter 1 (a bare telegram or a record of unexpected size).
struct TQXFixedTrailer {
  uint32_t Marker = 0;
  uint32_t Counter = 1;
  bool ForcesNewDataSet() const { return (Marker & kMarkerNewDataSet) != 0; }
};
TQXFixedTrailer FixedRecordTrailer(const Bytes& record, int telegramLength);

// The data-set split that most drivers share: a record opens a new data set when the caller's
// own condition holds, when its marker forces one, or when its counter is below the previous
// record's counter or more than Allowance above it. Every judged record becomes the previous one.
class TQXCounterSplit {
 public:
  explicit TQXCounterSplit(int32_t allowance = 1) : Allowance(allowance) {}

  int32_t Allowance;
  int32_t LastCounter = 0;  // counter of the record judged last

  // The counter rule alone for counter k (no state change).
  bool CounterBreaks(uint32_t k) const;
  // Judges the record and remembers its counter.
  bool Judge(const TQXRecordView& record, bool ownCondition);
};
