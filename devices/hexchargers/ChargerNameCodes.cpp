/*
 * Translates charger names between single-byte codes and UTF-8, with one table searched in both
 * directions.
 */
#include "ChargerNameCodes.h"

#include "text/Codec.h"

#include <cstdint>

namespace {

struct TNameCode {
  uint32_t Letter;
  unsigned char Code;
};
constexpr TNameCode kCodes[] = {{0xE4, 0x93}, {0xF6, 0x94}, {0xFC, 0x95}, {0xE9, 0x85}, {0xE8, 0x86}};

}  // namespace

std::string ChargerNameToText(const Bytes& codes) {
  std::string out;
  // Spare room, since a character from 80h on takes two bytes in UTF-8.
  out.reserve(codes.size() + 8);
  for (unsigned char c : codes) {
    uint32_t cp = c;
    for (const TNameCode& k : kCodes)
      if (k.Code == c) cp = k.Letter;
    AppendUtf8(out, cp);
  }
  return out;
}

Bytes TextToChargerName(const std::string& text) {
  Bytes out;
  for (uint32_t cp : CodePoints(text)) {
    // The fallback comes first and the table overrides it: ä starts as E4h and ends as 93h.
    unsigned char b = cp <= 0xFF ? static_cast<unsigned char>(cp) : '?';
    for (const TNameCode& k : kCodes)
      if (k.Letter == cp) b = k.Code;
    out += static_cast<char>(b);
  }
  return out;
}
