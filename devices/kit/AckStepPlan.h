#pragma once
// A command sequence that walks one acknowledged answer at a time: a step counter that moves on
// only when the device acknowledges, a jump table per model that passes over the steps a model
// does not have, the one answer length a step accepts, and the answer time-out on a timer of the
// host (so tests drive it with the fake clock). No Qt here.
#include "HostServices.h"
#include "Types.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Incremented step -> step to go on with.
using TQXStepJumps = std::vector<std::pair<int, int>>;

// The step after step: step + 1, moved on by the jump table (one jump at most).
int NextPlanStep(int step, const TQXStepJumps& jumps);
// A jump of the table passes over the step: the model's plan never sends it.
bool PlanPassesOver(int step, const TQXStepJumps& jumps);

// The answer length accepted at the steps first..last.
struct TQXStepLength {
  int First = 0, Last = 0;
  size_t Length = 0;
};
// The length a block answer must have at step; 0 when the step takes no block.
size_t AcceptedLength(int step, const std::vector<TQXStepLength>& lengths);

// A lone acknowledge, a lone refusal, or anything else (a block).
enum class TQXAckAnswer { Ack, Nak, Block };
TQXAckAnswer ClassifyAckAnswer(const Bytes& answer, char ack = '\x06', char nak = '\x15');

// The running sequence: its step and its answer timer. Begin arms the timer with the operation's
// own time-out; every step and every accepted answer restarts it; End stops it. The time-out
// handler runs once per expiry, with the sequence already ended.
class TQXAckSequence {
 public:
  explicit TQXAckSequence(std::function<void()> onTimeout);
  ~TQXAckSequence();
  TQXAckSequence(const TQXAckSequence&) = delete;
  TQXAckSequence& operator=(const TQXAckSequence&) = delete;

  void Begin(int base, int timeoutMs);
  // Moves to the next step of the plan and restarts the timer; returns the new step.
  int Next(const TQXStepJumps& jumps);
  // Sets the step (passed-over steps) without touching the timer.
  void SetStep(int step) { step_ = step; }
  void Touch();
  void End();

  int Step() const { return step_; }
  bool Running() const { return running_; }
  int TimeoutMs() const { return timeoutMs_; }
  // Interval kept for the next Begin that does not name one (< 0).
  void SetTimeoutMs(int ms) { timeoutMs_ = ms; }
  // The timer is made on the host in use; a new host (tests), or the same place holding a new
  // one after the old ended, gets a new timer.
  void ReleaseTimer();

 private:
  ITimer& Timer();
  void Expired();

  std::function<void()> onTimeout_;
  std::unique_ptr<ITimer> timer_;
  ICoreHost* timerHost_ = nullptr;
  int step_ = 0;
  int timeoutMs_ = 5000;
  bool running_ = false;
};
