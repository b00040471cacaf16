/*
 * Implements the core layer's host interface with Qt, translating between the core's own button
 * flags, results and filter texts and those of Qt. Wall-clock time comes from the system clock and
 * passes through the cached zone offset of TLocalClock, while tick counts come from one
 * process-wide monotonic timer. Waiting and message boxes run nested event loops, so timers and
 * posted work can run before such a call returns. Work handed to PostToMain is queued for the
 * application object's thread.
 */
#include "QtHost.h"
#include "QtText.h"


#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <ctime>

namespace {

class TQtTimer : public ITimer {
 public:
  TQtTimer() {
    timer_.setInterval(1000);
    // The lambda captures this, which holds because timer_ is a member: the connection ends with
    // the object. Without a handler a timeout does nothing.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (f_) f_();
    });
  }
  void SetInterval(int ms) override { timer_.setInterval(ms < 0 ? 0 : ms); }
  int Interval() const override { return timer_.interval(); }
  void SetEnabled(bool on) override {
    // Enabling a running timer again does not restart its current interval.
    if (on && !timer_.isActive()) timer_.start();
    if (!on) timer_.stop();
  }
  bool Enabled() const override { return timer_.isActive(); }
  void SetOnTimer(std::function<void()> f) override { f_ = std::move(f); }

 private:
  QTimer timer_;
  std::function<void()> f_;
};

// Started on first use and then shared; initialisation of a function-local static is thread-safe
// in C++11 and later.
QElapsedTimer& Monotonic() {
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  return t;
}

}  // namespace

// Starts the shared timer now, so that TickMs does not begin counting only at its first call.
TQtHost::TQtHost() { Monotonic(); }

