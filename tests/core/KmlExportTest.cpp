// KML export of a GPS track: the document for a small track line by line, colour classes, the
// edge cases of short and constant tracks, locale independence of coordinates, and file output.
#include "GPS_TChart_To_KML.h"
#include "IniFile.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Series 0 latitude, 1 longitude, 2 speed, 3 height (the NMEA driver's order).
TTrackSeriesValues Track(const std::vector<double>& lat, const std::vector<double>& lon, const std::vector<double>& h,
                         const std::vector<double>& v) {
  // The parameters take height before speed, but speed is stored at index 2 and height at index 4,
  // the indices Exporter sets. Index 3 stays empty.
  TTrackSeriesValues t;
  t.Series = {lat, lon, v, {}, h};
  return t;
}

TKML_Export Exporter(const ITrackSeries& s) {
  TKML_Export k;
  // Only the address is stored, so the track must outlive the exporter; passing a temporary would
  // leave the pointer dangling.
  k.Chart = &s;
  k.LatitudeIndex = 0;
  k.LongitudeIndex = 1;
  k.SpeedIndex = 2;
  k.HeightIndex = 4;
  return k;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // For "a\r\nb\r\n" the start moves from 0 to 3 to 6, the text's size. Text after the last CR LF
  // would leave it short, which the check below reports.
  for (size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2) out.push_back(text.substr(start, p - start));
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return out;
}

size_t Count(const std::string& text, const std::string& sub) {
  size_t n = 0;
  for (size_t p = text.find(sub); p != std::string::npos; p = text.find(sub, p + 1)) ++n;
  return n;
}

// Colour classes 1..16 as "rrggbb", worked out from the ramp by hand.
const char* const kRamp[16] = {"1fff00", "3fff00", "5fff00", "7fff00", "9fff00", "bfff00", "dfff00", "ffff00",
                               "ffe000", "ffc000", "ffa000", "ff8000", "ff6000", "ff4000", "ff2000", "ff0000"};

// KML colours list blue, green, red, so the pairs are swapped: "ffe000" becomes "00e0ff".
std::string Kml(const char* rgb) {
  const std::string s(rgb);
  return s.substr(4, 2) + s.substr(2, 2) + s.substr(0, 2);
}

// The decimal separator is global state. It is set back after a test as well as before, so a test
// that switches to a comma cannot affect later ones, even when an assertion ends it early.
struct KmlFixture : ::testing::Test {
  void SetUp() override { FormatSettings().DecimalSeparator = '.'; }
  void TearDown() override { FormatSettings().DecimalSeparator = '.'; }
};

}  // namespace

