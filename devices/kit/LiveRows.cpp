#include "LiveRows.h"

#include "LiveHelpers.h"
#include "SysUtils.h"

TQXLiveGrid::TQXLiveGrid(LiveDisplays& live, int rows) : live_(live), rows_(rows < 0 ? 0 : rows) {
  TStringGrid& g = live_.LiveDatenGrid;
  if (g.ColCount() < 2) g.SetColCount(2);
  if (g.RowCount() != rows_) g.SetRowCount(rows_);
}

TQXLiveGrid::~TQXLiveGrid() { live_.Touch(); }

void TQXLiveGrid::Row(int row, const std::string& label, const std::string& value) {
  if (row < 0 || row >= rows_) return;
  live_.LiveDatenGrid.SetCell(0, row, label);
  live_.LiveDatenGrid.SetCell(1, row, value);
}

void ShowChargerGauges(LiveDisplays& live, double voltage, double current, double capacity, double power) {
  SetGaugeValue(live.Gauge(1), voltage);
  SetGaugeValue(live.Gauge(2), current);
  SetGaugeValue(live.Gauge(3), capacity);
  SetGaugeValue(live.Gauge(4), power);
  live.Touch();
}

void SetBigDigits(LiveDisplays& live, const std::string& text1, const std::string& text2, const std::string& text3) {
  live.LCDText(1).Text = text1;
  live.LCDText(2).Text = text2;
  live.LCDText(3).Text = text3;
  live.Touch();
}

std::string VoltText(double volt) { return FormatFloat("0.000\" V\"", volt); }
std::string AmpereText(double ampere) { return FormatFloat("0.000\" A\"", ampere); }
std::string MahText(double mah) { return FormatFloat("0\" mAh\"", mah); }

void SetChargerFloatPanel(LiveDisplays& live, const std::string& line1, const std::string& line2,
                          const std::string& line3) {
  SetFloatPanel(live, -1, -1, line1 + "\r\n" + line2 + "\r\n" + line3);
}
