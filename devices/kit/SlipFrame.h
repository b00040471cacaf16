#pragma once
// Frames that start with C0h and escape C0h and DBh inside them the way SLIP does (C0h -> DBh DCh,
// DBh -> DBh DDh), closed by a CRC-8 (reflected polynomial 8Ch, least significant bit first, no
// final XOR). A frame is C0h, command, length, payload, CRC. No Qt here.
#include "Types.h"

#include <cstdint>
#include <string_view>

// CRC-8 of the bytes from the initial value (init 00h over "123456789" gives A1h).
uint8_t CalcCRC8(uint8_t init, std::string_view bytes);
// Every byte after the first escaped.
Bytes SlipEscape(std::string_view frame);
// DBh DCh -> C0h and DBh DDh -> DBh in one pass; any other byte stays.
Bytes SlipUnescape(std::string_view data);
// C0h, command, length, payload and the CRC over them from initCrc, escaped.
Bytes CreateSlipFrame(uint8_t command, const Bytes& payload, uint8_t initCrc);

// Cuts whole frames from received bytes as they came (escaped). Bytes before a C0h are dropped;
// a frame holds, after unescaping, C0h, command, length, length payload bytes and the CRC, or
// fixedLength bytes for the command fixedCommand (records whose length byte is not trusted).
// A frame cut short by the next C0h is dropped. What waits for more stays in raw.
class TQXSlipFramer {
 public:
  TQXSlipFramer(uint8_t fixedCommand, size_t fixedLength) : fixedCommand_(fixedCommand), fixedLength_(fixedLength) {}
  // The next whole frame, unescaped, with its leading C0h and its CRC; false when none is whole.
  bool Next(Bytes& raw, Bytes& frame);
  // True when the frame's last byte is the CRC (from initCrc) of the bytes before it.
  static bool CrcOk(const Bytes& frame, uint8_t initCrc);
  // Bytes dropped since the framer was made (garbage, frames cut short).
  size_t Dropped() const { return dropped_; }

 private:
  uint8_t fixedCommand_;
  size_t fixedLength_;
  size_t dropped_ = 0;
};
