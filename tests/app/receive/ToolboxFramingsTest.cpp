// Toolbox answers and read-outs: routed to recording fake protocol objects.
#include "FramingFixture.h"
#include "GlobalUtils.h"
#include "Receiver.h"

using namespace qxtest;

namespace {

// Feeds hand-built telegrams to the receive framings of toolbox devices and checks two results:
// the calls that reach a fake protocol object and the telegrams that land in out. A test registers
// its fake under a device code, selects that code with Use, then feeds bytes, so the fake has to
// be in place before the first Feed. Device state persists between feeds, and later steps of a
// test build on earlier ones. The last test drives the same framings through a real receiver.
// Frames are built with an explicit length because many contain zero bytes, which would end a
// plain C string early.
Bytes B(const char* s, size_t n) { return Bytes(s, n); }

struct Calls {
  // Kept in call order, so comparing the whole vector checks sequence as well as content.
  std::vector<std::string> calls;
  void Add(std::string c) { calls.push_back(std::move(c)); }
};

struct FakeALC : IALC8500Toolbox, Calls {
  // Also logs the answer held in the state at the time of the call, which lets a test see the
  // bytes after unstuffing.
  void Decode_LadeStufe() override { Add("a:" + State().LetzteAntwort); }
  void Decode_DataBase() override { Add("d"); }
  void Decode_Param_G() override { Add("g"); }
  void Decode_Param_H() override { Add("h"); }
  void Decode_LoggerInfo() override { Add("i"); }
  void Decode_Param_J() override { Add("j"); }
  void Decode_Parameter() override { Add("p"); }
  void Decode_Temp() override { Add("t"); }
  void Decode_Firmware() override { Add("u"); }
  void SendeSequenz() override { Add("Sende"); }
};

struct FakeDPS : IDPSToolbox, Calls {
  void Decode_Status(const Bytes& f) override { Add(StrToHex(f)); }
};

struct FakeALM : IALMToolbox, Calls {
  void DatenAbfragen() override { Add("Abfragen"); }
  void RestartTimeOut() override { Add("TimeOut"); }
};

using Toolboxes = FramingFixture;

}  // namespace

TEST_F(Toolboxes, ALC8500AnswersAndMeasurements) {
  FakeALC tb;
  RegisterToolboxProtocol(45, &tb);
  Use(45);
  auto& s = tb.State();
  // Stuffed answer: 05h 12h stands for 02h.
  Feed(B("\x02" "a\x05\x12\x03", 5));
  ASSERT_FALSE(tb.calls.empty());
  // The literal is split after \x02 because a hex escape would otherwise swallow the following "a"
  // as another digit.
  EXPECT_EQ(tb.calls[0], "a:" + B("\x02" "a\x02\x03", 4));
  for (char c : std::string("dghijptu")) {
    tb.calls.clear();
    Feed(std::string("\x02") + c + "\x03");
    // Each answer type leads to exactly one decode call, followed by the next command being sent.
    EXPECT_EQ(tb.calls, (std::vector<std::string>{std::string(1, c), "Sende"})) << c;
  }
  EXPECT_TRUE(out.empty());
  // Channel 1 measurement carries charge state and temperature.
  s.LadeStufe[0] = 2;
  s.Temperatur = 23.456;
  const Bytes m1 = B("\x02m\x00" "v1\x03", 6);
  Feed(m1);
  ASSERT_EQ(out.size(), 1u);
  // Layout is time stamp, charge state byte (2), the raw frame, then the temperature rounded to
  // two decimals: 23.456 becomes 23.46.
  EXPECT_EQ(out[0], C(0) + "\x02" + m1 + "23.46");
  EXPECT_EQ(s.LetzteMessung[0], m1);
  // An empty answer while channel 1 is polled: its previous answer stands in.
  s.SendePointer = 23;
  host.Advance(1000);
  Feed(B("\x02\x04\x03", 3));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], C(10) + "\x02" + m1 + "23.46");
  // A measurement that does not answer the pending request, channel 3 polled.
  const Bytes m3 = B("\x02m\x02" "v3\x03", 6);
  s.SendePointer = 25;
  Feed(m3);
  Script().correctReturn = false;
  Feed(B("\x02m\x00" "xx\x03", 6));
  ASSERT_EQ(out.size(), 4u);
  // The received "xx" frame is replaced by channel 3's stored m3. Its charge state was never set,
  // hence the zero byte, and no temperature follows as it does for channel 1.
  EXPECT_EQ(out[3], C(10) + B("\0", 1) + m3);
}

