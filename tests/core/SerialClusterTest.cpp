/*
 * Checks how TSerialClusterRule cuts a stream of received bytes into clusters. Bytes enter through
 * Feed; a cluster ends at the event character, at the cluster size, at a byte limit, or when the
 * line has been idle long enough for Poll to close it, and TakeClusters hands it over. The rule
 * gets its time from a function passed in, so the tests set the clock themselves and need no port
 * and no waiting. The last test covers the check of port settings instead.
 */
#include "SerialCluster.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
struct Step {
  int64_t at;  // ms
  Bytes data;
};
struct Out {
  int64_t at;
  Bytes data;
  bool operator==(const Out&) const = default;
};
// GoogleTest finds this operator when a comparison fails and prints time and data in readable
// form.
std::ostream& operator<<(std::ostream& os, const Out& o) { return os << "{" << o.at << ", \"" << o.data << "\"}"; }

struct Case {
  const char* name;
  int baud;
  int clusterSize;
  int eventChar;  // -1: none
  int readTimeout;
  std::vector<Step> steps;
  std::vector<Out> expected;
};

// Feeds the steps on a fake clock that advances 1 ms at a time and polls every millisecond,
// as the port's idle timer would; records when each cluster comes out.
std::vector<Out> Simulate(const Case& c) {
  // The rule's clock captures this variable by reference, so it sees each step of the loop below.
  int64_t now = 0;
  TSerialClusterRule rule([&] { return now; });
  rule.SetBaudRate(c.baud);
  rule.SetClusterSize(c.clusterSize);
  // The table holds the event character as an int so that -1 can mean "none" while 0 remains
  // usable as NUL.
  rule.SetEventChar(c.eventChar >= 0, static_cast<char>(c.eventChar < 0 ? 0 : c.eventChar));
  rule.SetReadTimeout(c.readTimeout);
  std::vector<Out> out;
  size_t next = 0;
  // The extra 1000 ms are far longer than the longest gap in the table (134 ms), so the rest of
  // the data comes out before the loop ends.
  const int64_t end = c.steps.empty() ? 0 : c.steps.back().at + 1000;
  for (now = 0; now <= end; ++now) {
    // Steps must be sorted by time: one that lies before its predecessor would never match the
    // clock and would block those after it. Feeding comes before polling, so bytes arriving in a
    // millisecond count before the gap is judged.
    for (; next < c.steps.size() && c.steps[next].at == now; ++next) rule.Feed(c.steps[next].data);
    rule.Poll();
    for (auto& cl : rule.TakeClusters()) out.push_back({now, cl.Data});
  }
  EXPECT_EQ(rule.Collected(), 0u) << c.name;
  return out;
}

Bytes Filled(size_t n) {
  Bytes b(n, '\0');
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<char>('a' + i % 26);
  return b;
}

// Must stand before kCases, which copies it during static initialisation. The size has to exceed
// kMaxClusterBytes, but by less than a second full cluster, because the table expects exactly two
// pieces.
const Bytes kBig = Filled(70000);

