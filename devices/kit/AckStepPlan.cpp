/*
 * Walks a command sequence step by step under an answer time-out. Begin arms the timer, Next moves
 * on through the jump table and restarts it, and End or an expiry stops it.
 */
#include "AckStepPlan.h"

int NextPlanStep(int step, const TQXStepJumps& jumps) {
  const int next = step + 1;
  // With the jump {5, 8}, step 4 goes to 8.
  for (const auto& [from, to] : jumps)
    if (from == next) return to;
  return next;
}

bool PlanPassesOver(int step, const TQXStepJumps& jumps) {
  // The target itself is not passed over: {5, 8} covers 5, 6 and 7.
  for (const auto& [from, to] : jumps)
    if (step >= from && step < to) return true;
  return false;
}

size_t AcceptedLength(int step, const std::vector<TQXStepLength>& lengths) {
  // Where ranges overlap, the first match wins.
  for (const TQXStepLength& l : lengths)
    if (step >= l.First && step <= l.Last) return l.Length;
  return 0;
}

TQXAckAnswer ClassifyAckAnswer(const Bytes& answer, char ack, char nak) {
  if (answer.size() == 1 && answer[0] == ack) return TQXAckAnswer::Ack;
  if (answer.size() == 1 && answer[0] == nak) return TQXAckAnswer::Nak;
  return TQXAckAnswer::Block;
}

TQXAckSequence::TQXAckSequence(std::function<void()> onTimeout) : onTimeout_(std::move(onTimeout)) {}

TQXAckSequence::~TQXAckSequence() = default;

ITimer& TQXAckSequence::Timer() {
  if (!timer_ || !timer_->Live() || timerHost_ != &Host()) {
    timer_.reset();
    timerHost_ = &Host();
    timer_ = Host().CreateTimer();
    timer_->SetOnTimer([this] { Expired(); });
  }
  return *timer_;
}

void TQXAckSequence::ReleaseTimer() {
  timer_.reset();
  timerHost_ = nullptr;
  running_ = false;
}

void TQXAckSequence::Begin(int base, int timeoutMs) {
  step_ = base;
  if (timeoutMs >= 0) timeoutMs_ = timeoutMs;
  running_ = true;
  Touch();
}

int TQXAckSequence::Next(const TQXStepJumps& jumps) {
  step_ = NextPlanStep(step_, jumps);
  Touch();
  return step_;
}

void TQXAckSequence::Touch() {
  // After End or an expiry a late answer must not arm the timer again.
  if (!running_) return;
  ITimer& t = Timer();
  t.SetEnabled(false);
  t.SetInterval(timeoutMs_);
  t.SetEnabled(true);
}

void TQXAckSequence::End() {
  running_ = false;
  if (timer_) timer_->SetEnabled(false);
}

void TQXAckSequence::Expired() {
  if (timer_) timer_->SetEnabled(false);
  if (!running_) return;
  // Cleared before the handler runs, so the handler can call Begin for a new sequence.
  running_ = false;
  if (onTimeout_) onTimeout_();
}