namespace {
// A logger block: STX "v" block number, 2 bytes, 100 records of 8 bytes, ETX.
Bytes LoggerBlock(char number, int ffRecord = -1) {
  // Size is 2 + 1 + 2 + 100 * 8 + 1 = 806 bytes. The default ffRecord of -1 matches no record, so
  // the block is completely filled.
  Bytes b = B("\x02v", 2);
  b += number;
  b += "..";
  for (int r = 0; r < 100; ++r) b += r == ffRecord ? Bytes(8, '\xFF') : Bytes(8, static_cast<char>('A' + r % 26));
  b += '\x03';
  return b;
}
}  // namespace

TEST_F(Toolboxes, ALC8500Firmware1BlockStopsAtEmptyRecord) {
  FakeALC tb;
  RegisterToolboxProtocol(45, &tb);
  Use(45);
  tb.State().Temperatur = 20;
  const Bytes block = LoggerBlock('\x07', 2);
  ASSERT_EQ(block.size(), 806u);
  // Pieces of 300, 1, 300 and 205 bytes; nothing may come out until the last one completes the
  // block.
  Feed(block.substr(0, 300));
  Feed(block.substr(300, 1));
  Feed(block.substr(301, 300));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(std::count(tb.calls.begin(), tb.calls.end(), "Sende"), 0);  // no command while collecting
  Feed(block.substr(601));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], C(0) + "\xFF\x02m\x07" + Bytes(8, 'A') + "\x03" + "20.00");
  // Records of one block are stamped 5 units apart. Record 2 is all FF and ends the output after
  // two records.
  EXPECT_EQ(out[1], C(5) + "\xFF\x02m\x07" + Bytes(8, 'B') + "\x03" + "20.00");
  EXPECT_TRUE(QXState().TelegrammPuffer.empty());
  EXPECT_EQ(tb.calls.back(), "Sende");
}

TEST_F(Toolboxes, ALC8500Firmware2ReadOutRanges) {
  FakeALC tb;
  RegisterToolboxProtocol(45, &tb);
  Use(45);
  int shown = 0;
  fr->DatensatzLetztenNeuAnzeigen = [&] { ++shown; };
  auto& s = tb.State();
  s.Firmware = 2;
  s.LoggerAuslesen = true;
  // First of three blocks: records 98 and 99, display suppressed.
  s.BlockErster = 10;
  s.BlockLetzter = 12;
  // Set one ahead of the block being fed: 11 goes with block 0x0A (10), and likewise 12 and 13
  // below.
  s.BlockAktuell = 11;
  s.ErsterDatensatz = 98;
  s.LetzterDatensatz = 1;
  Feed(LoggerBlock('\x0A'));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].substr(0, 6), C(0));
  // The record data starts at offset 10: 6 bytes of time stamp plus the 4 bytes FF, 02, "m" and
  // block number.
  EXPECT_EQ(out[0].substr(10, 8), Bytes(8, 'A' + 98 % 26));
  EXPECT_TRUE(QXState().AnzeigeUnterdruecken);
  // Middle block: all 100.
  s.BlockAktuell = 12;
  Feed(LoggerBlock('\x0B'));
  EXPECT_EQ(out.size(), 102u);
  EXPECT_EQ(shown, 0);
  // Last block: records 0 and 1, then the read-out ends.
  s.BlockAktuell = 13;
  Feed(LoggerBlock('\x0C'));
  EXPECT_EQ(out.size(), 104u);
  // The stamps run on across blocks: 2 + 100 + 2 records make the last one index 103, and 103 * 5
  // = 515 = 10 + 101 * 5.
  EXPECT_EQ(out.back().substr(0, 6), C(10 + 101 * 5));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(s.LoggerAuslesen);
  EXPECT_FALSE(QXState().AnzeigeUnterdruecken);
}

