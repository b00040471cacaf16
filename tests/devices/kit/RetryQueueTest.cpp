// The retry queue: one command at a time, resent by the time-out table, the next after the gap.
#include "HostServices.h"
#include "RetryQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct RetryQueueTest : ::testing::Test {
  TFakeHost host;
  // Fake time of each send, with the command and its time-out joined: "v/500" is v sent with 500
  // ms to answer.
  std::vector<std::pair<int64_t, std::string>> sent;
  std::vector<std::string> events;
  bool sendOk = true;
  std::unique_ptr<TQXRetryQueue<std::string>> q;
  void SetUp() override {
    SetHost(&host);
    // Six table entries allow six sends, each entry being the wait after its send; 100 is the gap
    // in milliseconds between an answer and the next command.
    q = std::make_unique<TQXRetryQueue<std::string>>(
        std::vector<int>{500, 1200, 1200, 1200, 1200, 1200}, 100,
        TQXRetryQueue<std::string>::Hooks{
            [this](const std::string& c, int timeout) {
              sent.emplace_back(host.tick, c + "/" + std::to_string(timeout));
              return sendOk;
            },
            [this](const std::string& c) { events.push_back("failed " + c); },
            [this](const std::string& c, int retry) { events.push_back("retry " + c + std::to_string(retry)); },
            [this](const std::string& c) {
              events.push_back("exhausted " + c);
              // Runs inside the queue's own callback, so the queue must cope with being emptied
              // while it is still calling this hook.
              q->Clear();
            },
            [this] { events.push_back("empty"); }});
  }
  void TearDown() override {
    // The queue goes first, so that its destructor still finds a host installed.
    q.reset();
    SetHost(nullptr);
  }
};

TEST_F(RetryQueueTest, ResendsByTheTableAndGivesUpAfterSixSends) {
  q->Push("v");
  host.Advance(10000);
  // Each send time is the previous one plus its time-out: 0 + 500 = 500, 500 + 1200 = 1700, up to
  // 5300. The last wait ends at 6500, giving five retries and one exhausted event.
  const std::vector<std::pair<int64_t, std::string>> want{{0, "v/500"},     {500, "v/1200"},  {1700, "v/1200"},
                                                          {2900, "v/1200"}, {4100, "v/1200"}, {5300, "v/1200"}};
  EXPECT_EQ(sent, want);
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0], "retry v1");
  EXPECT_EQ(events[4], "retry v5");
  EXPECT_EQ(events[5], "exhausted v");
  EXPECT_FALSE(q->AnswerTimerRunning());
  EXPECT_TRUE(q->Empty());
}

TEST_F(RetryQueueTest, AnAnswerSendsTheNextAfterTheGap) {
  q->Push("a");
  q->Push("b");
  q->Push("c");
  EXPECT_EQ(q->Size(), 3u);
  host.Advance(300);
  q->Answered();
  EXPECT_FALSE(q->AnswerTimerRunning());
  host.Advance(99);
  EXPECT_EQ(sent.size(), 1u);
  host.Advance(1);
  ASSERT_EQ(sent.size(), 2u);
  // Answered at 300 plus the gap of 100 gives 400, and b starts again at the table's first entry.
  EXPECT_EQ(sent[1], (std::pair<int64_t, std::string>{400, "b/500"}));
  EXPECT_EQ(q->RetryCount(), 0);
  EXPECT_TRUE(q->AnswerTimerRunning());
  q->Answered();
  host.Advance(100);
  // Answers c, sent at 500. No time passes afterwards, so "empty" is reported within this call,
  // and only for the last command.
  q->Answered();
  EXPECT_EQ(events, std::vector<std::string>{"empty"});
  EXPECT_TRUE(q->Empty());
}

TEST_F(RetryQueueTest, ClearStopsEverythingAndAFailedSendClears) {
  q->Push("a");
  q->Push("b");
  // Starts the gap before b, which Clear must then cancel.
  q->Answered();
  q->Clear();
  host.Advance(5000);
  EXPECT_EQ(sent.size(), 1u);  // neither b after the gap nor a resend

  sendOk = false;
  // An idle queue sends within Push, so the failure comes back as its result; x is dropped without
  // a retry.
  EXPECT_FALSE(q->Push("x"));
  EXPECT_EQ(events.back(), "failed x");
  EXPECT_TRUE(q->Empty());
  EXPECT_FALSE(q->AnswerTimerRunning());
}

}  // namespace
