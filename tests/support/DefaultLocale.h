#pragma once
// Qt's default locale set for one test (the user's locale, as QLocale() reads it); the one before
// comes back when the guard goes.
#include <QLocale>

namespace qxtest {

class TDefaultLocale {
 public:
  explicit TDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~TDefaultLocale() { QLocale::setDefault(before_); }
  TDefaultLocale(const TDefaultLocale&) = delete;
  TDefaultLocale& operator=(const TDefaultLocale&) = delete;

 private:
  QLocale before_;
};

}  // namespace qxtest
