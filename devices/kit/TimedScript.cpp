#include "TimedScript.h"

#include <utility>

TQXTimedScript::TQXTimedScript(Writer write) : write_(std::move(write)) {}

TQXTimedScript::~TQXTimedScript() {
  if (timer_) timer_->SetEnabled(false);
}

void TQXTimedScript::Start(std::vector<TQXScriptStep> steps, Done done) {
  Stop();
  steps_ = std::move(steps);
  done_ = std::move(done);
  next_ = 0;
  running_ = true;
  RunSteps();
}

void TQXTimedScript::Append(TQXScriptStep step) {
  if (!running_) {
    Start({std::move(step)}, std::move(done_));
    return;
  }
  steps_.push_back(std::move(step));
}

void TQXTimedScript::Stop() {
  ++generation_;
  if (timer_) timer_->SetEnabled(false);
  running_ = false;
}

// Writes steps until one has a pause (the timer takes over) or the script ends. A writer that
// stops or restarts the script is noticed through the generation.
void TQXTimedScript::RunSteps() {
  const unsigned gen = generation_;
  while (running_ && gen == generation_) {
    if (next_ >= steps_.size()) {
      Finish(true);
      return;
    }
    const Bytes bytes = steps_[next_].bytes;  // the writer may append steps
    const int pause = steps_[next_].pauseMs;
    const bool written = bytes.empty() || (write_ && write_(bytes));
    if (gen != generation_) return;
    if (!written) {
      Finish(false);
      return;
    }
    ++next_;
    if (pause > 0) {
      if (!timer_) {
        timer_ = Host().CreateTimer();
        timer_->SetOnTimer([this] {
          timer_->SetEnabled(false);
          RunSteps();
        });
      }
      timer_->SetEnabled(false);
      timer_->SetInterval(pause);
      timer_->SetEnabled(true);
      return;
    }
  }
}

void TQXTimedScript::Finish(bool ok) {
  running_ = false;
  if (timer_) timer_->SetEnabled(false);
  Done done = std::move(done_);
  done_ = {};
  if (done) done(ok);
}
