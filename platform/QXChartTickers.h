#pragma once
// Value-axis tickers that label with the program's number patterns ("#,##0.###", "0.00", ...).
#include <qcustomplot.h>

#include <optional>
#include <string>

class TQXValueAxisTicker : public QCPAxisTicker {
 public:
  void SetFormat(const std::string& format, double increment) {
    format_ = format;
    increment_ = increment;
  }
  // A compact axis: one tick at the value, labelled with the digits the value needs; nullopt
  // for the usual ticks over the range.
  void SetSingleValue(std::optional<double> value) { single_ = value; }
  const std::optional<double>& SingleValue() const { return single_; }

  void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision, QVector<double>& ticks,
                QVector<double>* subTicks, QVector<QString>* tickLabels) override;

 protected:
  double getTickStep(const QCPRange& range) override;
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

 private:
  std::string format_ = "#,##0.###";
  double increment_ = 0;
  double step_ = 0;  // of the ticks being labelled
  std::optional<double> single_;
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
// One value as the format writes it, with the decimals it needs to be told apart from its
// neighbours at nine significant digits (0.0000123 keeps its digits, 50.000000000001 reads 50).
QString FormatAxisSingleValue(const std::string& format, double value);
// Curves whose values lie this close together are constant: what sets them apart is the noise of
// the arithmetic (4.15 V - 4.10 V taken as mV), not a measurement.
bool ValuesConstant(double lowest, double highest);
