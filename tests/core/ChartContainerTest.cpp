/*
 * Writes chart containers with ContainerToStream and reads them back through a TQxrMemReader, then
 * feeds the reader truncated and corrupted encodings. The encoding is two flag bytes, an
 * eight-byte length with the low byte first, then the chart bytes. The remaining tests pin which
 * chart bytes count as a chart and how palette colours convert to RGB.
 */
#include "ChartContainer.h"

#include "QxrFile.h"

#include <gtest/gtest.h>

TEST(ChartContainer, StreamEncodingRoundTrip) {
  TQXChartContainer c;
  c.View3D = 1;
  c.LegendVisible = 0;
  // The explicit length 3 keeps the zero byte, where a plain literal would end. With the seven
  // letters this gives ten bytes, the 0x0a expected in the length field.
  c.ChartStream = "QXCHART" + std::string("\x00\x01\xff", 3);
  Bytes out;
  ContainerToStream(c, out);
  ASSERT_EQ(out.size(), 1 + 1 + 8 + c.ChartStream.size());
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out.substr(2, 8), Bytes("\x0a\0\0\0\0\0\0\0", 8));

  TQXChartContainer back;
  TQxrMemReader in(out);
  ASSERT_TRUE(ContainerFromStream(back, in));
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(back.View3D, 1);
  EXPECT_EQ(back.LegendVisible, 0);
  EXPECT_EQ(back.ChartStream, c.ChartStream);
  EXPECT_TRUE(back.HasChart());

  // Reading appends to what the container holds.
  TQxrMemReader again(out);
  ASSERT_TRUE(ContainerFromStream(back, again));
  EXPECT_EQ(back.ChartStream, c.ChartStream + c.ChartStream);
}

TEST(ChartContainer, EmptyAndBrokenEncodings) {
  TQXChartContainer empty;
  Bytes out;
  ContainerToStream(empty, out);
  EXPECT_EQ(out, Bytes(10, '\0'));
  TQXChartContainer c;
  c.ChartStream = "keep";
  for (size_t len = 0; len < out.size(); ++len) {
    TQxrMemReader in(std::string_view(out).substr(0, len));
    EXPECT_FALSE(ContainerFromStream(c, in)) << len;
  }
  Bytes huge = out;
  // Byte 9 is the highest byte of the length, so 0x7f gives a huge positive size and 0xff below
  // sets the sign bit.
  huge[9] = '\x7f';  // size far beyond the input
  TQxrMemReader in(huge);
  EXPECT_FALSE(ContainerFromStream(c, in));
  Bytes negative = out;
  negative[9] = '\xff';
  TQxrMemReader in2(negative);
  EXPECT_FALSE(ContainerFromStream(c, in2));
  // Successful reads append, so this shows that none of the failed ones added anything.
  EXPECT_EQ(c.ChartStream, "keep");
}

TEST(ChartContainer, ForeignChartBytesAreKeptButAreNoChart) {
  TQXChartContainer c;
  c.ChartStream = Bytes("TPF0\x0bTChart", 11);  // a chart saved by another program
  EXPECT_FALSE(c.HasChart());
  Bytes out;
  ContainerToStream(c, out);
  TQXChartContainer back;
  TQxrMemReader in(out);
  ASSERT_TRUE(ContainerFromStream(back, in));
  EXPECT_EQ(back.ChartStream, c.ChartStream);
  EXPECT_FALSE(back.HasChart());
  back.Clear();
  EXPECT_TRUE(back.ChartStream.empty());
}

TEST(ChartContainer, Palette) {
  const auto& p = DefaultChartPalette();
  EXPECT_EQ(p[0], 0xFF0000u);   // blue as a Windows colour value
  EXPECT_EQ(p[1], 0x0000FFu);   // red
  EXPECT_EQ(p[6], 0x0000CCu);
  EXPECT_EQ(p[47], 0xFFFFCCu);
  EXPECT_EQ(ColorRefToRgb(p[0]), 0x0000FFu);
  EXPECT_EQ(ColorRefToRgb(p[1]), 0xFF0000u);
  EXPECT_EQ(ColorRefToRgb(0x112233), 0x332211u);
  EXPECT_EQ(RgbToColorRef(ColorRefToRgb(0xABCDEF)), 0xABCDEFu);
}
