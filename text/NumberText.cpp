/*
 * Checks and parses number text byte by byte, without regard to the locale. The checks for
 * definition fields accept or refuse a text but convert nothing. The integer parsers gather the
 * digits unsigned and apply the sign last; the 32-bit one narrows the result of the 64-bit one.
 */
#include "text/NumberText.h"

#include <cstdint>

bool IsBlankText(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

bool IsDecimalNumber(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  size_t i = b;
  if (i < e && (text[i] == '+' || text[i] == '-')) ++i;
  bool digit = false, separator = false;
  for (; i < e; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if ((c == '.' || c == ',') && !separator) {
      separator = true;
    } else {
      return false;
    }
  }
  // A sign or separator alone ("-", ",") is refused here.
  return digit;
}

bool IsDefinitionNumberText(const std::string& text) { return IsBlankText(text) || IsDecimalNumber(text); }

bool TryParseInteger64(const std::string& str, int64_t& out) {
  size_t i = 0;
  const size_t n = str.size();
  while (i < n && str[i] == ' ') ++i;
  bool neg = false;
  if (i < n && (str[i] == '+' || str[i] == '-')) {
    neg = str[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n && str[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && str[i] == '0' && (str[i + 1] == 'x' || str[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < n && (str[i] == 'x' || str[i] == 'X')) {
    base = 16;
    ++i;
  }
  // A bare sign or prefix such as "$" leaves no digits.
  if (i >= n) return false;
  uint64_t v = 0;
  for (; i < n; ++i) {
    char c = str[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // Tested before multiplying, as the product would wrap: 1844674407370955161 can still take a 5
    // in base 10, but not a 6.
    if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  if (base == 10) {
    if (!neg && v > static_cast<uint64_t>(INT64_MAX)) return false;
    if (neg && v > static_cast<uint64_t>(INT64_MAX) + 1) return false;
    // Negating while unsigned lets -9223372036854775808 through without signed overflow.
    out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  } else {
    // Hex names a bit pattern, so $FFFFFFFFFFFFFFFF becomes -1.
    out = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  }
  return true;
}

bool TryParseInteger(const std::string& s, int32_t& out) {
  int64_t v = 0;
  if (!TryParseInteger64(s, v)) return false;
  // Hex literals may name the full 32-bit pattern ($FFFFFFFF = -1).
  bool hex = s.find_first_of("$xX") != std::string::npos;
  // $80000000 arrives as 2147483648 and becomes INT32_MIN; "-$1" arrives negative and takes the
  // range check below.
  if (hex && v >= 0 && v <= static_cast<int64_t>(UINT32_MAX)) {
    out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}