TEST_F(Toolboxes, ALC8500OverlongBlockIsDiscarded) {
  FakeALC tb;
  RegisterToolboxProtocol(45, &tb);
  Use(45);
  // 806 + 2 = 808 bytes in one feed, so the block end is overshot and the whole buffer is dropped.
  Feed(LoggerBlock('\x01') + "xx");
  EXPECT_TRUE(QXState().TelegrammPuffer.empty());
  EXPECT_TRUE(out.empty());
  tb.calls.clear();
  Feed("\x02t\x03");  // answers are decoded again
  EXPECT_EQ(tb.calls, (std::vector<std::string>{"t", "Sende"}));
}

TEST_F(Toolboxes, DPSFramesAtTheStartBytes) {
  FakeDPS tb;
  RegisterToolboxProtocol(81, &tb);
  Use(81);
  Feed(B("\xEB\x90" "ABC", 5));
  Feed(B("\xEB\x90" "D", 3));
  // Start bytes deliver what was collected before them, so the first feed yields an empty frame
  // and the second yields the "ABC" frame. With the port inactive, the third delivers nothing.
  EXPECT_EQ(tb.calls, (std::vector<std::string>{"", "EB90414243"}));
  serial.active = false;
  Feed(B("\xEB\x90" "E", 3));
  EXPECT_EQ(tb.calls.size(), 2u);
  EXPECT_TRUE(out.empty());
}

TEST_F(Toolboxes, ALMChannelAnswerAndMeasurements) {
  FakeALM tb;
  RegisterToolboxProtocol(86, &tb);
  Use(86);
  Feed("2\r");
  EXPECT_EQ(Dev().GetKanal(), 2);
  Feed("E" + Bytes(18, 'x'));
  Feed(" " + Bytes(18, 'x'));
  EXPECT_EQ(tb.calls, (std::vector<std::string>{"Abfragen", "TimeOut", "TimeOut"}));
  // Only the "E" telegram is passed on, with a space put in front; the one already starting with a
  // space restarts the timeout but gives no output.
  EXPECT_EQ(out, std::vector<Bytes>{C(0) + " E" + Bytes(18, 'x')});
  EXPECT_EQ(QXState().TelegrammZaehler[0], 0);  // channel 1's counter untouched
}

namespace {
// Overrides nothing, so calls passed on to it run the defaults of IReceiveHooks.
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
  // Goes through rx.Auswertung at call time and returns false if no handler is set, since calling
  // an empty std::function throws.
  fr->Auswertung = [&rx](const Bytes& t, uint8_t m) { return rx.Auswertung && rx.Auswertung(t, m); };
  fr->SetRxIndicator = [&rx](int image) { rx.Status().SetRxImage(image); };
  QXState().PortStatus = 1;
  Use(85);
  rx.OnRxCluster("E" + Bytes(18, 'm'), false);
  EXPECT_EQ(evaluated, std::vector<Bytes>{C(0) + " E" + Bytes(18, 'm')});
  EXPECT_TRUE(rx.RxTimer().Enabled());
  // Other codes still use the device's own framing.
  Use(31);
  rx.OnRxCluster("XYZ", false);
  // Arrives unchanged, without the time stamp that the framing for code 85 put in front.
  EXPECT_EQ(evaluated.back(), "XYZ");
}
