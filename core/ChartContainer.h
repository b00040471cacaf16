#pragma once
// A data set's stored chart: the look of its chart (and its points when the user changed them),
// kept in the chart layer's own save format. The container never looks inside the chart bytes.
#include "Types.h"

#include <array>
#include <cstdint>
#include <string_view>

class TQxrReader;

// Charts written by our chart layer begin with this signature. Anything else (a chart saved by
// another program) is kept as bytes and treated as no chart.
inline constexpr std::string_view kChartStreamSignature = "QXCHART";

class TQXChartContainer {
 public:
  uint8_t View3D = 0;
  uint8_t LegendVisible = 0;
  Bytes ChartStream;  // empty when no chart was stored

  // A chart that our chart layer can read is stored.
  bool HasChart() const;
  void Clear();
};

bool IsOwnChartStream(const Bytes& chartStream);

// File encoding: byte View3D, byte LegendVisible, int64 size, the chart bytes.
void ContainerToStream(const TQXChartContainer& container, Bytes& out);
// Appends the stored chart bytes to ChartStream; false (container unchanged) when the bytes end early.
bool ContainerFromStream(TQXChartContainer& container, TQxrReader& in);

// The default palette of a new chart: 48 Windows colour values (blue, green, red from the high to the
// low byte).
const std::array<uint32_t, 48>& DefaultChartPalette();
// Windows colour value (00BBGGRR) to 00RRGGBB and back.
constexpr uint32_t ColorRefToRgb(uint32_t c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr uint32_t RgbToColorRef(uint32_t rgb) { return ColorRefToRgb(rgb); }
