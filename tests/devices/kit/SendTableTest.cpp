// The send-table sequencer: walk on answers, once entries, silence time-out, polling and reset on
// a fake clock.
#include "SendTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SendTableRig : ::testing::Test {
  TFakeHost host;
  TQXSendTable table{{{"a"}, {"b"}, {"c"}, {"d"}, {"e"}}, host};
  std::vector<std::string> sent;
  int timeouts = 0;
  bool armedInTimeout = true;

  void SetUp() override {
    table.send = [this](size_t, const Command& c) { sent.push_back(c.cmd); };
    table.onTimeout = [this] {
      ++timeouts;
      armedInTimeout = table.TimeoutArmed();
    };
  }
};

TEST_F(SendTableRig, WalksMarkedEntriesOneAnswerAtATime) {
  table.Use(0);
  table.Use(2);
  table.Use(3, false);
  EXPECT_EQ(table.Start(), 0);
  EXPECT_EQ(sent, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(table.TimeoutArmed());

  EXPECT_EQ(table.Answered(), 2);
  EXPECT_EQ(table.Answered(), 3);
  EXPECT_TRUE(table.TimeoutArmed());  // still waiting for the answer to "d"
  EXPECT_EQ(table.Answered(), TQXSendTable::kNone);
  EXPECT_EQ(sent, (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_TRUE(table.Finished());
  EXPECT_FALSE(table.TimeoutArmed());
  EXPECT_EQ(table.Last(), 3);

  // Once entries went out once; the others stay for the next walk.
  EXPECT_FALSE(table[0].use);
  EXPECT_FALSE(table[2].use);
  EXPECT_TRUE(table[3].use);
  table.Start();
  EXPECT_EQ(sent.back(), "d");
}

TEST_F(SendTableRig, SendingTheLastEntryEndsTheWalk) {
  table.Use(4);
  EXPECT_EQ(table.Start(), 4);
  EXPECT_TRUE(table.Finished());
  EXPECT_FALSE(table.TimeoutArmed());
  host.Advance(60000);
  EXPECT_EQ(timeouts, 0);
}

TEST_F(SendTableRig, TimeOutMeasuresSilence) {
  table.SetTimeout(10000);
  table.Use(0);
  table.Use(1);
  table.Start();
  host.Advance(9999);
  EXPECT_EQ(timeouts, 0);
  // Data keeps it from running out; an answer re-arms it with the next send.
  table.Touch();
  host.Advance(9999);
  EXPECT_EQ(timeouts, 0);
  table.Answered();
  host.Advance(9999);
  EXPECT_EQ(timeouts, 0);
  host.Advance(1);
  EXPECT_EQ(timeouts, 1);
  EXPECT_FALSE(armedInTimeout);
  host.Advance(60000);
  EXPECT_EQ(timeouts, 1);

  // Touch does not arm a time-out that is off.
  table.Touch();
  host.Advance(20000);
  EXPECT_EQ(timeouts, 1);
}

TEST_F(SendTableRig, PollingRestartsTheWalk) {
  table.SetTimeout(6000);
  table.Use(1, false);
  table.Use(3);
  table.StartPolling(10000, 1);
  host.Advance(10000);
  EXPECT_EQ(sent, (std::vector<std::string>{"b"}));
  table.Answered();
  table.Answered();
  EXPECT_EQ(sent, (std::vector<std::string>{"b", "d"}));
  host.Advance(10000);
  EXPECT_EQ(sent, (std::vector<std::string>{"b", "d", "b"}));
  table.StopPolling();
  table.Answered();
  host.Advance(30000);
  EXPECT_EQ(sent.size(), 3u);
  EXPECT_EQ(timeouts, 0);
}

TEST_F(SendTableRig, RepeatEveryTenSecondsAndSilenceAfterSix) {
  table.SetTimeout(TQXSendTable::kSilenceMs);
  table.Use(0, false);
  table.Use(1, false);
  std::vector<int> steps;
  table.afterStep = [&](int sent) { steps.push_back(sent); };
  table.StartRepeat();
  host.Advance(9999);
  EXPECT_TRUE(sent.empty());
  host.Advance(1);
  EXPECT_EQ(sent, (std::vector<std::string>{"a"}));
  EXPECT_EQ(steps, (std::vector<int>{0}));  // the owner sees steps the timer started
  host.Advance(5999);
  EXPECT_EQ(timeouts, 0);
  host.Advance(1);  // silent for 6 s after "a"
  EXPECT_EQ(timeouts, 1);
  EXPECT_FALSE(armedInTimeout);
}

TEST_F(SendTableRig, RefusedEntriesAndEndAreHonoured) {
  table.sendable = [](size_t i) { return i != 1; };
  table.SetEnd(3);
  table.Use(1);
  table.Use(2);
  table.Use(4);
  EXPECT_EQ(table.Start(), TQXSendTable::kNone);  // 1 passed over, unmarked
  EXPECT_FALSE(table[1].use);
  EXPECT_EQ(table.Step(), 2);
  EXPECT_EQ(table.Step(), TQXSendTable::kNone);  // 4 lies past the end
  EXPECT_EQ(sent, (std::vector<std::string>{"c"}));
  EXPECT_TRUE(table[4].use);
}

TEST_F(SendTableRig, ResetClearsMarksAndStopsTimers) {
  table.Use(0);
  table.Use(1, false);
  table.StartPolling(1000);
  table.Start();
  table.Reset();
  EXPECT_FALSE(table.AnyUsed());
  EXPECT_EQ(table.Position(), 0u);
  EXPECT_EQ(table.Last(), TQXSendTable::kNone);
  EXPECT_FALSE(table.TimeoutArmed());
  EXPECT_FALSE(table.Polling());
  host.Advance(60000);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(timeouts, 0);

  // Out-of-range marks are ignored.
  table.Use(99);
  table.Drop(99);
  table.DropRange(3, 99);
  EXPECT_FALSE(table.AnyUsed());
}

}  // namespace
