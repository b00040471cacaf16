#pragma once
// Live-display pieces of the hex-charger drivers: cell rows and cell bars.
#include "LiveDisplays.h"
#include "Messages.h"

#include <string>
#include <vector>

// "Zelle 1" .. "Zelle 14" (German source texts of the live grid).
inline const char* CellLabel(int n) {
  static const char* const kLabels[] = {
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 1"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 2"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 3"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 4"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 5"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 6"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 7"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 8"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 9"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 10"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 11"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 12"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 13"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 14")};
  return n >= 1 && n <= 14 ? kLabels[n - 1] : "";
}

// One bar per cell above 0 V at its cell number; a cell of 0 V leaves a gap.
inline void SetCellBars(LiveDisplays& live, const std::vector<double>& cells) {
  TCellBarsModel& bars = live.LipoZellanzeige;
  bars.Clear();
  for (size_t c = 0; c < cells.size(); ++c)
    if (cells[c] > 0) {
      bars.Values.push_back(cells[c]);
      bars.Labels.push_back(std::to_string(c + 1));
    }
  live.Touch();
}
