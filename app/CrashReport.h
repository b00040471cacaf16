#pragma once
// Crash reports: a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or std::terminate
// writes "Crash_<pid>_<seconds>.txt" with the cause and a backtrace into the Debug folder; the
// signal handler uses only async-signal-safe calls. Exceptions that escape an event handler are
// logged and shown instead (ReportEventException).
#include <QApplication>

#include <functional>
#include <string>

// Installs the handlers; the report folder is fixed now (no allocation in the handler). False
// when the folder name is too long to keep.
bool InstallCrashReports(const std::string& debugFolder);

// Logs "Es ist eine Exception aufgetreten !" and the text under "Exception Text" on the session
// "Common" and shows the text (the program goes on).
void ReportEventException(const std::string& text);

// Runs one event delivery; an exception escaping it is reported (ReportEventException) and the
// delivery counts as not handled.
bool DeliverGuarded(const std::function<bool()>& deliver);

// The program's application object: event handlers that throw do not end the program.
class TQXApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* e) override {
    return DeliverGuarded([&] { return QApplication::notify(receiver, e); });
  }
};
