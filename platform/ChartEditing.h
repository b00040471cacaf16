#pragma once
// Edits of the points and value axes a chart shows (never the recording): axis end values of one
// curve or of several at once, deleting a time range, clamping and peak filtering a curve, and
// the selection band (tool tag 10100) these work on. Points change only through the chart's
// series calls.
#include "QXChart.h"

#include <string>
#include <vector>

// ---- the value axis of a curve (its custom axis, or the left axis)
int CurveAxisIndex(const TQXChart& chart, int series);  // -1: the left axis
TQXAxisSettings CurveAxis(const TQXChart& chart, int series);
void SetCurveAxis(TQXChart& chart, int series, const TQXAxisSettings& a);
// The axis' current ends: the set value, or the drawn one while that end is automatic.
double CurveAxisMaximum(const TQXChart& chart, int series);
double CurveAxisMinimum(const TQXChart& chart, int series);

// Fixed ends of the curve's axis; false (nothing changed) when the range would turn over:
// a maximum below the current minimum, a minimum above the current maximum.
bool SetCurveAxisMaximum(TQXChart& chart, int series, double value);
bool SetCurveAxisMinimum(TQXChart& chart, int series, double value);

// ---- end values of several curves
struct TQXEndValues {
  std::vector<int> Curves;  // checked curves in list order
  bool Incremental = false;
  bool SetMax = true, SetMin = true;
  double Max = 0, Min = 0;
  double MaxIncrement = 0.2, MinIncrement = 0.2;
  bool MaxAscending = true, MinAscending = true;
};
enum class TQXEndValueResult { Applied, NoCurve, MinAboveMax };
// Sets the ends of every listed curve's axis: the same values, or values stepping by the
// increments from curve to curve. An end that would pass the axis' other end is left as it is.
TQXEndValueResult ApplyEndValues(TQXChart& chart, const TQXEndValues& v);
// The value curve i (0-based among the checked) gets: start +/- i * increment.
double EndValueAt(double start, double increment, bool ascending, int i);

// ---- points
// Puts `pts` in place of the curve's points (through the series calls).
void ReplaceCurvePoints(TQXChart& chart, int series, const std::vector<TQXPoint>& pts);
// Deletes the points whose X on the first curve lies in [from, to] from every curve, then numbers
// all X values again from 0 by the first curve's first step. False (nothing changed) when the
// first curve has fewer than two points.
bool DeleteTimeRange(TQXChart& chart, double from, double to);
// Smallest and largest Y of a curve; false without points.
bool CurveYRange(const TQXChart& chart, int series, double& minY, double& maxY);
// Y above max becomes max, then Y below min becomes min.
void ClampCurve(TQXChart& chart, int series, double minY, double maxY);
// Index of the point at trunc(value * 100) / 100 s, else the nearest hundredth below within
// 0.50 s, else above within 0.50 s; -1 when none lies there.
int FindPointNearTime(const std::vector<TQXPoint>& points, double value);
// Replaces the points strictly between the band's start and end point by the straight line
// between those two. False when nothing lies between them.
bool PeakFilter(TQXChart& chart, int series, double from, double to);

// ---- the selection band (colour band on the bottom axis, tag 10100)
constexpr uint32_t kSelectionBandColor = 0xFF8C8C;  // light red (8C8CFFh as blue-green-red)
// Tool index of the band, -1 when the chart has none.
int FindSelectionBand(const TQXChart& chart);
// On: created when missing, placed over the middle half of the bottom axis' range and shown.
// Off: hidden (it stays in the tools).
void SwitchSelectionBand(TQXChart& chart, bool on);
// The band's ends (ordered); false when the chart has no band.
bool SelectionBandRange(const TQXChart& chart, double& from, double& to);
