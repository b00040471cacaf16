/*
 * Turns telegrams into stored records and takes their trailers apart again, shifting every 32-bit
 * value byte by byte with the low byte first, so that the stored form does not depend on the
 * host's byte order.
 */
#include "RecordTrailer.h"

namespace {

char* PutLE32(char* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) *at++ = static_cast<char>((v >> (8 * i)) & 0xFF);
  return at;
}

void AppendLE32(Bytes& b, uint32_t v) {
  char le[4];
  PutLE32(le, v);
  b.append(le, sizeof le);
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

void AppendStoredRecord(Bytes& recording, std::string_view telegram, bool sized, uint32_t marker, uint32_t counter) {
  char head[4];
  if (sized) {
    // The length covers telegram and trailer but not its own 4 bytes: a telegram of 10 bytes
    // stores 18 (12 00 00 00) and adds 22 bytes in all.
    PutLE32(head, static_cast<uint32_t>(telegram.size() + kRecordTrailerSize));
    recording.append(head, sizeof head);
  }
  recording.append(telegram);
  char tail[kRecordTrailerSize];
  PutLE32(PutLE32(tail, marker), counter);
  recording.append(tail, sizeof tail);
}

Bytes MakeStoredRecord(const Bytes& telegram, uint32_t marker, uint32_t counter) {
  Bytes r;
  r.reserve(telegram.size() + kRecordTrailerSize);
  AppendStoredRecord(r, telegram, false, marker, counter);
  return r;
}

TQXRecordTrailer ReadRecordTrailerAt(const Bytes& record, size_t pos) {
  TQXRecordTrailer t;
  // The sizes are unsigned: without the first test a pos beyond the end would wrap the subtraction
  // to a huge value and pass.
  if (pos > record.size() || record.size() - pos < static_cast<size_t>(kRecordTrailerSize)) return t;
  t.Marker = ReadLE32(record, pos);
  t.Counter = ReadLE32(record, pos + 4);
  return t;
}

TQXRecordTrailer ReadRecordTrailer(const Bytes& record) {
  if (!HasRecordTrailer(record)) return TQXRecordTrailer();
  return ReadRecordTrailerAt(record, record.size() - kRecordTrailerSize);
}