// An expected time is that of the last byte plus the gap, or of the feed itself when a size or
// character ends the cluster. The USB bursts arrive at 0, 16 and 32 ms, each within 25 ms of the
// last, so one cluster comes out at 32 + 25 = 57. With a time-out of 10 the gap shrinks to 10,
// giving 0 + 10 = 10 and 12 + 10 = 22. Data containing NUL needs an explicit length, or the
// literal would end there.
const Case kCases[] = {
    {"idle gap is at least 25 ms at 9600 baud", 9600, -1, -1, 0, {{0, "ABCDEF"}}, {{25, "ABCDEF"}}},
    {"USB bursts 16 ms apart stay one telegram",
     9600, -1, -1, 0,
     {{0, "ABC"}, {16, "DEF"}, {32, "GHI"}},
     {{57, "ABCDEFGHI"}}},
    {"a pause longer than the gap splits", 9600, -1, -1, 0, {{0, "ABC"}, {40, "DEF"}}, {{25, "ABC"}, {65, "DEF"}}},
    {"gap just under the limit does not split", 9600, -1, -1, 0, {{0, "A"}, {24, "B"}}, {{49, "AB"}}},
    {"slow baud: four character times (300 baud = 134 ms)", 300, -1, -1, 0,
     {{0, "A"}, {100, "B"}},
     {{234, "AB"}}},
    {"1200 baud: 34 ms", 1200, -1, -1, 0, {{0, "A"}}, {{34, "A"}}},
    {"read time-out caps the gap", 9600, -1, -1, 10, {{0, "AB"}, {12, "C"}}, {{10, "AB"}, {22, "C"}}},
    {"read time-out caps the slow-baud gap", 300, -1, -1, 50, {{0, "A"}}, {{50, "A"}}},
    {"read time-out longer than the gap changes nothing", 9600, -1, -1, 400, {{0, "A"}}, {{25, "A"}}},
    {"invalid baud rate falls back to the minimum gap", 0, -1, -1, 0, {{0, "A"}}, {{25, "A"}}},
    {"cluster size cuts exactly, rest waits for the gap", 9600, 4, -1, 0,
     {{0, "ABCDEFGHIJ"}},
     {{0, "ABCD"}, {0, "EFGH"}, {25, "IJ"}}},
    {"cluster size completed by a later chunk", 9600, 4, -1, 0,
     {{0, "AB"}, {5, "CDE"}},
     {{5, "ABCD"}, {30, "E"}}},
    {"cluster size 0 does not cut", 9600, 0, -1, 0, {{0, "ABCDEFGH"}}, {{25, "ABCDEFGH"}}},
    {"event character ends its cluster", 9600, -1, '\r', 0,
     {{0, "abc\rdef\rgh"}},
     {{0, "abc\r"}, {0, "def\r"}, {25, "gh"}}},
    {"event character as the last byte leaves nothing", 9600, -1, '\n', 0, {{0, "x;y\n"}}, {{0, "x;y\n"}}},
    {"event character and cluster size: whichever comes first", 9600, 3, '\r', 0,
     {{0, "ab\rcdef"}},
     {{0, "ab\r"}, {0, "cde"}, {25, "f"}}},
    {"event character not in use is plain data", 9600, -1, -1, 0, {{0, "ab\rcd"}}, {{25, "ab\rcd"}}},
    {"event character NUL", 9600, -1, 0, 0, {{0, Bytes("ab\0cd", 5)}}, {{0, Bytes("ab\0", 3)}, {25, "cd"}}},
    {"endless stream is cut at the cluster limit", 115200, -1, -1, 0,
     {{0, kBig}},
     {{0, kBig.substr(0, TSerialClusterRule::kMaxClusterBytes)}, {25, kBig.substr(TSerialClusterRule::kMaxClusterBytes)}}},
};
}  // namespace

TEST(SerialClusterRule, TableOfCases) {
  for (const Case& c : kCases) EXPECT_EQ(Simulate(c), c.expected) << c.name;
}

TEST(SerialClusterRule, IdleGap) {
  TSerialClusterRule r([] { return int64_t{0}; });
  // The gap is four characters of ten bits, rounded up, and at least 25 ms: 40000 / 300 = 133.3
  // gives 134, while 40000 / 2400 = 16.7 is raised to 25.
  const std::pair<int, int> table[] = {{115200, 25}, {9600, 25}, {2400, 25}, {1200, 34}, {600, 67}, {300, 134}};
  for (auto [baud, gap] : table) {
    r.SetBaudRate(baud);
    EXPECT_EQ(r.IdleGapMs(), gap) << baud;
  }
}

TEST(SerialClusterRule, SmallerClusterSizeWhileCollectingHandsOnWhatIsComplete) {
  int64_t now = 0;
  TSerialClusterRule r([&] { return now; });
  r.SetClusterSize(100);
  r.Feed("ABCDEFG");
  EXPECT_FALSE(r.HasClusters());
  // The seven bytes held are cut again at once into ABC and DEF. The G stays and is completed by
  // the next two bytes.
  r.SetClusterSize(3);
  auto out = r.TakeClusters();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Data, "ABC");
  EXPECT_EQ(out[1].Data, "DEF");
  EXPECT_EQ(r.Collected(), 1u);
  r.Feed("HI");
  out = r.TakeClusters();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Data, "GHI");
  // a larger size takes effect for the cluster being collected
  r.SetClusterSize(5);
  r.Feed("1234");
  EXPECT_FALSE(r.HasClusters());
  r.Feed("56");
  out = r.TakeClusters();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Data, "12345");
}

