#pragma once
// The e-Station chargers 501DX, 701, BC8 and its twins, and 902, built on the kit's e-Station base.
#include "eStation.h"

class TQXeStation501DX : public TQXeStationBase {
 public:
  TQXeStation501DX();
};
class TQXeStation701 : public TQXeStationBase {
 public:
  TQXeStation701();
};
class TQXeStationBC8 : public TQXeStationBase {
 public:
  TQXeStationBC8();
};
class TQXeStation902 : public TQXeStationBase {
 public:
  TQXeStation902();
};
