#include "NumberColumn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every number comes back bit for bit, whatever form the column ends in.
void ExpectKept(const TQXNumberColumn& c, const std::vector<double>& in) {
  ASSERT_EQ(c.Size(), in.size());
  for (size_t r = 0; r < in.size(); ++r)
    EXPECT_TRUE(SameBits(c.Value(r), in[r]) || (std::isnan(c.Value(r)) && std::isnan(in[r])))
        << "row " << r << ": " << c.Value(r) << " instead of " << in[r];
}
}  // namespace

TEST(NumberColumn, NumbersComeBackExactlyInEveryForm) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<double> in;
    int bytes;  // per number in the form the column ends in
  };
  const std::vector<Case> cases = {
      {"telegram decimals", {0, 1.234, -0.5, 0.1, 32.767}, 2},
      {"more places than 16 bits hold", {0, 12.345, 1.2345}, 4},
      {"places grow after whole numbers", {0, 1, 2, 2.5, 2.25, 1e-6}, 4},
      {"negative zero of a signed current", {-0.0, 0.0, -1.25, -0.0}, 2},
      {"negative zero kept when the integers widen", {-0.0, 1, 40000, -0.0}, 4},
      {"a number too large for 16 bits", {1.5, 3276.8, -2.5}, 4},
      {"largest integers of six places", {2147.483647, -2147.483647}, 4},
      {"a third needs a double", {1.5, 1.0 / 3.0, 2.75}, 8},
      {"places would not fit any more", {2000000.5, 0.125, 0.0001}, 8},
      {"too large for an integer", {3e9, 1}, 8},
      {"not a number and infinity", {1, std::nan(""), inf, -inf}, 8},
      {"tiny", {1e-300}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TQXNumberColumn col;
    for (double v : c.in) col.Append(v);
    ExpectKept(col, c.in);
    EXPECT_EQ(col.BytesPerNumber(), c.bytes);
    EXPECT_EQ(col.Compact(), c.bytes < 8);
    for (size_t r = 0; r < c.in.size(); ++r) EXPECT_TRUE(col.Valid(r));
  }
}

