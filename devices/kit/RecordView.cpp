/*
 * Reads a stored record's trailer and decides from its counter and marker whether a new data set
 * begins.
 */
#include "RecordView.h"

TQXFixedTrailer FixedRecordTrailer(const Bytes& record, int telegramLength) {
  TQXFixedTrailer t;
  if (telegramLength < 0 || record.size() != static_cast<size_t>(telegramLength) + kRecordTrailerSize) return t;
  const TQXRecordTrailer r = ReadRecordTrailerAt(record, static_cast<size_t>(telegramLength));
  t.Marker = r.Marker;
  t.Counter = r.Counter;
  return t;
}

bool TQXCounterSplit::CounterBreaks(uint32_t k) const {
  // The counter is kept as a signed 32-bit number; compare without overflow.
  const int64_t kk = static_cast<int32_t>(k);
  // With LastCounter 10 and Allowance 1, the counters 10 and 11 continue the data set, while 9 and
  // 12 break it.
  return kk < LastCounter || kk > static_cast<int64_t>(LastCounter) + Allowance;
}

bool TQXCounterSplit::Judge(const TQXRecordView& record, bool ownCondition) {
  const uint32_t k = record.Counter();
  const bool result = ownCondition || record.ForcesNewDataSet() || CounterBreaks(k);
  LastCounter = static_cast<int32_t>(k);
  return result;
}
