// The parse ring: a telegram read on arrival and again by the display routine of its batch is
// parsed once; what it answers is always the parse of the bytes asked for.
#include "ParseRing.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct TValue {
  std::string Of;
  int Tag = 0;
};

struct ParseRingTest : ::testing::Test {
  TQXParseRing<TValue> ring;
  int parses = 0;

  const TValue& Get(const std::string& key, int tag = 0) {
    return ring.Get(key, tag, [&](const Bytes& k, TValue& v) {
      ++parses;
      v = TValue{k, tag};
    });
  }
  void ExpectParseOf(const std::string& key, int tag = 0) {
    const TValue& v = Get(key, tag);
    EXPECT_EQ(v.Of, key);
    EXPECT_EQ(v.Tag, tag);
  }
  static std::string Telegram(int i) { return "$GPRMC," + std::to_string(100000 + i) + ",A,4807.038,N*1C\r\n"; }
};

TEST_F(ParseRingTest, ABatchIsParsedOnceOnArrivalAndNotAgainWhenShown) {
  // Batches of several sizes, arriving one after another as the receiver reads them: each telegram
  // asked for three times on arrival (valid? log data? live values), then the whole batch walked
  // again in order by the display routine.
  int sent = 0;
  for (const int batch : {1, 2, 17, 256, static_cast<int>(kParsesKept), 256, 3}) {
    const int first = sent;
    for (int i = 0; i < batch; ++i, ++sent)
      for (int call = 0; call < 3; ++call) ExpectParseOf(Telegram(sent));
    for (int i = first; i < sent; ++i) ExpectParseOf(Telegram(i));
    EXPECT_EQ(parses, sent) << "batch of " << batch;
  }
}

TEST_F(ParseRingTest, TelegramsNotStoredBetweenDoNotCostTheStoredOnesASecondParse) {
  // Every third telegram is not stored (not valid, not log data): the display routine skips it.
  std::vector<std::string> stored;
  for (int i = 0; i < 300; ++i) {
    ExpectParseOf(Telegram(i));
    if (i % 3 != 0) stored.push_back(Telegram(i));
  }
  for (const auto& t : stored) ExpectParseOf(t);
  EXPECT_EQ(parses, 300);
}

TEST_F(ParseRingTest, ARunNobodyReadsAgainIsParsedOnceAndBatchesAfterItAreKeptAgain) {
  // A recording replayed after an open: each record asked for twice in a row (drawn? values?),
  // none of them again later.
  const int run = 3 * static_cast<int>(TQXParseRing<TValue>::kQuietAfter);
  for (int i = 0; i < run; ++i)
    for (int call = 0; call < 2; ++call) ExpectParseOf(Telegram(i));
  EXPECT_EQ(parses, run);
  // Then received batches shown by the display routine: the first batch read again turns keeping
  // back on (its records may be parsed a second time); every later one is parsed once.
  int sent = run;
  for (int b = 0; b < 4; ++b) {
    const int before = parses, first = sent;
    for (int i = 0; i < 256; ++i, ++sent)
      for (int call = 0; call < 3; ++call) ExpectParseOf(Telegram(sent));
    for (int i = first; i < sent; ++i) ExpectParseOf(Telegram(i));
    if (b == 0)
      EXPECT_LE(parses - before, 2 * 256);
    else
      EXPECT_EQ(parses - before, 256) << "batch " << b;
  }
  // Telegrams of the run read again much later, in any order: their own parses.
  std::mt19937 rng(11);
  for (int k = 0; k < 2000; ++k) ExpectParseOf(Telegram(static_cast<int>(rng() % static_cast<unsigned>(run))));
}

TEST_F(ParseRingTest, OnlyTheOldestBeyondTheRingAreParsedAgain) {
  const int n = static_cast<int>(kParsesKept) + 5;
  for (int i = 0; i < n; ++i) ExpectParseOf(Telegram(i));
  for (int i = 5; i < n; ++i) ExpectParseOf(Telegram(i));
  EXPECT_EQ(parses, n);
  ExpectParseOf(Telegram(0));  // replaced long ago
  EXPECT_EQ(parses, n + 1);
}

