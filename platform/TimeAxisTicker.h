#pragma once
// Bottom-axis ticker: the axis values are seconds, labelled through a device's date-time pattern.
#include "Types.h"

#include <qcustomplot.h>

#include <string>

class TQXTimeAxisTicker : public QCPAxisTicker {
 public:
  void SetPattern(const std::string& pattern, TDateTime base) {
    pattern_ = pattern;
    base_ = base;
  }
  const std::string& Pattern() const { return pattern_; }
  TDateTime Base() const { return base_; }
  // Smallest step between labels in seconds (0 = free).
  void SetMinimumStep(double s) { minStep_ = s; }
  // The label text of one axis value (seconds).
  static std::string LabelFor(const std::string& pattern, double seconds, TDateTime base);

 protected:
  double getTickStep(const QCPRange& range) override;
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

 private:
  std::string pattern_;
  TDateTime base_ = 0;
  double minStep_ = 0;
};
