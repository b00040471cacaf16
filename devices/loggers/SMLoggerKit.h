#pragma once
// Pieces of the SM logger protocols (UniLog, LipoWatch and their relatives): the binary settings
// frames, the record checksum and the signed readings of raw 16-bit words.
#include "Types.h"

#include <cstdint>

// Settings frame with a fixed data length: C0h, head, operation, the data (padded with 00h or cut
// to dataLength bytes), then the 8-bit sum of every byte behind C0h. UniLog: head 03h, 11 data
// bytes (15 bytes in all).
Bytes SMFixedFrame(uint8_t head, uint8_t operation, const Bytes& data, size_t dataLength);
// Settings frame with a count byte: C0h, head, count of the bytes from the operation to the last
// data byte, operation, data, 8-bit sum of every byte behind C0h. LipoWatch: head 04h.
Bytes SMCountedFrame(uint8_t head, uint8_t operation, const Bytes& data);
// 8-bit sum of bytes [from, to) (out-of-range positions are left out).
uint8_t SMSum8(const Bytes& bytes, size_t from, size_t to);

// Record checksum: (sum of the bytes [0, length - 2)) + 1 modulo 65536, stored big-endian in the
// last two bytes of the first `length` bytes.
uint16_t SMRecordSum(const Bytes& record, size_t length);
// The checksum stored at length - 2, length - 1 equals SMRecordSum; false when too short.
bool SMRecordChecksumOk(const Bytes& record, size_t length);
// Writes SMRecordSum into the last two bytes of the first `length` bytes (nothing when too short).
void SMSetRecordChecksum(Bytes& record, size_t length);
// Sum of the bytes [0, length - 2): zero for a record of zeros (a null row).
uint32_t SMPlainSum(const Bytes& record, size_t length);

// A raw 16-bit word read as signed: values above 32768 count as raw - 65536 (32768 stays).
constexpr int32_t SignedAbove32768(uint16_t raw) { return raw > 32768 ? int32_t(raw) - 65536 : int32_t(raw); }
// The UniLog's current word: values above 55536 count as raw - 65536, so that currents up to
// 555.36 A in 1/100 A stay positive and down to -99.99 A read negative.
constexpr int32_t SignedAbove55536(uint16_t raw) { return raw > 55536 ? int32_t(raw) - 65536 : int32_t(raw); }
