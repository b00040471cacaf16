#pragma once
// Pure calculations of the analysis windows over a chart's curves.
#include "QXChart.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// X-Y plot: point i = (Y of curve x at i, Y of curve y at i), up to the shorter of the two.
std::vector<TQXPoint> XYPairs(const std::vector<TQXPoint>& curveX, const std::vector<TQXPoint>& curveY);

// Run time: the curve's time step (X(1) - X(0), seconds) times the number of points whose value
// is at or above the threshold, truncated to whole seconds. None for curves of two points or fewer.
std::optional<int64_t> RuntimeSeconds(const std::vector<TQXPoint>& curve, double threshold);
// Hours, minutes and seconds with the time separator; hours run on beyond a day ("27:46:40").
std::string RuntimeText(int64_t seconds, char separator = ':');
// Smallest value of a curve; 0 for one without values.
double CurveMinimum(const std::vector<TQXPoint>& curve);
