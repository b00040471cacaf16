// The Ultra Duo Plus toolbox link against a fake charger, through the real driver framing:
// the setup codecs, read and write settings step by acknowledged step, the time-out and the
// faulty answers, the graph read and its transfer, backup and restore.
#include "FakeSerialPeer.h"
#include "FakeUdpCharger.h"
#include "HexChargerTestSupport.h"
#include "ReceiveHarness.h"
#include "GraupnerUltraDuoPlus_Protocol.h"
#include "Session.h"
#include "UdpSetup.h"

#include "DateTime.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

Bytes Payload(const Bytes& frame) { return frame.size() >= 6 ? frame.substr(1, frame.size() - 6) : frame; }

struct UdpRig : HexChargerFixture {
  TFakeHost host;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeUdpCharger> charger;
  std::unique_ptr<TFakeSerialPeer> peer;
  std::string dir;

  void Connect(uint8_t type) {
    SetToolboxPort(nullptr);
    peer.reset();
    rx.reset();
    rx = std::make_unique<TQXReceiveHarness>(type, false);
    charger = std::make_unique<TFakeUdpCharger>(type);
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    peer->script = [this](const Bytes& w) { return charger->Answer(w); };
    peer->evaluate = [this](const Bytes& t) { return rx->Evaluate(t); };
    SetToolboxPort(peer.get());
    UdpLink().SetModel(type);  // as the window does when it is shown
  }
  void SetUp() override {
    HexChargerFixture::SetUp();
    SetHost(&host);
    ResetUdpLink();
    dir = (std::filesystem::temp_directory_path() / ("qx_udp_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    SetToolboxPort(nullptr);
    ResetUdpLink();
    UdpLink().ReleaseTimer();
    peer.reset();
    rx.reset();
    SetHost(nullptr);
    std::filesystem::remove_all(dir);
    HexChargerFixture::TearDown();
  }
  // Runs until the charger has nothing more on the way and the link waits for nothing.
  void Settle(int ms = 2000) { host.Advance(ms); }
  std::vector<Bytes> Written() const {
    std::vector<Bytes> out;
    for (const Bytes& f : peer->written) out.push_back(Payload(f));
    return out;
  }
  int Count(const Bytes& payload) const {
    int n = 0;
    for (const Bytes& p : Written()) n += p == payload;
    return n;
  }
  static TQXUdpButtons AllButWrite() { return {true, false, true, true, true}; }
  static TQXUdpButtons All() { return {true, true, true, true, true}; }
};

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

TEST(UdpSetup, BlocksAndCodes) {
  // The clock groups carry the PC's time: 14:05 on 3 March 2025.
  TQXUdpUser u;
  u.Item[16] = 1;
  const Bytes p50 = UdpUserPayload(63, u, EncodeDateTime(2025, 3, 3, 14, 5));
  ASSERT_EQ(p50.size(), 4u + 16 * 4);
  EXPECT_EQ(p50.substr(4 + 10 * 4, 20), "00030003" "0019000E0005");
  EXPECT_EQ(p50.substr(4 + 15 * 4, 4), "0001");
  const Bytes p40 = UdpUserPayload(92, u, EncodeDateTime(2025, 3, 3, 14, 5));
  ASSERT_EQ(p40.size(), 4u + 19 * 4);
  EXPECT_EQ(p40.substr(4 + 13 * 4, 20), "00030003" "0019000E0005");

  // "Müller" as the user name of a 50: ü at 95h, padded to 16, checksum 0499.
  const Bytes frame = CreateData(UdpNamePayload("0800", "Müller"));
  EXPECT_EQ(frame, "\f0800M\x95ller          0499\r");
  std::string name;
  ASSERT_TRUE(DecodeUdpName("M\x95ller          ", name));
  EXPECT_EQ(name, "Müller          ");

  // Setup payload lengths; each group kept and written as the charger holds it (a flag of 2, an
  // 8-bit field of 01FFh), read as the field means it (a flag set above 0, the low byte).
  TQXUdpMemory m;
  m.Setup[16] = 2;
  EXPECT_EQ(UdpSetupPayload(3, 143, m).size(), 116u);
  EXPECT_EQ(UdpSetupPayload(3, 92, m).size(), 108u);
  EXPECT_EQ(UdpSetupPayload(3, 92, m).substr(4 + 16 * 4, 4), "0002");
  Bytes groups;
  for (int g = 0; g < 26; ++g) groups += g == 16 ? "0002" : g == 0 ? "01FF" : "1234";
  ASSERT_TRUE(DecodeUdpSetup(groups, UdpSetupGroups(92), m));
  EXPECT_EQ(m.Setup[16], 2);
  EXPECT_EQ(UdpFieldValue(UdpSetupFields()[16], m.Setup[16]), 1);
  EXPECT_EQ(m.Setup[0], 0x01FF);
  EXPECT_EQ(UdpFieldValue(UdpSetupFields()[0], m.Setup[0]), 0xFF);  // 8-bit field: the low byte
  EXPECT_EQ(m.Setup[2], 0x1234);
  EXPECT_EQ(UdpSetupPayload(3, 92, m).substr(4, 26 * 4), groups) << "written back as held";
  // A non-hex group never throws: the record stays as it was.
  TQXUdpMemory before = m;
  groups[9] = 'X';
  EXPECT_FALSE(DecodeUdpSetup(groups, UdpSetupGroups(92), m));
  EXPECT_EQ(m.Setup, before.Setup);

  // Answers: exact length, checksum; the data comes without the checksum.
  std::string data, error;
  const Bytes answer = Bytes(104, '1') + TFakeUdpCharger::Hex4(104 * '1');
  EXPECT_TRUE(UdpAnswerData(answer, 108, data, error));
  EXPECT_EQ(data.size(), 104u);
  EXPECT_FALSE(UdpAnswerData(answer, 116, data, error));  // a 40's answer on a 45
  Bytes bad = answer;
  bad[3] = '2';
  EXPECT_FALSE(UdpAnswerData(bad, 108, data, error));

  std::string removed;
  EXPECT_EQ(FilterUdpName("Äkku-ü 1", removed), "kku-ü 1");
  EXPECT_EQ(removed, "Ä");
}

TEST_F(UdpRig, ReadOnA40WalksEveryStepAndFillsTheRecords) {
  Connect(92);
  std::vector<int> progress;
  ASSERT_TRUE(UdpLink().StartRead());
  EXPECT_EQ(UdpLink().Buttons(), (TQXUdpButtons{false, false, false, false, false}));
  Settle(5000);
  const std::vector<Bytes> w = Written();
  ASSERT_EQ(w.size(), 124u);
  std::vector<Bytes> expect = {"A700"};
  for (const char* c : {"80", "81", "82"})
    for (int m = 1; m <= 40; ++m) expect.push_back(c + UdpMemoryHex(m));
  expect.insert(expect.end(), {"8801", "8701", "C000"});
  EXPECT_EQ(w, expect);
  EXPECT_EQ(Count("8702"), 0);
  EXPECT_EQ(charger->badFrames, 0);

  const TQXUdpLink& l = UdpLink();
  EXPECT_FALSE(l.State.OperationRunning());
  EXPECT_EQ(l.Buttons(), All());
  EXPECT_TRUE(l.PagesEnabled());
  EXPECT_EQ(l.Memory[6].Name, "Akku 7          ");
  EXPECT_EQ(l.Memory[39].Setup[2], 4002);
  EXPECT_EQ(l.Memory[39].Setup[26], 0);  // a 40 has no group 27
  EXPECT_EQ(l.Memory[0].Step[0], 1001);
  EXPECT_EQ(l.Memory[0].Step[9], 1);  // a flag group
  EXPECT_EQ(l.User40.Name, "Quorvix Test    ");
  EXPECT_EQ(l.User40.Item[5], 1);  // group 1 of the 40's order is the temperature scale
  EXPECT_EQ(l.User40.Item[1], 3);  // group 3 is the finish sound time
  EXPECT_EQ(l.User40.Item[16], 19);  // the 24-hour flag's group as held
  EXPECT_EQ(UdpFieldValue(UdpUserFields()[15], l.User40.Item[16]), 1);
  // Late answers after the end change nothing.
  rx->Feed(TFakeUdpCharger::Block(Bytes(16, 'Z')) + "\x06");
  EXPECT_EQ(UdpLink().Memory[0].Name, "Akku 1          ");
}

TEST_F(UdpRig, ReadOnA50AsksForChannelTwoAndWriteSendsOnlyTheChanged) {
  Connect(63);
  ASSERT_TRUE(UdpLink().StartRead());
  Settle(6000);
  ASSERT_EQ(Count("8702"), 1);
  EXPECT_EQ(UdpLink().User50.Item[21], 2);
  EXPECT_EQ(UdpLink().User50.Item[10], 10);  // channel-1 group 10

  // Only memory 7 changed: its three blocks, nothing of the user setup.
  TQXUdpLink& l = UdpLink();
  l.Memory[6].Name = "Müller";
  l.Memory[6].Setup[2] = 2200;
  l.Memory[6].Step[18] = 7;
  l.MarkMemoryChanged(7);
  peer->written.clear();
  ASSERT_TRUE(l.StartWrite());
  Settle(3000);
  const std::vector<Bytes> w = Written();
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w[0], "A700");
  EXPECT_EQ(w[1].substr(0, 4), "0007");
  EXPECT_EQ(w[2].substr(0, 4), "0107");
  EXPECT_EQ(w[3].substr(0, 4), "0207");
  EXPECT_EQ(w[4], "C000");
  EXPECT_FALSE(l.Memory[6].Changed);
  EXPECT_FALSE(l.UserChanged());
  EXPECT_EQ(l.Buttons(), All());
  EXPECT_EQ(charger->memories[6].Name, "M\x95ller          ");

  // Read back: what was written comes back.
  l.Memory[6] = TQXUdpMemory{};
  ASSERT_TRUE(l.StartRead());
  Settle(6000);
  EXPECT_EQ(l.Memory[6].Name, "Müller          ");
  EXPECT_EQ(l.Memory[6].Setup[2], 2200);
  EXPECT_EQ(l.Memory[6].Step[18], 7);

  // The user setup changed: name, "0701" and "0702"; nothing changed: the operation ends at once.
  l.MarkUserChanged();
  peer->written.clear();
  ASSERT_TRUE(l.StartWrite());
  Settle(3000);
  ASSERT_EQ(Written().size(), 5u);
  EXPECT_EQ(Written()[1].substr(0, 4), "0800");
  EXPECT_EQ(Written()[2].substr(0, 4), "0701");
  EXPECT_EQ(Written()[3].substr(0, 4), "0702");
  peer->written.clear();
  ASSERT_TRUE(l.StartWrite());
  Settle(1000);
  EXPECT_EQ(Written(), (std::vector<Bytes>{"A700", "C000"}));
}

// An edit made while a write runs, to a memory the write had already sent, keeps its mark: the
// next write sends it. Memories the write sent after their last edit lose theirs.
TEST_F(UdpRig, AnEditDuringAWriteToAMemoryItPassedGoesOutWithTheNextWrite) {
  Connect(63);
  ASSERT_TRUE(UdpLink().StartRead());
  Settle(6000);
  TQXUdpLink& l = UdpLink();
  l.Memory[2].Setup[2] = 3300;
  l.MarkMemoryChanged(3);
  l.Memory[9].Setup[2] = 1000;
  l.MarkMemoryChanged(10);
  peer->written.clear();
  ASSERT_TRUE(l.StartWrite());
  auto sent = [&](const char* block) {
    int n = 0;
    for (const Bytes& p : Written()) n += p.rfind(block, 0) == 0;
    return n;
  };
  // Until the write sends memory 10's last block: memory 3's are out already.
  for (int i = 0; i < 300 && sent("020A") == 0; ++i) host.Advance(5);
  ASSERT_EQ(sent("0203"), 1);
  l.Memory[2].Setup[2] = 4400;  // the user's edit meanwhile
  l.MarkMemoryChanged(3);
  Settle(3000);
  EXPECT_TRUE(l.Memory[2].Changed) << "the edit lost its mark";
  EXPECT_FALSE(l.Memory[9].Changed);
  peer->written.clear();
  ASSERT_TRUE(l.StartWrite());
  Settle(3000);
  const std::vector<Bytes> w = Written();
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w[2].substr(0, 4), "0103");
  EXPECT_EQ(w[2], UdpSetupPayload(3, 63, l.Memory[2]));
  EXPECT_FALSE(l.Memory[2].Changed);
}

