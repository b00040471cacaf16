// The Akkumaster C3, C4 and C5 on a pseudo-terminal with their shipped device files: the request
// cycle of the toolbox runs over the program's real serial port against a charger played at the far
// end, and the answers it brings back are recorded.
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "HtronicAkkumasterC5_Protocol.h"
#include "HtronicAkkumaster_Protocol.h"
#include "ProgramState.h"
#include "PtyDevice.h"
#include "PtyPair.h"
#include "QXApp.h"
#include "Session.h"
#include "SlipFrame.h"
#include "platform/QtHost.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// Every message box is answered with mrOk at once, so a run cannot hang waiting for a click.
struct QuietHost : TQtHost {
  int MessageBox(TMsgKind, const std::string&, const std::string&, int) override { return mrOk; }
};

Bytes Answer(uint8_t code, const Bytes& payload) { return CreateSlipFrame(code, payload, 0xDE); }

// The parameter is the device type code and picks the protocol class. Nothing plays the charger on
// its own: a test calls ServeC34 or ServeC5 again and again while it waits. requests keeps the
// codes in order of arrival, pending the bytes not yet taken as a request.
struct AkkumasterEndToEnd : ::testing::TestWithParam<int> {
  QuietHost host;
  PtyPair pty;
  std::unique_ptr<TQXApp> app;
  std::unique_ptr<IToolboxProtocol> protocol;
  std::vector<int> requests;
  Bytes pending;

  uint8_t Type() const { return static_cast<uint8_t>(GetParam()); }
  void SetUp() override {
    ASSERT_FALSE(pty.name.empty());
    SetHost(&host);
    app = StartDeviceOnPty(Type(), pty.name);
    ASSERT_TRUE(app);
    if (Type() == 101) protocol = std::make_unique<TQXAkkumasterC5Link>(ActiveSession());
    else protocol = std::make_unique<TQXAkkumasterLink>(ActiveSession(), Type() == 34);
    // Registered before the port opens, so the protocol is in place when PortStatus becomes 2.
    RegisterToolboxProtocol(Type(), protocol.get());
    app->Receiver().PortOffenMitAufzeichnungClick(true);
    ASSERT_EQ(ActiveSession().State().PortStatus, 2);
  }
  // Takes things down in the reverse order of SetUp: the protocol is unregistered while its
  // pointer is still valid, and the host goes last because the app runs on it.
  void TearDown() override {
    UnregisterToolboxProtocol(Type(), protocol.get());
    protocol.reset();
    StopDeviceOnPty(app);
    SetHost(nullptr);
  }
  void Read() { pty.ReadAvailable(pending); }
  // The C3/C4: one-byte requests, the 14h and 24h blocks; answers by code.
  void ServeC34() {
    Read();
    while (!pending.empty()) {
      const uint8_t first = static_cast<uint8_t>(pending[0]);
      // The mask drops the two top bits, which carry the channel: 54h & 3Fh gives 14h, so both
      // channels share one set of answers.
      const uint8_t code = first == 0x16 ? 0x16 : static_cast<uint8_t>(first & 0x3F);
      const size_t len = code == 0x14 ? 11 : code == 0x24 ? 5 : 1;
      // A block that has only partly arrived stays in pending until a later call finds the rest.
      if (pending.size() < len) return;
      pending.erase(0, len);
      requests.push_back(first);
      Bytes a;
      switch (code) {
        case 0x16: a = Bytes{0x16, 1, 5, 1, 1, 0x07, static_cast<char>(0xEA), 1, 0, 0, 0}; break;
        case 0x11: a = Bytes(14, '\0'), a[1] = static_cast<char>(0x81), a[11] = static_cast<char>(0xE8), a[10] = 3; break;
        case 0x21: a = Bytes(5, '\0'), a[3] = 3, a[4] = static_cast<char>(0xE8); break;
        case 0x12: a = Bytes(16, '\0'), a[5] = 0x08, a[6] = static_cast<char>(0x98); break;
        case 0x15: a = Bytes{static_cast<char>(first), 0}; break;
        default: a = Bytes(1, static_cast<char>(first)); break;
      }
      // The answer starts with the request byte as received, channel bits included, so 53h is
      // answered with 53h and not 13h.
      if (code != 0x16) a[0] = static_cast<char>(first);
      ASSERT_TRUE(pty.Send(a));
    }
  }
  // The C5: SLIP frames C0h, code, 00h, CRC (escaped); answers as frames, a read-out as records.
  void ServeC5() {
    Read();
    for (;;) {
      // Frames carry no end mark, so the search starts at 1 to skip this frame's own C0h and find
      // the next one's. With C0 0A 00 crc C0 0B, end is 4 and the second frame stays in pending;
      // with no further C0h, everything pending is taken as one frame.
      const size_t end = pending.find('\xC0', 1);
      if (pending.size() < 4) return;
      const Bytes frame = SlipUnescape(end == Bytes::npos ? pending : pending.substr(0, end));
      if (frame.size() < 4) return;
      pending.erase(0, end == Bytes::npos ? pending.size() : end);
      const uint8_t code = static_cast<uint8_t>(frame[1]);
      requests.push_back(code);
      Bytes a;
      if (code == 0x0B) a = Answer(0x0B, Bytes{5, 1});
      else if (code == 0x1D) a = Answer(0x1D, Bytes{2, 0x10, 0x27, 0x06, 0x27, static_cast<char>(0xE8), 3,
                                                    static_cast<char>(0xE8), 3, 0, 0, 0x19, 1});
      else if (code == 0x14)
        for (int i = 0; i < 5; ++i) a += Answer(0x14, Bytes{static_cast<char>(0xD8), 0x0E, 0x20, 3, 1, 0, 0, 0, 0x18, 2});
      else a = Answer(code, "");
      ASSERT_TRUE(pty.Send(a));
    }
  }
};

}  // namespace

