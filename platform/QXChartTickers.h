#pragma once
// Value-axis tickers that label with the program's number patterns ("#,##0.###", "0.00", ...).
#include <qcustomplot.h>

#include <string>

class TQXValueAxisTicker : public QCPAxisTicker {
 public:
  void SetFormat(const std::string& format, double increment) {
    format_ = format;
    increment_ = increment;
  }

 protected:
  double getTickStep(const QCPRange& range) override;
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

 private:
  std::string format_ = "#,##0.###";
  double increment_ = 0;
  double step_ = 0;  // of the ticks being labelled
};

class TQXLogAxisTicker : public QCPAxisTickerLog {
 public:
  void SetFormat(const std::string& format) { format_ = format; }

 protected:
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

 private:
  std::string format_ = "#,##0.###";
};

// A tick value as the axis labels it.
QString FormatAxisValue(const std::string& format, double value);
// The format with as many decimals as ticks step apart need to differ (a latitude over a few
// metres); the format itself when it has enough or is not a plain number pattern.
std::string FormatForStep(const std::string& format, double step);