// An edit to a memory numbered below the one being written, made during that memory's name or
// setup phase (so the write passes some of the edited memory's blocks), keeps its mark: the next
// write sends its blocks as the window shows them.
TEST_F(UdpRig, AnEditToAMemoryWhoseBlocksTheWritePassedGoesOutWithTheNextWrite) {
  for (const char* phase : {"000A", "010A"}) {
    SCOPED_TRACE(phase);
    Connect(63);
    ASSERT_TRUE(UdpLink().StartRead());
    Settle(6000);
    TQXUdpLink& l = UdpLink();
    l.Memory[9].Setup[2] = 1000;
    l.MarkMemoryChanged(10);
    peer->written.clear();
    ASSERT_TRUE(l.StartWrite());
    auto sent = [&](const char* block) {
      int n = 0;
      for (const Bytes& p : Written()) n += p.rfind(block, 0) == 0;
      return n;
    };
    for (int i = 0; i < 300 && sent(phase) == 0; ++i) host.Advance(5);
    ASSERT_EQ(sent(phase), 1);
    l.Memory[2].Setup[2] = 4400;  // memory 3's capacity, edited meanwhile
    l.MarkMemoryChanged(3);
    Settle(3000);
    EXPECT_TRUE(l.Memory[2].Changed) << "the edit lost its mark";
    EXPECT_FALSE(l.Memory[9].Changed);
    peer->written.clear();
    ASSERT_TRUE(l.StartWrite());
    Settle(3000);
    EXPECT_EQ(sent("0103"), 1);
    const std::vector<Bytes> w = Written();
    EXPECT_NE(std::find(w.begin(), w.end(), UdpSetupPayload(3, 63, l.Memory[2])), w.end());
    EXPECT_FALSE(l.Memory[2].Changed);
    EXPECT_EQ(charger->memories[2].Setup.substr(8, 4), "1130");  // 4400
    ResetUdpLink();
  }
}

