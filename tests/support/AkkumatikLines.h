#pragma once
// A line of Akkumatik firmware 122 as the charger sends it: three cells, phase 2 (charging), the
// clock "00:MM:SS" from `seconds`, fields separated by FFh, CR LF at the end.
#include "Types.h"

#include <cstdio>
#include <string>

inline Bytes AkkumatikLine122(char channel, int seconds) {
  const char s = '\xFF';
  Bytes t;
  auto add = [&](const std::string& f) {
    t += f;
    t += s;
  };
  t += channel;
  t += s;
  char clock[32];
  std::snprintf(clock, sizeof clock, "00:%02d:%02d", (seconds / 60) % 60, seconds % 60);
  add(clock);
  for (const char* f : {"12000", "+02000", "+00100", "13800", "020", "25", "03", "02", "1", "1", "5", "0", "0", "0", "0",
                        "30", "4100", "4110", "4120"})
    add(f);
  return t + "\r\n";
}
