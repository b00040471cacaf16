#pragma once
// Keeps the logger as it was around the start-up, which configures it from the settings.
#include "Log.h"
#include "StartupLogic.h"

#include <vector>

struct TLoggerGuard {
  bool enabled = Si().Enabled;
  int level = Si().Level;
  std::vector<bool> active;
  TLoggerGuard() {
    for (auto* s : SiSessions()) active.push_back(s->Active);
  }
  ~TLoggerGuard() {
    ApplyLoggingConnections("");
    Si().Enabled = enabled;
    Si().Level = level;
    for (size_t i = 0; i < active.size(); ++i) SiSessions()[i]->Active = active[i];
  }
};