TEST_F(UdpRig, NakThenSilenceEndsByTimeOut) {
  Connect(92);
  charger->override = [](const Bytes& p, TFakeSerialPeer::Answers& a) {
    if (p != "8005") return false;
    a = {{"\x15"}};
    return true;
  };
  ASSERT_TRUE(UdpLink().StartRead());  // the opening wait runs inside: now at 500 ms
  host.Advance(100);                    // four memories answered, "8005" sent at 540 ms
  EXPECT_EQ(Count("8005"), 1);
  host.Advance(4900);
  EXPECT_TRUE(UdpLink().State.ReadSettingsActive);
  host.Advance(100);
  EXPECT_FALSE(UdpLink().State.OperationRunning());
  EXPECT_TRUE(UdpLink().State.TimeoutAbort);
  EXPECT_EQ(UdpLink().Buttons(), AllButWrite());
  EXPECT_EQ(Count("C000"), 1);
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown.back().caption, "Timeout / Fehler festgestellt");
  // A later block is ignored.
  const std::string name = UdpLink().Memory[4].Name;
  rx->Feed(TFakeUdpCharger::Block("Spaet           ") + "\x06");
  host.Advance(10000);
  EXPECT_EQ(UdpLink().Memory[4].Name, name);
  EXPECT_EQ(Count("C000"), 1);
}