// Scaled telegram numbers are often a unit of the last binary place off their decimal
// (3 * 0.1 is 0.30000000000000004): the column keeps the decimal and stays compact.
TEST(NumberColumn, ProductsOfScaledNumbersAreKeptAsTheirDecimal) {
  struct Case {
    const char* what;
    bool afterDouble;  // the column holds doubles already
    double in, kept;
    bool compact;
  };
  const Case cases[] = {
      {"3 * 0.1", false, 3 * 0.1, 0.3, true},
      {"4.2 mV in V", false, 4.2 * 0.001, 0.0042, true},
      {"negative", false, -3 * 0.1, -0.3, true},
      {"two units off", false, std::nextafter(std::nextafter(0.3, 1.0), 1.0), 0.3, true},
      {"far enough off to be a number of its own", false, 0.3 + 1e-12, 0.3 + 1e-12, false},
      {"in a column that holds doubles already", true, 3 * 0.1, 0.3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TQXNumberColumn col;
    if (c.afterDouble) col.Append(1.0 / 3.0);
    col.Append(c.in);
    col.Append(2.5);
    const size_t row = col.Size() - 2;
    EXPECT_EQ(col.Value(row), c.kept);
    EXPECT_EQ(TQXNumberColumn::Kept(c.in), c.kept);
    EXPECT_EQ(col.Compact(), c.compact);
    EXPECT_EQ(col.Value(row + 1), 2.5);
    // the row holds what the same number, or its decimal, would give
    EXPECT_TRUE(col.Holds(row, c.in));
    EXPECT_TRUE(col.Holds(row, c.kept));
    EXPECT_FALSE(col.Holds(row, c.kept + 1e-9));
  }
  // zero and negative zero stay apart
  TQXNumberColumn col;
  col.Append(0.0);
  col.Append(-0.0);
  EXPECT_FALSE(col.Holds(0, -0.0));
  EXPECT_FALSE(col.Holds(1, 0.0));
  EXPECT_TRUE(std::signbit(col.Value(1)));
}

// What a column keeps of a number follows one rule: the decimal of the fewest places (up to six,
// within 32 bits) whose quotient lies within four units of the last place of the number, else the
// number itself. Numbers a few units either side of a decimal, where shortcuts could differ from
// the rule, and random ones, against the rule written out with its division.
TEST(NumberColumn, KeptNumbersFollowTheDecimalRule) {
  auto rule = [](double v) {
    if (v == 0) return v;
    for (int p = 0; p <= 6; ++p) {
      const double scale = std::pow(10.0, p);
      const double x = v * scale;
      if (!(std::fabs(x) <= 2147483647.0)) return v;
      const double d = std::nearbyint(x) / scale;
      if (SameBits(d, v) || std::fabs(d - v) <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(v)) return d;
    }
    return v;
  };
  auto check = [&](double v) {
    const double want = rule(v), got = TQXNumberColumn::Kept(v);
    EXPECT_TRUE(SameBits(want, got)) << std::hexfloat << v << ": " << got << " instead of " << want;
  };
  std::mt19937_64 rng(7);
  for (int k = 0; k < 300000 && !testing::Test::HasFailure(); ++k) {
    const int places = static_cast<int>(rng() % 7);
    const auto q = static_cast<int64_t>(rng() % 4000000000ull) - 2000000000;
    double v = static_cast<double>(q) / std::pow(10.0, places);
    if (k % 3 != 0) v *= static_cast<double>(rng() % 1000 + 1) * 0.001;  // scaled as a driver scales
    const int steps = static_cast<int>(rng() % 17) - 8;                  // up to eight units off
    for (int s = 0; s < std::abs(steps); ++s) v = std::nextafter(v, steps > 0 ? HUGE_VAL : -HUGE_VAL);
    check(v);
  }
}

// The row appended last answers from the number it was given; an empty cell or a later row
// appended over it does not keep that answer.
TEST(NumberColumn, TheLastRowHoldsWhatItWasAppendedWith) {
  TQXNumberColumn col;
  col.Append(3 * 0.1);
  EXPECT_TRUE(col.Holds(0, 3 * 0.1));
  EXPECT_TRUE(col.Holds(0, 0.3));
  EXPECT_FALSE(col.Holds(0, 0.3 + 1e-9));
  col.PadTo(2);  // an empty cell: it holds 0, not the number before
  EXPECT_FALSE(col.Holds(1, 3 * 0.1));
  EXPECT_TRUE(col.Holds(0, 3 * 0.1));
  col.Append(1.0 / 3.0);  // doubles from here on
  EXPECT_TRUE(col.Holds(2, 1.0 / 3.0));
  EXPECT_FALSE(col.Holds(2, 0.3));
  EXPECT_TRUE(col.Holds(0, 0.3));
  col.Append(-0.0);
  EXPECT_TRUE(col.Holds(3, -0.0));
  EXPECT_FALSE(col.Holds(3, 0.0));
}

TEST(NumberColumn, EmptyCellsStayEmptyAcrossTheChangeToDoubles) {
  TQXNumberColumn col;
  col.Reserve(8);
  col.Append(1.5);
  col.Append(7, false);
  col.PadTo(4);
  col.Append(1.0 / 3.0);  // no decimal: doubles from here on
  col.Append(2.25);
  ASSERT_EQ(col.Size(), 6u);
  EXPECT_FALSE(col.Compact());
  const std::vector<bool> valid = {true, false, false, false, true, true};
  for (size_t r = 0; r < valid.size(); ++r) EXPECT_EQ(col.Valid(r), valid[r]) << r;
  EXPECT_EQ(col.Value(0), 1.5);
  EXPECT_EQ(col.Value(4), 1.0 / 3.0);
  EXPECT_EQ(col.Value(5), 2.25);
  col.Clear();
  EXPECT_EQ(col.Size(), 0u);
  EXPECT_TRUE(col.Compact());
  col.Append(3);
  EXPECT_TRUE(col.Valid(0));
}

// Numbers read for drawing are the kept numbers on the line asked for, in every form the column
// takes, to the last places a double carries.
TEST(NumberColumn, ScaledReadingFollowsTheLine) {
  const std::vector<std::vector<double>> forms = {
      {0, 1.234, -0.5, -0.0, 32.767},         // 16-bit integers
      {-0.0, 12.345, 1.2345, -2147.483647},   // 32-bit integers
      {1.5, 1.0 / 3.0, -1e300, std::nan("")},  // doubles
  };
  for (const auto& in : forms) {
    TQXNumberColumn col;
    for (double v : in) col.Append(v);
    for (const auto& [scale, offset] : {std::pair{1.0, 0.0}, std::pair{-37.25, 812.5}, std::pair{1e-3, -4e5}}) {
      std::vector<double> out(in.size());
      col.ReadScaled(0, in.size(), scale, offset, out.data());
      for (size_t r = 0; r < in.size(); ++r) {
        const double want = col.Value(r) * scale + offset;
        if (std::isnan(want)) {
          EXPECT_TRUE(std::isnan(out[r]));
          continue;
        }
        EXPECT_NEAR(out[r], want, 1e-15 * (std::fabs(col.Value(r) * scale) + std::fabs(offset)) + 1e-300) << r;
      }
    }
  }
}
