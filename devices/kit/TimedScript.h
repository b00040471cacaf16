#pragma once
// A script of writes with pauses between them, run on a host timer instead of a blocking wait:
// each step writes its bytes (none when empty) and then waits its pause before the next step.
// Received data, other timers and clicks are handled during the pauses. No Qt here.
#include "HostServices.h"
#include "Types.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

struct TQXScriptStep {
  Bytes bytes;      // written as they are; empty: a pause only
  int pauseMs = 0;  // wait after the write before the next step (0: next step at once)
};

class TQXTimedScript {
 public:
  // Writes one step's bytes; false when the write failed (the script stops).
  using Writer = std::function<bool(const Bytes&)>;
  // Called once when a script ends: true after the last step's pause, false when a write failed.
  // Not called for a script that is stopped or replaced.
  using Done = std::function<void(bool ok)>;

  explicit TQXTimedScript(Writer write);
  ~TQXTimedScript();
  TQXTimedScript(const TQXTimedScript&) = delete;
  TQXTimedScript& operator=(const TQXTimedScript&) = delete;

  // Stops a running script and runs these steps; the first is written at once.
  void Start(std::vector<TQXScriptStep> steps, Done done = {});
  // Adds a step behind the running script's last one; starts a script when none runs.
  void Append(TQXScriptStep step);
  // Stops the script; no further writes, no done call.
  void Stop();

  bool Running() const { return running_; }
  // Index of the next step to be written (steps.size() while the last pause runs).
  std::size_t NextStep() const { return next_; }
  std::size_t StepCount() const { return steps_.size(); }

 private:
  void RunSteps();
  void Finish(bool ok);

  Writer write_;
  Done done_;
  std::unique_ptr<ITimer> timer_;
  std::vector<TQXScriptStep> steps_;
  std::size_t next_ = 0;
  bool running_ = false;
  unsigned generation_ = 0;
};