// The port closed while a write waits for the charger: the write ends at once with one message,
// no time-out speaks later (also not on the port opened again), and what it did not send stays
// marked for the next write.
TEST_F(UdpRig, APortsCloseEndsAWriteAtOnceAndKeepsWhatWasNotSent) {
  Connect(63);
  ASSERT_TRUE(UdpLink().StartRead());
  Settle(6000);
  TQXUdpLink& l = UdpLink();
  l.MarkMemoryChanged(3);
  l.MarkMemoryChanged(10);
  charger->override = [](const Bytes& p, TFakeSerialPeer::Answers& a) {
    if (p.rfind("000A", 0) != 0) return false;
    a = {};  // silent at memory 10's name
    return true;
  };
  host.shown.clear();
  ASSERT_TRUE(l.StartWrite());
  host.Advance(200);
  ASSERT_TRUE(l.State.WriteSettingsActive);
  ActiveSession().State().PortStatus = 0;
  TQXUdpWindowLink().PortClosed();  // what the port's close runs
  EXPECT_FALSE(l.State.OperationRunning());
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Der Port wurde geschlossen, die Verarbeitung wurde abgebrochen !");
  EXPECT_EQ(l.Buttons(), AllButWrite());
  ActiveSession().State().PortStatus = 2;
  host.Advance(20000);
  EXPECT_EQ(host.shown.size(), 1u) << "a time-out after the close";
  EXPECT_TRUE(l.Memory[9].Changed) << "memory 10 was not written, its mark went";
}

