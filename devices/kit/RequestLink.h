#pragma once
// One request at a time over the toolbox port: a request sets the waiting flag, empties the answer
// and arms the answer time-out; the answer handed in by the framing stops it. A poll timer starts
// the request cycles. Timers come from the host, so tests drive them with a fake clock. No Qt here.
#include "HostServices.h"
#include "Log.h"
#include "Types.h"

#include <functional>
#include <memory>

class TQXRequestLink {
 public:
  TQXRequestLink(int timeoutMs, int pollMs, ICoreHost& host = Host());
  TQXRequestLink(const TQXRequestLink&) = delete;
  TQXRequestLink& operator=(const TQXRequestLink&) = delete;

  // The time-out ran out (its timer is off when this is called).
  std::function<void()> onTimeout;
  // The poll timer ticked.
  std::function<void()> onPoll;

  // Writes one request when the toolbox port is open: waiting on, answer emptied, time-out armed,
  // "SENDE: " and the bytes logged. A closed port sends nothing and logs "Zum Empfang Port öffnen !".
  bool Send(const Bytes& request);
  // The port the toolbox writes to is open.
  static bool PortOpen();

  bool Waiting() const { return waiting_; }
  // The newest answer that came while waiting.
  const Bytes& Answer() const { return answer_; }
  void SetAnswer(const Bytes& answer) { answer_ = answer; }
  // The answer came: time-out off, waiting off.
  void ReceiveDone();

  void StopTimeout() { timeout_->SetEnabled(false); }
  // No answer is awaited any more (the port closed): time-out off, waiting off.
  void StopWaiting() {
    StopTimeout();
    waiting_ = false;
  }
  bool TimeoutRunning() const { return timeout_->Enabled(); }

  void StartPolling();
  void StopPolling() { poll_->SetEnabled(false); }
  bool Polling() const { return poll_->Enabled(); }
  int PollInterval() const { return poll_->Interval(); }

 private:
  bool waiting_ = false;
  Bytes answer_;
  std::unique_ptr<ITimer> timeout_;
  std::unique_ptr<ITimer> poll_;
};
