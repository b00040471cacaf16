#pragma once
// Texts of the Schulze isl8 as the charger sends them: a data line of an output (26 characters,
// charging) and the 128-character result block of a discharged battery on output 3.
#include "Types.h"

#include <cstdio>

inline Bytes Isl8Line(char output, int time, int mv, int ma) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%c:%05d %05d %05d:L025\r\n", output, time, mv, ma);
  return buf;
}

inline Bytes Isl8ResultBlock() {
  Bytes b = "\r\n\r\nErgebnis Ausgang 3:  Entladen 01234mAh  A3 leer";
  b.resize(126, ' ');
  return b + "\r\n";
}