TEST_F(UdpRig, ReleasedWindowEndsTheOperationQuietly) {
  Connect(63);
  ASSERT_TRUE(UdpLink().StartRead());
  host.Advance(100);
  ASSERT_TRUE(UdpLink().State.ReadSettingsActive);
  TQXUdpWindowLink().Release();  // the device is left
  EXPECT_FALSE(UdpLink().State.OperationRunning());
  EXPECT_EQ(UdpLink().Buttons(), AllButWrite());
  const size_t sent = peer->written.size();
  host.Advance(20000);
  EXPECT_EQ(peer->written.size(), sent) << "the read went on";
  EXPECT_TRUE(host.shown.empty()) << "a time-out message for a window that is gone";

  // Released during the opening frame's wait: the operation never begins.
  std::unique_ptr<ITimer> leave = host.CreateTimer();
  leave->SetInterval(100);
  leave->SetOnTimer([&] {
    leave->SetEnabled(false);
    TQXUdpWindowLink().Release();
  });
  leave->SetEnabled(true);
  ASSERT_TRUE(UdpLink().StartRead());
  EXPECT_FALSE(UdpLink().State.OperationRunning());
  EXPECT_EQ(UdpLink().Buttons(), AllButWrite());
  const size_t opened = peer->written.size();
  host.Advance(20000);
  EXPECT_EQ(peer->written.size(), opened) << "the read began after the window was gone";
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(UdpRig, FaultyAnswersEndTheOperationAndKeepTheChangedFlags) {
  struct Case {
    const char* what;
    Bytes answer;  // to "8103"
  };
  const Bytes good = Bytes(104, '1');
  Bytes nonHex = Bytes(100, '1') + "00G1";
  const Case cases[] = {
      {"wrong length (a 45's block on a 40)", TFakeUdpCharger::Block(Bytes(112, '1'))},
      {"wrong checksum", "\f" + good + "0000\r"},
      {"not hex", TFakeUdpCharger::Block(nonHex)},
      {"ACK without its block", ""},
      {"cut and never finished", "\f1111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Connect(92);
    ResetUdpLink();
    UdpLink().MarkUserChanged();
    const Bytes answer = c.answer;
    charger->override = [answer](const Bytes& p, TFakeSerialPeer::Answers& a) {
      if (p != "8103") return false;
      a = {{answer}, {"\x06"}};
      if (answer.empty()) a = {{"\x06"}};
      return true;
    };
    host.shown.clear();
    ASSERT_TRUE(UdpLink().StartRead());
    host.Advance(8000);
    EXPECT_FALSE(UdpLink().State.OperationRunning());
    EXPECT_EQ(UdpLink().Buttons(), AllButWrite());
    EXPECT_TRUE(UdpLink().UserChanged());
    EXPECT_EQ(Count("8104"), 0);
    EXPECT_EQ(Count("C000"), 1);
    EXPECT_EQ(host.shown.size(), 1u);
    EXPECT_FALSE(UdpLink().PagesEnabled());
  }
}

TEST_F(UdpRig, GraphReadTakesEveryValueAndStatusLengthBlocks) {
  Connect(63);
  // 28 values: the block is 126 characters with FF and CR, as long as a status telegram.
  std::vector<unsigned> volts(28, 12500), amps(28, 1250), temps(28, 25);
  volts[27] = 12600;
  charger->graph[2] = {TFakeUdpCharger::GraphData(10, volts), TFakeUdpCharger::GraphData(10, amps),
                       TFakeUdpCharger::GraphData(10, temps)};
  ASSERT_EQ(TFakeUdpCharger::Block(charger->graph[2][0]).size(), 126u);
  ASSERT_TRUE(UdpLink().StartGraph(2));
  EXPECT_EQ(UdpLink().TimeoutMs(), TQXUdpLink::kGraphTimeoutMs);
  Settle(3000);
  EXPECT_EQ(Written(), (std::vector<Bytes>{"A700", "8902", "8912", "8922", "C000"}));
  const auto& g = UdpLink().Graph;
  ASSERT_EQ(g[0].size(), 28u);
  EXPECT_DOUBLE_EQ(g[0][27].first, 270.0);
  EXPECT_DOUBLE_EQ(g[0][27].second, 12.6);
  EXPECT_DOUBLE_EQ(g[1][0].second, 1.25);
  EXPECT_DOUBLE_EQ(g[2][0].second, 25.0);
  EXPECT_TRUE(rx->evaluated.empty());  // none went to the status decoder

  const std::vector<Bytes> lines = UdpLink().GraphLines();
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[0], "DUMP;2;     0;12.500;1.250;25.000\r\n");
  rx.reset();
  rx = std::make_unique<TQXReceiveHarness>(63, true);
  UdpLink().TransferGraph();
  ASSERT_EQ(rx->DataSets(1).size(), 1u);
  EXPECT_EQ(rx->DataSets(1)[0].name, "Memory Dump");
  const auto rows = rx->Draw(rx->DataSets(1)[0]);
  ASSERT_EQ(rows.size(), 28u);
  EXPECT_DOUBLE_EQ(rows[27][1], 12.6);
  EXPECT_TRUE(SameRows(rows, rx->Draw(rx->DataSets(1)[0])));

  // The next settings read has its own time-out again.
  ASSERT_TRUE(UdpLink().StartRead());
  EXPECT_EQ(UdpLink().TimeoutMs(), TQXUdpLink::kTimeoutMs);
}

TEST_F(UdpRig, GraphBlockOfWrongCountFails) {
  Connect(92);
  Bytes d = TFakeUdpCharger::GraphData(10, {4000, 4020, 4040});
  d.replace(0, 4, "0004");  // says four values, carries three
  charger->graph[1] = {d, d, d};
  ASSERT_TRUE(UdpLink().StartGraph(1));
  Settle(3000);
  EXPECT_FALSE(UdpLink().State.OperationRunning());
  EXPECT_TRUE(UdpLink().Graph[0].empty());
  EXPECT_EQ(Count("8911"), 0);
}

TEST_F(UdpRig, BackupOfA40AndRestore) {
  Connect(92);
  charger->memories[0].Name = Bytes("A\x95\x01") + Bytes(13, ' ');
  const std::string file = dir + "/dump.xml";
  ASSERT_TRUE(UdpLink().StartBackup(file));
  EXPECT_FALSE(std::filesystem::exists(file));  // written at the end only
  Settle(5000);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(file.c_str()));
  const pugi::xml_node root = doc.child("UDP_DUMP");
  ASSERT_TRUE(root);
  int children = 0;
  for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) ++children;
  EXPECT_EQ(children, 100);
  EXPECT_EQ(std::string(root.child("Memory_40").child("Memory_Setup").text().get()), charger->memories[39].Setup);
  EXPECT_EQ(std::string(root.child("Memory_41").child("Memory_Setup").text().get()), "");
  EXPECT_TRUE(root.child("Memory_100").child("Step_Charge_Setup"));
  EXPECT_EQ(std::string(root.child("Memory_01").child("Memory_Name").text().get()), "A\xE2\x80\xA2<SOH>             ");

  // Restore into a charger with other memories: 120 writes of the stored texts, bytes as they were.
  for (auto& m : charger->memories) m = TFakeUdpCharger::Memory{};
  peer->written.clear();
  ASSERT_TRUE(UdpLink().StartRestore(file));
  Settle(6000);
  EXPECT_EQ(Written().size(), 122u);
  EXPECT_EQ(charger->memories[0].Name, Bytes("A\x95\x01") + Bytes(13, ' '));
  EXPECT_EQ(charger->memories[39].Setup, TFakeUdpCharger(92).memories[39].Setup);
  EXPECT_EQ(UdpLink().Buttons(), All());
}

