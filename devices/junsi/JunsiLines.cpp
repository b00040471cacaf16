/*
 * Splits, converts and checks "$" text lines for the drivers. The functions keep no state, and the
 * views they return point into the caller's telegram, which must stay alive and unchanged while
 * they are used.
 */
#include "JunsiLines.h"

#include "Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>

std::string_view JunsiLineOf(const Bytes& t) {
  const size_t end = t.find("\r\n");
  return std::string_view(t).substr(0, end == Bytes::npos ? t.size() : end);
}

// Empty fields are kept so that the positions stay fixed: "a;;b" gives three fields, and an empty
// line gives one empty field.
std::vector<std::string_view> JunsiFields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t from = 0;
  while (true) {
    const size_t semi = line.find(';', from);
    std::string_view f = line.substr(from, semi == std::string_view::npos ? std::string_view::npos : semi - from);
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
    out.push_back(f);
    if (semi == std::string_view::npos) break;
    from = semi + 1;
  }
  return out;
}

// from_chars takes a minus but no plus, hence the strip. The value may be written even when the
// result is false: "12a" stores 12 and then fails because text is left over.
bool JunsiInt(std::string_view f, int64_t& v) {
  if (!f.empty() && f.front() == '+') f.remove_prefix(1);
  const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
  return !f.empty() && r.ec == std::errc() && r.ptr == f.data() + f.size();
}

int64_t JunsiDigits(std::string_view f) {
  // Eighteen nines still fit into 64 bits, so the limit keeps the loop below from overflowing.
  if (f.empty() || f.size() > 18) return -1;
  int64_t v = 0;
  for (char c : f) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool JunsiHasKeyword(const Bytes& t, std::string_view k) {
  const auto it = std::search(t.begin(), t.end(), k.begin(), k.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
  return it != t.end();
}

void JunsiBulkMarks(TQXBulkTransfer& bulk, const Bytes& t) {
  if (JunsiHasKeyword(t, "$startbulk")) bulk.Start();
  if (JunsiHasKeyword(t, "$endbulk")) bulk.End();
}

bool JunsiCountedLineValid(const Bytes& t, TQXDollarSumField field, const std::string& invalidText, TQXDollarSum* out) {
  const TQXCountedLine c = ReadCountedLine(t);
  const bool endOk = t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0;
  // Without a readable counter there is no "$" position to sum from, so the result stays at its
  // defaults.
  const TQXDollarSum sum = c.ok ? CheckDollarSum(t, c.dollar, field) : TQXDollarSum();
  if (out) *out = sum;
  if (c.ok && endOk && sum.matches) return true;
  SiDevice->LogWarning(invalidText);
  std::string why;
  if (!c.ok) why += "Das erste Zeichen des Telegramms ist kein \" $ \" (Dollar).\r\n";
  if (!endOk) why += "Die letzten beiden Zeichen sind nicht <CR><LF> (#13#10).\r\n";
  if (!sum.formatOk) why += "Die Checksumme wurde falsch oder im falschen Format gesendet.\r\n";
  if (!sum.matches) why += "Die Checksumme stimmt nicht mit der berechneten Checksumme überein.\r\n";
  SiDevice->LogWarning("Grund für ungültige Daten ...\r\n" + why);
  return false;
}
