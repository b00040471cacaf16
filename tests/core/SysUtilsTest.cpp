/*
 * Pins down number and date conversion by tables of input and expected text. The results depend on
 * the global format settings, so tests that need certain separators hold a SepGuard, which sets
 * them and restores the old ones when it leaves scope. The tables concentrate on rounding, signs,
 * padding and input that must be refused.
 */
#include "DateTime.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {
struct SepGuard {
  // Copied before the constructor body changes anything. The whole settings object is saved, so
  // changes a test makes later, such as the date separator, are undone as well.
  TFormatSettings saved = FormatSettings();
  explicit SepGuard(char dec, char thou = '.') {
    FormatSettings().DecimalSeparator = dec;
    FormatSettings().ThousandSeparator = thou;
  }
  ~SepGuard() { FormatSettings() = saved; }
};
}  // namespace

TEST(Format, IntegerAndFloatForms) {
  SepGuard g('.', ',');
  struct Case { std::string fmt; FmtArg arg; std::string want; };
  // Precision on an integer means a minimum number of digits, with the sign not counted: -5 with
  // "%.2d" gives "-05". Halves round away from zero, so 2.5 becomes 3, and a negative value that
  // rounds to zero loses its sign.
  std::vector<Case> cases = {
      {"%f", 1.5, "1.50"},        {"%.3f", 2.0, "2.000"},     {"%10.6f", 3.25, "  3.250000"},
      {"%.2d", 5, "05"},          {"%2.2d", 7, "07"},         {"%3.3d", 42, "042"},
      {"%6d", 12, "    12"},      {"%-6d|", 12, "12    |"},   {"%8d", -3, "      -3"},
      {"%.2d", -5, "-05"},        {"%x", 255, "FF"},          {"%.4x", 26, "001A"},
      {"%s", "abc", "abc"},       {"%.2s", "abc", "ab"},      {"%.0f", 2.5, "3"},
      {"%.0f", 3.5, "4"},         {"%n", 1234567.891, "1,234,567.89"},
      {"%f", -0.001, "0.00"},     {"%1d", 0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, {c.arg}), c.want) << c.fmt;
  EXPECT_EQ(Format("%d%%", {50}), "50%");
  EXPECT_EQ(Format("%d %d", {1}), "1 ?");        // missing argument never throws
  EXPECT_EQ(Format("%d", {"text"}), "?");        // wrong kind never throws
  // The number before the colon picks the argument, counted from 0.
  EXPECT_EQ(Format("%1:s-%0:s", {"a", "b"}), "b-a");
}

TEST(Format, FollowsDecimalSeparator) {
  SepGuard g(',', '.');
  EXPECT_EQ(Format("%f", {1.5}), "1,50");
  EXPECT_EQ(Format("%.3f", {-12.3456}), "-12,346");
  EXPECT_EQ(FloatToStr(12.5), "12,5");
  EXPECT_EQ(FormatFloat("0.00", 1.234), "1,23");
}

