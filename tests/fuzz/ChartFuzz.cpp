// Chart bytes as stored in a data set: read into a chart, or refused as "no chart".
#include "ChartContainer.h"
#include "platform/ChartHelpers.h"
#include "FuzzSupport.h"
#include "platform/QXChart.h"
#include "QtFuzzSupport.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Host();
  static TQXChart* chart = [] {
    auto* c = new TQXChart;
    c->resize(400, 300);
    return c;
  }();
  TQXChartContainer container;
  container.ChartStream = std::string(kChartStreamSignature) + "\x01" + std::string("\x00", 1) +
                          std::string(reinterpret_cast<const char*>(data), size);
  if (!ContainerToChart(container, *chart)) return 0;
  // A chart that was read is laid out and drawn, then written and read again.
  chart->LayoutAxes();
  chart->toPixmap(200, 150);
  const Bytes again = chart->SaveToBytes(true);
  TQXChartDescription d;
  fuzz::Check(LoadChartDescription(again, d), "a chart that was read reads again once written");
  return 0;
}
