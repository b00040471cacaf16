#pragma once
// SIGTERM, SIGHUP and SIGINT (a system shutdown, a logout, kill, Ctrl+C) end the program in its
// main loop: the handler only writes the signal's number into a pipe, whose other end a socket
// notifier watches. A signal ignored when the program started (nohup) stays ignored. One
// watcher at a time; its end gives the signals their former handling back.
#include <functional>
#include <memory>

class QSocketNotifier;

// Runs the program's main loop (QApplication::exec) and answers its status.
int RunMainLoop();
// Ends the main loop run by RunMainLoop with rc; nothing outside it.
void EndMainLoop(int rc);
// Whether an end the system asked for may run now: from the main loop itself (before it runs:
// outside any nested loop), with no modal window open and none of the program's waits
// (TProgramWait) under way, so that no code that asked or waited is still on its way back.
bool InMainLoopOnly();

class TShutdownSignals {
 public:
  explicit TShutdownSignals(std::function<void(int signal)> onSignal);
  ~TShutdownSignals();
  TShutdownSignals(const TShutdownSignals&) = delete;
  TShutdownSignals& operator=(const TShutdownSignals&) = delete;
  // False when the pipe could not be made (the signals then keep their former handling).
  bool Watching() const { return notifier_ != nullptr; }

 private:
  std::function<void(int)> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};