TEST_F(ParseRingTest, TheTagAndEveryByteCount) {
  const std::string a = Telegram(1);
  std::string b = a;
  b.back() = '\0';
  for (const auto& [key, tag] : std::vector<std::pair<std::string, int>>{
           {a, 117}, {a, 122}, {b, 117}, {a.substr(0, a.size() - 1), 117}, {"", 117}, {"", 0}}) {
    ExpectParseOf(key, tag);
  }
  EXPECT_EQ(parses, 6);
  ExpectParseOf(a, 117);
  ExpectParseOf("", 0);
  EXPECT_EQ(parses, 6);
}

TEST_F(ParseRingTest, AnOverlongTelegramIsParsedEachTimeAndDisplacesNothing) {
  const std::string huge(TQXParseRing<TValue>::kMaxKeptBytes + 1, 'x');
  for (int i = 0; i < 10; ++i) ExpectParseOf(Telegram(i));
  for (int k = 0; k < 3; ++k) ExpectParseOf(huge);
  EXPECT_EQ(parses, 13);
  for (int i = 0; i < 10; ++i) ExpectParseOf(Telegram(i));
  EXPECT_EQ(parses, 13);
  ExpectParseOf(std::string(TQXParseRing<TValue>::kMaxKeptBytes, 'x'));
  ExpectParseOf(std::string(TQXParseRing<TValue>::kMaxKeptBytes, 'x'));
  EXPECT_EQ(parses, 14);
}

TEST_F(ParseRingTest, AnyOrderOfRequestsAnswersTheParseOfTheBytesAskedFor) {
  // Keys drawn from a pool larger than the ring, runs in order and jumps between them: a stale
  // index entry or a replaced slot would answer another telegram's parse.
  std::mt19937 rng(7);
  const int pool = 3 * static_cast<int>(kParsesKept);
  int at = 0;
  for (int step = 0; step < 50000; ++step) {
    if (rng() % 8 == 0) at = static_cast<int>(rng() % static_cast<unsigned>(pool));
    else at = (at + 1) % pool;
    ExpectParseOf(Telegram(at), static_cast<int>(rng() % 2));
    if (HasFailure()) FAIL() << "step " << step;
  }
}

TEST_F(ParseRingTest, AParseThatThrowsLeavesNoAnswerBehind) {
  const int n = static_cast<int>(kParsesKept);
  for (int i = 0; i < n; ++i) ExpectParseOf(Telegram(i));  // the ring is full: the next replaces one
  for (const std::string& key : {Telegram(n), std::string()}) {
    EXPECT_THROW(ring.Get(key, 0, [](const Bytes&, TValue&) { throw std::runtime_error("bad"); }), std::runtime_error);
    ExpectParseOf(key);
  }
  for (int i = n + 1; i < 2 * n + 3; ++i) ExpectParseOf(Telegram(i));  // every slot replaced again
  ExpectParseOf(Telegram(n));
}

TEST(ParseRing, KeptValuesNeverMoveSoTheyMayPointIntoThemselves) {
  // A value holding a view of its own short text (kept inside the string object itself): a ring
  // that moved its values while growing or replacing would leave the view dangling.
  struct TSelf {
    std::string Text;
    std::string_view View;
  };
  TQXParseRing<TSelf> ring;
  auto fill = [](const Bytes& k, TSelf& v) {
    v.Text = k;
    v.View = v.Text;
  };
  std::vector<const TSelf*> first;
  for (int i = 0; i < static_cast<int>(kParsesKept); ++i) first.push_back(&ring.Get(std::to_string(i), 0, fill));
  for (int i = 0; i < static_cast<int>(kParsesKept); ++i) {
    const TSelf& v = ring.Get(std::to_string(i), 0, fill);
    EXPECT_EQ(&v, first[static_cast<size_t>(i)]);
    EXPECT_EQ(v.View, std::to_string(i));
  }
  for (int i = 0; i < 3 * static_cast<int>(kParsesKept); ++i) EXPECT_EQ(ring.Get("k" + std::to_string(i), 0, fill).View, "k" + std::to_string(i));
}

}  // namespace
