/*
 * Picks tick steps for an axis in seconds and turns each tick into text. The base ticker asks for
 * the step first; getTickStep keeps that step and the range's reach, and getTickLabel hands both
 * to AxisLabelFor. There UnitsOf reads which units the pattern shows, and the label comes either
 * from the pattern through LabelFor or from DurationLabel when the pattern would give different
 * ticks the same text.
 */
#include "TimeAxisTicker.h"
#include "DesktopNumbers.h"

#include "GlobalUtils.h"
#include "SysUtils.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string TQXTimeAxisTicker::LabelFor(const std::string& pattern, double seconds, TDateTime base) {
  // NaN and infinity give an empty label.
  if (!std::isfinite(seconds)) return {};
  // The value goes in as the chart prints it: thousandths at most.
  std::string value = FloatToStr(std::round(seconds * 1000.0) / 1000.0);
  if (pattern.empty()) return value;
  FormatDateTimePattern(pattern, value, base);
  return value;
}

namespace {
// What a reduced ("R_") or zero-padded ("Z_") pattern shows of a time: the seconds after which its
// largest unit wraps (0: never, it counts days or sums) and the seconds of its smallest unit.
// Other patterns (dates, none) show what they show.
struct TPatternUnits {
  bool Applies = false;
  double Wrap = 0;
  double Resolution = 0;
};

TPatternUnits UnitsOf(const std::string& pattern) {
  TPatternUnits u;
  if (pattern.size() < 2 || (pattern.compare(0, 2, "R_") != 0 && pattern.compare(0, 2, "Z_") != 0)) return u;
  std::string body;
  bool quoted = false;
  for (size_t i = 2; i < pattern.size(); ++i) {
    // Quoted text is dropped, so a percent sign or "sum" inside a literal does not count as a
    // unit.
    if (pattern[i] == '"') quoted = !quoted;
    else if (!quoted) body += pattern[i];
  }
  // A sum pattern keeps its own text whatever the range or step.
  if (body.find("sum") != std::string::npos) return u;
  bool days = false;
  double largest = 0, smallest = 0;
  for (size_t p = body.find('%'); p != std::string::npos && p + 1 < body.size(); p = body.find('%', p + 1)) {
    double unit = 0;
    switch (body[p + 1]) {
      case 'd': days = true; unit = 86400; break;
      case 'h': unit = 3600; break;
      case 'n': unit = 60; break;
      case 's': unit = 1; break;
      case 'z': unit = 0.001; break;
      default: continue;
    }
    largest = std::max(largest, unit);
    smallest = smallest == 0 ? unit : std::min(smallest, unit);
  }
  if (largest == 0) return u;
  u.Applies = true;
  // The wrap is one unit above the largest shown: "R_%nn:%ss" has minutes as its largest, so it
  // starts again after 3600 seconds.
  u.Wrap = days ? 0 : largest == 3600 ? 86400 : largest == 60 ? 3600 : largest == 1 ? 60 : 1;
  u.Resolution = smallest;
  return u;
}

// The unit letters of a duration label.
QString Unit(const char* text) { return QCoreApplication::translate("TQXTimeAxisTicker", text); }
}  // namespace

std::string TQXTimeAxisTicker::DurationLabel(double seconds, double step) {
  if (!std::isfinite(seconds)) return {};
  int decimals = 0;
  double resolution = 1;
  if (step >= 86400) resolution = 86400;
  else if (step >= 3600) resolution = 3600;
  else if (step >= 60) resolution = 60;
  else if (step < 1 && step > 0) {
    // A step of 0.5 gives one decimal, 0.01 two; the 1e-9 keeps rounding noise in the logarithm
    // from adding another.
    decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 1, 3);
    resolution = std::pow(10.0, -decimals);
  }
  const bool negative = seconds < 0;
  // Rounding comes before the split so that a carry reaches the larger units: 3599.6 at step 10
  // becomes 3600 and reads "1h 00m 00s", not 60 seconds.
  double a = std::round(std::fabs(seconds) / resolution) * resolution;
  // The small tolerance here and below stops a quotient just under a whole number from losing a
  // unit.
  const auto days = static_cast<long long>(std::floor(a / 86400 + 1e-9));
  a -= static_cast<double>(days) * 86400;
  const int hours = std::clamp(static_cast<int>(std::floor(a / 3600 + 1e-9)), 0, 23);
  a -= hours * 3600.0;
  const int minutes = std::clamp(static_cast<int>(std::floor(a / 60 + 1e-9)), 0, 59);
  a = std::max(0.0, a - minutes * 60.0);
  QString text;
  auto add = [&](const QString& part) { text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + part; };
  const bool showDays = days > 0;
  // Once a larger unit is shown the smaller ones follow even at zero, down to the resolution:
  // 86400 at step 3600 reads "1d 00h".
  const bool showHours = resolution <= 3600 && (showDays || hours > 0);
  const bool showMinutes = resolution <= 60 && (showHours || minutes > 0);
  const bool showSeconds = resolution <= 1 && (showMinutes || a > 0);
  auto padded = [&](long long v, bool pad) { return QString::number(v).rightJustified(pad ? 2 : 1, '0'); };
  if (showDays) add(QString::number(days) + Unit(QT_TRANSLATE_NOOP("TQXTimeAxisTicker", "d")));
  if (showHours) add(padded(hours, showDays) + Unit(QT_TRANSLATE_NOOP("TQXTimeAxisTicker", "h")));
  if (showMinutes) add(padded(minutes, showHours) + Unit(QT_TRANSLATE_NOOP("TQXTimeAxisTicker", "m")));
  if (showSeconds) {
    QString s = ShownNumber(a, 'f', decimals);
    // Two digits, the decimal separator and the decimals: 65.5 at step 0.5 reads "1m 05.5s".
    if (showMinutes) s = s.rightJustified(decimals > 0 ? decimals + 3 : 2, '0');
    add(s + Unit(QT_TRANSLATE_NOOP("TQXTimeAxisTicker", "s")));
  }
  // Nothing is left after rounding, as for -20 at step 60; the zero carries no sign.
  if (text.isEmpty()) return "0";
  return (negative ? "-" : "") + text.toStdString();
}

std::string TQXTimeAxisTicker::AxisLabelFor(const std::string& pattern, double seconds, TDateTime base, double step,
                                            double reach) {
  const TPatternUnits u = UnitsOf(pattern);
  const bool wraps = u.Wrap > 0 && reach >= u.Wrap;
  // With "R_%hh:%nn" and a step of 30, two neighbouring ticks would share one minute text.
  const bool coarse = step > 0 && step < u.Resolution;
  if (u.Applies && (wraps || coarse)) return DurationLabel(seconds, step);
  return LabelFor(pattern, seconds, base);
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
    // Beyond the table the step is rounded up to whole days: 100000 gives 172800.
    if (exact > 86400) step = std::ceil(exact / 86400) * 86400;
  } else {
    step = cleanMantissa(exact);
  }
  // The least step counts unless it would leave the axis with fewer than two ticks.
  if (minStep_ > 0 && step < minStep_ && minStep_ <= range.size() / 2) step = minStep_;
  step_ = step;
  reach_ = std::max(std::fabs(range.lower), std::fabs(range.upper));
  return step;
}

QString TQXTimeAxisTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
  return QString::fromStdString(AxisLabelFor(pattern_, tick, base_, step_, reach_));
}