TEST_F(UdpRig, BackupTimeOutKeepsTheOldFile) {
  Connect(92);
  const std::string file = dir + "/old.xml";
  std::ofstream(file) << "old";
  charger->override = [](const Bytes& p, TFakeSerialPeer::Answers& a) {
    if (p != "8110") return false;
    a = {};
    return true;
  };
  ASSERT_TRUE(UdpLink().StartBackup(file));
  host.Advance(20000);
  EXPECT_FALSE(UdpLink().State.OperationRunning());
  EXPECT_EQ(ReadFile(file), "old");
}

// A restore sends what the backup holds as the charger answered it, also beyond the window's
// limits (31 cells on a 45, 60000 mAh, a battery type 6, 200 °F, 1500 charge cycles); it refuses a
// file that does not fit the model and a group wider than its field.
TEST_F(UdpRig, RestoreRefusesWhatDoesNotFitBeforeSending) {
  Connect(143);
  struct Case {
    const char* what;
    std::string xml;
    const char* message;
  };
  // Every group "0001"; memory 1's group `at` (when given) holds `value` instead.
  auto dump = [](int memories, int groups, const std::string& name, int at = -1, const char* value = "") {
    std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<UDP_DUMP>";
    for (int m = 1; m <= 100; ++m) {
      x += Format("<Memory_%.2d>", {m});
      std::string setup;
      for (int g = 0; g < groups; ++g) setup += m == 1 && g == at ? value : "0001";
      if (m <= memories)
        x += "<Memory_Name>" + name + "</Memory_Name><Memory_Setup>" + setup +
             "</Memory_Setup><Step_Charge_Setup>" + std::string(80, '0') + "</Step_Charge_Setup>";
      x += Format("</Memory_%.2d>", {m});
    }
    return x + "</UDP_DUMP>";
  };
  const Case cases[] = {
      {"does not parse", "<UDP_DUMP><Memory_01>", "Loading failed :"},
      {"a 40's backup on a 45", dump(40, 26, "Akku"), "Die Sicherung passt nicht zum Lader"},
      {"26 groups on a 45", dump(45, 26, "Akku"), "Die Sicherung passt nicht zum Lader"},
      {"a name of 17", dump(45, 28, std::string(17, 'N')), "Name länger als 16 Zeichen"},
      {"cells wider than their byte", dump(45, 28, "Akku", 1, "0100"),
       "Die Sicherung hält in Speicher 1 für \"Battery Cells\" den Wert 256; der Lader nimmt höchstens 255."},
      {"a flag wider than its byte", dump(45, 28, "Akku", 16, "0102"), "Die Sicherung hält in Speicher 1 für \"Fast Limit Check\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir + "/restore.xml";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.xml;
    peer->written.clear();
    host.shown.clear();
    EXPECT_FALSE(UdpLink().StartRestore(file));
    EXPECT_TRUE(Written().empty());
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text.rfind(c.message, 0), 0u) << host.shown[0].text;
    EXPECT_EQ(UdpLink().Buttons(), All());
  }
  // Fitting: 3 x 45 writes, the names padded to 16.
  const std::string file = dir + "/ok.xml";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << dump(45, 28, "Akku&lt;NUL&gt;");
  ASSERT_TRUE(UdpLink().StartRestore(file));
  Settle(8000);
  EXPECT_EQ(Written().size(), 2u + 135u);
  EXPECT_EQ(charger->memories[44].Name, Bytes("Akku\0", 5) + Bytes(11, ' '));
  std::string ones;
  for (int g = 0; g < 28; ++g) ones += "0001";
  EXPECT_EQ(charger->memories[44].Setup, ones);
  // Beyond the window's limits, as a charger holds them: each restores as it is.
  const struct {
    int group;
    const char* value;
  } held[] = {{10, "0071"}, {1, "001F"}, {2, "EA60"}, {0, "0006"}, {10, "00C8"}, {27, "05DC"}, {16, "0002"}, {4, "0000"}};
  for (const auto& h : held) {
    SCOPED_TRACE(h.value);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << dump(45, 28, "Akku", h.group, h.value);
    peer->written.clear();
    host.shown.clear();
    ASSERT_TRUE(UdpLink().StartRestore(file));
    Settle(8000);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(charger->memories[0].Setup.substr(4 * static_cast<size_t>(h.group), 4), h.value);
  }
}

TEST_F(UdpRig, BusyChargerOrClosedPortStartsNothing) {
  Connect(92);
  UdpState().Kanal2Aktiv = true;
  EXPECT_FALSE(UdpLink().StartRead());
  UdpState().Kanal2Aktiv = false;
  ActiveSession().State().PortStatus = 0;
  EXPECT_FALSE(UdpLink().StartWrite());
  EXPECT_TRUE(peer->written.empty());
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(host.shown[0].text, "STOP : Charger in Action !");
  EXPECT_EQ(host.shown[1].text, "Serial Port NOT ready !!");
}

TEST_F(UdpRig, GarbageAndOversizedAnswersNeitherCrashNorGrow) {
  Connect(63);
  charger->override = [](const Bytes& p, TFakeSerialPeer::Answers& a) {
    if (p != "8002") return false;
    Bytes junk;
    for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 37) & 0xFF);
    a = {{junk}, {"\f" + Bytes(100000, '7') + "\r"}, {"\x06"}};
    return true;
  };
  ASSERT_TRUE(UdpLink().StartRead());
  host.Advance(20000);
  EXPECT_FALSE(UdpLink().State.OperationRunning());
  EXPECT_LT(rx->Rest().size(), 100000u);
}
