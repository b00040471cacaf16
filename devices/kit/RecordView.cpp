#include "RecordView.h"

Bytes MakeStoredRecord(const Bytes& telegram, uint32_t marker, uint32_t counter) {
  Bytes r = telegram;
  for (uint32_t v : {marker, counter})
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return r;
}

TQXFixedTrailer FixedRecordTrailer(const Bytes& record, int telegramLength) {
  TQXFixedTrailer t;
  if (telegramLength < 0 || record.size() != static_cast<size_t>(telegramLength) + kRecordTrailerSize) return t;
  const TQXFieldReader f(record);
  t.Marker = f.DWordLE(telegramLength);
  t.Counter = f.DWordLE(telegramLength + 4);
  return t;
}

bool TQXCounterSplit::CounterBreaks(uint32_t k) const {
  // The counter is kept as a signed 32-bit number; compare without overflow.
  const int64_t kk = static_cast<int32_t>(k);
  return kk < LastCounter || kk > static_cast<int64_t>(LastCounter) + Allowance;
}

bool TQXCounterSplit::Judge(const TQXRecordView& record, bool ownCondition) {
  const uint32_t k = record.Counter();
  const bool result = ownCondition || record.ForcesNewDataSet() || CounterBreaks(k);
  LastCounter = static_cast<int32_t>(k);
  return result;
}
