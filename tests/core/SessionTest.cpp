#include "Session.h"

#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "LogStream.h"
#include "ProgramState.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t kWatchType = 201;  // a code no driver serves

// A driver that, as drivers do, reads the program state and its channel's stream through the
// process accessors when it ends.
struct TWatchingDevice : TQXDevice {
  static inline int sawPortStatus = -1;
  static inline bool sawStream = true;
  ~TWatchingDevice() override {
    sawPortStatus = ActiveSession().State().PortStatus;
    sawStream = ActiveSession().Stream(0) != nullptr;
  }
};

}  // namespace

// The controllers are handed a session; the drivers still reach theirs through the accessors:
// both must see the same device, streams and state, or a recording goes where nobody shows it.
TEST(Session, TheAccessorsAnswerTheNewestLivingSession) {
  TQXSession outer;
  outer.CreateDevice(kWatchType, "");
  outer.CreateStreams();
  outer.State().PortStatus = 2;
  EXPECT_EQ(ActiveSession().Device(), outer.Device());
  EXPECT_EQ(ActiveSession().Stream(3), outer.Stream(3));
  EXPECT_EQ(&ActiveSession().State(), &outer.State());
  EXPECT_EQ(&ActiveSession(), &outer);
  {
    TQXSession inner;
    EXPECT_EQ(ActiveSession().Device(), nullptr);  // a new session starts without device, streams or state
    EXPECT_EQ(ActiveSession().Stream(0), nullptr);
    EXPECT_EQ(ActiveSession().State().PortStatus, 0);
    ActiveSession().CreateDevice(kWatchType, "");
    ActiveSession().CreateStreams();
    EXPECT_EQ(ActiveSession().Device(), inner.Device());
    EXPECT_NE(inner.Stream(0), nullptr);
  }
  // The outer session answers again, with what it held.
  EXPECT_EQ(ActiveSession().Device(), outer.Device());
  EXPECT_EQ(ActiveSession().Stream(3), outer.Stream(3));
  EXPECT_EQ(ActiveSession().State().PortStatus, 2);
}

TEST(Session, SessionsEndingOutOfOrderLeaveNoStaleAnswer) {
  TQXSession& own = ActiveSession();
  auto first = std::make_unique<TQXSession>();
  auto second = std::make_unique<TQXSession>();
  first.reset();  // ends while a newer one lives
  EXPECT_EQ(&ActiveSession(), second.get());
  second.reset();
  EXPECT_EQ(&ActiveSession(), &own);
  ActiveSession().State().PortStatus = 1;  // the process's own session, still whole
  EXPECT_EQ(own.State().PortStatus, 1);
  own.State().PortStatus = 0;
}

TEST(Session, ItsDeviceEndsWithItAfterTheStreamsAndStillSeesItsState) {
  RegisterDeviceClass(kWatchType, [] { return std::make_unique<TWatchingDevice>(); });
  TWatchingDevice::sawPortStatus = -1;
  TWatchingDevice::sawStream = true;
  {
    TQXSession session;
    session.CreateStreams();
    session.CreateDevice(kWatchType, "");
    session.State().PortStatus = 2;
  }
  EXPECT_EQ(TWatchingDevice::sawPortStatus, 2);
  EXPECT_FALSE(TWatchingDevice::sawStream);
}

TEST(Session, HoldsTheSettingsItWasGiven) {
  ProgramSettings mine;
  mine.AutoSave_Minutes = 7;
  TQXSession session(mine);
  EXPECT_EQ(&session.Settings(), &mine);
  TQXSession plain;
  EXPECT_EQ(&plain.Settings(), &GlobalSettings());
}
