/*
 * Works out index-wise pairs, a run time with its text, and a smallest value from chart curves;
 * each function depends on its arguments alone and keeps no state.
 */
#include "CurveAnalysis.h"

#include <algorithm>
#include <cmath>

std::vector<TQXPoint> XYPairs(const std::vector<TQXPoint>& curveX, const std::vector<TQXPoint>& curveY) {
  const size_t n = std::min(curveX.size(), curveY.size());
  std::vector<TQXPoint> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back({curveX[i].Y, curveY[i].Y});
  return out;
}

std::optional<int64_t> RuntimeSeconds(const std::vector<TQXPoint>& curve, double threshold) {
  if (curve.size() <= 2) return std::nullopt;
  // The first two points stand for the spacing of the whole curve: with a step of 0.5 s, 7 counted
  // points give 3.5 and the result is 3.
  const double step = curve[1].X - curve[0].X;
  const auto count = std::count_if(curve.begin(), curve.end(), [threshold](const TQXPoint& p) { return p.Y >= threshold; });
  const double total = step * static_cast<double>(count);
  // Beyond what a run can last the text would mean nothing.
  if (!std::isfinite(total) || std::fabs(total) > 9.0e15) return std::nullopt;
  return static_cast<int64_t>(std::trunc(total));
}

std::string RuntimeText(int64_t seconds, char separator) {
  const bool negative = seconds < 0;
  // Negating the lowest int64_t directly would overflow, hence the detour: -5 gives 4, then 5.
  const uint64_t s = negative ? static_cast<uint64_t>(-(seconds + 1)) + 1 : static_cast<uint64_t>(seconds);
  auto two = [](uint64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return std::string(negative ? "-" : "") + two(s / 3600) + separator + two(s / 60 % 60) + separator + two(s % 60);
}

double CurveMinimum(const std::vector<TQXPoint>& curve) {
  // Gaps (NaN) are no values.
  double m = 0;
  // Without this flag the starting 0 would win over the values 5 and 3.
  bool any = false;
  for (const auto& p : curve)
    if (std::isfinite(p.Y) && (!any || p.Y < m)) {
      m = p.Y;
      any = true;
    }
  return m;
}
