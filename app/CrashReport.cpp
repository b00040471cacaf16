// Crash reports and exceptions that escape an event handler.
#include "CrashReport.h"

#include "HostServices.h"
#include "Log.h"

#include <QCoreApplication>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

constexpr size_t kPathMax = 4096;
// Filled once by InstallCrashReports, so that the signal handler can build its file name without
// allocating.
char g_prefix[kPathMax];  // "<folder>/Crash_"
size_t g_prefixLen = 0;
// Shared by the signal and the terminate handler. Whoever sets it first writes the report, and it
// is not reset, so a second fault during the writing does not start another one.
std::atomic<bool> g_reporting{false};
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
alignas(16) char g_altStack[64 * 1024];

// ---- async-signal-safe helpers (no allocation, no stdio)
size_t PutText(char* out, size_t at, size_t cap, const char* s) {
  while (*s && at + 1 < cap) out[at++] = *s++;
  // The loop stops one short of cap, which leaves room for this terminator; longer text is cut.
  // The returned position lets calls be chained.
  out[at] = '\0';
  return at;
}

// The digits come out lowest first and are copied backwards: 305 is collected as 5, 0, 3 and
// written as 3, 0, 5.
size_t PutNumber(char* out, size_t at, size_t cap, long long v) {
  char digits[24];
  size_t n = 0;
  const bool neg = v < 0;
  // Negating in unsigned arithmetic also works for the smallest long long, whose positive value
  // would not fit the signed type.
  unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  // The body runs at least once, so 0 yields the digit "0" and not an empty text.
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u && n < sizeof digits);
  if (neg && at + 1 < cap) out[at++] = '-';
  while (n && at + 1 < cap) out[at++] = digits[--n];
  out[at] = '\0';
  return at;
}

// write may accept only part of the bytes, so the rest is sent in further rounds. An error ends
// the output silently.
void WriteAll(int fd, const char* s, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void WriteText(int fd, const char* s) { WriteAll(fd, s, std::strlen(s)); }

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (Speicherzugriffsfehler)";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE (Rechenfehler)";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT (Abbruch)";
    default: return "Signal";
  }
}

// Opens a new report file; -1 when it cannot be made.
int OpenReport() {
  // The extra 64 bytes hold the process number, the seconds and the ending behind the longest
  // accepted prefix.
  char path[kPathMax + 64];
  size_t at = PutText(path, 0, sizeof path, g_prefix);
  at = PutNumber(path, at, sizeof path, static_cast<long long>(::getpid()));
  at = PutText(path, at, sizeof path, "_");
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  at = PutNumber(path, at, sizeof path, static_cast<long long>(ts.tv_sec));
  PutText(path, at, sizeof path, ".txt");
  return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void WriteReport(const char* cause, const char* detail) {
  const int fd = OpenReport();
  if (fd < 0) return;
  WriteText(fd, "Quorvix Absturzbericht\n");
  WriteText(fd, "Ursache: ");
  WriteText(fd, cause);
  WriteText(fd, "\n");
  if (detail && *detail) {
    WriteText(fd, "Text: ");
    WriteText(fd, detail);
    WriteText(fd, "\n");
  }
  WriteText(fd, "Backtrace:\n");
  void* frames[64];
  // At most 64 frames are kept. The symbols go straight to the descriptor because
  // backtrace_symbols would allocate memory for them.
  const int n = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, n, fd);
  ::close(fd);
}

void OnFatalSignal(int sig) {
  if (!g_reporting.exchange(true)) WriteReport(SignalName(sig), nullptr);
  // Die as the signal asks (default action, raised again).
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Rethrowing the current exception is the way to get at its text. When terminate was called
// without an exception the text stays empty, and WriteReport leaves the "Text: " line out.
void OnTerminate() {
  if (!g_reporting.exchange(true)) {
    std::string text;
    if (std::exception_ptr p = std::current_exception()) {
      try {
        std::rethrow_exception(p);
      } catch (const std::exception& e) {
        text = e.what();
      } catch (...) {
        text = "unbekannte Exception";
      }
    }
    WriteReport("std::terminate", text.c_str());
  }
  ::signal(SIGABRT, SIG_DFL);
  // SIGABRT has its default action again at this point, so abort ends the process without passing
  // through OnFatalSignal.
  std::abort();
}

}  // namespace

bool InstallCrashReports(const std::string& debugFolder) {
  const std::string prefix = debugFolder + "/Crash_";
  // The added one is for the terminator, which memcpy copies along. A refusal here happens before
  // any handler is installed.
  if (prefix.size() + 1 > kPathMax) return false;
  std::memcpy(g_prefix, prefix.c_str(), prefix.size() + 1);
  g_prefixLen = prefix.size();
  // backtrace loads its unwinder on first use; do that now, outside any handler.
  void* warm[2];
  ::backtrace(warm, 2);
  // A stack overflow still finds a stack to report on.
  stack_t ss{};
  ss.ss_sp = g_altStack;
  ss.ss_size = sizeof g_altStack;
  ::sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  // SA_ONSTACK moves the handler to the alternate stack, which sigaltstack sets for the calling
  // thread. SA_RESETHAND restores the default action on entry, so the same signal does not enter
  // the handler twice.
  sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
  for (int sig : kSignals) ::sigaction(sig, &sa, nullptr);
  std::set_terminate(OnTerminate);
  return true;
}

void ReportEventException(const std::string& text) {
  static bool inside = false;
  SiCommon->LogError("Es ist eine Exception aufgetreten !");
  SiCommon->LogString("Exception Text", text, TSiLevel::Error);
  if (inside) return;  // an exception while the box is up is only logged
  inside = true;
  ShowMessageBox(TMsgKind::Error,
                 QCoreApplication::translate("CrashReport", "Es ist eine Exception aufgetreten !").toStdString() +
                     "\r\n\r\n" + text);
  inside = false;
}

// Exceptions derived from std::exception keep their own text, others get a fixed one. In both
// cases the caller receives false, just as from a delivery that returned false itself.
bool DeliverGuarded(const std::function<bool()>& deliver) {
  try {
    return deliver();
  } catch (const std::exception& e) {
    ReportEventException(e.what());
  } catch (...) {
    ReportEventException(QCoreApplication::translate("CrashReport", "unbekannte Exception").toStdString());
  }
  return false;
}
