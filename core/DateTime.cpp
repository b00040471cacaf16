/*
 * Turns calendar dates and times into a day count held in a double and back, and renders such a
 * value by a format pattern. The whole part counts days from 1899-12-30 and the fraction is the
 * time of day. EncodeDateTime adds the results of TryEncodeDate and TryEncodeTime, and SystemNow
 * takes the same route for the local clock. FormatDateTime splits the value once with
 * DecodeDateTime, then walks the pattern and calls itself for patterns held in the settings. Both
 * directions share the month table, the leap year rule and the day offset.
 */
#include "DateTime.h"
#include "DateTimeFormat.h"

#include "SysUtils.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {
// Row 0 holds common years, row 1 leap years. Column 0 is a filler so that months 1 to 12 index
// directly.
const int kDaysInMonth[2][13] = {{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                 {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
const char* kShortMonth[] = {"", "Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const char* kLongMonth[] = {"", "Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
                            "August", "September", "Oktober", "November", "Dezember"};
// Indexed by the result of DayOfWeek, so entry 1 has to stay Sunday.
const char* kShortDay[] = {"", "So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char* kLongDay[] = {"", "Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
// Days from 0001-01-01 to 1899-12-30.
constexpr int64_t kDelta = 693594;
}  // namespace

bool IsLeapYear(int y) { return (y % 4 == 0) && ((y % 100 != 0) || (y % 400 == 0)); }

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  const int leap = IsLeapYear(year) ? 1 : 0;
  // Must follow the month check, because month indexes the table. 29 February passes for 2000 and
  // fails for 1900.
  if (day < 1 || day > kDaysInMonth[leap][month]) return false;
  int64_t days = day;
  for (int m = 1; m < month; ++m) days += kDaysInMonth[leap][m];
  const int64_t y = year - 1;
  // Adds the full years before this one with their leap days. For 2000-03-01 that is 61 days
  // within the year plus 730119, less 693594, which gives 36586.
  days += y * 365 + y / 4 - y / 100 + y / 400;
  out = static_cast<double>(days - kDelta);
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return false;
  out = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / 86400000.0;
  return true;
}

// An invalid date or time counts as 0 on its own without spoiling the other half: 30 February 2023
// at 12:00 gives 0.5.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  TDateTime d = 0, t = 0;
  if (!TryEncodeDate(year, month, day, d)) d = 0;
  if (!TryEncodeTime(hour, min, sec, msec, t)) t = 0;
  return d + t;
}

TDateParts DecodeDateTime(TDateTime dt) {
  TDateParts p;
  // NaN, infinities and values out of range return the default parts, 1899-12-30 00:00. The bound
  // also keeps the millisecond product below within int64_t.
  if (!std::isfinite(dt) || std::fabs(dt) > 2958466.0) return p;
  // Whole milliseconds, rounded, then split as Delphi does (time part is abs of fraction).
  int64_t totalMs = static_cast<int64_t>(std::llround(dt * 86400000.0));
  // Division truncates toward zero, so -1.25 gives day -1 and -21600000 ms, which reads as
  // 1899-12-29 06:00.
  int64_t days = totalMs / 86400000;
  int64_t ms = totalMs % 86400000;
  if (ms < 0) { ms = -ms; }
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>((ms / 60000) % 60);
  p.Second = static_cast<int>((ms / 1000) % 60);
  p.MilliSecond = static_cast<int>(ms % 1000);
  int64_t n = days + kDelta - 1;  // days since 0001-01-01
  // Before 0001-01-01 the date keeps its defaults while the time already set stays.
  if (n < 0) return p;
  int64_t y = 1;
  int64_t d400 = n / 146097; n %= 146097; y += d400 * 400;
  // The last day of a 400-year cycle would divide to 4 and start a fifth century. For 2000-12-31,
  // n is 146096 here; holding d100 at 3, and d1 below likewise, lands on day 365 of year 2000.
  int64_t d100 = n / 36524; if (d100 == 4) d100 = 3; n -= d100 * 36524; y += d100 * 100;
  int64_t d4 = n / 1461; n %= 1461; y += d4 * 4;
  int64_t d1 = n / 365; if (d1 == 4) d1 = 3; n -= d1 * 365; y += d1;
  p.Year = static_cast<int>(y);
  const int leap = IsLeapYear(p.Year) ? 1 : 0;
  int m = 1;
  while (m <= 12 && n >= kDaysInMonth[leap][m]) { n -= kDaysInMonth[leap][m]; ++m; }
  p.Month = m;
  p.Day = static_cast<int>(n) + 1;
  return p;
}

int DayOfWeek(TDateTime dt) {
  int64_t d = static_cast<int64_t>(std::floor(dt));
  // 1899-12-30 was a Saturday (7).
  int64_t r = ((d % 7) + 7) % 7;  // 0 -> Saturday
  // Shifts the remainder so that Saturday becomes 7 and Sunday 1. Day 36586 leaves 4 and gives 4,
  // a Wednesday.
  return static_cast<int>((r + 6) % 7) + 1;
}

// 25569 is what TryEncodeDate gives for 1970-01-01.
TDateTime UnixMsToDateTime(int64_t ms) { return 25569.0 + static_cast<double>(ms) / 86400000.0; }

int64_t DateTimeToUnixMs(TDateTime dt) { return static_cast<int64_t>(std::llround((dt - 25569.0) * 86400000.0)); }

TDateTime SystemNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  // Seconds and milliseconds come from one clock reading, so they cannot disagree across a second
  // change.
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec, static_cast<int>(ms % 1000));
}

