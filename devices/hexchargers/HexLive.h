#pragma once
// Live-display pieces of the hex-charger drivers: cell rows and cell bars.
#include "LiveDisplays.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Messages.h"
#include "SysUtils.h"
#include "Types.h"

#include <string>
#include <vector>

// "Zelle 1" .. "Zelle 28" (German source texts of the live grid).
inline const char* CellLabel(int n) {
  static const char* const kLabels[] = {
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 1"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 2"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 3"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 4"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 5"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 6"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 7"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 8"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 9"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 10"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 11"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 12"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 13"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 14"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 15"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 16"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 17"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 18"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 19"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 20"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 21"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 22"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 23"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 24"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 25"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 26"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 27"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 28")};
  return n >= 1 && n <= 28 ? kLabels[n - 1] : "";
}

// "Lipo Z1" .. "Lipo Z12".
inline const char* LipoLabel(int n) {
  static const char* const kLabels[] = {
      QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z1"),  QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z2"),
      QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z3"),  QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z4"),
      QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z5"),  QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z6"),
      QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z7"),  QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z8"),
      QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z9"),  QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z10"),
      QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z11"), QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z12")};
  return n >= 1 && n <= 12 ? kLabels[n - 1] : "";
}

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
