#pragma once
// Filling the live displays: the two-column live grid, the charger gauges and big digits, and
// the floating value panel.
#include "LiveDisplays.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Numbers for the live grid and the big digits, their texts made when read: `decimals` places
// (FormatFloat "0" .. "0.000") and a suffix; a Format pattern of the one number ("%2.3f V"; "%d"
// patterns take the number as an integer); the whole number's digits and a suffix.
TGridNumber FixedNumber(double value, int decimals, const char* suffix = "");
TGridNumber FormatNumber(double value, const char* pattern);
// A FormatFloat pattern and a suffix.
TGridNumber FloatNumber(double value, const char* pattern, const char* suffix = "");
TGridNumber WholeNumber(double value, const char* suffix = "");
// The number's shortest text (FloatToStr) and a suffix.
TGridNumber ShortNumber(double value, const char* suffix = "");
// `decimals` places, a blank and a unit known at run time (a device file's or the user's own).
TGridNumber UnitNumber(double value, int decimals, std::string_view unit);
// A Format pattern of the one number without trailing zeros of its fraction, a blank and a unit
// known at run time ("%6.3f" of 1.5 and "V": " 1.5 V").
TGridNumber TrimmedNumber(double value, const char* pattern, std::string_view unit);
// A block of bytes in hex, as it came.
TGridNumber HexBytes(std::string_view bytes);

// Fills the live grid between "begin-update" and "end-update": the row count is set only when it
// differs, column 0 gets the labels and column 1 the values; the displays are touched once.
class TQXLiveGrid {
 public:
  TQXLiveGrid(LiveDisplays& live, int rows);
  ~TQXLiveGrid();
  TQXLiveGrid(const TQXLiveGrid&) = delete;
  TQXLiveGrid& operator=(const TQXLiveGrid&) = delete;

  // Row numbers count from 0; rows beyond the count given are ignored.
  void Row(int row, std::string_view label, std::string_view value);
  // The value's text is made when the grid is read.
  void Row(int row, std::string_view label, const TGridNumber& value);

 private:
  LiveDisplays& live_;
  int rows_;
};

// A charger's voltage, current and charge for the big digits: their texts are made when the
// digits are read (converts to the three texts where texts are wanted).
struct TQXChargerDigits {
  // No default: "{}" for the digits keeps meaning three empty texts.
  TQXChargerDigits(double volt, double ampere, double mah, std::string sign, bool signedTexts)
      : Volt(volt), Ampere(ampere), Mah(mah), Sign(std::move(sign)), Signed(signedTexts) {}
  double Volt, Ampere, Mah;
  std::string Sign;
  bool Signed;  // the signed texts (SignedChargerTexts), else ChargerTexts
  std::array<std::string, 3> Texts() const;
  // The three as numbers whose texts are made when read.
  std::array<TGridNumber, 3> Numbers() const;
  operator std::array<std::string, 3>() const { return Texts(); }
  bool operator==(const std::array<std::string, 3>& texts) const { return Texts() == texts; }
};

// Three big digits of numbers with their own patterns, made when read. No default: "{}" for the
// digits keeps meaning three empty texts.
struct TQXNumberDigits {
  TQXNumberDigits(TGridNumber d1, TGridNumber d2, TGridNumber d3) : Numbers{std::move(d1), std::move(d2), std::move(d3)} {}
  std::array<TGridNumber, 3> Numbers;
};

