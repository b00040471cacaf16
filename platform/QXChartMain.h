#pragma once
// The main chart's curves and value axes: one curve and one custom axis per value of the
// channel, shared axes in the reduced mode, and the side-by-side axis layout.
#include "ChartLayout.h"
#include "DeviceRoot.h"
#include "QXChart.h"

#include <string>

// Process-wide memory of the measured axis widths (entry i: curve i's axis).
TQXAxisWidthMemory& ChartAxisWidthMemory();

// Which curves carry a value in the data set the chart shows: once any curve holds a point, a
// curve without a point carries none (the display routine adds points only for valid elements).
// A chart without any point says nothing yet: every curve counts as carrying a value.
std::vector<bool> ChartCurvesWithValue(const TQXChart& chart);
// The curves with value the axes were last placed for (process-wide, like the width memory).
std::vector<bool>& ChartCurvesWithValueMemory();

// Curve descriptions of the chart: names and groups from the channel's value descriptions,
// active state, colour and whether it carries a value from the chart's curves.
std::vector<TQXCurveAxisInfo> ChartCurveInfos(const TQXChart& chart, const TQXDataInfo& info);

// Builds curves and axes for a channel with elementCount values; loads templateFile over them
// when it names an existing file. channel is 0-based (for the log).
void CreateNewChartSeries(TQXChart& chart, int channel, const TQXDataInfo& info, int32_t elementCount,
                          bool reduced, const std::string& templateFile = {});
// Assigns curves to axes and titles them, then PlaceQXAxis.
void PlaceQXAxisReduceY(TQXChart& chart, const TQXDataInfo& info, bool reduced);
// Axis visibility and the side-by-side layout.
void PlaceQXAxis(TQXChart& chart, const TQXDataInfo& info, bool reduced);
// Lays the axes out again when a measured label width changed or a curve came to carry a value
// or stopped carrying one; true when it did.
bool CheckAxisWidth(TQXChart& chart, const TQXDataInfo& info, bool reduced);
// Empties every curve and repaints.
void ClearChartSeries(TQXChart& chart, int channel);
