// Fixed-length blocks behind a prefix: joined over chunks, resynchronised after garbage and after
// a block cut short, never more than one block waiting.
#include "PrefixFramer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A block of 12 bytes: "Ram" and nine bytes from the seed.
Bytes Block(char seed) {
  Bytes b = "Ram";
  for (int i = 0; i < 9; ++i) b += static_cast<char>(seed + i);
  return b;
}

struct Case {
  const char* name;
  std::vector<Bytes> chunks;
  std::vector<Bytes> blocks;
  Bytes rest;
  size_t dropped;
};

}  // namespace

TEST(PrefixFramer, CutsJoinsAndResyncs) {
  const Bytes a = Block('a'), b = Block('A');
  const Case cases[] = {
      {"whole", {a}, {a}, "", 0},
      {"two glued", {a + b}, {a, b}, "", 0},
      {"split in two", {a.substr(0, 5), a.substr(5)}, {a}, "", 0},
      {"split inside the prefix", {a.substr(0, 2), a.substr(2)}, {a}, "", 0},
      {"one and a half", {a + b.substr(0, 7)}, {a}, b.substr(0, 7), 0},
      {"garbage before", {"xyz" + a}, {a}, "", 3},
      {"garbage between", {a + Bytes("\x00\xFF", 2) + b}, {a, b}, "", 2},
      {"garbage only keeps a possible prefix", {"garbageR"}, {}, "R", 7},
      {"garbage ending in Ra", {"zzRa", "m" + a.substr(3)}, {a}, "", 2},
      // The rest of a cut-short block never arrives: the next answer starts afresh.
      {"cut short then next block", {a.substr(0, 8), b}, {b}, "", 8},
      // A second half that is no block start is joined, whatever it holds.
      {"split before data like the prefix", {Bytes("Ram") + "Ra", Bytes("m") + "123456"}, {Bytes("RamRam123456")}, "", 0},
      {"empty chunk", {""}, {}, "", 0},
  };
  for (const Case& c : cases) {
    TQXPrefixFramer f("Ram", 12);
    Bytes rest;
    std::vector<Bytes> out;
    for (const Bytes& ch : c.chunks) f.Frame(ch, rest, out);
    EXPECT_EQ(out, c.blocks) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
    EXPECT_EQ(f.Dropped(), c.dropped) << c.name;
  }
}

TEST(PrefixFramer, RandomInputKeepsAtMostOneBlockAndOnlyWholeBlocks) {
  TQXPrefixFramer f("Ram", 97);
  std::mt19937 rng(5);
  Bytes rest;
  const char alphabet[] = {'R', 'a', 'm', '\0', '\xFF', 'x'};
  for (int i = 0; i < 5000; ++i) {
    Bytes chunk(rng() % 300, '\0');
    for (char& ch : chunk) ch = alphabet[rng() % sizeof(alphabet)];
    std::vector<Bytes> out;
    f.Frame(chunk, rest, out);
    for (const Bytes& b : out) {
      ASSERT_EQ(b.size(), 97u);
      ASSERT_EQ(b.compare(0, 3, "Ram"), 0);
    }
    ASSERT_LT(rest.size(), 97u);
  }
}
