#pragma once
// Export of the GPS track shown in the main chart as a KML 2.2 document: a colour-coded speed
// track, a colour-coded climb/sink track, placemarks at the highest and fastest points, a
// statistics description and a screen overlay. Knows nothing of devices beyond the four series
// indexes; the chart supplies the values through ITrackSeries.
#include <cstdint>
#include <string>
#include <vector>

// The chart's series as the exporter reads them.
class ITrackSeries {
 public:
  virtual ~ITrackSeries() = default;
  virtual int PointCount(int series) const = 0;
  // Value (y) of point i of a series.
  virtual double PointValue(int series, int i) const = 0;
};

// Plain series for tests and callers that hold the values already.
class TTrackSeriesValues : public ITrackSeries {
 public:
  std::vector<std::vector<double>> Series;
  int PointCount(int series) const override;
  double PointValue(int series, int i) const override;
};

struct TKmlColor {
  uint8_t Red = 0, Green = 0, Blue = 0;
};

// Colour class n (1..16) from green through yellow (8) to red (16).
TKmlColor KmlColorRamp(int n);
// "bbggrr" and "rrggbb" in lower-case hex.
std::string ColorToKmlHex(TKmlColor c);
std::string ColorToHtmlHex(TKmlColor c);
// A number text with every decimal comma replaced by a point.
std::string KmlDecimalPoint(const std::string& text);
// Class 1..n of a value between minimum and maximum; n when no interval holds it.
int KmlValueBucket(int n, double value, double maximum, double minimum);
// The five XML special characters as entities.
std::string KmlXmlEscape(const std::string& text);

class TKML_Export {
 public:
  std::string FileName;
  const ITrackSeries* Chart = nullptr;
  int LongitudeIndex = -1;
  int LatitudeIndex = -1;
  int HeightIndex = -1;
  int SpeedIndex = -1;

  // True when a file name, a chart and all four series are given.
  bool Ready() const;
  // The document (UTF-8, CR LF line ends); empty when no chart or a series index is missing.
  std::string KmlText() const;
  // Writes the file; does nothing (true) when not Ready(). False when the file cannot be written.
  bool Export_KML() const;
};
