#pragma once
// Bounds-checked reads of fixed fields in a telegram. Offsets are 0-based; FromOne converts a
// position counted from 1 (as field tables of the devices give them). A field that does not lie
// wholly inside the telegram reads as 0 (or empty) and never past its end.
#include "Types.h"

#include <cstdint>
#include <string>

constexpr int FromOne(int position) { return position - 1; }

class TQXFieldReader {
 public:
  explicit TQXFieldReader(const Bytes& data) : d_(data) {}

  int Size() const { return static_cast<int>(d_.size()); }
  // The width bytes from offset lie inside the data.
  bool Has(int offset, int width = 1) const {
    return offset >= 0 && width >= 0 && static_cast<int64_t>(offset) + width <= static_cast<int64_t>(d_.size());
  }

  uint8_t Byte(int offset) const { return Has(offset) ? static_cast<uint8_t>(d_[static_cast<size_t>(offset)]) : 0; }
  // 0 when the offset lies outside.
  char Char(int offset) const { return Has(offset) ? d_[static_cast<size_t>(offset)] : '\0'; }
  bool Is(int offset, uint8_t value) const { return Has(offset) && Byte(offset) == value; }

  uint16_t WordBE(int offset) const;  // high byte first
  uint16_t WordLE(int offset) const;
  uint32_t DWordLE(int offset) const;
  uint32_t TripleBE(int offset) const;  // three bytes, high byte first

  // The text of the field, clipped to the data.
  std::string Text(int offset, int width) const;
  // A decimal digit as its value; -1 for any other character or an offset outside.
  int Digit(int offset) const;
  // The field as a decimal integer (blanks around it and a sign allowed); ok is false and the
  // result 0 when the field is outside, empty or not a number.
  int64_t Decimal(int offset, int width, bool* ok = nullptr) const;
  // The field as hexadecimal digits; ok is false and the result 0 when it is outside or holds a
  // character that is no hex digit.
  int64_t Hex(int offset, int width, bool* ok = nullptr) const;

 private:
  const Bytes& d_;
};

// The low 16 bits of value, high byte first: the writer's side of WordBE.
inline void AppendWordBE(Bytes& b, int value) {
  b += static_cast<char>((value >> 8) & 0xFF);
  b += static_cast<char>(value & 0xFF);
}
