/*
 * Packs a data set's chart and its two view flags into a byte string and reads them back through a
 * TQxrReader. The chart bytes pass through unexamined. The signature test behind HasChart is
 * separate from loading and saving, so a foreign chart survives both and still counts as no chart.
 */
#include "ChartContainer.h"

#include "Log.h"
#include "QxrFile.h"

bool IsOwnChartStream(const Bytes& chartStream) {
  return chartStream.size() >= kChartStreamSignature.size() &&
         std::string_view(chartStream).substr(0, kChartStreamSignature.size()) == kChartStreamSignature;
}

bool TQXChartContainer::HasChart() const { return IsOwnChartStream(ChartStream); }

void TQXChartContainer::Clear() {
  View3D = 0;
  LegendVisible = 0;
  ChartStream.clear();
}

void ContainerToStream(const TQXChartContainer& c, Bytes& out) {
  out += static_cast<char>(c.View3D);
  out += static_cast<char>(c.LegendVisible);
  WriteInt64(out, static_cast<int64_t>(c.ChartStream.size()));
  out += c.ChartStream;
  SiMethode->LogDebug("ChartContainer in Stream gespeichert");
}

bool ContainerFromStream(TQXChartContainer& c, TQxrReader& in) {
  uint8_t view3d = 0, legend = 0;
  int64_t size = 0;
  if (!in.ReadByte(view3d) || !in.ReadByte(legend) || !in.ReadInt64(size)) return false;
  // The length comes from the input, so it is held against the bytes that remain before anything
  // is allocated for it.
  if (size < 0 || size > in.Remaining()) return false;
  if (size > 0) {
    const size_t old = c.ChartStream.size();
    c.ChartStream.resize(old + static_cast<size_t>(size));
    if (!in.Read(c.ChartStream.data() + old, static_cast<size_t>(size))) {
      c.ChartStream.resize(old);
      return false;
    }
  }
  // The flags are taken over only once the chart bytes are in, so a failed read leaves the
  // container as it was.
  c.View3D = view3d;
  c.LegendVisible = legend;
  SiMethode->LogDebug("ChartContainer von Stream gelesen");
  return true;
}

const std::array<uint32_t, 48>& DefaultChartPalette() {
  // In this byte order the first entry, 0xFF0000, is blue: ColorRefToRgb turns it into 0x0000FF.
  static const std::array<uint32_t, 48> p = {
      0xFF0000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF00FF, 0xFFFF00,  //
      0x0000CC, 0xCC0000, 0x00CC00, 0x00CCCC, 0xCC00CC, 0xCCCC00,  //
      0x000099, 0x990000, 0x009900, 0x009999, 0x990099, 0x999900,  //
      0x000066, 0x660000, 0x006600, 0x006666, 0x660066, 0x666600,  //
      0x3333FF, 0xFF3333, 0x33FF33, 0x33FFFF, 0xFF33FF, 0xFFFF33,  //
      0x6666FF, 0xFF6666, 0x66FF66, 0x66FFFF, 0xFF66FF, 0xFFFF66,  //
      0x9999FF, 0xFF9999, 0x99FF99, 0x99FFFF, 0xFF99FF, 0xFFFF99,  //
      0xCCCCFF, 0xFFCCCC, 0xCCFFCC, 0xCCFFFF, 0xFFCCFF, 0xFFFFCC,
  };
  return p;
}
