// Toolbox answers and read-outs: routed to recording fake protocol objects.
#include "FramingFixture.h"
#include "GlobalUtils.h"
#include "Receiver.h"

using namespace qxtest;

namespace {

Bytes B(const char* s, size_t n) { return Bytes(s, n); }

struct Calls {
  std::vector<std::string> calls;
  void Add(std::string c) { calls.push_back(std::move(c)); }
};

struct FakeCAC1 : ICAC1Toolbox, Calls {
  void Decode_Temp(const Bytes& l) override { Add("Temp:" + l); }
  void Decode_Status(const Bytes& l) override { Add("Status:" + l); }
  void Decode_Parameter(const Bytes& l) override { Add("Param:" + l); }
};

using Toolboxes = FramingFixture;

}  // namespace

TEST_F(Toolboxes, CAC1LinesByPrefix) {
  FakeCAC1 tb;
  RegisterToolboxProtocol(70, &tb);
  Use(70);
  Feed("F00t\rF01s\rF4");
  Feed("01p\rF02q\rX\rrest");
  EXPECT_EQ(tb.calls, (std::vector<std::string>{"Temp:F00t\r", "Status:F01s\r", "Param:F401p\r", "Status:F02q\r"}));
  EXPECT_EQ(out, (std::vector<Bytes>{"F01s\r", "F02q\r"}));
  EXPECT_EQ(Rest(), "rest");
}

namespace {
struct RecordingHooks : IReceiveHooks {};
struct NoHid : IHidPortNG {
  bool Active() const override { return false; }
  void SetActive(bool) override {}
};
}  // namespace

// The main window's wiring: framings as the receive path's hook, evaluation through it.
TEST_F(Toolboxes, InstalledAsReceiveHook) {
  RecordingHooks inner;
  TQXTypeFramingHooks hooks(inner, *fr);
  NoHid hid;
  TQXReceiver rx(serial, hid, hooks);
  std::vector<Bytes> evaluated;
  rx.Auswertung = [&](const Bytes& t, uint8_t) {
    evaluated.push_back(t);
    return true;
  };
  fr->Auswertung = [&rx](const Bytes& t, uint8_t m) { return rx.Auswertung && rx.Auswertung(t, m); };
  fr->SetRxIndicator = [&rx](int image) { rx.Status().SetRxImage(image); };
  QXState().PortStatus = 1;
  Use(70);
  rx.OnRxCluster("F01x\r", false);
  EXPECT_EQ(evaluated, std::vector<Bytes>{"F01x\r"});
  EXPECT_TRUE(rx.RxTimer().Enabled());
  // Other codes still use the device's own framing.
  Use(31);
  rx.OnRxCluster("XYZ", false);
  EXPECT_EQ(evaluated.back(), "XYZ");
}
