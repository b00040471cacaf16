/*
 * Decodes numbers and text at fixed offsets of a telegram, testing the whole field before any byte
 * is combined. The reader keeps only a reference to the data, which must outlive it. Since a
 * missing field and a real zero both read as 0, callers that must tell them apart use Has or the
 * ok flag.
 */
#include "FieldReader.h"

uint16_t TQXFieldReader::WordBE(int offset) const {
  if (!Has(offset, 2)) return 0;
  // The bytes 0x12 0x34 give 0x1234 here and 0x3412 in WordLE.
  return static_cast<uint16_t>((Byte(offset) << 8) | Byte(offset + 1));
}

uint16_t TQXFieldReader::WordLE(int offset) const {
  if (!Has(offset, 2)) return 0;
  return static_cast<uint16_t>(Byte(offset) | (Byte(offset + 1) << 8));
}

uint32_t TQXFieldReader::DWordLE(int offset) const {
  if (!Has(offset, 4)) return 0;
  // Each byte is widened to unsigned first, so the shift by 24 cannot reach the sign bit of an
  // int.
  return static_cast<uint32_t>(Byte(offset)) | (static_cast<uint32_t>(Byte(offset + 1)) << 8) |
         (static_cast<uint32_t>(Byte(offset + 2)) << 16) | (static_cast<uint32_t>(Byte(offset + 3)) << 24);
}

uint32_t TQXFieldReader::TripleBE(int offset) const {
  if (!Has(offset, 3)) return 0;
  return (static_cast<uint32_t>(Byte(offset)) << 16) | (static_cast<uint32_t>(Byte(offset + 1)) << 8) | Byte(offset + 2);
}

std::string TQXFieldReader::Text(int offset, int width) const {
  if (offset < 0 || width <= 0 || offset >= Size()) return {};
  // Compares with the room left instead of adding offset and width, which could overflow for a
  // large width.
  const int n = width < Size() - offset ? width : Size() - offset;
  return d_.substr(static_cast<size_t>(offset), static_cast<size_t>(n));
}

int TQXFieldReader::Digit(int offset) const {
  const char c = Char(offset);
  return Has(offset) && c >= '0' && c <= '9' ? c - '0' : -1;
}

int64_t TQXFieldReader::Decimal(int offset, int width, bool* ok) const {
  if (ok) *ok = false;
  if (!Has(offset, width) || width <= 0) return 0;
  int i = offset;
  const int end = offset + width;
  while (i < end && Char(i) == ' ') ++i;
  bool negative = false;
  if (i < end && (Char(i) == '-' || Char(i) == '+')) negative = Char(i++) == '-';
  int64_t v = 0;
  int digits = 0;
  while (i < end && Char(i) >= '0' && Char(i) <= '9') {
    // Digits past the 18th are counted but not added, so v cannot overflow; the test below then
    // rejects the field. Leading zeros count as well.
    if (digits < 18) v = v * 10 + (Char(i) - '0');
    ++digits;
    ++i;
  }
  while (i < end && Char(i) == ' ') ++i;
  if (digits == 0 || digits > 18 || i != end) return 0;
  if (ok) *ok = true;
  return negative ? -v : v;
}

int64_t TQXFieldReader::Hex(int offset, int width, bool* ok) const {
  if (ok) *ok = false;
  // Fifteen hex digits are 60 bits, so the result fits and is never negative.
  if (!Has(offset, width) || width <= 0 || width > 15) return 0;
  int64_t v = 0;
  for (int i = offset; i < offset + width; ++i) {
    const char c = Char(i);
    int n;
    if (c >= '0' && c <= '9') n = c - '0';
    else if (c >= 'A' && c <= 'F') n = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') n = c - 'a' + 10;
    else return 0;
    v = v * 16 + n;
  }
  if (ok) *ok = true;
  return v;
}
