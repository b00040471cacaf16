#pragma once
// Live grid labels of the Junsi drivers (translated when painted).
#include "Messages.h"

// "Cell 1" .. "Cell 10"; empty for another number.
inline const char* JunsiCellLabel(int n) {
  static const char* const kLabels[] = {
      QX_TRANSLATE_NOOP("LiveDaten", "Cell 1"), QX_TRANSLATE_NOOP("LiveDaten", "Cell 2"),
      QX_TRANSLATE_NOOP("LiveDaten", "Cell 3"), QX_TRANSLATE_NOOP("LiveDaten", "Cell 4"),
      QX_TRANSLATE_NOOP("LiveDaten", "Cell 5"), QX_TRANSLATE_NOOP("LiveDaten", "Cell 6"),
      QX_TRANSLATE_NOOP("LiveDaten", "Cell 7"), QX_TRANSLATE_NOOP("LiveDaten", "Cell 8"),
      QX_TRANSLATE_NOOP("LiveDaten", "Cell 9"), QX_TRANSLATE_NOOP("LiveDaten", "Cell 10")};
  return n >= 1 && n <= 10 ? kLabels[n - 1] : "";
}
