/*
 * Takes NMEA sentences and M-Link fields apart and converts their texts to numbers, dates and
 * degrees. The functions keep no state and report bad input by their result: an empty text, 0,
 * false, or -1 for a date. NmeaSplit underlies the field access, and NmeaSentenceValid joins the
 * body, the computed checksum and the transmitted one. NmeaRmcDateTime expects the body, while
 * NmeaFixSentenceKind and NmeaTimeField work on the whole sentence.
 */
#include "NMEA_Utils.h"

#include <charconv>
#include <cmath>

#include "DateTime.h"
#include "DigitText.h"
#include "SysUtils.h"

#include <cstdint>

namespace {

// Digits behind the decimal point as milliseconds: "5" is 500, "05" is 50, "1239" is 123.
bool FractionToMsec(const std::string& digits, int& out) {
  if (digits.empty()) return false;
  int v = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    const char c = digits[i];
    // Digits behind the third are dropped without rounding but still checked, so "123x" fails.
    if (c < '0' || c > '9') return false;
    if (i < 3) v = v * 10 + (c - '0');
  }
  for (size_t i = digits.size(); i < 3; ++i) v *= 10;
  out = v;
  return true;
}

// Characters from a 0-based offset, clipped to the text.
std::string Part(const std::string& s, size_t from, size_t count) {
  // substr throws when the offset lies beyond the end, hence the test; a short field gives an
  // empty text instead.
  return from < s.size() ? s.substr(from, count) : std::string();
}

// A decimal number with "." as the decimal point; nothing else around it.
bool DotNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  return TryStrToFloat(s, out, '.');
}

}  // namespace

// Keeps empty fields, so positions stay fixed: "a,,b," gives four parts, the last one empty. The
// result has at least one part even for an empty text, which is why callers may read part 0
// unchecked.
TStringList NmeaSplit(const std::string& text, char delimiter) {
  TStringList out;
  size_t start = 0;
  for (;;) {
    const size_t p = text.find(delimiter, start);
    if (p == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, p - start));
    start = p + 1;
  }
}

std::string NmeaChecksum(const std::string& body) {
  uint8_t x = 0;
  // XOR over all characters: "AB" is 41 xor 42 in hexadecimal and gives "03".
  for (char c : body) x ^= static_cast<uint8_t>(c);
  static const char* kHex = "0123456789ABCDEF";
  return std::string{kHex[x >> 4], kHex[x & 0x0F]};
}

std::string NmeaGetChecksum(const std::string& sentence) {
  const size_t p = sentence.find('*');
  // Two characters must follow the "*". Otherwise the result is empty, which can never equal the
  // two digits NmeaChecksum returns.
  if (p == std::string::npos || sentence.size() < p + 3) return {};
  return UpperCase(sentence.substr(p + 1, 2));
}

std::string NmeaGetBody(const std::string& sentence) {
  if (sentence.empty() || sentence[0] != '$') return {};
  const size_t p = sentence.find('*');
  if (p == std::string::npos) return {};
  return sentence.substr(1, p - 1);
}

bool NmeaSentenceValid(const std::string& sentence) {
  return NmeaChecksum(NmeaGetBody(sentence)) == NmeaGetChecksum(sentence);
}

// Combines field 1 (hhmmss with an optional fraction) and field 9 (ddmmyy): "123519.5" and
// "230324" give 23 March 2024, 12:35:19.500. The talker in front of "RMC" does not matter.
TDateTime NmeaRmcDateTime(const std::string& body) {
  const TStringList f = NmeaSplit(body, ',');
  if (f[0].find("RMC") == std::string::npos) return -1;
  // Makes the access to field 9 below valid.
  if (f.size() < 10) return -1;
  const std::string& t = f[1];
  const std::string& d = f[9];
  int hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0, msec = 0;
  if (!DigitsToInt(Part(t, 0, 2), hour) || !DigitsToInt(Part(t, 2, 2), minute) ||
      !DigitsToInt(Part(t, 4, 2), second) || !DigitsToInt(Part(d, 0, 2), day) ||
      !DigitsToInt(Part(d, 2, 2), month) || !DigitsToInt(Part(d, 4, 2), year))
    return -1;
  // The fraction starts at offset 7, behind six digits and the point. A point without digits
  // behind it rejects the whole time.
  if (t.find('.') != std::string::npos && !FractionToMsec(Part(t, 7, std::string::npos), msec)) return -1;
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(2000 + year, month, day, date) || !TryEncodeTime(hour, minute, second, msec, time)) return -1;
  return date + time;
}

double NmeaCoordToDegrees(const std::string& value, const std::string& hemisphere) {
  if (value.empty()) return 0;
  const std::string h = UpperCase(hemisphere);
  // Latitudes have two degree digits and longitudes three. "4807.038" with N is 48 + 7.038 / 60,
  // about 48.1173; "01131.000" with E is about 11.5167. An empty hemisphere is read as a
  // longitude.
  const size_t degreeDigits = (h == "N" || h == "S") ? 2 : 3;
  double degrees = 0, minutes = 0;
  // Unreadable parts give 0, which a caller cannot tell from a real coordinate of 0.
  if (!DotNumber(Part(value, 0, degreeDigits), degrees) || !DotNumber(Part(value, degreeDigits, std::string::npos), minutes))
    return 0;
  double result = degrees + minutes / 60.0;
  if (!h.empty() && (h[0] == 'S' || h[0] == 'W')) result = -result;
  return result;
}

double NmeaFieldValue(const std::string& field) {
  double v = 0;
  return DotNumber(field, v) ? v : 0;
}

// Splits "3: 12.5 V*4A" into "3", "12.5" and "V". The last character of the address part is cut
// off whatever it is, and missing parts come back empty.
void MLinkSplitField(const std::string& field, std::string& address, std::string& value, std::string& unit) {
  const TStringList parts = NmeaSplit(field, ' ');
  address = parts[0].empty() ? std::string() : parts[0].substr(0, parts[0].size() - 1);
  value = parts.size() > 1 ? parts[1] : std::string();
  unit = parts.size() > 2 ? parts[2] : std::string();
  const size_t star = unit.find('*');
  if (star != std::string::npos) unit.resize(star);
}

char NmeaFixSentenceKind(const std::string& s) {
  // The length test covers the index 6 used here and the three letters read below.
  if (s.size() < 7 || s[0] != '$' || s[1] != 'G' || s[6] != ',') return 0;
  const char t = s[2];
  if (t != 'P' && t != 'N' && t != 'L' && t != 'A' && t != 'B') return 0;
  const std::string id = s.substr(3, 3);
  if (id == "RMC") return 'R';
  if (id == "GGA") return 'G';
  if (id == "GSA") return 'S';
  return 0;
}

std::string NmeaTimeField(const std::string& s) {
  const size_t a = s.find(',');
  if (a == std::string::npos) return {};
  const size_t b = s.find_first_of(",*", a + 1);
  // The first field ends at a comma, at "*" or at the end of the text. In RMC and GGA sentences
  // this is the time, in GSA it is not.
  return s.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

// Compares as numbers, so "123519" and "123519.00" are the same time. Two empty fields do not
// count as equal.
bool NmeaSameTime(const std::string& a, const std::string& b) {
  double x = 0, y = 0;
  const auto ra = std::from_chars(a.data(), a.data() + a.size(), x);
  const auto rb = std::from_chars(b.data(), b.data() + b.size(), y);
  return !a.empty() && !b.empty() && ra.ec == std::errc() && rb.ec == std::errc() && std::fabs(x - y) < 1e-6;
}
