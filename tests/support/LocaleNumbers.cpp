// Test programs without windows start as the program does on the desktop they run on: the
// decimal and thousands signs of the environment's locale in the format settings, the C library's
// number locale "C" (the windowed test programs run the program's own start, which reads the
// same locale through Qt).
#include "SysUtils.h"

#include <clocale>

namespace {

const bool kLocaleNumbers = [] {
  if (std::setlocale(LC_NUMERIC, "")) {
    const std::lconv* lc = std::localeconv();
    auto& fs = FormatSettings();
    fs.DecimalSeparator = lc && lc->decimal_point && lc->decimal_point[0] == ',' ? ',' : '.';
    const char group = lc && lc->thousands_sep ? lc->thousands_sep[0] : 0;
    fs.ThousandSeparator = (group == '.' || group == ',' || group == '\'') && group != fs.DecimalSeparator
                               ? group
                               : (fs.DecimalSeparator == ',' ? '.' : ',');
  }
  std::setlocale(LC_NUMERIC, "C");
  return true;
}();

}  // namespace
