#pragma once
// Live-display pieces of the hex-charger drivers: cell rows and cell bars.
#include "CellLabels.h"
#include "LiveDisplays.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Messages.h"
#include "SysUtils.h"
#include "Types.h"

#include <string>
#include <vector>

// One bar per cell above 0 V at its cell number (plus firstX - 1); a cell of 0 V leaves a gap.
inline void SetCellBars(LiveDisplays& live, const double* cells, int count, int firstX = 1) {
  ShowCellBars(live, cells, count, firstX);
}
inline void SetCellBars(LiveDisplays& live, const std::vector<double>& cells, int firstX = 1) {
  ShowCellBars(live, cells.data(), static_cast<int>(cells.size()), firstX);
}

// Value i of a record (ignored outside the record).
inline void SetRecordValue(TQXValues& v, int i, double x) {
  if (i < 0 || i >= static_cast<int>(v.size())) return;
  v[static_cast<size_t>(i)].Value = x;
  v[static_cast<size_t>(i)].Valid = true;
}

// The floating panel of a charger record: '0.000" V"', '0.000" A"', charge " mAh".
inline void ChargerPanel(LiveDisplays& live, double volt, double ampere, double mah) {
  SetChargerFloatPanel(live, ChargerTexts(volt, ampere, mah));
}

// Voltage, current and charge on Gauge1..Gauge3 and the big digits '0.000" V"', '0.000" A"' and
// the charge's shortest text " mAh" (Gauge4 is the caller's); texts made when they are read.
inline void ShowChargerGauges3(LiveDisplays& live, double volt, double ampere, double mah) {
  ShowGauge(live, 1, volt);
  ShowGauge(live, 2, ampere);
  ShowGauge(live, 3, mah);
  SetBigDigits(live, ChargerTexts(volt, ampere, mah));
}
