// IISI Cockpit on the fake HID device through the real receiver: the query, the piece requests
// that follow its answer, records cut from the pieces, data sets per header, time-outs.
#include "DeviceServices.h"
#include "FakeHidDevice.h"
#include "IISI_Cockpit.h"
#include "IISI_Cockpit_Protocol.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

Bytes B(std::initializer_list<int> bytes) {
  Bytes b;
  for (int x : bytes) b.push_back(static_cast<char>(x));
  return b;
}
// The query answer for a memory of n bytes (bytes 28..31, counted from 1).
Bytes QueryAnswer(uint32_t n) {
  Bytes r(65, '\0');
  r[1] = 0x02;
  r[2] = 0x3A;
  for (int i = 0; i < 4; ++i) r[27 + static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return r;
}
// The data answer for piece k of the memory image.
Bytes PieceAnswer(const Bytes& memory, uint32_t k) {
  const uint32_t a = 0x80000000u + 58 * k;
  Bytes r = B({0x00, 0x08, static_cast<int>(a & 0xFF), static_cast<int>((a >> 8) & 0xFF),
               static_cast<int>((a >> 16) & 0xFF), static_cast<int>(a >> 24), 0x3A});
  Bytes piece = 58 * k < memory.size() ? memory.substr(58 * k, 58) : Bytes();
  piece.resize(58, '\xFF');
  return r + piece;
}
Bytes Header(int number, const char* name, int flights, int cap) {
  Bytes h = B({0xAA, 0, 0, 0});
  h += Bytes(name, 4);
  h += B({0, flights >> 8, flights & 0xFF, cap >> 8, cap & 0xFF, number, 0, 0});
  return h;
}

struct IISIFixture : ReportingLogFixture {
  TFakeHost host;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeHidDevice> dev;
  std::unique_ptr<TQXIISICockpitToolbox> tb;
  Bytes memory;
  std::vector<uint32_t> withhold;  // pieces the device never sends
  bool answerQuery = true;
  void SetUp() override {
    ReportingLogFixture::SetUp();
    SetHost(&host);
    rx = std::make_unique<TQXReceiveHarness>(153);
    dev = std::make_unique<TFakeHidDevice>(host, [this](const Bytes& c) { rx->Feed(c); });
    SetToolboxPort(dev.get());
    tb = std::make_unique<TQXIISICockpitToolbox>(ActiveSession());
    RegisterToolboxProtocol(153, tb.get());
    dev->script = [this](const Bytes& w) {
      using A = TFakeSerialPeer::Answers;
      if (w.size() > 1 && w[1] == 0x02) return answerQuery ? A{{QueryAnswer(static_cast<uint32_t>(memory.size()))}} : A{};
      if (w.size() > 6 && w[1] == 0x08) {
        const uint32_t a = static_cast<uint8_t>(w[2]) | (static_cast<uint8_t>(w[3]) << 8) |
                           (static_cast<uint8_t>(w[4]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(w[5])) << 24);
        const uint32_t k = (a - 0x80000000u) / 58;
        if (std::find(withhold.begin(), withhold.end(), k) != withhold.end()) return A{};
        return A{{PieceAnswer(memory, k)}};
      }
      return A{};
    };
  }
  void TearDown() override {
    UnregisterToolboxProtocol(153, tb.get());
    SetToolboxPort(nullptr);
    rx.reset();
    tb.reset();
    dev.reset();
    ActiveSession().State().AnzeigeUnterdruecken = false;
    SetHost(nullptr);
    ReportingLogFixture::TearDown();
  }
};

}  // namespace

TEST(IISI, HeaderTextAndRequests) {
  EXPECT_EQ(IISIHeaderText(Header(3, "AB12", 5, 0xFA)), "3 - AB12  Flights:5  Cap:2500");
  EXPECT_EQ(TQXIISICockpitToolbox::PieceRequest(63), B({0x08, 0x46, 0x0E, 0x00, 0x80, 0x3A}));
  EXPECT_TRUE(IsIISIRecordType(0x9B));
  EXPECT_FALSE(IsIISIRecordType(0x9C));
}

