#pragma once
// Chart helpers: the default look of a new chart, resetting a chart, applying a template's curve
// settings, axis title colours, equal axis scales, and charts in data-set containers and files.
#include "QXChart.h"

#include <string>

#include "ChartContainer.h"

// Axis ids for the helpers: custom axes 0.., the left axis and the bottom axis.
constexpr int kChartAxisLeft = -1;
constexpr int kChartAxisBottom = -2;

// Look of a fresh main chart. title == nullptr hides the title; colours are 0xRRGGBB.
void SetDefaultChartLook(TQXChart& chart, const std::string* title, uint32_t backWallRgb);
// Removes all series, axes and tools and sets the chart's defaults (title "TChart").
void ResetChart(TQXChart& chart);
// Copies the template's chart-wide, axis and curve settings to the target; always true.
bool ApplyChartTemplate(const TQXChart& templ, TQXChart& target);
// Adds a copy of curve `series` of `from` (settings and points) to `to`, on its left axis; the
// index in `to`, or -1 when `from` has no such curve.
int CopyCurve(const TQXChart& from, int series, TQXChart& to);
void SetAxisColorsFromSeries(TQXChart& chart);
void SetAxisTitleColor(TQXChart& chart, uint32_t rgb);
bool IsAxisColorFromSeries(const TQXChart& chart);
// Widens one of the two axes so that both show the same scale on screen.
void EqualAxisScale(TQXChart& chart, int firstAxis, int secondAxis);

// Charts in files (templates): the chart without its points; false for files that hold no chart
// of ours (the chart stays as it was).
bool SaveChartToFile(const TQXChart& chart, const std::string& path, bool includeData = false);
bool LoadChartFromFile(TQXChart& chart, const std::string& path);

// Stores the chart in the container (with its points when includeData). Text format is the same.
void ChartToContainer(TQXChartContainer& container, const TQXChart& chart, bool includeData, bool textFormat);
// Replaces the chart by the stored one; false (chart reset, "no chart") when the container holds
// nothing we can read.
bool ContainerToChart(const TQXChartContainer& container, TQXChart& chart);
