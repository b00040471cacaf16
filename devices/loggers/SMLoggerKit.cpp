/*
 * Builds and checks the byte frames and records of the SM loggers, with one 8-bit sum for frames
 * and one 16-bit sum for records.
 */
#include "SMLoggerKit.h"

uint8_t SMSum8(const Bytes& bytes, size_t from, size_t to) {
  uint8_t s = 0;
  for (size_t i = from; i < to && i < bytes.size(); ++i) s = static_cast<uint8_t>(s + static_cast<uint8_t>(bytes[i]));
  return s;
}

Bytes SMFixedFrame(uint8_t head, uint8_t operation, const Bytes& data, size_t dataLength) {
  Bytes f;
  f += '\xC0';
  f += static_cast<char>(head);
  f += static_cast<char>(operation);
  Bytes d = data.substr(0, dataLength);
  d.resize(dataLength, '\0');
  f += d;
  // The sum is taken before it is appended. Head 03h, operation 01h and data 02h 05h padded to
  // four bytes give 0Bh.
  f += static_cast<char>(SMSum8(f, 1, f.size()));
  return f;
}

Bytes SMCountedFrame(uint8_t head, uint8_t operation, const Bytes& data) {
  Bytes f;
  f += '\xC0';
  f += static_cast<char>(head);
  // The count includes the operation byte, so data may have at most 254 bytes.
  f += static_cast<char>(static_cast<uint8_t>(data.size() + 1));
  f += static_cast<char>(operation);
  f += data;
  f += static_cast<char>(SMSum8(f, 1, f.size()));
  return f;
}

uint32_t SMPlainSum(const Bytes& record, size_t length) {
  uint32_t s = 0;
  // Written as i + 2 < length because length - 2 would wrap around for lengths below 2.
  for (size_t i = 0; i + 2 < length && i < record.size(); ++i) s += static_cast<uint8_t>(record[i]);
  return s;
}

// The added 1 makes an all-zero record fail the check: it stores 0, but 1 is expected.
uint16_t SMRecordSum(const Bytes& record, size_t length) { return static_cast<uint16_t>(SMPlainSum(record, length) + 1); }

bool SMRecordChecksumOk(const Bytes& record, size_t length) {
  if (length < 2 || record.size() < length) return false;
  const uint16_t stored = static_cast<uint16_t>((static_cast<uint8_t>(record[length - 2]) << 8) |
                                                static_cast<uint8_t>(record[length - 1]));
  return stored == SMRecordSum(record, length);
}

void SMSetRecordChecksum(Bytes& record, size_t length) {
  if (length < 2 || record.size() < length) return;
  const uint16_t s = SMRecordSum(record, length);
  record[length - 2] = static_cast<char>(s >> 8);
  record[length - 1] = static_cast<char>(s & 0xFF);
}
