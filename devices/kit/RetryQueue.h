#pragma once
// Commands sent one after the other, each waiting for its answer on a host timer: a time-out
// resends it with the next entry of the time-out table until the table is used up. The owner
// sends, reports answers and decides what a given-up command means. No Qt here.
#include "HostServices.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class Command>
class TQXRetryQueue {
 public:
  struct Hooks {
    // Sends the command (the queue's head); false when it could not be written.
    std::function<bool(const Command&, int timeoutMs)> send;
    // The command could not be sent (first sending or after an answer); the queue is cleared after.
    std::function<void(const Command&)> sendFailed;
    // A time-out: retry is the number of time-outs so far, the command goes out again.
    std::function<void(const Command&, int retry)> resending;
    // The last time-out of the table passed; the command is still the head.
    std::function<void(const Command&)> exhausted;
    // The last command was answered and the queue is empty.
    std::function<void()> emptied;
  };

  // timeoutsMs[k]: the wait after the (k+1)-th sending, so a command goes out timeoutsMs.size()
  // times at most. gapMs: pause between an answer and the next command's sending.
  TQXRetryQueue(std::vector<int> timeoutsMs, int gapMs, Hooks hooks)
      : table_(std::move(timeoutsMs)), gapMs_(gapMs), hooks_(std::move(hooks)) {}

  // Appends a command; the first one goes out at once. False when that sending failed.
  bool Push(Command c) {
    items_.push_back(std::move(c));
    if (items_.size() != 1) return true;
    return SendHead(0);
  }
  // The head was answered: it leaves the queue and the next one goes out after the gap.
  void Answered() {
    StopAnswerTimer();
    if (!items_.empty()) items_.pop_front();
    if (items_.empty()) {
      if (hooks_.emptied) hooks_.emptied();
      return;
    }
    if (gapMs_ <= 0) {
      SendHead(0);
      return;
    }
    GapTimer().SetEnabled(false);
    GapTimer().SetInterval(gapMs_);
    GapTimer().SetEnabled(true);
  }
  // Drops every command and stops both timers.
  void Clear() {
    items_.clear();
    retry_ = 0;
    StopAnswerTimer();
    if (gap_) gap_->SetEnabled(false);
  }

  // The answer timer, on for the time-out of the last sending.
  void StartAnswerTimer(int ms) {
    AnswerTimer().SetEnabled(false);
    if (ms <= 0) return;
    AnswerTimer().SetInterval(ms);
    AnswerTimer().SetEnabled(true);
  }
  void StopAnswerTimer() {
    if (answer_) answer_->SetEnabled(false);
  }
  bool AnswerTimerRunning() const { return answer_ && answer_->Enabled(); }
  int AnswerTimerInterval() const { return answer_ ? answer_->Interval() : 0; }
  // The answer timer's tick: resend the head or give it up.
  void TimeOut() {
    StopAnswerTimer();
    if (items_.empty()) return;
    ++retry_;
    if (static_cast<std::size_t>(retry_) < table_.size()) {
      if (hooks_.resending) hooks_.resending(items_.front(), retry_);
      if (!items_.empty()) SendHead(retry_);
      return;
    }
    if (hooks_.exhausted) hooks_.exhausted(items_.front());
  }

  bool Empty() const { return items_.empty(); }
  // The commands waiting, the head first.
  const std::deque<Command>& Items() const { return items_; }
  // The head went out (it is not waiting for the gap after the previous answer).
  bool HeadSent() const { return !items_.empty() && !(gap_ && gap_->Enabled()); }
  std::size_t Size() const { return items_.size(); }
  const Command* Head() const { return items_.empty() ? nullptr : &items_.front(); }
  int RetryCount() const { return retry_; }
  int TimeoutFor(int retry) const {
    if (table_.empty()) return 0;
    const std::size_t k = retry < 0 ? 0 : static_cast<std::size_t>(retry);
    return table_[k < table_.size() ? k : table_.size() - 1];
  }
  int MaxSends() const { return static_cast<int>(table_.size()); }

 private:
  bool SendHead(int retry) {
    retry_ = retry;
    const Command c = items_.front();  // the hooks may clear the queue
    const int timeout = TimeoutFor(retry);
    if (hooks_.send && hooks_.send(c, timeout)) {
      StartAnswerTimer(timeout);
      return true;
    }
    StopAnswerTimer();
    if (hooks_.sendFailed) hooks_.sendFailed(c);
    Clear();
    return false;
  }
  ITimer& AnswerTimer() {
    if (!answer_) {
      answer_ = Host().CreateTimer();
      answer_->SetOnTimer([this] { TimeOut(); });
    }
    return *answer_;
  }
  ITimer& GapTimer() {
    if (!gap_) {
      gap_ = Host().CreateTimer();
      gap_->SetOnTimer([this] {
        gap_->SetEnabled(false);
        if (!items_.empty()) SendHead(0);
      });
    }
    return *gap_;
  }

  std::vector<int> table_;
  int gapMs_;
  Hooks hooks_;
  std::deque<Command> items_;
  int retry_ = 0;
  std::unique_ptr<ITimer> answer_, gap_;
};
