#pragma once
// Where a driver adds points of its own to the main chart while a data set is drawn (a smoothed
// value drawn at the centre of its window, for example). The program sets its chart; without one
// the points go nowhere. No Qt here.
#include <cstddef>

class IQXChartSeriesSink {
 public:
  // A sink that ends while it is the one in use leaves none in use.
  virtual ~IQXChartSeriesSink();
  // Adds the point (x in seconds) to the chart's series with that index, in the series' colour.
  virtual void AddPoint(int series, double x, double y) = 0;
};

// The sink in use; null until the program (or a test) sets one.
IQXChartSeriesSink* ChartSeriesSink();
void SetChartSeriesSink(IQXChartSeriesSink* sink);

// Adds the point when a sink is set.
inline void AddChartPoint(int series, double x, double y) {
  if (IQXChartSeriesSink* s = ChartSeriesSink()) s->AddPoint(series, x, y);
}

// Sets a sink for the life of the scope (while one data set is drawn), then the one before.
class TQXChartSeriesSinkScope {
 public:
  explicit TQXChartSeriesSinkScope(IQXChartSeriesSink* sink) : previous_(ChartSeriesSink()) {
    SetChartSeriesSink(sink);
  }
  ~TQXChartSeriesSinkScope() { SetChartSeriesSink(previous_); }
  TQXChartSeriesSinkScope(const TQXChartSeriesSinkScope&) = delete;
  TQXChartSeriesSinkScope& operator=(const TQXChartSeriesSinkScope&) = delete;

 private:
  IQXChartSeriesSink* previous_;
};
