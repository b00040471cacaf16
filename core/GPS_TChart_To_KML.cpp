/*
 * Turns the position, height and speed series of a chart into a KML document and writes it to a
 * file. KmlText first copies the series into track points and gathers the extremes, because the
 * class limits and the legends need them before a segment can be written. It then emits
 * statistics, one line style per class, a speed track, a climb track and placemarks, in that
 * order. WriteTrack stores its classes in the shared points, so the second track overwrites those
 * of the first once they have been written.
 */
#include "GPS_TChart_To_KML.h"

#include "GlobalUtils.h"

#include "IniFile.h"
#include "Log.h"
#include "Messages.h"
#include "QxVersion.h"
#include "SysUtils.h"
#include "text/Markup.h"

#include <algorithm>

namespace {

const char* const kCrLf = "\r\n";
const char* const kHomepage = kQxHomepage;
const char* const kForum = kQxForum;
const std::string kLogo = std::string(kQxHomepage) + "/images/quorvix_logo.png";
// Stands for "no previous height yet" and is compared exactly, so it has to lie outside real
// heights.
constexpr double kStartMarker = -999999;
// Number of colour classes. The styles color1 to color16, the legend rows and the ramp of
// KmlColorRamp, which spans exactly 16 steps, depend on it.
constexpr int kClasses = 16;

// Change is the smoothed drop in height since the previous point, so climbing is negative. Klasse
// 0 means not classified; no style exists for it.
struct TTrackPoint {
  double Latitude = 0, Longitude = 0, Height = 0, Speed = 0, Change = 0;
  int Klasse = 0;
};

// KML expects longitude before latitude, with commas between the values, so a decimal comma inside
// a number would split it in two.
std::string Coordinate(const TTrackPoint& p) {
  return KmlDecimalPoint(FloatToStr(p.Longitude)) + "," + KmlDecimalPoint(FloatToStr(p.Latitude)) + "," +
         KmlDecimalPoint(FloatToStr(p.Height));
}

std::string Hex2(uint8_t v) {
  static const char* kHex = "0123456789abcdef";
  return std::string{kHex[v >> 4], kHex[v & 0x0F]};
}

class TKmlWriter {
 public:
  void Line(const std::string& indent, const std::string& text) { out += indent + text + kCrLf; }
  std::string out;
};

const std::string I2(2, ' '), I4(4, ' '), I6(6, ' '), I8(8, ' ');
// Built from I4, which has to stay defined above: objects in one source file are initialised in
// the order of their definition.
const std::string kPm2 = I4 + "\t\t", kPm3 = I4 + "\t\t\t", kPm1 = I4 + "\t";

// One coloured track: folder, legend and the line segments between class changes.
void WriteTrack(TKmlWriter& w, std::vector<TTrackPoint>& pts, const std::string& name, const std::string& unit,
                bool climb, double maximum, double minimum) {
  const int count = static_cast<int>(pts.size());
  // The end points stay unclassified. With fewer than three points neither loop runs, and the
  // folder holds only its legend.
  for (int i = 1; i <= count - 2; ++i)
    pts[static_cast<size_t>(i)].Klasse =
        KmlValueBucket(kClasses, climb ? pts[static_cast<size_t>(i)].Change : pts[static_cast<size_t>(i)].Speed,
                       maximum, minimum);

  w.Line(I4, "<Folder>");
  w.Line(I6, "<name>" + KmlXmlEscape(name) + "</name>");
  w.Line(I6, "<open>0</open>");
  w.Line(I4, "<description><![CDATA[Color legend");
  w.Line(I4, "<table width=\"100%\">");
  const double step = (maximum - minimum) / kClasses;
  for (int k = 1; k <= kClasses; ++k) {
    // Change counts a drop as positive, so the climb legend flips the sign to show climbing as
    // positive. With a range of -8 to 8 the step is 1, and class 1 reads 8.00 to 7.00.
    const double from = climb ? -((k - 1) * step + minimum) : (k - 1) * step;
    const double to = climb ? -(k * step + minimum) : k * step;
    w.Line(I4, "<tr><td BGCOLOR=\"#" + ColorToHtmlHex(KmlColorRamp(k)) + "\">" + Format("%3.2f", {from}) + " to " +
                   Format("%3.2f", {to}) + " " + unit + "</td></tr>");
  }
  w.Line(I4, "</table>");
  w.Line(I4, "]]></description>");

  std::string list;
  for (int i = 1; i <= count - 2; ++i) {
    const TTrackPoint& p = pts[static_cast<size_t>(i)];
    if (!list.empty()) list += ' ';
    list += Coordinate(p);
    // The last point has no class of its own: the segment reaching the second-last point ends there.
    const bool nextDiffers = i + 1 > count - 2 || pts[static_cast<size_t>(i + 1)].Klasse != p.Klasse;
    if (!nextDiffers) continue;
    // The first point of the next class also closes this line, otherwise a gap would show between
    // the colours. With classes 3, 3, 5 at points 1 to 3 of five, the first line runs 1-2-3 in
    // color3 and the second 3-4 in color5.
    list += ' ' + Coordinate(pts[static_cast<size_t>(i + 1)]);
    w.Line(I6, "<Placemark>");
    w.Line(I8, "<name>GPS Point(s)</name>");
    w.Line(I8, "<styleUrl>#color" + std::to_string(p.Klasse) + "</styleUrl>");
    w.Line(I8, "<LineString><extrude>0</extrude>");
    w.Line(I8, "<tessellate>0</tessellate>");
    w.Line(I8, "<altitudeMode>absolute</altitudeMode>");
    w.Line(I8, "<coordinates>" + list + "</coordinates>");
    w.Line(I6, "</LineString></Placemark>");
    list.clear();
  }
  w.Line(I4, "</Folder>");
}

// The description goes into CDATA unescaped so that its HTML tags work; it must therefore not
// contain "]]>". The name is escaped here.
void WritePointPlacemark(TKmlWriter& w, const std::string& name, const std::string& description,
                         const TTrackPoint& p) {
  w.Line(kPm2, "<Placemark>");
  w.Line(kPm2, "<name>" + KmlXmlEscape(name) + "</name>");
  w.Line(kPm2, "<description><![CDATA[" + description + "]]></description>");
  w.Line(kPm2, "<Point>");
  w.Line(kPm3, "<altitudeMode>absolute</altitudeMode>");
  w.Line(kPm3, "<coordinates>" + Coordinate(p) + "</coordinates>");
  w.Line(kPm2, "</Point>");
  w.Line(kPm1, "</Placemark>");
}

}  // namespace

