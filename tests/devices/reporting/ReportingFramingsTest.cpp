// The framings of the reporting drivers through the real receiver: chunks as the devices deliver
// them (whole, split, glued, wrong lengths) against the telegrams handed to evaluation.
#include "HostServices.h"
#include "Log.h"
#include "PowerPeakI.h"
#include "PowerPeakI_OldKable.h"
#include "ProgramState.h"
#include "ReceiveHarness.h"
#include "GlobalUtils.h"
#include "Session.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

Bytes S(size_t n, char c) { return Bytes(n, c); }
Bytes B(const char* s, size_t n) { return Bytes(s, n); }
Bytes With(Bytes b, std::initializer_list<std::pair<size_t, char>> set) {
  for (auto [i, c] : set) b[i] = c;
  return b;
}
std::string C(int n) { return Format("%6d", {n}); }

struct Step {
  int gapMs;
  Bytes chunk;
};

struct Case {
  std::string name;
  uint8_t type;
  std::vector<Step> steps;
  std::vector<Bytes> want;
  Bytes rest;
  int cluster = -1;  // the port's cluster size; -1: as the device file says
  int wantCluster = -1;
};

// The mode digit the PowerPeak I driver gives a run of accepted chunks, from a twin driver.
template <class D>
std::vector<Bytes> WithModus(const std::vector<Bytes>& chunks) {
  D twin;
  std::vector<Bytes> out;
  for (const Bytes& c : chunks) out.push_back(c + std::to_string(twin.GetModus(c)));
  return out;
}

std::vector<Case> Cases() {
  std::vector<Case> v;
  // Filter lock-out: 980 ms after any chunk of the type.
  v.push_back({"PowerPeakI_FilterAndModus", 2,
               {{0, S(51, 'A')}, {300, S(51, 'B')}, {1000, S(51, 'C')}, {0, S(50, 'D')}, {2000, S(50, 'D')},
                {100, S(51, 'E')}},
               WithModus<TQXPowerPeakI>({S(51, 'A'), S(51, 'C')}), ""});
  v.push_back({"PowerPeakISerial_Only42", 3, {{0, S(42, 'A')}, {0, S(41, 'B')}, {0, S(43, 'C')}},
               WithModus<TQXPowerPeakI_Old>({S(42, 'A')}), ""});
  {
    // Output 1 active: mode 01 at positions 8-9; output 2 charging: 01 at positions 34-35.
    const Bytes p = With(S(94, 'x'), {{7, '0'}, {8, '1'}});
    const Bytes q = With(S(102, 'x'), {{33, '0'}, {34, '1'}});
    const Bytes r = With(S(94, 'x'), {{7, '0'}, {8, '1'}, {33, '0'}, {34, '1'}});
    const Bytes r1 = With(r, {{33, '\0'}, {34, '\0'}});
    const Bytes r2 = With(r, {{7, '\0'}, {8, '\0'}});
    v.push_back({"PowerPeakIII_Channels", 5,
                 {{0, p}, {1000, q}, {1000, r}, {3000, p}, {0, S(95, 'x')}, {0, S(94, 'x')}},
                 {C(1) + p, C(1) + q, C(2) + r1, C(2) + r2, C(1) + p}, ""});
  }
  v.push_back({"Maxamp_FilterNoModus", 6, {{0, S(51, 'A')}, {300, S(51, 'B')}, {1000, S(51, 'C')}, {0, "x"}},
               {S(51, 'A'), S(51, 'C')}, ""});
  {
    // A data line the driver accepts, and status lines with "TEMA".
    const Bytes ok = "1:00010 12000 01000:00000\r\n";
    const Bytes tema = "TEMA" + S(20, 'v') + "\r\nwxyz";
    v.push_back({"PowerCube_LiveRepair", 17,
                 {{0, ok}, {0, tema}, {0, B("ab\r\n\r\n\xFF" "cd", 9)}, {0, "TEMA other length"}, {0, S(30, 'q')}},
                 {ok, "TEMA" + S(20, 'v') + "\r\n", B("wxyzab\r\n\r\n\xFF", 11), "TEMA other length"}, "", 30});
  }
  v.push_back({"PowerCube_MemoryReadout", 17,
               {{0, "a\nBCDEFGHIJKLMNOPQRSTUVWXYZ0123"}, {0, B("45\r\n\xFF.", 6)}},
               {"a\nBCDEFGHIJKLMNOPQRSTUVWXYZ", "012345\r\n"}, "", 3000, 30});  // the end mark's FF and character go
  v.push_back({"PowerCube_MemoryNoLineFeedWaits", 17, {{0, S(40, 'z')}}, {}, S(40, 'z'), 3000, 3000});
  v.push_back({"PowerCube_OtherClusterSize", 17, {{0, "abc\n"}}, {}, "", 0});
  for (uint8_t t = 20; t <= 25; ++t)
    v.push_back({"Sommer" + std::to_string(t), t,
                 {{0, B("\0\0\r", 3) + S(119, 's')}, {0, B("\0", 1)}, {0, S(60, 'a')}, {0, S(59, 'b')}, {0, S(60, 'c')},
                  {0, S(70, 'd')}, {0, S(150, 'e')}},
                 {S(119, 's'), S(60, 'a') + S(59, 'b')}, ""});
  // One framing for all three codes: the counter restarts after a pause of more than 4 s.
  for (uint8_t t : {33, 36, 120})
    v.push_back({"LipoControl" + std::to_string(t), t, {{0, "a\rb\rc"}, {1000, "d\r"}, {5000, "e\r"}},
                 {C(2) + "a\r", C(3) + "b\r", C(4) + "cd\r", C(2) + "e\r"}, ""});
  return v;
}

