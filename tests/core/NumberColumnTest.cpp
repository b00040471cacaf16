#include "NumberColumn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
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
    bool compact;
  };
  const std::vector<Case> cases = {
      {"telegram decimals", {0, 12.345, 1.2345, -0.5, 0.1, 4095.999}, true},
      {"places grow after whole numbers", {0, 1, 2, 2.5, 2.25, 1e-6}, true},
      {"negative zero of a signed current", {-0.0, 0.0, -1.25, -0.0}, true},
      {"largest integers of six places", {2147.483647, -2147.483647}, true},
      {"a third needs a double", {1.5, 1.0 / 3.0, 2.75}, false},
      {"places would not fit any more", {2000000.5, 0.125, 0.0001}, false},
      {"too large for an integer", {3e9, 1}, false},
      {"not a number and infinity", {1, std::nan(""), inf, -inf}, false},
      {"tiny", {1e-300}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TQXNumberColumn col;
    for (double v : c.in) col.Append(v);
    ExpectKept(col, c.in);
    EXPECT_EQ(col.Compact(), c.compact);
    for (size_t r = 0; r < c.in.size(); ++r) EXPECT_TRUE(col.Valid(r));
  }
}

TEST(NumberColumn, EmptyCellsStayEmptyAcrossTheChangeToDoubles) {
  TQXNumberColumn col;
  col.Reserve(8);
  col.Append(1.5);
  col.Append(7, false);
  col.PadTo(4);
  col.Append(0.1 + 0.2);  // no exact decimal: doubles from here on
  col.Append(2.25);
  ASSERT_EQ(col.Size(), 6u);
  EXPECT_FALSE(col.Compact());
  const std::vector<bool> valid = {true, false, false, false, true, true};
  for (size_t r = 0; r < valid.size(); ++r) EXPECT_EQ(col.Valid(r), valid[r]) << r;
  EXPECT_EQ(col.Value(0), 1.5);
  EXPECT_EQ(col.Value(4), 0.1 + 0.2);
  EXPECT_EQ(col.Value(5), 2.25);
  col.Clear();
  EXPECT_EQ(col.Size(), 0u);
  EXPECT_TRUE(col.Compact());
  col.Append(3);
  EXPECT_TRUE(col.Valid(0));
}