int TTrackSeriesValues::PointCount(int series) const {
  return series >= 0 && series < static_cast<int>(Series.size()) ? static_cast<int>(Series[static_cast<size_t>(series)].size())
                                                                : 0;
}

double TTrackSeriesValues::PointValue(int series, int i) const {
  // PointCount is 0 for an invalid series, so this one test covers both indexes.
  if (i < 0 || i >= PointCount(series)) return 0;
  return Series[static_cast<size_t>(series)][static_cast<size_t>(i)];
}

// Red rises first, then green falls: n = 1 gives red 31 and green 255, n = 8 gives 255 for both, n
// = 9 lowers green to 224 and n = 16 to 0. Outside 1 to 16 the colour keeps its initial value.
TKmlColor KmlColorRamp(int n) {
  const int v = 32 * n;
  TKmlColor c;
  if (v >= 1 && v <= 256) {
    c.Red = static_cast<uint8_t>(v - 1);
    c.Green = 255;
  } else if (v >= 257 && v <= 512) {
    c.Red = 255;
    c.Green = static_cast<uint8_t>(255 - ((v - 1) % 256));
  }
  return c;
}

// KML puts blue first and red last, the reverse of HTML. The alpha byte that KML wants in front is
// added by the caller.
std::string ColorToKmlHex(TKmlColor c) { return Hex2(c.Blue) + Hex2(c.Green) + Hex2(c.Red); }
std::string ColorToHtmlHex(TKmlColor c) { return Hex2(c.Red) + Hex2(c.Green) + Hex2(c.Blue); }

