// The X-axis time tool's preview text and its sample clock.
#include "DateTime.h"
#include "TimeFormatPreview.h"

#include <gtest/gtest.h>

namespace {

// Builds settings in which the thousand separator is the other one of '.' and ',', so it never
// equals the decimal separator: ',' gives '.', anything else gives ','.
TFormatSettings Separators(char decimal, char time, char date = '.') {
  TFormatSettings fs;
  fs.DecimalSeparator = decimal;
  fs.ThousandSeparator = decimal == ',' ? '.' : ',';
  fs.TimeSeparator = time;
  fs.DateSeparator = date;
  // The '/' is a placeholder for DateSeparator: with '.' the date cases below expect 02.03.2026.
  fs.ShortDateFormat = "dd/mm/yyyy";
  fs.LongTimeFormat = "hh:nn:ss";
  return fs;
}

struct PreviewCase {
  const char* format;
  int64_t ms;
  char decimal, time;
  const char* expected;
};

TEST(TimeFormatPreview, ShowsTheSampleInEveryRelativeFormKind) {
  const PreviewCase cases[] = {
      {"R_%h%:%n%:%s", 3725000, '.', ':', "1:2:5"},
      {"Z_%hh%:%nn%:%ss", 3725000, '.', ':', "01:02:05"},
      {"Z_%hh%:%nn%:%ss", 3725000, ',', '.', "01.02.05"},
      {"Z_%hh%:%nn%:%ss,%zzz", 3725123, '.', ':', "01:02:05,123"},
      {"R_%h%:%n%:%s,%z", 3725050, '.', ':', "1:2:5,50"},
      // One and two fraction digits are milliseconds too.
      {"Z_%ss,%zzz", 12500, '.', ':', "12,500"},
      {"Z_%ss,%zzz", 12340, ',', ':', "12,340"},
      {"Z_%ssum \"s\"", 12500, '.', ':', "12.5 s"},
      {"Z_%ssum \"s\"", 12500, ',', ':', "12,5 s"},
      {"Z_%nsum \"Min\"", 90000, '.', ':', "1.50 Min"},
      {"Z_%hsumr \"h\"", 5400000, '.', ':', "2 h"},
      {"Z_%zsum", 1234, '.', ':', "1234"},
      // Days wrap at 31, hours at 24.
      {"Z_%dd%:%hh%:%nn", 90000000, '.', ':', "01:01:00"},
      // "R_" drops the leading zero units; nothing but zeros gives 0.
      {"R_%hh%:%nn%:%ss", 65000, '.', ':', "1:05"},
      {"R_", 40, '.', ':', "0"},
      {"R_%hh%:%nn", 40, '.', ':', "0"},
      // Without tokens the plain seconds show.
      {"Z_", 3725500, '.', ':', "3725.500"},
      {"Z_", 0, ',', ':', "0,0"},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " @ " + std::to_string(c.ms));
    // The start is 0 because these forms show only the sample's length.
    const std::optional<std::string> text = TimeFormatPreview(c.format, c.ms, 0, Separators(c.decimal, c.time));
    // Must be an ASSERT: the next line dereferences the optional. A refused format therefore ends
    // the whole loop, while a wrong text only fails its own row.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.expected);
  }
}

TEST(TimeFormatPreview, DateFormsAdvanceTheStartByTheSampleInMilliseconds) {
  // 3725000 ms are 1 h 2 min 5 s, so 10:00:00 becomes 11:02:05 in the cases below.
  const TDateTime start = EncodeDateTime(2026, 3, 2, 10, 0, 0);
  const TFormatSettings fs = Separators('.', ':', '.');
  EXPECT_EQ(TimeFormatPreview("D_%hh%:%nn%:%ss", 3725000, start, fs), "11:02:05");
  EXPECT_EQ(TimeFormatPreview("D_%ddddd\",\" %hh\"h\" %nn\"m\" %ss\"s\"", 3725000, start, fs), "02.03.2026, 11h 02m 05s");
  // Two blanks are expected, one inside the quotes and one before %t.
  EXPECT_EQ(TimeFormatPreview("D_\"Zeit \" %t %am/pm", 3725000, start, fs), "Zeit  11:02 am");
  EXPECT_EQ(TimeFormatPreview("D_%tt", 0, start, fs), "10:00:00");
  // A day of milliseconds is one day, not 1440 days.
  EXPECT_EQ(TimeFormatPreview("D_%ddddd", 86400000, start, fs), "03.03.2026");
}

TEST(TimeFormatPreview, AnUnknownPrefixIsRefused) {
  // "Z" lacks the underscore and "z_" has the wrong case; "Z_" with nothing behind it is valid, as
  // the table above shows.
  for (const char* f : {"X_%hh", "", "%hh", "Z", "z_%hh"})
    EXPECT_FALSE(TimeFormatPreview(f, 3725000, 0, Separators('.', ':')).has_value()) << f;
}

TEST(TimeFormatPreview, TheSampleAdvancesAndStartsAgainBeforeItOverflows) {
  EXPECT_EQ(NextPreviewSample(0, 500, 7), 500);
  // The sum 2147483645 is still accepted; one more, on the next line, falls back to the third
  // argument, 7.
  EXPECT_EQ(NextPreviewSample(2147383646, 99999, 7), 2147483645);
  EXPECT_EQ(NextPreviewSample(2147383647, 99999, 7), 7);
  // The restart value is held to the same range as the draws, so 123456 becomes 99999.
  EXPECT_EQ(NextPreviewSample(2147483645, 99999, 123456), 99999);
  // Out-of-range draws are held to 0..99999.
  EXPECT_EQ(NextPreviewSample(10, -5, 0), 10);
  EXPECT_EQ(NextPreviewSample(10, 1000000, 0), 100009);
}

}  // namespace
