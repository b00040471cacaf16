/*
 * Turns a time format and a sample in milliseconds into display text. The sample is split into
 * whole seconds and milliseconds, from which clock parts and running totals are derived. The
 * totals go into the body first; then a "D_" body passes to FormatDateTime, while "Z_" and "R_"
 * bodies have their placeholders replaced here. NextPreviewSample keeps no state: the caller hands
 * back the last sample to get the next one.
 */
#include "TimeFormatPreview.h"

#include "DateTime.h"
#include "DateTimeFormat.h"
#include "GlobalUtils.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// A number with `decimals` fixed decimals (or, below 0, the 15-digit general form) and the given
// decimal mark, whatever the process's C locale says.
std::string Fixed(int decimals, double v, char decimal) {
  char buf[400];
  const auto r = decimals < 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15)
                              : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
  std::replace(s.begin(), s.end(), '.', decimal);
  return s;
}

std::string Int(const char* fmt, int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, static_cast<long long>(v));
  return buf;
}

}  // namespace

std::optional<std::string> TimeFormatPreview(const std::string& format, int64_t ms, TDateTime start,
                                             const TFormatSettings& fs) {
  const std::string prefix = format.substr(0, 2);
  std::string body = format.size() > 2 ? format.substr(2) : std::string();
  if (prefix != "D_" && prefix != "Z_" && prefix != "R_") return std::nullopt;
  ms = std::max<int64_t>(0, ms);

  // Seconds as the shortest general text, split into whole part and fraction.
  std::string text = ms == 0 ? std::string("0") : Fixed(-1, static_cast<double>(ms) / 1000.0, fs.DecimalSeparator);
  text.erase(std::remove(text.begin(), text.end(), fs.ThousandSeparator), text.end());
  std::string whole = text, frac = "0";
  // The fraction is padded to three digits so that it reads as milliseconds: 1500 ms gives "5" and
  // then "500", 1250 ms gives "25" and then "250".
  if (const size_t sep = text.find_first_of(",."); sep != std::string::npos) {
    whole = text.substr(0, sep);
    frac = text.substr(sep + 1);
    if (frac.size() == 1) frac += "00";
    else if (frac.size() == 2) frac += "0";
  }
  const int64_t s = StrToInt64Def(whole, 0);
  const int64_t millis = StrToInt64Def(frac, 0);
  const int64_t total = s * 1000 + millis;
  // Each part wraps at the next larger unit, days at 31: 90061 s gives 1 day, 1 hour, 1 minute and
  // 1 second.
  const int64_t seconds = s % 60, minutes = (s / 60) % 60, hours = (s / 3600) % 24, days = (s / 86400) % 31;
  const double sumS = static_cast<double>(total) / 1000.0, sumN = sumS / 60.0, sumH = sumN / 60.0;
  const char dec = fs.DecimalSeparator;
  // A longer placeholder must go before one it begins with: "%hsum" first would leave the "r" of
  // "%hsumr", and "%h" first would break both. 5400000 ms gives 1.500 hours, 90.00 minutes and
  // 5400.0 seconds.
  body = ReplaceAll(body, "%hsumr", Fixed(0, sumH, dec));
  body = ReplaceAll(body, "%hsum", Fixed(3, sumH, dec));
  body = ReplaceAll(body, "%nsumr", Fixed(0, sumN, dec));
  body = ReplaceAll(body, "%nsum", Fixed(2, sumN, dec));
  body = ReplaceAll(body, "%ssumr", Fixed(0, sumS, dec));
  body = ReplaceAll(body, "%ssum", Fixed(1, sumS, dec));
  body = ReplaceAll(body, "%zsum", Fixed(0, static_cast<double>(total), dec));

  if (prefix == "D_") {
    body.erase(std::remove(body.begin(), body.end(), '%'), body.end());
    std::replace(body.begin(), body.end(), '"', '\'');
    // TDateTime counts days, so the milliseconds are divided by those of one day.
    return FormatDateTime(body, start + static_cast<double>(ms) / 86400000.0, fs);
  }

  body.erase(std::remove(body.begin(), body.end(), '"'), body.end());
  body = ReplaceAll(body, "%dd", Int("%02lld", days));
  body = ReplaceAll(body, "%d", Int("%lld", days));
  body = ReplaceAll(body, "%hh", Int("%02lld", hours));
  body = ReplaceAll(body, "%h", Int("%lld", hours));
  body = ReplaceAll(body, "%nn", Int("%02lld", minutes));
  body = ReplaceAll(body, "%n", Int("%lld", minutes));
  body = ReplaceAll(body, "%ss", Int("%02lld", seconds));
  body = ReplaceAll(body, "%s", Int("%lld", seconds));
  body = ReplaceAll(body, "%zzz", Int("%03lld", millis));
  body = ReplaceAll(body, "%z", Int("%lld", millis));
  body = ReplaceAll(body, "%/", std::string(1, fs.DateSeparator));
  body = ReplaceAll(body, "%:", std::string(1, fs.TimeSeparator));
  if (prefix == "R_") {
    // Without leading zero units.
    const size_t first = body.find_first_of("123456789");
    // "00:05:30" becomes "5:30"; a body without a digit from 1 to 9, even an empty one, becomes
    // "0".
    body = first == std::string::npos ? std::string("0") : body.substr(first);
  }
  // Reached by a bare "Z_": 1500 ms gives "1", the decimal mark and "500".
  if (body.empty()) return whole + fs.DecimalSeparator + frac;
  return body;
}

int64_t NextPreviewSample(int64_t ms, int step, int restart) {
  // Restarting here keeps the sum at or below 2147383646 + 99999 = 2147483645, within a signed
  // 32-bit integer.
  if (ms >= 2147383647) return std::clamp(restart, 0, 99999);
  return ms + std::clamp(step, 0, 99999);
}
