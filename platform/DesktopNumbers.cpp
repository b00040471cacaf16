#include "DesktopNumbers.h"

#include "SysUtils.h"

#include <QLocale>

#include <clocale>

namespace {
// A sign the program's texts can carry (one ASCII character), or 0.
char AsciiSign(const QString& s) {
  return s.size() == 1 && s[0].unicode() > ' ' && s[0].unicode() < 0x7f ? static_cast<char>(s[0].unicode()) : 0;
}
}  // namespace

void ApplyDesktopNumberFormat() {
  // QApplication has set the C library's locale from the environment; numbers leave it.
  std::setlocale(LC_NUMERIC, "C");
  const QLocale desktop = QLocale::system();
  auto& fs = FormatSettings();
  const char dec = AsciiSign(desktop.decimalPoint());
  fs.DecimalSeparator = dec == ',' ? ',' : '.';
  const char group = AsciiSign(desktop.groupSeparator());
  // A grouping sign the program cannot write (a blank, a narrow space) becomes the other one of
  // "." and ",", so that the two never meet.
  fs.ThousandSeparator = group && group != fs.DecimalSeparator && group != ' ' ? group : (fs.DecimalSeparator == ',' ? '.' : ',');
}

QString ShownNumber(double value, char format, int precision) {
  QString t = QString::number(value, format, precision);
  if (const char dec = FormatSettings().DecimalSeparator; dec != '.') t.replace(u'.', QChar(dec));
  return t;
}
