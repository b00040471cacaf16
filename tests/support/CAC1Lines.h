#pragma once
// The lines of a MultiProfi CAC1 as the charger sends them: a channel's state line, the
// temperature line and the parameter block, for the driver and toolbox tests.
#include "SysUtils.h"
#include "Types.h"

#include <string>

namespace cac1 {

struct StateLine {
  char channel = '1';
  int state = 2, mode = 0, cycle = 1, cell = 2;
  int slope = 0, volt = 1234, amp = 150, charge = 500, value5 = 77;
};
// "F0", the channel, an unused character, state, mode, cycle, cell type, two unused, then the
// slope, voltage, current, charge and fifth value as four hex digits each, two unused, CR.
inline Bytes Line(const StateLine& l) {
  return std::string("F0") + l.channel + "x" + IntToHex(l.state, 1) + IntToHex(l.mode, 1) + IntToHex(l.cycle, 1) +
         IntToHex(l.cell, 1) + "00" + IntToHex(l.slope, 4) + IntToHex(l.volt, 4) + IntToHex(l.amp, 4) +
         IntToHex(l.charge, 4) + IntToHex(l.value5, 4) + "00\r";
}
// The parameter block: channel words at positions 9..28 and 41..60.
struct Words {
  int cell = 0, mode = 0, count = 1, cycles = 0, charge = 0, discharge = 0, seconds = 0;
};
inline std::string ChannelWords(const Words& w) {
  return "0" + IntToHex(w.cell, 1) + "0" + IntToHex(w.mode, 1) + IntToHex(w.count, 2) + "0" + IntToHex(w.cycles, 1) +
         IntToHex(w.charge, 4) + IntToHex(w.discharge, 4) + IntToHex(w.seconds, 4);
}
inline Bytes ParamLine(const Words& k1, const Words& k2) {
  return "F401000F" + ChannelWords(k1) + std::string(12, '0') + ChannelWords(k2) + "\r";
}
// The temperature line: heat sink 25 °C, battery 26 °C, input 12.34 V.
inline Bytes TempLine() { return "F00" + std::string(10, '0') + "00FA" + "0104" + "04D2" + "\r"; }

}  // namespace cac1
