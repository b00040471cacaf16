/*
 * Turns axis ticks into label text, for both tickers through FormatAxisValue, and limits how fine
 * the value axis is divided.
 */
#include "QXChartTickers.h"

#include "SysUtils.h"

#include <cmath>

QString FormatAxisValue(const std::string& format, double value) {
  if (!std::isfinite(value)) return {};
  if (std::fabs(value) < 1e-12) value = 0;  // no "-0"
  if (format.empty()) return QString::fromStdString(FloatToStr(value));
  return QString::fromStdString(FormatFloat(format, value));
}

double TQXValueAxisTicker::getTickStep(const QCPRange& range) {
  double step = QCPAxisTicker::getTickStep(range);
  // With an increment_ of 0.5 a proposed step of 0.2 becomes 0.5; an increment_ of 0 sets no
  // limit.
  if (increment_ > 0 && step < increment_) step = increment_;
  return step;
}

QString TQXValueAxisTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
  return FormatAxisValue(format_, tick);
}

QString TQXLogAxisTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
  return FormatAxisValue(format_, tick);
}
