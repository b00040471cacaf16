/*
 * Holds the one sink in use, unowned; its own destructor clears the pointer.
 */
#include "ChartSeriesSink.h"

namespace {
IQXChartSeriesSink* g_sink = nullptr;
}

IQXChartSeriesSink::~IQXChartSeriesSink() {
  if (g_sink == this) g_sink = nullptr;
}

IQXChartSeriesSink* ChartSeriesSink() { return g_sink; }
void SetChartSeriesSink(IQXChartSeriesSink* sink) { g_sink = sink; }