std::string KmlDecimalPoint(const std::string& text) {
  std::string s = text;
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

// Searches n intervals of width (maximum - minimum) / (n - 1), the first two of which share class
// 1. For n = 16 and a range of 0 to 150 the width is 10: 5 and 15 give class 1, 25 gives class 2.
int KmlValueBucket(int n, double value, double maximum, double minimum) {
  // Keeps n - 1 from becoming zero in the division below.
  if (n < 2) return n < 1 ? 1 : n;
  const double w = (maximum - minimum) / (n - 1);
  for (int i = 0; i < n; ++i) {
    if (minimum + w * i <= value && value < minimum + w * (i + 1)) return i == 0 ? 1 : i;
  }
  // Reached when no interval holds the value, for instance when maximum equals minimum and the
  // intervals have no width.
  return n;
}

std::string KmlXmlEscape(const std::string& text) { return XmlEscape(text); }

bool TKML_Export::Ready() const {
  return !FileName.empty() && Chart && LongitudeIndex >= 0 && LatitudeIndex >= 0 && HeightIndex >= 0 &&
         SpeedIndex >= 0;
}

std::string TKML_Export::KmlText() const {
  // The file name is not needed here, so the text can be produced without exporting it.
  if (!Chart || LongitudeIndex < 0 || LatitudeIndex < 0 || HeightIndex < 0 || SpeedIndex < 0) return {};

  // Points of the latitude series; a series with fewer points limits the track.
  int count = Chart->PointCount(LatitudeIndex);
  for (int s : {LongitudeIndex, HeightIndex, SpeedIndex}) count = std::min(count, Chart->PointCount(s));
  std::vector<TTrackPoint> pts(static_cast<size_t>(std::max(count, 0)));
  double minSpeed = 999999, maxSpeed = -999999, minHeight = 999999, maxHeight = -999999;
  // Starting at 0 keeps level flight inside the range, even on a track that only climbs or only
  // sinks.
  double minChange = 0, maxChange = 0;
  double prevHeight = kStartMarker, prevRaw = 0;
  for (int i = 0; i < count; ++i) {
    TTrackPoint& p = pts[static_cast<size_t>(i)];
    p.Latitude = Chart->PointValue(LatitudeIndex, i);
    p.Longitude = Chart->PointValue(LongitudeIndex, i);
    p.Height = Chart->PointValue(HeightIndex, i);
    p.Speed = Chart->PointValue(SpeedIndex, i);
    minSpeed = std::min(minSpeed, p.Speed);
    maxSpeed = std::max(maxSpeed, p.Speed);
    minHeight = std::min(minHeight, p.Height);
    maxHeight = std::max(maxHeight, p.Height);
    double raw = 0;
    if (prevHeight != kStartMarker) {
      raw = prevHeight - p.Height;
      // Averaging with the previous difference damps jumps in the GPS height. Heights 100, 104,
      // 110 give raw values -4 and -6 and changes -2 and -5.
      p.Change = (raw + prevRaw) / 2;
      minChange = std::min(minChange, p.Change);
      maxChange = std::max(maxChange, p.Change);
    }
    prevHeight = p.Height;
    prevRaw = raw;
  }

  TKmlWriter w;
  w.Line("", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  w.Line("", "<kml xmlns=\"http://www.opengis.net/kml/2.2\">");
  w.Line(I2, "<Document>");
  w.Line(I4, "<open>1</open>");
  w.Line(I4, "<name>" + KmlXmlEscape(TranslateText("KmlExport", "Quorvix KML Konversion")) + "</name>");
  w.Line(I4, "<description><![CDATA[<h3>Tour statistics</h3>");
  w.Line(I4, "<table>");
  w.Line(I4, "<tr><td>Maximum speed</td><td>" + FloatToStr(maxSpeed) + " km/h</td></tr>");
  w.Line(I4, "<tr><td>Minimum speed</td><td>" + FloatToStr(minSpeed) + " km/h</td></tr>");
  w.Line(I4, "<tr><td>Maximum height</td><td>" + FloatToStr(maxHeight) + " m</td></tr>");
  w.Line(I4, "<tr><td>Minimum height</td><td>" + FloatToStr(minHeight) + " m</td></tr>");
  w.Line(I4, "</table>");
  w.Line(I4, "Note: speed values can be unreliable due to GPS measurement errors.");
  w.Line(I4, "]]></description>");
  // The ids have to match the "#color" references in WriteTrack; "ff" in front makes the line
  // opaque.
  for (int n = 1; n <= kClasses; ++n)
    w.Line(I4, "<Style id=\"color" + std::to_string(n) + "\"><LineStyle><color>ff" + ColorToKmlHex(KmlColorRamp(n)) +
                   "</color><width>1</width></LineStyle></Style>");

  WriteTrack(w, pts, "GPS Speed Track", "km/h", false, maxSpeed, minSpeed);
  WriteTrack(w, pts, "GPS Climb/Sink Track", "m", true, maxChange, minChange);

  w.Line(I4, "<Folder>");
  w.Line(I6, "<name>Track Placemarks</name>");
  w.Line(I6, "<open>0</open>");
  for (int i = 1; i < count; ++i) {
    const TTrackPoint& p = pts[static_cast<size_t>(i)];
    // Exact comparison works because maxHeight is a copy of one of these values. Several points at
    // the same maximum each get a placemark.
    if (p.Height == maxHeight)
      WritePointPlacemark(w, "Highest", "Highest Point<br>Height : " + FloatToStr(maxHeight) + " m", p);
    if (p.Speed == maxSpeed)
      WritePointPlacemark(w, "Fastest", "Fastest Point<br>Speed : " + FloatToStr(maxSpeed) + " km/h", p);
  }
  w.Line(I4, "</Folder>");

  w.Line(I4, "<ScreenOverlay id=\"QXScreenOverlay\">");
  w.Line(I6, "<name>Powered by Quorvix</name>");
  w.Line(I6, "<description><![CDATA[Visit us at<br>");
  w.Line(I6, std::string(kHomepage) + "</br>");
  w.Line(I6, std::string(kForum) + "]]></description>");
  w.Line(I6, "<Icon>");
  w.Line(I4 + "\t   ", "<href>" + KmlXmlEscape(kLogo) + "</href>");
  w.Line(I6, "</Icon>");
  // The point x = 0, y = 1 is the upper left corner; tying that corner of the image to that of the
  // screen puts the logo there.
  w.Line(I6, "<overlayXY x=\"0\" y=\"1\" xunits=\"fraction\" yunits=\"fraction\"/>");
  w.Line(I6, "<screenXY x=\"0\" y=\"1\" xunits=\"fraction\" yunits=\"fraction\"/>");
  // A size of -1 keeps the image's own dimensions.
  w.Line(I6, "<size x=\"-1\" y=\"-1\" xunits=\"fraction\" yunits=\"fraction\"/>");
  w.Line(I4, "</ScreenOverlay>");
  w.Line(I2, "</Document>");
  w.Line("", "</kml>");
  return w.out;
}

bool TKML_Export::Export_KML() const {
  // An incomplete setup counts as nothing to do: no file is written and the result is still true.
  // False is returned only when writing fails.
  if (!Ready()) return true;
  SiCommon->LogMessage("KML Export : " + FileName);
  if (WriteFileAtomic(FileName, KmlText())) return true;
  SiCommon->LogError("KML Export fehlgeschlagen : " + FileName);
  return false;
}
