// Crash reports from a child process, and exceptions that escape an event handler.
#include "CrashReport.h"
#include "HostServices.h"
#include "Log.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Checks what is left behind when a process dies and when an exception escapes an event handler.
// Each deliberate crash happens in a forked child that writes its report into a fresh folder; the
// parent survives, compares the signal and reads the report back. The handler test stays in this
// process and watches a fake host and a memory log sink instead.
fs::path FreshFolder(const std::string& tag) {
  const fs::path dir = fs::temp_directory_path() / ("qx_crash_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs `crash` in a child with the reports installed; returns the signal it died of.
int RunChild(const fs::path& dir, void (*crash)()) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    InstallCrashReports(dir.string());
    crash();
    ::_exit(0);
  }
  // Stays 0 if the wait fails, which then reads as no signal, the same as a child whose crash
  // function returned.
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Unless there is exactly one file, the result is a text such as "reports: 0", which fails the
// caller's searches and shows the count in the message.
std::string OnlyReport(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
  if (files.size() != 1) return "reports: " + std::to_string(files.size());
  std::ifstream in(files[0]);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int BacktraceLines(const std::string& report) {
  const size_t at = report.find("Backtrace:\n");
  if (at == std::string::npos) return 0;
  int n = 0;
  // 11 is the length of the heading with its line break. Only finished lines count: "a\nb" after
  // the heading gives 1.
  for (size_t i = at + 11; i < report.size(); ++i)
    if (report[i] == '\n') ++n;
  return n;
}

void Segfault() { ::raise(SIGSEGV); }
void Terminate() { throw std::runtime_error("kaputt"); }  // leaves a noexcept-free thread: terminate
void TerminateNow() {
  try {
    Terminate();
  } catch (...) {
    // Called inside the handler so that the exception is still the current one and its text can
    // reach the report.
    std::terminate();
  }
}

TEST(CrashReport, FatalSignalAndTerminateLeaveOneReportWithABacktrace) {
  struct Case {
    const char* tag;
    void (*crash)();
    int signal;
    const char* cause;
    const char* text;
  };
  const Case cases[] = {{"segv", Segfault, SIGSEGV, "Ursache: SIGSEGV", nullptr},
                        {"terminate", TerminateNow, SIGABRT, "Ursache: std::terminate", "Text: kaputt"}};
  for (const Case& c : cases) {
    const fs::path dir = FreshFolder(c.tag);
    EXPECT_EQ(RunChild(dir, c.crash), c.signal) << c.tag;
    const std::string report = OnlyReport(dir);
    EXPECT_NE(report.find("Quorvix Absturzbericht"), std::string::npos) << report;
    EXPECT_NE(report.find(c.cause), std::string::npos) << report;
    if (c.text) {
      EXPECT_NE(report.find(c.text), std::string::npos) << report;
    }
    EXPECT_GE(BacktraceLines(report), 2) << report;
    fs::remove_all(dir);
  }
}

TEST(CrashReport, AnExceptionFromAnEventHandlerIsLoggedAndShown) {
  TFakeHost host;
  SetHost(&host);
  auto sink = std::make_shared<TSiMemorySink>();
  Si().AddSink(sink);
  const bool enabled = Si().Enabled;
  Si().Enabled = true;
  EXPECT_FALSE(DeliverGuarded([]() -> bool { throw std::runtime_error("Ereignis kaputt"); }));
  EXPECT_TRUE(DeliverGuarded([] { return true; }));
  Si().Enabled = enabled;
  Si().RemoveSink(sink);
  // The host is a local object, so the global pointer must be cleared before the test returns. Its
  // messages and the sink can still be read below.
  SetHost(nullptr);
  EXPECT_TRUE(sink->Contains("Es ist eine Exception aufgetreten !"));
  EXPECT_TRUE(sink->Contains("Ereignis kaputt"));
  // Exactly one message: the call that returned normally must not add another. The check also
  // guards the index below.
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("Ereignis kaputt"), std::string::npos);
}

}  // namespace
