/*
 * Checks which log entries reach a sink, depending on the switches and levels of the logger and
 * its sessions. The fixture puts a memory sink into the global logger and opens every filter, so
 * each test closes just the one it examines. Afterwards the sinks are removed and the logger is
 * switched off.
 */
#include "Log.h"

#include <gtest/gtest.h>

namespace {
struct LogFixture : ::testing::Test {
  std::shared_ptr<TSiMemorySink> sink = std::make_shared<TSiMemorySink>();
  void SetUp() override {
    // Sinks left by earlier tests would receive these entries too.
    Si().ClearSinks();
    Si().AddSink(sink);
    Si().Enabled = true;
    Si().Level = static_cast<int>(TSiLevel::Debug);
    for (auto* s : SiSessions()) {
      s->Active = true;
      s->Level = static_cast<int>(TSiLevel::Debug);
    }
  }
  void TearDown() override {
    Si().ClearSinks();
    Si().Enabled = false;
  }
};
}  // namespace

TEST_F(LogFixture, EightSessionsInOrder) {
  std::vector<std::string> names;
  for (auto* s : SiSessions()) names.push_back(s->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Common", "Useractions", "Methode", "DeviceMethode", "Device",
                                             "SerialData", "SerialNG", "CoreHandling"}));
  // The lookup by name ignores case.
  EXPECT_EQ(SiSessionByName("device"), SiDevice);
}

TEST_F(LogFixture, InactiveSessionIsSilentWhileOthersWrite) {
  SiDevice->Active = false;
  SiDevice->LogVerbose("Telemask - DatenGueltig --> Daten gültig");
  SiMethode->LogDebug("QXMain - procedure TForm1.HandleDataString");
  EXPECT_FALSE(sink->Contains("DatenGueltig"));
  EXPECT_TRUE(sink->Contains("TForm1.HandleDataString"));
}

TEST_F(LogFixture, LoggerLevelFiltersEverySession) {
  // The sessions still allow Debug, so the logger's own level must stop their lines.
  Si().Level = static_cast<int>(TSiLevel::Message);
  for (auto* s : SiSessions()) {
    s->LogDebug("debug line");
    s->LogVerbose("verbose line");
  }
  SiCommon->LogMessage("message line");
  EXPECT_EQ(sink->Entries().size(), 1u);
  EXPECT_TRUE(sink->Contains("message line"));
}

TEST_F(LogFixture, DisabledLoggerBuildsNoText) {
  Si().Enabled = false;
  int built = 0;
  // The text comes from a function, so a disabled logger saves the cost of building it.
  SiCommon->LogLazy(TSiLevel::Message, [&] { ++built; return std::string("x"); });
  EXPECT_EQ(built, 0);
  EXPECT_TRUE(sink->Entries().empty());
}

TEST_F(LogFixture, MethodTrackerAndValueLines) {
  {
    // The tracker writes the leave entry when it goes out of scope, hence the inner block.
    auto t = SiMethode->TrackMethod("DatenempfangAuswertung");
    SiCommon->LogValueLine("Baudrate", "9600");
  }
  auto e = sink->Entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].Kind, TSiEntryKind::EnterMethod);
  EXPECT_EQ(e[1].Title, "Baudrate             : 9600");
  EXPECT_EQ(e[2].Kind, TSiEntryKind::LeaveMethod);
}