TEST_F(IISIFixture, PiecesAreCutIntoRecordsAcrossAnswers) {
  // One data answer: the header is stripped, 7 records are cut and 2 bytes wait.
  Bytes piece(58, '\0');
  for (size_t i = 0; i < 58; i += 8) piece[i] = static_cast<char>(0x80);
  rx->Feed(B({0x00, 0x08, 0x00, 0x00, 0x00, 0x80, 0x3A}) + piece);
  EXPECT_EQ(rx->evaluated.size(), 7u);
  EXPECT_EQ(rx->Rest().size(), 2u);
  // A header whose 16 bytes are split over two answers waits for the rest.
  rx->Rest().clear();
  rx->evaluated.clear();
  Bytes stream = Bytes(56, '\x80') + Header(3, "AB12", 5, 0xFA) + Bytes(8, '\x90');
  for (size_t i = 0; i < 56; i += 8) stream[i + 1] = 0;
  rx->Feed(B({0x00, 0x08, 0x00, 0x00, 0x00, 0x80, 0x3A}) + stream.substr(0, 58));
  EXPECT_EQ(rx->evaluated.size(), 7u);
  rx->Feed(B({0x00, 0x08, 0x3A, 0x00, 0x00, 0x80, 0x3A}) + stream.substr(58));
  ASSERT_EQ(rx->evaluated.size(), 9u);
  EXPECT_EQ(rx->evaluated[7].size(), 16u);
  EXPECT_EQ(rx->evaluated[8].size(), 8u);
}

TEST_F(IISIFixture, FetchRequestsPiecesAfterTheQueryAnswerAndNamesFlights) {
  memory = Header(3, "AB12", 5, 0xFA) + B({0x80, 0x00, 0x01, 0x2C, 0x0C, 0x32, 0x02, 0x19}) +
           B({0x94, 0x00, 0x01, 0x36, 0x2C, 0x01, 0xF4, 0x15}) + Header(4, "CD34", 6, 0x64) +
           B({0xB0, 0x00, 0x00, 0x0A, 0x40, 0x41, 0x20, 0x00});
  memory += Bytes(24 * 8, '\0');
  for (size_t i = 56; i < memory.size(); i += 8) memory[i] = static_cast<char>(0x90);
  // The query answer comes 500 ms late: the requests still use its count.
  dev->lateNext = 1;
  dev->lateMs = 495;
  tb->Send();
  EXPECT_FALSE(tb->view.sendEnabled);
  EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  ASSERT_EQ(dev->reports.size(), 1u);
  EXPECT_EQ(dev->reports[0].size(), 65u);
  EXPECT_EQ(dev->reports[0].substr(0, 3), B({0x00, 0x02, 0x00}));
  host.Advance(500);
  const uint32_t count = static_cast<uint32_t>(memory.size() / 58);
  ASSERT_EQ(tb->ItemCount(), static_cast<int32_t>(count));
  ASSERT_EQ(dev->reports.size(), 2u + count) << "pieces 0 to the item count";
  EXPECT_EQ(dev->reports.back().substr(0, 8), Bytes(1, '\0') + TQXIISICockpitToolbox::PieceRequest(count) + Bytes(1, '\0'));
  host.Advance(500);
  host.Advance(TQXIISICockpitToolbox::kTimeoutMs);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(dev->showNewest, 1);
  ASSERT_FALSE(tb->view.status.empty());
  EXPECT_NE(tb->view.status.back().find("Draw Chart"), std::string::npos);
  EXPECT_EQ(tb->view.status.size(), 3u) << "nothing missing";

  LogStream_DatensatzUpdate(ActiveSession(), *ActiveSession().Stream(0));
  const auto sets = rx->DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].name, "3 - AB12  Flights:5  Cap:2500");
  EXPECT_EQ(sets[1].name, "4 - CD34  Flights:6  Cap:1000");
  const auto drawn = rx->Draw(sets[0]);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_DOUBLE_EQ(drawn[0][0], 30.0);
  EXPECT_DOUBLE_EQ(drawn[0][2], 12.5);
  EXPECT_DOUBLE_EQ(drawn[0][1], 2.25);
  EXPECT_DOUBLE_EQ(drawn[0][4], 28.125);
  EXPECT_TRUE(std::isnan(drawn[0][16])) << "only the values of the record type";
  EXPECT_DOUBLE_EQ(drawn[1][16], 3.0);
  EXPECT_DOUBLE_EQ(drawn[1][17], 2.57);
  EXPECT_DOUBLE_EQ(drawn[1][18], 5.0);
  EXPECT_TRUE(std::isnan(drawn[1][1]));
  const auto second = rx->Draw(sets[1]);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ((std::vector<double>{second[0][8], second[0][9], second[0][10], second[0][11]}),
            (std::vector<double>{32, 33, 0, -32}));
  EXPECT_TRUE(SameRows(rx->Draw(sets[0]), drawn));
}