struct Framing : ::testing::Test {
  TFakeHost host;
  void SetUp() override {
    SetHost(&host);
    ActiveSession().State() = TQXState();
    FormatSettings().DecimalSeparator = '.';
  }
  void TearDown() override { SetHost(nullptr); }
};

struct FramingTable : Framing, ::testing::WithParamInterface<Case> {};

TEST_P(FramingTable, FramesAsTheRuleSays) {
  const Case& c = GetParam();
  TQXReceiveHarness rx(c.type);
  if (c.cluster >= 0) rx.serial.cluster = c.cluster;
  for (const auto& s : c.steps) {
    host.Advance(s.gapMs);
    rx.Feed(s.chunk);
  }
  ASSERT_EQ(rx.evaluated.size(), c.want.size());
  for (size_t i = 0; i < rx.evaluated.size(); ++i)
    EXPECT_EQ(StrToHex(rx.evaluated[i]), StrToHex(c.want[i])) << "telegram " << i;
  EXPECT_EQ(StrToHex(rx.Rest()), StrToHex(c.rest));
  if (c.wantCluster >= 0) {
    EXPECT_EQ(rx.serial.cluster, c.wantCluster);
  }
}

INSTANTIATE_TEST_SUITE_P(ReportingDrivers, FramingTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace

TEST_F(Framing, PowerPeakIIIBothChannelsGivesPrefixedCopies) {
  TQXReceiveHarness rx(5);
  rx.Feed(With(S(94, 'x'), {{7, '0'}, {8, '1'}, {33, '0'}, {34, '1'}}));
  ASSERT_EQ(rx.evaluated.size(), 2u);
  EXPECT_EQ(rx.evaluated[0].size(), 100u);
  EXPECT_EQ(rx.evaluated[0][39], '\0');  // positions 40 and 41 of the prefixed telegram
  EXPECT_EQ(rx.evaluated[0][40], '\0');
  EXPECT_EQ(rx.evaluated[1][13], '\0');
}

// Random chunks, also split and glued, for every code framed by a reporting driver: nothing hangs
// or crashes, and the rest buffer stays bounded.
TEST_F(Framing, FuzzEveryDriverFraming) {
  auto sink = std::make_shared<TSiMemorySink>();
  Si().AddSink(sink);
  Si().Enabled = true;
  std::mt19937 rng(4711);
  const char alphabet[] = {'\n', '\r', '\0', '\xFF', '\x0C', '1', '0', ':', ' ', 'T', 'E', 'M', 'A', 'a', '{', '}'};
  for (uint8_t t : {2, 3, 5, 6, 17, 20, 25, 33, 120}) {
    TQXReceiveHarness rx(t);
    for (int cluster : {0, 30, 3000}) {
      rx.serial.cluster = cluster;
      for (int i = 0; i < 150; ++i) {
        const size_t len = std::uniform_int_distribution<size_t>(0, i % 10 == 0 ? 900 : 130)(rng);
        Bytes chunk;
        for (size_t k = 0; k < len; ++k) chunk += alphabet[rng() % sizeof(alphabet)];
        host.Advance(static_cast<int>(rng() % 3000));
        rx.Feed(chunk);
        ASSERT_LE(rx.Rest().size(), kMaxRestBuffer + 1000);
      }
      sink->Clear();
    }
  }
  Si().Enabled = false;
  Si().RemoveSink(sink);
}
