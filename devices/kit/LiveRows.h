#pragma once
// Filling the live displays: the two-column live grid, the charger gauges and big digits, and
// the floating value panel.
#include "LiveDisplays.h"

#include <string>
#include <utility>
#include <vector>

// Fills the live grid between "begin-update" and "end-update": the row count is set only when it
// differs, column 0 gets the labels and column 1 the values; the displays are touched once.
class TQXLiveGrid {
 public:
  TQXLiveGrid(LiveDisplays& live, int rows);
  ~TQXLiveGrid();
  TQXLiveGrid(const TQXLiveGrid&) = delete;
  TQXLiveGrid& operator=(const TQXLiveGrid&) = delete;

  // Row numbers count from 0; rows beyond the count given are ignored.
  void Row(int row, const std::string& label, const std::string& value);

 private:
  LiveDisplays& live_;
  int rows_;
};

// The usual charger display: Gauge1 voltage, Gauge2 current, Gauge3 capacity, Gauge4 power
// through SetGaugeValue, and the three big digits.
void ShowChargerGauges(LiveDisplays& live, double voltage, double current, double capacity, double power);
void SetBigDigits(LiveDisplays& live, const std::string& text1, const std::string& text2, const std::string& text3);

// Voltage and current as '0.000" V"' and '0.000" A"'.
std::string VoltText(double volt);
std::string AmpereText(double ampere);
// Capacity as '0" mAh"' (whole mAh).
std::string MahText(double mah);

// The floating panel's three lines (CR LF between), width and height unchanged.
void SetChargerFloatPanel(LiveDisplays& live, const std::string& line1, const std::string& line2,
                          const std::string& line3);