std::string FormatDateTime(const std::string& format, TDateTime dt) { return FormatDateTime(format, dt, FormatSettings()); }

std::string FormatDateTime(const std::string& format, TDateTime dt, const TFormatSettings& fs) {
  const TDateParts p = DecodeDateTime(dt);
  std::string out;
  const size_t n = format.size();
  bool lastWasHour = false;
  auto two = [](int v) { return fmt::format("{:02d}", v); };
  size_t i = 0;
  // Length of the run of one letter from i on, in either case, so "YYyy" counts as 4.
  auto count = [&](char c) {
    size_t k = i;
    while (k < n && (format[k] == c || format[k] == static_cast<char>(c - 32) || format[k] == static_cast<char>(c + 32))) ++k;
    return k - i;
  };
  while (i < n) {
    char c = format[i];
    char lc = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
    // A literal without its closing quote runs to the end of the pattern. The continue leaves
    // lastWasHour alone, so the mm in hh"h"mm still means minutes.
    if (c == '"' || c == '\'') {
      size_t e = format.find(c, i + 1);
      if (e == std::string::npos) e = n;
      out += format.substr(i + 1, e - i - 1);
      i = e + 1;
      continue;
    }
    if (lc == 'y') {
      size_t k = count('y');
      out += k <= 2 ? two(p.Year % 100) : fmt::format("{:04d}", p.Year);
      i += k;
    } else if (lc == 'm') {
      size_t k = count('m');
      // One or two m right after an hour token are minutes, as in "hh:mm"; three or more stay a
      // month name.
      if (lastWasHour && k <= 2) {
        out += k == 1 ? std::to_string(p.Minute) : two(p.Minute);
      } else if (k == 1) out += std::to_string(p.Month);
      else if (k == 2) out += two(p.Month);
      else if (k == 3) out += kShortMonth[p.Month];
      else out += kLongMonth[p.Month];
      i += k;
      lastWasHour = false;
      continue;
    } else if (lc == 'd') {
      // Five or more d insert the short date format by recursion, so that format must not contain
      // such a run or "c" itself.
      size_t k = count('d');
      const int wd = DayOfWeek(dt);
      if (k == 1) out += std::to_string(p.Day);
      else if (k == 2) out += two(p.Day);
      else if (k == 3) out += kShortDay[wd];
      else if (k == 4) out += kLongDay[wd];
      else out += FormatDateTime(fs.ShortDateFormat, dt, fs);
      i += k;
    } else if (lc == 'h') {
      size_t k = count('h');
      out += k == 1 ? std::to_string(p.Hour) : two(p.Hour);
      i += k;
      lastWasHour = true;
      continue;
    } else if (lc == 'n') {
      size_t k = count('n');
      out += k == 1 ? std::to_string(p.Minute) : two(p.Minute);
      i += k;
    } else if (lc == 's') {
      size_t k = count('s');
      out += k == 1 ? std::to_string(p.Second) : two(p.Second);
      i += k;
    } else if (lc == 'z') {
      size_t k = count('z');
      out += k >= 3 ? fmt::format("{:03d}", p.MilliSecond) : std::to_string(p.MilliSecond);
      i += k;
    } else if (lc == 'c') {
      out += FormatDateTime(fs.ShortDateFormat + " " + fs.LongTimeFormat, dt, fs);
      ++i;
    } else if (lc == 't') {
      // t short time, tt long time.
      size_t k = count('t');
      // The short time goes through the recursion too, which turns its colon into the
      // TimeSeparator of the settings.
      out += FormatDateTime(k == 1 ? std::string("hh:nn") : fs.LongTimeFormat, dt, fs);
      i += k;
    } else if (c == '/') {
      out += fs.DateSeparator;
      ++i;
    } else if (c == ':') {
      out += fs.TimeSeparator;
      ++i;
    } else if (lc == 'a' && format.compare(i, 5, "am/pm") == 0) {
      out += p.Hour < 12 ? "am" : "pm";
      i += 5;
    } else if (lc == 'a' && format.compare(i, 3, "a/p") == 0) {
      out += p.Hour < 12 ? "a" : "p";
      i += 3;
    } else {
      out += c;
      ++i;
    }
    // The minute rule of "m" looks at the last letter token; separators do not break it.
    if (lc >= 'a' && lc <= 'z') lastWasHour = false;
  }
  return out;
}
