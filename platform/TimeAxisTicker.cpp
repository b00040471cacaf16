#include "TimeAxisTicker.h"

#include "GlobalUtils.h"
#include "SysUtils.h"

#include <cmath>

std::string TQXTimeAxisTicker::LabelFor(const std::string& pattern, double seconds, TDateTime base) {
  if (!std::isfinite(seconds)) return {};
  // The value goes in as the chart prints it: thousandths at most.
  std::string value = FloatToStr(std::round(seconds * 1000.0) / 1000.0);
  if (pattern.empty()) return value;
  FormatDateTimePattern(pattern, value, base);
  return value;
}

double TQXTimeAxisTicker::getTickStep(const QCPRange& range) {
  const double exact = range.size() / (mTickCount + 1e-10);
  double step;
  if (exact >= 10.0) {
    // whole seconds, minutes, hours and days
    static const double steps[] = {10, 15, 20, 30, 60, 120, 300, 600, 900, 1200, 1800, 3600, 7200,
                                   10800, 14400, 21600, 43200, 86400};
    step = steps[0];
    for (double s : steps) {
      step = s;
      if (s >= exact) break;
    }
    if (exact > 86400) step = std::ceil(exact / 86400) * 86400;
  } else {
    step = cleanMantissa(exact);
  }
  // The least step counts unless it would leave the axis with fewer than two ticks.
  if (minStep_ > 0 && step < minStep_ && minStep_ <= range.size() / 2) step = minStep_;
  return step;
}

QString TQXTimeAxisTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
  return QString::fromStdString(LabelFor(pattern_, tick, base_));
}