TEST_F(KmlFixture, DocumentOfASmallTrack) {
  // Heights 500 516 516 500 give smoothed changes 0 -8 -8 8; speeds 0 8 16 32.
  const auto s = Track({48.1, 48.2, 48.3, 48.4}, {11.5, 11.6, 11.7, 11.8}, {500, 516, 516, 500}, {0, 8, 16, 32});
  const TKML_Export k = Exporter(s);

  // KML coordinates are longitude, latitude, height. Point 0 has no string here because it is
  // expected in no segment and no placemark.
  const std::string p1 = "11.6,48.2,516", p2 = "11.7,48.3,516", p3 = "11.8,48.4,500";
  std::vector<std::string> e = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">",
      "  <Document>",
      "    <open>1</open>",
      "    <name>Quorvix KML Konversion</name>",
      "    <description><![CDATA[<h3>Tour statistics</h3>",
      "    <table>",
      "    <tr><td>Maximum speed</td><td>32 km/h</td></tr>",
      "    <tr><td>Minimum speed</td><td>0 km/h</td></tr>",
      "    <tr><td>Maximum height</td><td>516 m</td></tr>",
      "    <tr><td>Minimum height</td><td>500 m</td></tr>",
      "    </table>",
      "    Note: speed values can be unreliable due to GPS measurement errors.",
      "    ]]></description>",
  };
  // The leading "ff" is the alpha value, fully opaque. Class 1 with ramp colour "1fff00" is thus
  // written as "ff00ff1f".
  for (int n = 1; n <= 16; ++n)
    e.push_back("    <Style id=\"color" + std::to_string(n) + "\"><LineStyle><color>ff" + Kml(kRamp[n - 1]) +
                "</color><width>1</width></LineStyle></Style>");
  // Appends the eight lines expected for one run of points sharing a colour class.
  auto segment = [&](int cls, const std::string& coords) {
    for (const std::string& l :
         {std::string("      <Placemark>"), std::string("        <name>GPS Point(s)</name>"),
          "        <styleUrl>#color" + std::to_string(cls) + "</styleUrl>",
          std::string("        <LineString><extrude>0</extrude>"), std::string("        <tessellate>0</tessellate>"),
          std::string("        <altitudeMode>absolute</altitudeMode>"), "        <coordinates>" + coords + "</coordinates>",
          std::string("      </LineString></Placemark>")})
      e.push_back(l);
  };
  // Opens a track folder and leaves it open, so that the segments follow inside it; the caller
  // appends the closing Folder line. The two callables give the limits printed for a class number.
  auto legend = [&](const char* name, const char* unit, auto from, auto to) {
    e.push_back("    <Folder>");
    e.push_back(std::string("      <name>") + name + "</name>");
    e.push_back("      <open>0</open>");
    e.push_back("    <description><![CDATA[Color legend");
    e.push_back("    <table width=\"100%\">");
    for (int k = 1; k <= 16; ++k)
      e.push_back(std::string("    <tr><td BGCOLOR=\"#") + kRamp[k - 1] + "\">" + from(k) + " to " + to(k) + " " + unit +
                  "</td></tr>");
    e.push_back("    </table>");
    e.push_back("    ]]></description>");
  };
  // Whole numbers are enough because both legends have whole steps here. The point matches the
  // separator that SetUp chose.
  auto num = [](int x) { return std::to_string(x) + ".00"; };
  // Speed: 2 km/h per class; point 1 (8 km/h) is class 3, point 2 (16 km/h) class 7.
  legend("GPS Speed Track", "km/h", [&](int k) { return num((k - 1) * 2); }, [&](int k) { return num(k * 2); });
  // A segment takes the class of the point it starts from and runs on to the next point, so p2
  // ends this one and starts the following one. The last point's class therefore colours nothing.
  segment(3, p1 + " " + p2);
  segment(7, p2 + " " + p3);
  e.push_back("    </Folder>");
  // Climb/sink: 1 m per class from 8 down to -8; points 1 and 2 share class 1.
  legend("GPS Climb/Sink Track", "m", [&](int m) { return num(9 - m); }, [&](int m) { return num(8 - m); });
  // The smoothed change is negative where the track climbs, so the lowest value, -8, falls in
  // class 1, which the legend labels 8.00 to 7.00. Equal classes in a row join into one line with
  // three coordinates.
  segment(1, p1 + " " + p2 + " " + p3);
  e.push_back("    </Folder>");
  e.push_back("    <Folder>");
  e.push_back("      <name>Track Placemarks</name>");
  e.push_back("      <open>0</open>");
  auto mark = [&](const char* name, const std::string& desc, const std::string& coord) {
    const std::string t2 = "    \t\t", t3 = "    \t\t\t";
    for (const std::string& l :
         {t2 + "<Placemark>", t2 + "<name>" + name + "</name>", t2 + "<description><![CDATA[" + desc + "]]></description>",
          t2 + "<Point>", t3 + "<altitudeMode>absolute</altitudeMode>", t3 + "<coordinates>" + coord + "</coordinates>",
          t2 + "</Point>", std::string("    \t</Placemark>")})
      e.push_back(l);
  };
  // Each later point that equals the maximum gets its own placemark, hence two for 516 m at points
  // 1 and 2.
  mark("Highest", "Highest Point<br>Height : 516 m", p1);
  mark("Highest", "Highest Point<br>Height : 516 m", p2);
  mark("Fastest", "Fastest Point<br>Speed : 32 km/h", p3);
  e.push_back("    </Folder>");

  const std::vector<std::string> got = Lines(k.KmlText());
  ASSERT_GE(got.size(), e.size());
  // Stops at the first difference, since one extra or absent line would make the rest differ as
  // well. The size check above keeps the index within range.
  for (size_t i = 0; i < e.size(); ++i) ASSERT_EQ(got[i], e[i]) << "line " << i + 1;
  // The overlay and the tail.
  const std::vector<std::string> tail(got.begin() + static_cast<long>(e.size()), got.end());
  // The fixed positions below rely on this count, so a mismatch must end the test before they are
  // used.
  ASSERT_EQ(tail.size(), 14u);
  EXPECT_EQ(tail[0], "    <ScreenOverlay id=\"QXScreenOverlay\">");
  EXPECT_EQ(tail[1], "      <name>Powered by Quorvix</name>");
  EXPECT_EQ(tail[2], "      <description><![CDATA[Visit us at<br>");
  EXPECT_EQ(tail[3].substr(0, 10), "      http");
  EXPECT_EQ(tail[3].substr(tail[3].size() - 5), "</br>");
  EXPECT_EQ(tail[4].substr(tail[4].size() - 17), "]]></description>");
  EXPECT_EQ(tail[6].substr(0, 14), "    \t   <href>");
  EXPECT_EQ(tail[9], "      <screenXY x=\"0\" y=\"1\" xunits=\"fraction\" yunits=\"fraction\"/>");
  EXPECT_EQ(tail[12], "  </Document>");
  EXPECT_EQ(tail[13], "</kml>");
}

