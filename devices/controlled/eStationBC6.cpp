/*
 * Supplies the settings for the e-Station base, which does the work.
 */
#include "eStationBC6.h"

TQXeStationBC6::TQXeStationBC6() : TQXeStationBase({"TQXeStationBC6", " (BC6)", 6, true, 0.015, true}) {}