// The live block a driver fills for the shown channel: Gauge1..Gauge4 through ShowChargerGauges (for a
// charger voltage, current, charge and power), the three big digits, and the live grid with `rows`
// rows that Row fills from the first one on; the displays are touched when the block ends.
class TQXLiveBlock {
 public:
  TQXLiveBlock(LiveDisplays& live, const std::array<double, 4>& gauges, const std::array<std::string, 3>& digits,
               int rows);
  // A device whose gauges show nothing.
  TQXLiveBlock(LiveDisplays& live, const std::array<std::string, 3>& digits, int rows);
  // Big digits from a charger's numbers, made when they are read.
  TQXLiveBlock(LiveDisplays& live, const std::array<double, 4>& gauges, const TQXChargerDigits& digits, int rows);
  TQXLiveBlock(LiveDisplays& live, const TQXChargerDigits& digits, int rows);
  // Big digits of numbers with their own patterns, made when they are read.
  TQXLiveBlock(LiveDisplays& live, const std::array<double, 4>& gauges, const TQXNumberDigits& digits, int rows);
  TQXLiveBlock(LiveDisplays& live, const TQXNumberDigits& digits, int rows);

  // Fills the next row; rows beyond the count are ignored.
  TQXLiveBlock& Row(std::string_view label, std::string_view value);
  TQXLiveBlock& Row(std::string_view label, const TGridNumber& value);
  // A charger's first rows: "Zeit", "Spannung", "Strom" (with the sign), "Ladung" ('0" mAh"'),
  // "Leistung"; numbers in their shortest text, made when the grid is read.
  TQXLiveBlock& ChargerRows(int64_t time, double volt, double ampere, double mah, double power,
                            const std::string& sign);
  // The first rows of a charger that also reports its input: "Sekunden", "Eingangsspannung",
  // "Spannung am Akku", "Strom", "Ladung" (the number given).
  TQXLiveBlock& ChargerInputRows(double seconds, double input, double volt, double ampere, const TGridNumber& charge);
  // The cell-voltage bars (ShowCellBars).
  void CellBars(const double* cells, int count);

 private:
  LiveDisplays& live_;
  TQXLiveGrid grid_;
  int next_ = 0;
};

// The cell-voltage bars: a bar for each cell above 0, labelled with the cell's number from
// firstX on.
void ShowCellBars(LiveDisplays& live, const double* cells, int count, int firstX = 1);

// A charger's voltage, current and charge: '0.000" V"', '0.000" A"' and the charge's shortest text
// with " mAh".
TQXChargerDigits ChargerTexts(double volt, double ampere, double mah);
// A charger's voltage, signed current and signed charge: '0.000" V"', sign '0.000" A"' and
// sign '0" mAh"', as the big digits and the float panel show them.
TQXChargerDigits SignedChargerTexts(double volt, double ampere, double mah, const std::string& sign);

// The usual charger display: Gauge1 voltage, Gauge2 current, Gauge3 capacity, Gauge4 power
// (their numbers now, their captions when the displays are read), and the three big digits.
void ShowChargerGauges(LiveDisplays& live, double voltage, double current, double capacity, double power);
void SetBigDigits(LiveDisplays& live, const std::string& text1, const std::string& text2, const std::string& text3);
// The big digits' texts are made when they are read.
void SetBigDigits(LiveDisplays& live, const TQXChargerDigits& digits);
void SetBigDigits(LiveDisplays& live, const TQXNumberDigits& digits);
// Big digit n (1 to 3) alone, its text made when read; the other two keep theirs.
void SetBigDigit(LiveDisplays& live, int n, const TGridNumber& number);
// Gauge n (1 to 4): its number now (scale, minimum and maximum see every value), its caption when
// the displays are read.
void ShowGauge(LiveDisplays& live, int n, double value);

// The floating panel's three lines (CR LF between) from numbers, width and height unchanged; the
// text is made when the panel is read.
void SetChargerFloatPanel(LiveDisplays& live, const TQXNumberDigits& lines);
void SetChargerFloatPanel(LiveDisplays& live, const TQXChargerDigits& lines);
// The floating panel as lines of numbers and, on the lines after them, a fixed text; the text is
// made when the panel is read. A height above 0 becomes the panel's height.
void SetFloatPanelLines(LiveDisplays& live, std::span<const TGridNumber> lines, std::string_view tail = {},
                        int height = -1);
void SetFloatPanelLines(LiveDisplays& live, std::initializer_list<TGridNumber> lines, std::string_view tail = {},
                        int height = -1);