TEST(KmlHelpers, ValueBucketsAndColours) {
  struct Case {
    double value, maximum, minimum;
    int expected;
  };
  // The results fit steps of (40 - 10) / 15 = 2 above the minimum, rounded down: 20 is 5 steps up
  // and gives 5, 41 is 15.5 and gives 15. The minimum itself, at 0 steps, still counts as class 1,
  // while 9, below the range, gives 16.
  const Case cases[] = {
      {10, 40, 10, 1},  {20, 40, 10, 5},  {40, 40, 10, 15}, {41, 40, 10, 15}, {42, 40, 10, 16}, {9, 40, 10, 16},
      {5, 5, 5, 16},  // constant values: no interval fits
      {11.9, 40, 10, 1}, {12, 40, 10, 1}, {14, 40, 10, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(KmlValueBucket(16, c.value, c.maximum, c.minimum), c.expected) << c.value;
  // Ties the hand-made table to the real ramp; the document test builds its expected styles and
  // legends from the same table.
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(ColorToHtmlHex(KmlColorRamp(n)), kRamp[n - 1]) << n;
  EXPECT_EQ(ColorToKmlHex(TKmlColor{0x12, 0x34, 0x56}), "563412");
  // Every comma is replaced, not just the first.
  EXPECT_EQ(KmlDecimalPoint("1,5,2"), "1.5.2");
  EXPECT_EQ(KmlXmlEscape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
}

TEST_F(KmlFixture, ShortConstantAndMismatchedTracks) {
  // Fewer than three points: everything but line segments.
  for (size_t n : {0u, 1u, 2u}) {
    // One vector serves as all four series, so their lengths agree and only the number of points
    // matters.
    const std::vector<double> x(n, 1.0);
    const auto s = Track(x, x, x, x);
    const std::string t = Exporter(s).KmlText();
    EXPECT_EQ(Count(t, "GPS Point(s)"), 0u) << n;
    EXPECT_EQ(Count(t, "<Style id="), 16u);
    EXPECT_EQ(Count(t, "</ScreenOverlay>"), 1u);
  }
  // Constant speed: every point in class 16; the highest first point gets no placemark.
  const auto s = Track({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {900, 100, 100, 100, 100}, {7, 7, 7, 7, 7});
  const std::string t = Exporter(s).KmlText();
  // The climb folder's name marks where the speed part ends, so the counts on the first part see
  // speed segments only.
  const size_t speedEnd = t.find("GPS Climb/Sink Track");
  const std::string speedTrack = t.substr(0, speedEnd);
  EXPECT_EQ(Count(speedTrack, "<styleUrl>#color16</styleUrl>"), 1u);
  // Together with the line above, this shows that points 1 to 4 were joined into a single segment.
  EXPECT_EQ(Count(speedTrack, "<styleUrl>"), 1u);
  // The only point at 900 m is point 0, which is left out, and the others do not reach the
  // maximum.
  EXPECT_EQ(Count(t, "<name>Highest</name>"), 0u);
  // All five speeds equal the maximum, and again point 0 is left out, which leaves four.
  EXPECT_EQ(Count(t, "<name>Fastest</name>"), 4u);
  // A series with fewer points than the latitude series limits the track instead of reading past it.
  TTrackSeriesValues m = Track({1, 2, 3, 4}, {1, 2}, {1, 2, 3, 4}, {1, 2, 3, 4});
  // Two longitudes limit the track to two points, too few for a segment.
  EXPECT_EQ(Count(Exporter(m).KmlText(), "GPS Point(s)"), 0u);
}

TEST_F(KmlFixture, CoordinatesKeepAPointUnderADecimalComma) {
  FormatSettings().DecimalSeparator = ',';
  const auto s = Track({48.25, 48.5, 48.75}, {11.5, 11.25, 11.125}, {500.5, 510, 505}, {10.5, 20, 12.5});
  const std::string t = Exporter(s).KmlText();
  // A comma already separates longitude, latitude and height, so a decimal comma would split one
  // number into two.
  EXPECT_NE(t.find("<coordinates>11.25,48.5,510 11.125,48.75,505</coordinates>"), std::string::npos);
  EXPECT_NE(t.find("<tr><td>Maximum height</td><td>510 m</td></tr>"), std::string::npos);
  // Text meant for people, unlike the coordinates, does use the decimal comma.
  EXPECT_NE(t.find("<tr><td>Minimum speed</td><td>10,5 km/h</td></tr>"), std::string::npos);
  EXPECT_NE(t.find("0,00 to "), std::string::npos) << "legend limits follow the system format";
}

TEST_F(KmlFixture, ExportWritesTheFileOnlyWhenEverythingIsGiven) {
  const auto dir = std::filesystem::temp_directory_path() / ("qx_kml_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto s = Track({1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3});
  TKML_Export k = Exporter(s);
  k.FileName = (dir / "track.kml").string();
  ASSERT_TRUE(k.Export_KML());
  std::string bytes;
  ASSERT_TRUE(std::filesystem::exists(k.FileName));
  // Binary mode keeps the CR LF pairs as they are, so the bytes can be compared with the text.
  FILE* f = std::fopen(k.FileName.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  // Building the text a second time must give the same result as the export did.
  EXPECT_EQ(bytes, k.KmlText());

  TKML_Export missing = Exporter(s);
  missing.FileName = (dir / "none.kml").string();
  // A negative index stands for a series that is not given: the text is then empty and no file
  // appears.
  missing.SpeedIndex = -1;
  EXPECT_TRUE(missing.KmlText().empty());
  missing.Export_KML();
  EXPECT_FALSE(std::filesystem::exists(missing.FileName));
  TKML_Export unnamed = Exporter(s);
  // With no file name set, the call only has to return; its result is not checked.
  unnamed.Export_KML();

  TKML_Export bad = Exporter(s);
  // The parent folder does not exist, so the file cannot be created and the export must return
  // false.
  bad.FileName = (dir / "no_such_dir" / "x.kml").string();
  EXPECT_FALSE(bad.Export_KML());
  std::filesystem::remove_all(dir);
}
