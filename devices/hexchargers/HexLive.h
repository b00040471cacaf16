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
inline void SetCellBars(LiveDisplays& live, const std::vector<double>& cells, int firstX = 1) {
  TCellBarsModel& bars = live.LipoZellanzeige;
  bars.Clear();
  for (size_t c = 0; c < cells.size(); ++c)
    if (cells[c] > 0) {
      bars.Values.push_back(cells[c]);
      bars.Labels.push_back(std::to_string(static_cast<int>(c) + firstX));
    }
  live.Touch();
}

// Value i of a record (ignored outside the record).
inline void SetRecordValue(TQXValues& v, int i, double x) {
  if (i < 0 || i >= static_cast<int>(v.size())) return;
  v[static_cast<size_t>(i)].Value = x;
  v[static_cast<size_t>(i)].Valid = true;
}

// The floating panel of a charger record: '0.000" V"', '0.000" A"', charge " mAh".
inline void ChargerPanel(LiveDisplays& live, double volt, double ampere, double mah) {
  SetChargerFloatPanel(live, VoltText(volt), AmpereText(ampere), FloatToStr(mah) + " mAh");
}

// Voltage, current and charge on Gauge1..Gauge3 and the big digits '0.000" V"', '0.000" A"' and
// the charge's shortest text " mAh" (Gauge4 is the caller's).
inline void ShowChargerGauges3(LiveDisplays& live, double volt, double ampere, double mah) {
  SetGaugeValue(live.Gauge(1), volt);
  SetGaugeValue(live.Gauge(2), ampere);
  SetGaugeValue(live.Gauge(3), mah);
  SetBigDigits(live, VoltText(volt), AmpereText(ampere), FloatToStr(mah) + " mAh");
}
