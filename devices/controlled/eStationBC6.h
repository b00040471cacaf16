#pragma once
// The e-Station BC6 and its rebrands (one channel, 76-byte telegram, six cells): the kit's
// e-Station base with the receive time shown as a clock time.
#include "eStation.h"

class TQXeStationBC6 : public TQXeStationBase {
 public:
  TQXeStationBC6();
};