TEST(SerialClusterRule, ReceiveErrorMarksOnlyItsCluster) {
  int64_t now = 0;
  TSerialClusterRule r([&] { return now; });
  r.SetClusterSize(2);
  r.Feed("A");
  // A is still being collected, so the mark goes to the cluster that B completes and is used up
  // there; CD comes out without it.
  r.MarkError();
  r.Feed("BCD");
  auto out = r.TakeClusters();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], (TRxDataCluster{"AB", true}));
  EXPECT_EQ(out[1], (TRxDataCluster{"CD", false}));
  // an error with nothing collected marks the next cluster
  r.MarkError();
  r.Feed("EF");
  out = r.TakeClusters();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].Error);
}

TEST(SerialClusterRule, ReadRequestClearAndDeadline) {
  int64_t now = 100;
  TSerialClusterRule r([&] { return now; });
  EXPECT_EQ(r.NextDeadline(), -1);
  // An empty feed must not start the gap, so there is still no deadline, shown as -1.
  r.Feed("");
  EXPECT_EQ(r.NextDeadline(), -1);
  r.Feed("abc");
  EXPECT_EQ(r.NextDeadline(), 125);
  now = 110;
  r.Feed("d");
  EXPECT_EQ(r.NextDeadline(), 135);  // measured from the last byte
  r.Flush();
  auto out = r.TakeClusters();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Data, "abcd");
  EXPECT_EQ(r.NextDeadline(), -1);
  // Flushing with nothing collected must not produce an empty cluster.
  r.Flush();
  EXPECT_FALSE(r.HasClusters());

  r.SetClusterSize(2);
  r.Feed("xyz");
  // At this point "xy" is ready, "z" is being collected and an error is pending. Clear has to drop
  // all three, or "12" would come out wrong or marked.
  r.MarkError();
  r.Clear();
  EXPECT_FALSE(r.HasClusters());
  EXPECT_EQ(r.Collected(), 0u);
  r.Feed("12");
  out = r.TakeClusters();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FALSE(out[0].Error);
}

TEST(SerialClusterRule, ConfigureFromPortSettings) {
  TPortSettings s;
  s.BaudRate = 300;
  s.ClusterSize = 7;
  s.UseEventChar = true;
  s.EventChar = '#';
  s.ReadTimeoutMs = 100;
  TSerialClusterRule r([] { return int64_t{0}; });
  r.Configure(s);
  EXPECT_EQ(r.ClusterSize(), 7);
  EXPECT_TRUE(r.UseEventChar());
  EXPECT_EQ(r.EventChar(), '#');
  // 300 baud alone would give 134 ms; the read time-out of 100 caps it.
  EXPECT_EQ(r.IdleGapMs(), 100);
}

TEST(PortSettings, RefusesWhatAPortCannotTake) {
  TPortSettings ok;
  ok.PortName = "/dev/ttyUSB0";
  EXPECT_EQ(PortSettingsError(ok), "");
  // Applies one change to a copy of settings known to be accepted, so a refusal can only come from
  // that change.
  auto bad = [&](auto change) {
    TPortSettings s = ok;
    change(s);
    return !PortSettingsError(s).empty();
  };
  EXPECT_TRUE(bad([](TPortSettings& s) { s.PortName.clear(); }));
  EXPECT_TRUE(bad([](TPortSettings& s) { s.BaudRate = 0; }));
  EXPECT_TRUE(bad([](TPortSettings& s) { s.DataBits = 9; }));
  EXPECT_TRUE(bad([](TPortSettings& s) { s.DataBits = 4; }));
  EXPECT_TRUE(bad([](TPortSettings& s) { s.Parity = static_cast<TParity>(5); }));
  EXPECT_TRUE(bad([](TPortSettings& s) { s.StopBits = static_cast<TStopBits>(3); }));
  EXPECT_TRUE(bad([](TPortSettings& s) { s.ReadTimeoutMs = -1; }));
  EXPECT_FALSE(bad([](TPortSettings& s) { s.DataBits = 5; }));
}
