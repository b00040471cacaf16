#pragma once
// Every test starts on the process's own session as the process began. A test's own driver object
// (made outside a session) works on that session: its program state (telegram counters and times,
// port status), its device and its streams would otherwise carry into every test after it, which
// then passes or fails by the order the tests run in. Included by each test program that drives
// devices; registered once per program.
#include "Session.h"

#include <gtest/gtest.h>

namespace qxtest {

class TFreshProcessSession : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    // Between tests no session of a test lives: the process's own answers.
    TQXSession& own = ActiveSession();
    own.FreeStreams();
    own.FreeDevice();
    own.State() = TQXState{};
  }
};

inline const bool kFreshProcessSession = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshProcessSession);
  return true;
}();

}  // namespace qxtest
