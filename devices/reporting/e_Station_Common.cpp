/*
 * Each constructor only hands the shared base its model's fixed record: a name, a display suffix
 * and three further values.
 */
#include "e_Station_Common.h"

TQXeStation501DX::TQXeStation501DX()
    : TQXeStationBase({"TQXeStation501DX", " (e-Stat. 501DX)", 5, false, 0.015}) {}
TQXeStation701::TQXeStation701() : TQXeStationBase({"TQXeStation701", " (e-Stat. 701)", 8, true, 0.015}) {}
TQXeStationBC8::TQXeStationBC8() : TQXeStationBase({"TQXeStationBC8", " (BC8)", 8, true, 0.015}) {}
TQXeStation902::TQXeStation902() : TQXeStationBase({"TQXeStation902", " (e-Stat. 902)", 12, true, 0.021}) {}

