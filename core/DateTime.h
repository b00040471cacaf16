#pragma once
// TDateTime encoding and decoding, and the date-time format routine of the run-time library.
#include "Types.h"

#include <string>

struct TDateParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

// Days since 1899-12-30 for a valid date; false for an invalid one.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int min = 0, int sec = 0, int msec = 0);
TDateParts DecodeDateTime(TDateTime dt);
int DayOfWeek(TDateTime dt);  // 1 = Sunday .. 7 = Saturday
bool IsLeapYear(int year);

// Conversions to and from milliseconds since the Unix epoch (UTC, no zone applied).
TDateTime UnixMsToDateTime(int64_t ms);
int64_t DateTimeToUnixMs(TDateTime dt);

// Local wall-clock time of the system (the host's clock is the one to use in code: HostNow()).
TDateTime SystemNow();

// Delphi FormatDateTime semantics: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz
// am/pm, / and : separators of FormatSettings, "..." and '...' literals, "c" short date + time.
std::string FormatDateTime(const std::string& format, TDateTime dt);