int TLocalClock::OffsetSeconds(int64_t utcSeconds) {
  const std::time_t t = static_cast<std::time_t>(utcSeconds);
  std::tm local{};
  // If the conversion fails, the time is treated as UTC.
  if (!::localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

// Shifts UTC by the zone offset and splits the result into whole days and a fraction, with UTC 0
// at offset 0 giving 25569.0. For 90000000 ms and an offset of 3600 s the local value is 93600000
// ms, which is day 1 plus 7200000 ms, or about 25570.0833.
TDateTime TLocalClock::At(int64_t utcMs) {
  // Rounds down for times before 1970 as well: -1 ms belongs to minute -1, whereas plain division
  // would give 0.
  const int64_t minute = utcMs >= 0 ? utcMs / 60000 : (utcMs - 59999) / 60000;
  int offset = 0;
  {
    // The lock covers the cached minute and its offset together, so that concurrent callers do not
    // mix values of different minutes.
    std::lock_guard<std::mutex> g(mu_);
    if (minute != minute_) {
      ::tzset();  // a changed system zone is taken in within a minute
      const int first = OffsetSeconds(minute * 60);
      const int last = OffsetSeconds(minute * 60 + 59);
      minute_ = minute;
      offset_ = first;
      changes_ = first != last;
    }
    offset = changes_ ? OffsetSeconds(utcMs >= 0 ? utcMs / 1000 : (utcMs - 999) / 1000) : offset_;
  }
  const int64_t localMs = utcMs + int64_t{offset} * 1000;
  // Rounding down again keeps msOfDay between 0 and 86399999 for negative times too.
  const int64_t days = localMs >= 0 ? localMs / 86400000 : (localMs - 86399999) / 86400000;
  const int64_t msOfDay = localMs - days * 86400000;
  return 25569.0 + static_cast<double>(days) + static_cast<double>(msOfDay) / 86400000.0;
}

TDateTime TQtHost::Now() {
  using namespace std::chrono;
  return clock_.At(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

int64_t TQtHost::TickMs() { return Monotonic().elapsed(); }

void TQtHost::Delay(int ms) {
  // Without an application object there are no events to process, and the call returns without
  // waiting.
  if (!QCoreApplication::instance()) return;
  // Zero or less means one pass over the pending events.
  if (ms <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  deadline.start(ms);
  loop.exec();
  // A nested loop that was left early (e.g. by an exit request) still waits out the rest.
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(ms - clock.elapsed()));
    // The short sleep keeps the loop from using a full processor core when no events arrive.
    if (clock.elapsed() < ms) QThread::msleep(1);
  }
}

std::unique_ptr<ITimer> TQtHost::CreateTimer() { return std::make_unique<TQtTimer>(); }

int QtButtonsOf(int buttons) {
  int q = 0;
  if (buttons & mbOK) q |= QMessageBox::Ok;
  if (buttons & mbCancel) q |= QMessageBox::Cancel;
  if (buttons & mbYes) q |= QMessageBox::Yes;
  if (buttons & mbNo) q |= QMessageBox::No;
  if (buttons & mbAbort) q |= QMessageBox::Abort;
  if (buttons & mbRetry) q |= QMessageBox::Retry;
  if (buttons & mbIgnore) q |= QMessageBox::Ignore;
  // Without a known flag the box gets an OK button.
  return q ? q : static_cast<int>(QMessageBox::Ok);
}

int ModalResultOf(int qtButton) {
  switch (qtButton) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Abort: return mrAbort;
    case QMessageBox::Retry: return mrRetry;
    case QMessageBox::Ignore: return mrIgnore;
    default: return mrCancel;  // closed with Escape or the close box
  }
}

int TQtHost::MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) {
  QMessageBox::Icon icon = QMessageBox::Information;
  switch (kind) {
    case TMsgKind::Information: icon = QMessageBox::Information; break;
    case TMsgKind::Warning: icon = QMessageBox::Warning; break;
    case TMsgKind::Error: icon = QMessageBox::Critical; break;
    case TMsgKind::Confirmation: icon = QMessageBox::Question; break;
  }
  // The active window becomes the parent; it may be null, in which case the box stands alone.
  QMessageBox box(icon, Q(caption.empty() ? std::string("Quorvix") : caption), Q(text),
                  static_cast<QMessageBox::StandardButtons>(QtButtonsOf(buttons)), QApplication::activeWindow());
  return ModalResultOf(box.exec());
}

QString QtFileFilter(const std::string& filter) {
  if (filter.find('|') == std::string::npos) return Q(filter);
  const QStringList parts = Q(filter).split('|');
  QStringList out;
  // Steps through caption and pattern in pairs; a last part without a partner is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString caption = parts[i];
    const QString patterns = QString(parts[i + 1]).replace(';', ' ');
    // A pattern already in the caption is replaced rather than doubled: "Text (*.txt)|*.txt;*.csv"
    // becomes "Text (*.txt *.csv)".
    if (!caption.contains('(')) caption += " (" + patterns + ")";
    else caption = caption.left(caption.indexOf('(')).trimmed() + " (" + patterns + ")";
    out << caption;
  }
  return out.join(";;");
}

std::string TQtHost::ChooseOpenFile(const std::string& caption, const std::string& folder, const std::string& filter) {
  return S(QFileDialog::getOpenFileName(QApplication::activeWindow(), Q(caption), Q(folder), QtFileFilter(filter)));
}

std::string TQtHost::ChooseSaveFile(const std::string& caption, const std::string& folder, const std::string& filter,
                                    const std::string& defaultName, bool askOverwrite) {
  QString start = Q(folder);
  // The name is appended to the folder, or stands alone if no folder is given.
  if (!defaultName.empty()) start = start.isEmpty() ? Q(defaultName) : start + "/" + Q(defaultName);
  const QFileDialog::Options options = askOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
  return S(QFileDialog::getSaveFileName(QApplication::activeWindow(), Q(caption), start, QtFileFilter(filter), nullptr,
                                        options));
}

void TQtHost::Beep() { QApplication::beep(); }

void TQtHost::PostToMain(std::function<void()> f) {
  if (!f) return;
  // The queued connection defers f to the event loop even when called on the main thread, so f
  // must not refer to the caller's locals. Without an application object f is dropped.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}
