/*
 * Turns termination signals into ordinary work of the Qt event loop. The handler does no more than
 * write the signal number into a non-blocking pipe; the notifier on the read end then calls the
 * callback from the loop, where code that a handler must not run is allowed. Pipe, saved handlers
 * and loop level are process-wide, since a signal handler gets no object to work on. RunMainLoop
 * records the level that the other two functions test, so EndMainLoop does nothing in a loop
 * started by other means.
 */
#include "ShutdownSignals.h"

#include "HostServices.h"
#include "Log.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_pipe[2] = {-1, -1};
struct sigaction g_before[sizeof kSignals / sizeof kSignals[0]];
bool g_installed[sizeof kSignals / sizeof kSignals[0]] = {};
int g_mainLoopLevel = 0;  // the loop level of the main loop while it runs

// Async-signal-safe: one byte into the pipe, errno as it was.
void OnShutdownSignal(int sig) {
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(sig);
  // A full pipe makes the write fail at once and the byte is dropped; the interrupted code is not
  // held up.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);
  errno = saved;
}

}  // namespace

int RunMainLoop() {
  const int before = g_mainLoopLevel;
  // exec will run one level deeper than now: called at level 0 it runs at 1, and a dialog's loop
  // inside it at 2 fails the test in InMainLoopOnly.
  g_mainLoopLevel = QThread::currentThread()->loopLevel() + 1;
  const int rc = QApplication::exec();
  g_mainLoopLevel = before;
  return rc;
}

void EndMainLoop(int rc) {
  // Only the main loop is ended: outside it (a test driving the window) an exit would stay pending
  // and end every later loop at once.
  if (g_mainLoopLevel > 0) QCoreApplication::exit(rc);
}

bool InMainLoopOnly() {
  return QThread::currentThread()->loopLevel() <= g_mainLoopLevel && !QApplication::activeModalWidget() &&
         !TProgramWait::Running();
}

TShutdownSignals::TShutdownSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
  if (g_pipe[0] >= 0) return;  // another watcher holds the signals
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    SiCoreHandling->LogError("Signale: Pipe kann nicht angelegt werden");
    g_pipe[0] = g_pipe[1] = -1;
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    unsigned char b = 0;
    while (::read(g_pipe[0], &b, 1) == 1)
      if (onSignal_) onSignal_(b);
  });
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    struct sigaction before {};
    if (::sigaction(kSignals[i], nullptr, &before) != 0) continue;
    if (before.sa_handler == SIG_IGN) {
      SiCommon->LogMessage("Signal " + std::to_string(kSignals[i]) + " bleibt ignoriert");
      continue;
    }
    struct sigaction sa {};
    sa.sa_handler = OnShutdownSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    if (::sigaction(kSignals[i], &sa, &g_before[i]) == 0) g_installed[i] = true;
  }
}

TShutdownSignals::~TShutdownSignals() {
  if (!notifier_) return;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    if (g_installed[i]) {
      ::sigaction(kSignals[i], &g_before[i], nullptr);
      g_installed[i] = false;
    }
  // The former handlers are back by now, so none writes into a closed pipe; the notifier goes
  // before the descriptor it watches.
  notifier_.reset();
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}