TEST_P(AkkumasterEndToEnd, RequestCycleRecordsWhatTheChargerAnswers) {
  if (Type() == 101) {
    auto* link = static_cast<TQXAkkumasterC5Link*>(protocol.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { ServeC5(); return RecordCount(0) >= 1; }, 6000));
    // Only the first four requests are compared, since the cycle may have moved on before the
    // record is seen.
    EXPECT_EQ(std::vector<int>(requests.begin(), requests.begin() + 4), (std::vector<int>{0x0A, 0x0B, 0x0C, 0x1D}));
    link->Auslesen();
    ASSERT_TRUE(QTest::qWaitFor([&] { ServeC5(); return RecordCount(0) >= 7; }, 6000));
    EXPECT_NE(std::find(requests.begin(), requests.end(), 0x14), requests.end());
    return;
  }
  auto* link = static_cast<TQXAkkumasterLink*>(protocol.get());
  // Type 34 is run on channel 1, where 40h is added to each request except 16h: 13h becomes 53h.
  // It also expects a 19h request that type 44 does not.
  const int k = Type() == 34 ? 1 : 0;
  link->SetStartStop(k, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { ServeC34(); return RecordCount(k) >= 1; }, 6000));
  const int add = 0x40 * k;
  const std::vector<int> want = Type() == 34 ? std::vector<int>{0x16, 0x13 + add, 0x14 + add, 0x15 + add, 0x19 + add,
                                                                0x11 + add, 0x21 + add, 0x12 + add}
                                             : std::vector<int>{0x16, 0x13, 0x14, 0x15, 0x11, 0x21, 0x12};
  // The whole list is compared, so a repeated or additional request before the first record fails
  // the test.
  EXPECT_EQ(requests, want);
  link->SetStartStop(k, false);
  app->Receiver().PortGeschlossenClick(true);
}

INSTANTIATE_TEST_SUITE_P(Akkumaster, AkkumasterEndToEnd, ::testing::Values(44, 34, 101));
