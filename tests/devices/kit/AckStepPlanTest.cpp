// The acknowledged step plan (jumps, accepted lengths, answer kinds, time-out on the fake clock)
// and the charger name codes.
#include "AckStepPlan.h"
#include "ChargerNameCodes.h"
#include "HostServices.h"

#include <gtest/gtest.h>

#include <optional>

TEST(AckStepPlan, NextStepFollowsTheJumpTable) {
  // The first number of a pair is the step that would come next, not the current one: from 40 the
  // next would be 41, which the table turns into 101. Steps without an entry just count up, as 101
  // to 102.
  const TQXStepJumps jumps = {{41, 101}, {141, 201}, {303, 304}};
  const std::pair<int, int> cases[] = {{0, 1}, {39, 40}, {40, 101}, {140, 201}, {302, 304}, {101, 102}, {304, 305}};
  for (const auto& [from, to] : cases) EXPECT_EQ(NextPlanStep(from, jumps), to) << from;
  EXPECT_EQ(NextPlanStep(7, {}), 8);
}

TEST(AckStepPlan, OneLengthPerStepAndAnswerKinds) {
  // Each entry is first step, last step, length, with both ends included. Step 303 lies in no
  // range and gets 0, meaning no length is accepted.
  const std::vector<TQXStepLength> lengths = {{1, 100, 20}, {101, 200, 108}, {302, 302, 80}};
  EXPECT_EQ(AcceptedLength(1, lengths), 20u);
  EXPECT_EQ(AcceptedLength(150, lengths), 108u);
  EXPECT_EQ(AcceptedLength(302, lengths), 80u);
  EXPECT_EQ(AcceptedLength(303, lengths), 0u);
  EXPECT_EQ(ClassifyAckAnswer("\x06"), TQXAckAnswer::Ack);
  EXPECT_EQ(ClassifyAckAnswer("\x15"), TQXAckAnswer::Nak);
  // Only a single byte counts as ACK or NAK. Two ACK bytes are a block, and so is an empty answer,
  // which therefore cannot pass as an acknowledgement.
  EXPECT_EQ(ClassifyAckAnswer("\x06\x06"), TQXAckAnswer::Block);
  EXPECT_EQ(ClassifyAckAnswer(""), TQXAckAnswer::Block);
}

TEST(AckStepPlan, TimeoutRunsOnceAndEachBeginSetsItsOwnInterval) {
  TFakeHost host;
  SetHost(&host);
  int timeouts = 0;
  {
    TQXAckSequence seq([&] { ++timeouts; });
    seq.Begin(0, 5000);
    host.Advance(4000);
    // Next moves from step 0 to 1 and starts the 5000 ms again at 4000, so the time-out falls at
    // 9000. At 8000 nothing has run yet, though more than 5000 ms have passed since Begin.
    seq.Next({});  // restarts the timer
    host.Advance(4000);
    EXPECT_EQ(timeouts, 0);
    EXPECT_EQ(seq.Step(), 1);
    host.Advance(1000);
    EXPECT_EQ(timeouts, 1);
    EXPECT_FALSE(seq.Running());
    host.Advance(20000);
    EXPECT_EQ(timeouts, 1);

    seq.Begin(800, 20000);
    host.Advance(19999);
    EXPECT_EQ(timeouts, 1);
    // End comes one millisecond before the time-out and cancels it. The next Begin must then use
    // its own 5000 ms and not the 20000 ms from here.
    seq.End();
    host.Advance(50000);
    EXPECT_EQ(timeouts, 1);
    seq.Begin(0, 5000);
    EXPECT_EQ(seq.TimeoutMs(), 5000);
    host.Advance(5000);
    EXPECT_EQ(timeouts, 2);
    seq.ReleaseTimer();
  }
  SetHost(nullptr);
}

// A sequence that lives for the program's run (a charger link) outlives each test's host: its
// time-out runs on the host in use, also on one made where the ended host lay.
TEST(AckStepPlan, TheTimeoutFollowsTheHostInUse) {
  int timeouts = 0;
  TQXAckSequence seq([&] { ++timeouts; });
  std::optional<TFakeHost> place;
  for (const bool samePlace : {true, false}) {
    SCOPED_TRACE(samePlace ? "the same place" : "another place");
    place.emplace();
    SetHost(&*place);
    seq.Begin(0, 5000);
    place->Advance(1000);
    // The time-out is still pending with 4000 ms to go when its host is taken away. It must not
    // run on the next host, where the 4999 ms check would catch it.
    SetHost(nullptr);
    std::optional<TFakeHost> elsewhere;
    if (samePlace) {
      // Optional keeps its value in its own storage, so the new host has the address of the old
      // one and a comparison of addresses cannot tell them apart. In the other branch the second
      // host is made while the first still exists, which forces a different address.
      place.reset();
      place.emplace();
    } else {
      elsewhere.emplace();
      place.reset();
    }
    TFakeHost& next = samePlace ? *place : *elsewhere;
    SetHost(&next);
    const int before = timeouts;
    seq.Begin(0, 5000);
    next.Advance(4999);
    EXPECT_EQ(timeouts, before);
    next.Advance(1);
    EXPECT_EQ(timeouts, before + 1);
    SetHost(nullptr);
  }
  // By now no host is set and both hosts are gone, so the timer is released without one.
  seq.ReleaseTimer();
}

TEST(ChargerNameCodes, LettersTravelAtTheChargersCodes) {
  EXPECT_EQ(TextToChargerName("Müller"), Bytes("M\x95ller"));
  EXPECT_EQ(TextToChargerName("äöüéè"), Bytes("\x93\x94\x95\x85\x86"));
  EXPECT_EQ(ChargerNameToText("\x93\x94\x95\x85\x86"), "äöüéè");
  // Not Windows-1252: 93h is no quotation mark.
  EXPECT_NE(ChargerNameToText("\x93"), "\xE2\x80\x9C");
  const Bytes plain = "Akku 1          ";
  // Plain ASCII keeps its codes, and the trailing spaces survive the way there and back.
  EXPECT_EQ(TextToChargerName(ChargerNameToText(plain)), plain);
  // A character without a code in the charger's set becomes a question mark.
  EXPECT_EQ(TextToChargerName("€"), "?");
}
