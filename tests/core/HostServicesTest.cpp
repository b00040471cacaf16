// The fake host's clock and timers, and the host in use when a host ends.
#include "HostServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

bool PlainHostInUse() { return dynamic_cast<TFakeHost*>(&Host()) == nullptr; }

}  // namespace

// A timer kept by an object that outlives the test's host (one living for the program's run): the
// host's end leaves it off for good, and neither its use nor its end touches the ended host; a
// host that ends while in use leaves the plain host in its place.
TEST(FakeHost, ATimerOutlivingItsHostStaysOffAndTouchesNothing) {
  std::unique_ptr<ITimer> kept;
  int fired = 0;
  {
    auto host = std::make_unique<TFakeHost>();
    SetHost(host.get());
    kept = Host().CreateTimer();
    kept->SetOnTimer([&] { ++fired; });
    kept->SetInterval(100);
    kept->SetEnabled(true);
    host->Advance(100);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(kept->Live());
  }
  EXPECT_TRUE(PlainHostInUse());
  EXPECT_FALSE(kept->Live());
  EXPECT_FALSE(kept->Enabled());
  kept->SetEnabled(true);
  EXPECT_FALSE(kept->Enabled());
  TFakeHost next;
  SetHost(&next);
  next.Advance(1000);
  EXPECT_EQ(fired, 1);
  kept.reset();
  SetHost(nullptr);
}

// A handler that ends its own timer (its owner released by what it runs).
TEST(FakeHost, AHandlerMayEndItsOwnTimer) {
  TFakeHost host;
  std::unique_ptr<ITimer> t = host.CreateTimer();
  int fired = 0;
  t->SetOnTimer([&, lot = std::make_shared<int>(7)] {
    t.reset();
    fired += *lot;
  });
  t->SetInterval(10);
  t->SetEnabled(true);
  host.Advance(100);
  EXPECT_EQ(fired, 7);
  EXPECT_EQ(t, nullptr);
}

// A host made where an ended one lay is another host: its timers are its own.
TEST(FakeHost, AHostInThePlaceOfAnEndedOneMakesItsOwnTimers) {
  std::optional<TFakeHost> place;
  place.emplace();
  std::unique_ptr<ITimer> old = place->CreateTimer();
  old->SetInterval(50);
  old->SetEnabled(true);
  place.reset();
  place.emplace();
  EXPECT_FALSE(old->Live());
  EXPECT_FALSE(old->Enabled());
  int fired = 0;
  old->SetOnTimer([&] { ++fired; });
  old->SetEnabled(true);
  place->Advance(500);
  EXPECT_EQ(fired, 0);
  old.reset();
  place->Advance(500);
}
