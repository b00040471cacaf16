/*
 * Packs a command code and an already encoded payload into one frame, with binary values spread
 * over printable nibble characters.
 */
#include "AkkumatikFrame.h"

Bytes AkkumatikByteToStr(uint8_t b) {
  Bytes s(2, '\0');
  s[0] = static_cast<char>(0x30 | (b >> 4));
  s[1] = static_cast<char>(0x30 | (b & 0x0F));
  return s;
}

Bytes AkkumatikWordToStr(uint16_t w) {
  // 1000 (03E8h) becomes ">803".
  return AkkumatikByteToStr(static_cast<uint8_t>(w & 0xFF)) + AkkumatikByteToStr(static_cast<uint8_t>(w >> 8));
}

Bytes AkkumatikFrame(char code, const Bytes& payload) {
  if (!payload.empty() && payload.size() != 34) return {};
  Bytes f;
  f.reserve(payload.size() + 5);
  f += '\x02';
  f += AkkumatikByteToStr(static_cast<uint8_t>(code));
  f += payload;
  uint8_t x = 0;
  for (char c : f) x ^= static_cast<uint8_t>(c);
  // Setting 40h keeps the check distinct from STX and ETX: code 'A' gives 02h^34h^31h = 07h, sent
  // as 47h.
  f += static_cast<char>(x | 0x40);
  f += '\x03';
  return f;
}
