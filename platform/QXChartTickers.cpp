/*
 * Turns axis values into label texts and decides where the ticks of a value axis stand. In normal
 * use the base ticker asks getTickStep for the distance first, which is kept in step_, and
 * getTickLabel then derives the decimals from it. With a single value set, generate bypasses the
 * base class and yields at most that one tick. Values that are not finite give an empty text.
 */
#include "QXChartTickers.h"

#include "SysUtils.h"

#include <algorithm>
#include <cmath>

QString FormatAxisValue(const std::string& format, double value) {
  if (!std::isfinite(value)) return {};
  if (std::fabs(value) < 1e-12) value = 0;  // no "-0"
  if (format.empty()) return QString::fromStdString(FloatToStr(value));
  return QString::fromStdString(FormatFloat(format, value));
}

std::string FormatForStep(const std::string& format, double step) {
  if (!(step > 0) || !std::isfinite(step) || format.empty()) return format;
  if (format.find_first_not_of("#,0.") != std::string::npos) return format;  // exponent, text, sections
  // Step 0.005 gives 2.3, hence 3 decimals. The small deduction keeps rounding noise from turning
  // an exact 2 for step 0.01 into 3.
  const int needed = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 12);
  const size_t dot = format.find('.');
  const int have = dot == std::string::npos ? 0 : static_cast<int>(format.size() - dot - 1);
  if (needed <= have) return format;
  // Repeats the pattern's last kind of digit: with step 0.0005, "0.00" becomes "0.0000" and
  // "#,##0.###" becomes "#,##0.####".
  const char digit = format.back() == '0' ? '0' : '#';
  return (dot == std::string::npos ? format + "." : format) + std::string(static_cast<size_t>(needed - have), digit);
}

namespace {
constexpr double kSignificant = 1e-9;  // nine significant digits
}

QString FormatAxisSingleValue(const std::string& format, double value) {
  if (!std::isfinite(value)) return {};
  const double tolerance = kSignificant * std::fabs(value);
  int decimals = 0;
  // Finds the fewest decimals that reproduce the value within the tolerance: 12.5 fails with 0 and
  // passes with 1.
  for (; decimals < 12; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    if (std::fabs(std::round(value * scale) / scale - value) <= tolerance) break;
  }
  return FormatAxisValue(FormatForStep(format, std::pow(10.0, -decimals)), value);
}

bool ValuesConstant(double lowest, double highest) {
  if (!std::isfinite(lowest) || !std::isfinite(highest) || lowest > highest) return false;
  // The fixed 1e-12 covers values around zero, where the relative part vanishes.
  return highest - lowest <= kSignificant * std::max(std::fabs(lowest), std::fabs(highest)) + 1e-12;
}

void TQXValueAxisTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) {
  if (!single_) {
    QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
    return;
  }
  ticks.clear();
  if (subTicks) subTicks->clear();
  if (tickLabels) tickLabels->clear();
  // Outside the visible range the axis stays without ticks.
  if (!range.contains(*single_)) return;
  ticks.append(*single_);
  if (tickLabels) tickLabels->append(FormatAxisSingleValue(format_, *single_));
}

double TQXValueAxisTicker::getTickStep(const QCPRange& range) {
  double step = QCPAxisTicker::getTickStep(range);
  // The increment is a least step, unless it would leave the axis with fewer than two ticks.
  if (increment_ > 0 && step < increment_ && increment_ <= range.size() / 2) step = increment_;
  step_ = step;
  return step;
}

QString TQXValueAxisTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
  return FormatAxisValue(FormatForStep(format_, step_), tick);
}

// Uses the format unchanged, as logarithmic ticks have no constant step to derive decimals from.
QString TQXLogAxisTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
  return FormatAxisValue(format_, tick);
}
