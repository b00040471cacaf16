#include "RecordTrailer.h"

namespace {

void AppendLE32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t ReadLE32(const Bytes& s, size_t pos) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[pos + static_cast<size_t>(i)]);
  return v;
}

}  // namespace

void AppendRecordTrailer(Bytes& record, uint32_t marker, uint32_t counter) {
  AppendLE32(record, marker);
  AppendLE32(record, counter);
}

Bytes MakeStoredRecord(const Bytes& telegram, uint32_t marker, uint32_t counter) {
  Bytes r;
  r.reserve(telegram.size() + kRecordTrailerSize);
  r = telegram;
  AppendRecordTrailer(r, marker, counter);
  return r;
}

TQXRecordTrailer ReadRecordTrailerAt(const Bytes& record, size_t pos) {
  TQXRecordTrailer t;
  if (pos > record.size() || record.size() - pos < static_cast<size_t>(kRecordTrailerSize)) return t;
  t.Marker = ReadLE32(record, pos);
  t.Counter = ReadLE32(record, pos + 4);
  return t;
}

TQXRecordTrailer ReadRecordTrailer(const Bytes& record) {
  if (!HasRecordTrailer(record)) return TQXRecordTrailer();
  return ReadRecordTrailerAt(record, record.size() - kRecordTrailerSize);
}
