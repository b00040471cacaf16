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
  // The label of one tick of an axis whose ticks lie `step` seconds apart and reach out to
  // `reach` seconds (the larger end of the range): the pattern's text while that tells the ticks
  // apart; a duration in days, hours, minutes and seconds down to the step where the pattern's
  // largest unit would wrap ("%hh" past a day reads 0 again) or its smallest is coarser than the step.
  static std::string AxisLabelFor(const std::string& pattern, double seconds, TDateTime base, double step,
                                  double reach);
  // "1d 04h", "2h 30m", "45.5s": the units from the largest one held down to the step's.
  static std::string DurationLabel(double seconds, double step);

 protected:
  double getTickStep(const QCPRange& range) override;
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

 private:
  std::string pattern_;
  TDateTime base_ = 0;
  double minStep_ = 0;
  double step_ = 0;   // of the ticks being labelled
  double reach_ = 0;  // larger magnitude of the range being labelled
};