TEST(FormatFloat, Patterns) {
  SepGuard g('.', ',');
  struct Case { std::string pat; double v; std::string want; };
  // The double nearest to 1.005 is slightly smaller, so -1.005 rounds to -1.00. A second section
  // after the semicolon formats negative values and replaces the minus sign: -2.25 gives "(2.3)".
  // With "#" a leading zero is dropped, as in ".5".
  std::vector<Case> cases = {
      {"\"V\"0.00", 1.23, "V1.23"}, {"\"V\"0.00", 0, "V0.00"},   {"0.00", -1.005, "-1.00"},
      {"#,##0.00", 1234567.5, "1,234,567.50"},                  {"0.###", 1.5, "1.5"},
      {"0.###", 2, "2"},            {"#.##", 0.5, ".5"},         {"000", 7, "007"},
      {"0", 2.5, "3"},              {"0.0;(0.0)", -2.25, "(2.3)"}, {"0.00E+00", 12345, "1.23E+04"},
      {"0.0", -0.04, "0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pat, c.v), c.want) << c.pat << " " << c.v;
}

TEST(FloatToStr, GeneralForm) {
  SepGuard g('.', ',');
  EXPECT_EQ(FloatToStr(0), "0");
  EXPECT_EQ(FloatToStr(0.1), "0.1");
  EXPECT_EQ(FloatToStr(-3.75), "-3.75");
  // Large and very small values switch to an exponent without a plus sign or padding, while twelve
  // digits are still written out.
  EXPECT_EQ(FloatToStr(1e20), "1E20");
  EXPECT_EQ(FloatToStr(1.5e-7), "1.5E-7");
  EXPECT_EQ(FloatToStr(123456789012), "123456789012");
}

TEST(StrToInt, AcceptsDecimalAndHexForms) {
  struct Case { std::string in; bool ok; int32_t v; };
  // Blanks are accepted in front but not behind. 2147483648 is one above the 32-bit maximum and is
  // refused, while -2147483648 is just the minimum and passes.
  std::vector<Case> cases = {{"12", true, 12},     {"  -7", true, -7},  {"$1F", true, 31}, {"0x10", true, 16},
                             {"x10", true, 16},    {"12a", false, 0},   {"", false, 0},    {"12 ", false, 0},
                             {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN}, {"+5", true, 5}};
  for (const auto& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(TryStrToInt(c.in, v), c.ok) << c.in;
    if (c.ok) { EXPECT_EQ(v, c.v) << c.in; }
  }
  EXPECT_EQ(StrToIntDef("zz", -1), -1);
}

TEST(StrToFloat, StandardConversion) {
  SepGuard g(',', '.');
  struct Case { std::string in; bool ok; double v; };
  // Blanks around the number are allowed, but not between sign and digits. The thousands separator
  // is refused on input, and a lone decimal separator counts as 0.
  std::vector<Case> cases = {{"1,5", true, 1.5},   {" -2,25 ", true, -2.25}, {",", true, 0},   {"1.5", false, 0},
                             {"1.000,5", false, 0}, {"abc", false, 0},      {"- 1", false, 0}, {"1,5E2", true, 150},
                             {"", false, 0},        {"5,", true, 5}};
  for (const auto& c : cases) {
    double v = -99;
    EXPECT_EQ(TryStrToFloat(c.in, v), c.ok) << c.in;
    if (c.ok) { EXPECT_DOUBLE_EQ(v, c.v) << c.in; }
  }
  double v;
  // This variant takes the point although the guard has set a comma, which TryStrToFloat above
  // refuses.
  EXPECT_TRUE(TryStrToFloatAny("2.5", v));
  EXPECT_DOUBLE_EQ(v, 2.5);
}

TEST(DateTime, EncodeDecodeRoundTrip) {
  // Day 0 is 1899-12-30, so 1900-01-01 is day 2.
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1), 2.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1), 36526.0);
  TDateTime dt = EncodeDateTime(2024, 2, 29, 13, 45, 30, 250);
  auto p = DecodeDateTime(dt);
  EXPECT_EQ(p.Year, 2024);
  EXPECT_EQ(p.Month, 2);
  EXPECT_EQ(p.Day, 29);
  EXPECT_EQ(p.Hour, 13);
  EXPECT_EQ(p.Minute, 45);
  EXPECT_EQ(p.Second, 30);
  EXPECT_EQ(p.MilliSecond, 250);
  TDateTime bad;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, bad));
  // The milliseconds must survive the trip through a day fraction held in a double.
  EXPECT_EQ(DateTimeToUnixMs(UnixMsToDateTime(1700000000123)), 1700000000123);
}

TEST(DateTime, FormatDateTimeTokens) {
  SepGuard g(',', '.');
  // The guard sets just the number separators; its saved copy also covers these two.
  FormatSettings().DateSeparator = '.';
  FormatSettings().TimeSeparator = ':';
  TDateTime dt = EncodeDateTime(2026, 3, 7, 9, 5, 4, 7);
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", dt), "07.03.2026 09:05:04");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh-nn-ss.zzz", dt), "2026-03-07 09-05-04.007");
  // The slash stands for the date separator, here a point, and single letters give numbers without
  // a leading zero.
  EXPECT_EQ(FormatDateTime("d/m/yy", dt), "7.3.26");
  // Directly after hours, mm means minutes: 05, not the month 03.
  EXPECT_EQ(FormatDateTime("hh:mm", dt), "09:05");
  EXPECT_EQ(FormatDateTime("'Tag' d", dt), "Tag 7");
}
