#pragma once
// The date-time format routine with format settings of the caller's (DateTime.h uses the
// program-wide ones).
#include "SysUtils.h"
#include "Types.h"

#include <string>

// As FormatDateTime (DateTime.h), with the separators and formats of `fs`; also "t" (short time)
// and "tt" (long time) and "a/p".
std::string FormatDateTime(const std::string& format, TDateTime dt, const TFormatSettings& fs);
