// The timed script: writes with pauses on the host's timers.
#include "HostServices.h"
#include "TimedScript.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TimedScriptTest : ::testing::Test {
  TFakeHost host;
  std::vector<std::pair<int64_t, Bytes>> written;  // fake time of each write
  bool writeOk = true;
  std::optional<bool> done;
  TQXTimedScript script{[this](const Bytes& b) {
    written.emplace_back(host.tick, b);
    return writeOk;
  }};
  void SetUp() override { SetHost(&host); }
  void TearDown() override {
    script.Stop();
    SetHost(nullptr);
  }
  auto OnDone() {
    return [this](bool ok) { done = ok; };
  }
};

TEST_F(TimedScriptTest, WritesEachStepAfterThePreviousPause) {
  script.Start({{"a", 100}, {"b", 0}, {"c", 250}, {"", 50}, {"d", 30}}, OnDone());
  // The first step and every step behind a zero pause go out at once.
  ASSERT_EQ(written.size(), 1u);
  EXPECT_TRUE(script.Running());
  host.Advance(99);
  EXPECT_EQ(written.size(), 1u);
  host.Advance(1);
  ASSERT_EQ(written.size(), 3u);  // b and c at 100
  host.Advance(1000);
  const std::vector<std::pair<int64_t, Bytes>> want{{0, "a"}, {100, "b"}, {100, "c"}, {400, "d"}};
  EXPECT_EQ(written, want);  // the empty step writes nothing and only waits
  // The script ends after the last step's pause.
  ASSERT_TRUE(done.has_value());
  EXPECT_TRUE(*done);
  EXPECT_FALSE(script.Running());
}

TEST_F(TimedScriptTest, DoneComesAfterTheLastPause) {
  script.Start({{"x", 200}}, OnDone());
  host.Advance(199);
  EXPECT_FALSE(done.has_value());
  host.Advance(1);
  EXPECT_EQ(done, std::optional<bool>(true));
}

TEST_F(TimedScriptTest, AFailedWriteEndsTheScript) {
  writeOk = false;
  script.Start({{"a", 10}, {"b", 10}}, OnDone());
  host.Advance(100);
  EXPECT_EQ(written.size(), 1u);
  EXPECT_EQ(done, std::optional<bool>(false));
  EXPECT_FALSE(script.Running());
}

TEST_F(TimedScriptTest, StopAndRestartDropTheOldSteps) {
  script.Start({{"a", 100}, {"b", 100}}, OnDone());
  script.Stop();
  host.Advance(500);
  EXPECT_EQ(written.size(), 1u);
  EXPECT_FALSE(done.has_value());  // a stopped script reports nothing

  written.clear();
  script.Start({{"c", 100}, {"d", 0}}, OnDone());
  script.Start({{"e", 50}, {"f", 0}}, OnDone());  // replaces the running one
  host.Advance(500);
  const std::vector<std::pair<int64_t, Bytes>> want{{500, "c"}, {500, "e"}, {550, "f"}};
  EXPECT_EQ(written, want);
  EXPECT_EQ(done, std::optional<bool>(true));
}

TEST_F(TimedScriptTest, AppendExtendsTheRunningScriptOrStartsOne) {
  script.Append({"a", 100});
  EXPECT_TRUE(script.Running());
  script.Append({"b", 100});
  host.Advance(100);
  script.Append({"c", 0});
  host.Advance(1000);
  const std::vector<std::pair<int64_t, Bytes>> want{{0, "a"}, {100, "b"}, {200, "c"}};
  EXPECT_EQ(written, want);
  EXPECT_FALSE(script.Running());
}

TEST(TimedScript, AWriterMayRestartTheScript) {
  TFakeHost host;
  SetHost(&host);
  std::vector<Bytes> written;
  TQXTimedScript* self = nullptr;
  TQXTimedScript script([&](const Bytes& b) {
    written.push_back(b);
    if (b == "a") self->Start({{"z", 0}});  // e.g. an answer handled during the write
    return true;
  });
  self = &script;
  script.Start({{"a", 0}, {"b", 0}});
  host.Advance(100);
  EXPECT_EQ(written, (std::vector<Bytes>{"a", "z"}));
  SetHost(nullptr);
}

}  // namespace
