#pragma once
// A table of commands for a device that answers only what it is asked, and the sequencer that walks
// it: each step sends the next entry marked for use at or after the position, an entry marked once
// is unmarked as it goes out, and the walk moves on when the owner has handled the answer
// (`Answered`). A silence time-out runs while a walk waits for answers; a poll timer can restart
// the walk every interval. Both timers come from the injected host, so tests drive them with a
// fake clock. No Qt here.
#include "HostServices.h"
#include "Types.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

struct Command {
  Bytes cmd;
  bool use = false;
  bool once = false;  // unmark `use` when the entry is sent
};

class TQXSendTable {
 public:
  static constexpr int kNone = -1;
  // The usual timing of chargers that are asked for every value: a new walk every 10 s, and a
  // device silent for 6 s while a walk waits has stopped answering.
  static constexpr int kRepeatMs = 10000;
  static constexpr int kSilenceMs = 6000;

  // Writes an entry's command to the device (index in the table).
  std::function<void(size_t index, const Command&)> send;
  // The time-out ran out: no data for the interval while armed. The timer is off when it is called.
  std::function<void()> onTimeout;
  // Entries this refuses are passed over unsent (their once flag still unmarks them).
  std::function<bool(size_t index)> sendable;
  // Runs at the end of every step, also of one the poll timer started (the index sent, or kNone).
  std::function<void(int sent)> afterStep;

  explicit TQXSendTable(std::vector<Command> table = {}, ICoreHost& host = Host());
  TQXSendTable(const TQXSendTable&) = delete;
  TQXSendTable& operator=(const TQXSendTable&) = delete;

  size_t Size() const { return table_.size(); }
  Command& operator[](size_t i) { return table_.at(i); }
  const Command& operator[](size_t i) const { return table_.at(i); }
  // Replaces the commands; the marks and the position start afresh.
  void SetTable(std::vector<Command> table);

  // Marks an entry for the walk (once: sent a single time).
  void Use(size_t i, bool once = true);
  // Unmarks an entry.
  void Drop(size_t i);
  // Unmarks the entries from..to (inclusive, clipped to the table).
  void DropRange(size_t from, size_t to);
  bool AnyUsed() const;

  // The entry the next step examines first.
  size_t Position() const { return pos_; }
  void SetPosition(size_t p) { pos_ = p; }
  // The walk ends before this index (the table's size by default).
  void SetEnd(size_t end) { end_ = end; }
  size_t End() const { return end_ < table_.size() ? end_ : table_.size(); }
  // The index sent last (kNone before the first send and after `Reset`).
  int Last() const { return last_; }
  // The index whose answer the walk waits for: sent, and no step since (the owner steps on when
  // it has handled the answer). kNone once the walk moved on, after a time-out, `StopWaiting` or
  // `Reset`.
  // The last entry of a walk is awaited as every other, also with the time-out off.
  int Awaited() const { return awaited_; }

  // One step: passes unmarked entries, sends the first marked one, arms the time-out and moves
  // past it; when the walk passes the end the time-out goes off. Answers the index sent, or kNone.
  int Step();
  // The answer to the entry sent last was handled: the walk goes on.
  int Answered() { return Step(); }
  // Starts a walk at `from` with one step.
  int Start(size_t from = 0);
  // The walk is over when the position passed the end.
  bool Finished() const { return pos_ >= End(); }

  // Silence time-out: armed by every send, restarted by `Touch` (data arrived), off at the end of
  // the walk or by `StopTimeout`.
  void SetTimeout(int ms);
  int Timeout() const { return timeoutMs_; }
  void ArmTimeout();
  void StopTimeout();
  void Touch();
  bool TimeoutArmed() const { return timeout_->Enabled(); }

  // Restarts the walk at `from` with one step every `ms`.
  void StartPolling(int ms, size_t from = 0);
  // The same every kRepeatMs.
  void StartRepeat(size_t from = 0) { StartPolling(kRepeatMs, from); }
  void StopPolling();
  bool Polling() const { return poll_->Enabled(); }

  // No answer is awaited any more (the port closed, so none will come): the time-out goes off;
  // the marks, the position and the poll timer stay (the owner drops what it ends).
  void StopWaiting();
  // All marks cleared, position 0, nothing sent, both timers off.
  void Reset();

 private:
  std::vector<Command> table_;
  size_t pos_ = 0;
  size_t end_ = static_cast<size_t>(-1);
  int last_ = kNone;
  int awaited_ = kNone;
  int timeoutMs_ = 10000;
  size_t pollFrom_ = 0;
  std::unique_ptr<ITimer> timeout_;
  std::unique_ptr<ITimer> poll_;
};
