/*
 * Converts text between UTF-8 and Windows-1252 and chooses which of the two a text is in or goes
 * out as. The strict DecodeOne underlies validation, encoding and the code point list, while kHigh
 * serves both directions of the 0x80..0x9F range. On the way in, DecodeTolerant keeps valid UTF-8
 * and converts everything else from Windows-1252. On the way out, EncodeFileText prefers
 * Windows-1252 and stays with UTF-8 when a character has no byte there.
 */
#include "Codec.h"

#include <cstdint>

namespace {
// Code points of 0x80..0x9F in Windows-1252 (0 = undefined, kept as the same C1 code point).
const uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Decodes one UTF-8 sequence at i; returns its length or 0 when invalid.
size_t DecodeOne(const std::string& s, size_t i, uint32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  size_t len;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; checking here keeps the loop below
  // inside the string.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Rejects overlong forms, so each code point has one spelling: C0 80 would give 0 in two bytes.
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return len;
}
}  // namespace

bool IsValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    uint32_t cp;
    size_t l = DecodeOne(s, i, cp);
    if (!l) return false;
    i += l;
  }
  return true;
}

std::string Win1252ToUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    // Plain ASCII goes over in one piece.
    size_t run = i;
    while (run < n && static_cast<unsigned char>(s[run]) < 0x80) ++run;
    out.append(s, i, run - i);
    if (run == n) break;
    const unsigned char c = static_cast<unsigned char>(s[run]);
    // Byte 0x80 becomes U+20AC through the table; 0x81 has a 0 there and becomes U+0081.
    if (c < 0xA0) AppendUtf8(out, kHigh[c - 0x80] ? kHigh[c - 0x80] : c);
    else AppendUtf8(out, c);
    i = run + 1;
  }
  return out;
}

namespace {
// The Windows-1252 byte of a code point; false when the code page has none.
bool Win1252Byte(uint32_t cp, char& byte) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    byte = static_cast<char>(cp);
    return true;
  }
  // The second condition mirrors the decoder: U+0081 returns to byte 0x81, so undefined bytes
  // survive a round trip.
  for (int k = 0; k < 32; ++k)
    if (kHigh[k] == cp || (kHigh[k] == 0 && cp == static_cast<uint32_t>(0x80 + k))) {
      byte = static_cast<char>(0x80 + k);
      return true;
    }
  return false;
}
}  // namespace

std::string Utf8ToWin1252(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint32_t cp;
    size_t l = DecodeOne(s, i, cp);
    if (!l) {  // not UTF-8: keep the byte as it is
      out += s[i++];
      continue;
    }
    i += l;
    char byte = '?';
    // A valid character without a byte becomes '?', which loses it; EncodeFileText checks for this
    // first.
    out += Win1252Byte(cp, byte) ? byte : '?';
  }
  return out;
}

std::string EncodeFileText(const std::string& utf8) {
  if (!IsValidUtf8(utf8)) return Utf8ToWin1252(utf8);
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = 0;
    const size_t l = DecodeOne(utf8, i, cp);
    i += l ? l : 1;
    char byte;
    // One character outside the code page keeps the whole text in UTF-8, so encodings are not
    // mixed.
    if (!Win1252Byte(cp, byte)) return utf8;
  }
  return Utf8ToWin1252(utf8);
}

void AppendUtf8(std::string& out, uint32_t cp) {
  // Surrogates and values past the Unicode range become U+FFFD, so what is appended is valid
  // UTF-8.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+00E4 gives C3 (0xC0 | 3), then A4 (0x80 | 0x24).
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::vector<uint32_t> CodePoints(const std::string& text) {
  const std::string s = DecodeTolerant(text);
  std::vector<uint32_t> cps;
  cps.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = 0;
    const size_t l = DecodeOne(s, i, cp);
    cps.push_back(cp);
    i += l ? l : 1;
  }
  return cps;
}

std::string DecodeTolerant(const std::string& bytes) {
  // The whole text is judged at once: a single invalid byte makes all of it Windows-1252. A
  // leading byte order mark is dropped only from valid UTF-8.
  if (IsValidUtf8(bytes)) return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
  return Win1252ToUtf8(bytes);
}
