#pragma once
// Every test starts on the process's state as the test program began: the table of registered
// drivers and the process's own session. A test registers the drivers it needs (or fakes in their
// place), and a test's own driver object (made outside a session) works on the process's session
// (its program state, telegram counters and times, its device and streams); left as they were, they
// would carry into every test after it, which then passes or fails by the order the tests run in.
// Included by the support headers of every test program that drives devices (its fixtures and
// harnesses); registered once per program.
#include "DriverTable.h"
#include "Session.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace qxtest {

class TFreshProcessState : public ::testing::EmptyTestEventListener {
  // The number signs as the program's start set them for the locale the test runs under.
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    drivers_ = DriverTable();
    numbers_ = FormatSettings();
  }
  void OnTestStart(const ::testing::TestInfo&) override {
    SetDriverTable(drivers_);
    FormatSettings() = numbers_;
    // Between tests no session of a test lives: the process's own answers.
    TQXSession& own = ActiveSession();
    own.FreeStreams();
    own.FreeDevice();
    own.State() = TQXState{};
  }

  TDriverTable drivers_;
  TFormatSettings numbers_;
};

inline const bool kFreshProcessState = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshProcessState);
  return true;
}();

}  // namespace qxtest