TEST_F(IISIFixture, MissingPiecesAndSilentDevice) {
  memory = Bytes(58 * 5, '\0');
  for (size_t i = 0; i < memory.size(); i += 8) memory[i] = static_cast<char>(0x90);
  withhold = {1, 3};
  tb->Send();
  host.Advance(10);
  host.Advance(TQXIISICockpitToolbox::kTimeoutMs);
  ASSERT_GE(tb->view.status.size(), 2u);
  const std::string& missing = tb->view.status[tb->view.status.size() - 2];
  EXPECT_NE(missing.find("2 von 5 Datenpaketen fehlen"), std::string::npos) << missing;
  EXPECT_EQ(dev->showNewest, 1) << "what came is shown";

  // A device that does not answer the query: nothing requested, the port closed.
  answerQuery = false;
  dev->reports.clear();
  tb->Send();
  host.Advance(TQXIISICockpitToolbox::kTimeoutMs);
  EXPECT_EQ(dev->reports.size(), 1u);
  EXPECT_NE(tb->view.status.back().find("Timeout - Device not ready"), std::string::npos);
  EXPECT_EQ(ActiveSession().State().PortStatus, 0);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_TRUE(tb->view.sendEnabled);
}

TEST_F(IISIFixture, BadReportsAreDroppedAndLargeCountsBounded) {
  std::mt19937 rng(11);
  for (int i = 0; i < 600; ++i) {
    Bytes r(rng() % 200, '\0');
    for (auto& c : r) c = static_cast<char>(rng() & 0xFF);
    if (i % 4 == 0 && r.size() > 2) r[1] = 0x08;
    rx->Feed(r);
  }
  EXPECT_LT(rx->Rest().size(), 16u);
  // A memory size beyond 16 bits of pieces: the requests stop at the signed 16-bit count.
  tb->Send();
  rx->Feed(QueryAnswer(0xFFFFFFFFu));
  EXPECT_LE(dev->reports.size(), 32770u);
  TQXIISI_Cockpit driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {Header(1, "ABCD", 1, 1), B({0x80, 0, 0, 1, 2, 3, 4, 5})}, 1000, 3);
}

// The port closed (or unplugged) while pieces still stream: the fetch ends at once with what came
// (display free, the newest data set shown, sending possible), not at its time-out.
TEST_F(IISIFixture, APortsCloseEndsAFetchAtOnce) {
  memory = Bytes(58 * 4, '\x11');
  tb->Send();
  host.Advance(1);  // the query answered, the pieces requested; some on their way
  ASSERT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  TQXIISI_Cockpit& d = rx->Driver<TQXIISI_Cockpit>();
  d.CutTransfer();  // what every close of the port runs
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken) << "the display stays held until the time-out";
  EXPECT_TRUE(tb->view.sendEnabled);
  const size_t lines = tb->view.status.size();
  host.Advance(2 * TQXIISICockpitToolbox::kTimeoutMs);
  EXPECT_EQ(tb->view.status.size(), lines) << "the time-out ran after the close";
}

// The window released while the device has not answered the query: the fetch ends with its end
// step (display free, sending possible), nothing is requested later and no time-out follows.
TEST_F(IISIFixture, ReleaseEndsAWaitingFetch) {
  memory = Bytes(58 * 2, '\0');
  answerQuery = false;
  tb->Send();
  host.Advance(10);
  ASSERT_TRUE(ActiveSession().State().AnzeigeUnterdruecken);
  const size_t lines = tb->view.status.size();
  tb->Release();
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_TRUE(tb->view.sendEnabled);
  // A late query answer requests nothing.
  dev->reports.clear();
  tb->QueryAnswered(static_cast<uint32_t>(memory.size()));
  host.Advance(2 * TQXIISICockpitToolbox::kTimeoutMs);
  EXPECT_TRUE(dev->reports.empty());
  EXPECT_EQ(tb->view.status.size(), lines) << "a time-out ran after the release";
}
