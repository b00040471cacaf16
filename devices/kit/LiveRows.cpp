/*
 * Writes a telegram's values into the live displays: gauges, big digits, grid rows, cell bars and
 * floating panel. Gauge and big digit numbers pass through one TKitTexts object owned by the
 * displays; it keeps a flag per gauge and digit, and MakeTexts later writes the texts of the
 * flagged ones. Grid and panel numbers go straight into their own models instead. A TQXLiveBlock
 * sets gauges and digits when it is built, then takes rows in order. The setters end in Touch,
 * while grid rows leave that to the destructor of TQXLiveGrid.
 */
#include "LiveRows.h"
#include "Messages.h"

#include "LiveHelpers.h"
#include "SysUtils.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {
// In these FormatFloat patterns the quoted part is literal text: 12.3456 with the volt pattern
// reads "12.346 V".
constexpr const char* kMahPattern = "0\" mAh\"";
constexpr const char* kVoltPattern = "0.000\" V\"";
constexpr const char* kAmperePattern = "0.000\" A\"";

// Gauge captions and big digits of the kit's writers: the numbers are set per telegram, the
// texts are made when the displays are read.
class TKitTexts final : public ILiveTextMaker {
 public:
  // The kit's maker of these displays, pending from now on.
  static TKitTexts& Of(LiveDisplays& live) {
    // A maker of another type in OwnedTexts gives no TKitTexts here and is replaced by a new one.
    auto* t = dynamic_cast<TKitTexts*>(live.OwnedTexts.get());
    if (!t) {
      auto made = std::make_shared<TKitTexts>();
      t = made.get();
      live.OwnedTexts = std::move(made);
    }
    // When this maker was not the pending one, its flags are leftovers; without the clearing, old
    // numbers could be written over texts set since.
    if (live.PendingTexts.lock() != live.OwnedTexts) {
      t->pending_.fill(false);
      t->digitsPending_.fill(false);
      live.PendingTexts = live.OwnedTexts;
    }
    return *t;
  }
  // The kit's maker while it has texts to make, else null.
  static TKitTexts* Pending(LiveDisplays& live) {
    // Unlike Of, this neither creates a maker nor marks one pending, so fixed texts can be set
    // without starting deferred ones.
    return live.OwnedTexts && live.PendingTexts.lock() == live.OwnedTexts ? dynamic_cast<TKitTexts*>(live.OwnedTexts.get())
                                                                          : nullptr;
  }
  void SetDigits(const std::array<TGridNumber, 3>& d) {
    digits_ = d;
    digitsPending_.fill(true);
  }
  void SetDigit(size_t k, const TGridNumber& d) {
    digits_[k] = d;
    digitsPending_[k] = true;
  }
  void DropDigits() { digitsPending_.fill(false); }
  void Set(LiveDisplays& live, size_t k, double v) {
    // NaN and infinity leave the gauge's number, caption and flag as they were.
    if (!std::isfinite(v)) return;
    SetGaugeNumber(live.Gauges[k], v);
    pending_[k] = true;
  }
  void MakeTexts(LiveDisplays& live) override {
    // Only flagged entries are written, so a text set directly elsewhere stays; the flags are then
    // cleared, so a second call rewrites no text.
    for (size_t k = 0; k < pending_.size(); ++k)
      if (pending_[k]) SetGaugeCaption(live.Gauges[k]);
    pending_.fill(false);
    for (size_t k = 0; k < digits_.size(); ++k)
      if (digitsPending_[k]) live.LCDTexts[k].Text = digits_[k].Text();
    digitsPending_.fill(false);
    live.Touch();
  }

 private:
  std::array<bool, 4> pending_{};
  std::array<TGridNumber, 3> digits_{};
  std::array<bool, 3> digitsPending_{};
};
}  // namespace

TGridNumber FixedNumber(double value, int decimals, const char* suffix) {
  static const char* const kPatterns[] = {"0", "0.0", "0.00", "0.000"};
  // Places outside 0 to 3 are clamped: -1 uses "0", 5 uses "0.000".
  return {.Value = value, .Suffix = suffix, .Pattern = kPatterns[decimals < 0 ? 0 : decimals > 3 ? 3 : decimals]};
}

TGridNumber FormatNumber(double value, const char* pattern) {
  // The conversion letter of the pattern's one "%...": d, u and x take an integer.
  bool integer = false;
  // Only the first real conversion counts. In "%% %d" the doubled sign is stepped over as a pair
  // and d makes the number an integer; in "%2.3f V" the digits and the dot are passed over to
  // reach f, so Whole stays false.
  for (const char* c = pattern; *c; ++c)
    if (*c == '%' && c[1] != '%') {
      const char* t = c + 1;
      while (*t && !std::isalpha(static_cast<unsigned char>(*t))) ++t;
      integer = *t == 'd' || *t == 'u' || *t == 'x' || *t == 'D' || *t == 'U' || *t == 'X';
      break;
    } else if (*c == '%') {
      ++c;
    }
  return {.Value = value, .Whole = integer, .Fmt = pattern};
}

TGridNumber FloatNumber(double value, const char* pattern, const char* suffix) {
  return {.Value = value, .Suffix = suffix, .Pattern = pattern};
}

TGridNumber WholeNumber(double value, const char* suffix) { return {.Value = value, .Suffix = suffix, .Whole = true}; }

TGridNumber ShortNumber(double value, const char* suffix) { return {.Value = value, .Suffix = suffix}; }

TGridNumber UnitNumber(double value, int decimals, std::string_view unit) {
  TGridNumber n = FixedNumber(value, decimals, " ");
  n.Suffix += unit;
  return n;
}

TGridNumber TrimmedNumber(double value, const char* pattern, std::string_view unit) {
  TGridNumber n{.Value = value, .Suffix = " ", .Trim = true, .Fmt = pattern};
  n.Suffix += unit;
  return n;
}

// The bytes are copied into Prefix and no Value is given; the HexBytes flag marks them as data to
// show in hex.
TGridNumber HexBytes(std::string_view bytes) { return {.Prefix = std::string(bytes), .HexBytes = true}; }

TQXLiveGrid::TQXLiveGrid(LiveDisplays& live, int rows) : live_(live), rows_(rows < 0 ? 0 : rows) {
  TStringGrid& g = live_.LiveDatenGrid;
  // Columns are only added here, not taken away, while the row count is set in both directions.
  if (g.ColCount() < 2) g.SetColCount(2);
  if (g.RowCount() != rows_) g.SetRowCount(rows_);
}

TQXLiveGrid::~TQXLiveGrid() { live_.Touch(); }

void TQXLiveGrid::Row(int row, std::string_view label, std::string_view value) {
  if (row < 0 || row >= rows_) return;
  live_.LiveDatenGrid.SetCell(0, row, label);
  live_.LiveDatenGrid.SetCell(1, row, value);
}

void TQXLiveGrid::Row(int row, std::string_view label, const TGridNumber& value) {
  if (row < 0 || row >= rows_) return;
  live_.LiveDatenGrid.SetCell(0, row, label);
  live_.LiveDatenGrid.SetCellNumber(1, row, value);
}

// Digits given as texts are written at once and drop any deferred digits; grid_ has already set
// the row count by then.
TQXLiveBlock::TQXLiveBlock(LiveDisplays& live, const std::array<double, 4>& gauges,
                           const std::array<std::string, 3>& digits, int rows)
    : live_(live), grid_(live, rows) {
  ShowChargerGauges(live, gauges[0], gauges[1], gauges[2], gauges[3]);
  SetBigDigits(live, digits[0], digits[1], digits[2]);
}

// Without gauge values the gauges keep their numbers and any captions still pending.
TQXLiveBlock::TQXLiveBlock(LiveDisplays& live, const std::array<std::string, 3>& digits, int rows)
    : live_(live), grid_(live, rows) {
  SetBigDigits(live, digits[0], digits[1], digits[2]);
}

TQXLiveBlock::TQXLiveBlock(LiveDisplays& live, const std::array<double, 4>& gauges, const TQXChargerDigits& digits,
                           int rows)
    : live_(live), grid_(live, rows) {
  ShowChargerGauges(live, gauges[0], gauges[1], gauges[2], gauges[3]);
  SetBigDigits(live, digits);
}

TQXLiveBlock::TQXLiveBlock(LiveDisplays& live, const TQXChargerDigits& digits, int rows)
    : live_(live), grid_(live, rows) {
  SetBigDigits(live, digits);
}

TQXLiveBlock::TQXLiveBlock(LiveDisplays& live, const std::array<double, 4>& gauges, const TQXNumberDigits& digits,
                           int rows)
    : live_(live), grid_(live, rows) {
  ShowChargerGauges(live, gauges[0], gauges[1], gauges[2], gauges[3]);
  SetBigDigits(live, digits);
}

TQXLiveBlock::TQXLiveBlock(LiveDisplays& live, const TQXNumberDigits& digits, int rows)
    : live_(live), grid_(live, rows) {
  SetBigDigits(live, digits);
}

TQXLiveBlock& TQXLiveBlock::Row(std::string_view label, std::string_view value) {
  // next_ also counts rows past the end, which the grid ignores: with 5 rows a sixth call gets
  // index 5 and is dropped.
  grid_.Row(next_++, label, value);
  return *this;
}

TQXLiveBlock& TQXLiveBlock::Row(std::string_view label, const TGridNumber& value) {
  grid_.Row(next_++, label, value);
  return *this;
}

// Takes five rows of the block. The sign goes in front of the current only, as text, so the
// current's own value is passed on unchanged.
TQXLiveBlock& TQXLiveBlock::ChargerRows(int64_t time, double volt, double ampere, double mah, double power,
                                        const std::string& sign) {
  return Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), TGridNumber{.Value = static_cast<double>(time), .Whole = true})
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), TGridNumber{.Value = volt, .Suffix = " V"})
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{.Value = ampere, .Prefix = sign, .Suffix = " A"})
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), TGridNumber{.Value = mah, .Pattern = kMahPattern})
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), TGridNumber{.Value = power, .Suffix = " W"});
}

TQXLiveBlock& TQXLiveBlock::ChargerInputRows(double seconds, double input, double volt, double ampere,
                                             const TGridNumber& charge) {
  return Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), TGridNumber{.Value = seconds})
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), TGridNumber{.Value = input, .Suffix = " V"})
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung am Akku"), TGridNumber{.Value = volt, .Suffix = " V"})
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{.Value = ampere, .Suffix = " A"})
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), charge);
}

void TQXLiveBlock::CellBars(const double* cells, int count) { ShowCellBars(live_, cells, count); }

void ShowCellBars(LiveDisplays& live, const double* cells, int count, int firstX) {
  TCellBarsModel& bars = live.LipoZellanzeige;
  bars.Values.clear();
  size_t n = 0;
  // c counts all cells and n the bars shown, so the labels keep the cell numbers: 4.1, 0, 4.2 with
  // firstX 1 gives two bars labelled 1 and 3.
  for (int c = 0; c < count; ++c) {
    // Written as a negation so that NaN is left out too.
    if (!(cells[c] > 0)) continue;
    bars.Values.push_back(cells[c]);
    // The labels mostly stay as they were: only a changed one is written.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, c + firstX).ptr;
    const std::string_view label(digits, static_cast<size_t>(end - digits));
    if (n < bars.Labels.size()) {
      if (bars.Labels[n] != label) bars.Labels[n] = label;
    } else {
      bars.Labels.emplace_back(label);
    }
    ++n;
  }
  // Removes labels left from a call that showed more bars.
  bars.Labels.resize(n);
  live.Touch();
}

std::array<std::string, 3> TQXChargerDigits::Texts() const {
  const auto n = Numbers();
  return {n[0].Text(), n[1].Text(), n[2].Text()};
}

std::array<TGridNumber, 3> TQXChargerDigits::Numbers() const {
  // With Signed, both current and charge get the sign in front and the charge is rounded to whole
  // mAh; otherwise the charge keeps its shortest text. A charge of 1234.56 with sign "-" reads
  // "-1235 mAh", unsigned "1234.56 mAh".
  if (Signed)
    return {TGridNumber{.Value = Volt, .Pattern = kVoltPattern},
            TGridNumber{.Value = Ampere, .Prefix = Sign, .Pattern = kAmperePattern},
            TGridNumber{.Value = Mah, .Prefix = Sign, .Pattern = kMahPattern}};
  return {TGridNumber{.Value = Volt, .Pattern = kVoltPattern}, TGridNumber{.Value = Ampere, .Pattern = kAmperePattern},
          TGridNumber{.Value = Mah, .Suffix = " mAh"}};
}

TQXChargerDigits ChargerTexts(double volt, double ampere, double mah) {
  return {volt, ampere, mah, "", false};
}

TQXChargerDigits SignedChargerTexts(double volt, double ampere, double mah, const std::string& sign) {
  return {volt, ampere, mah, sign, true};
}

void ShowChargerGauges(LiveDisplays& live, double voltage, double current, double capacity, double power) {
  TKitTexts& captions = TKitTexts::Of(live);
  captions.Set(live, 0, voltage);
  captions.Set(live, 1, current);
  captions.Set(live, 2, capacity);
  captions.Set(live, 3, power);
  live.Touch();
}

void SetBigDigits(LiveDisplays& live, const std::string& text1, const std::string& text2, const std::string& text3) {
  // Deferred digits must go first, or a later MakeTexts would overwrite these texts with older
  // numbers. Pending gauge captions are kept.
  if (TKitTexts* t = TKitTexts::Pending(live)) t->DropDigits();
  live.LCDTexts[0].Text = text1;
  live.LCDTexts[1].Text = text2;
  live.LCDTexts[2].Text = text3;
  live.Touch();
}

void SetBigDigits(LiveDisplays& live, const TQXChargerDigits& digits) {
  TKitTexts::Of(live).SetDigits(digits.Numbers());
  live.Touch();
}

void SetBigDigits(LiveDisplays& live, const TQXNumberDigits& digits) {
  TKitTexts::Of(live).SetDigits(digits.Numbers);
  live.Touch();
}

void SetBigDigit(LiveDisplays& live, int n, const TGridNumber& number) {
  // Digits are numbered from 1 outside and from 0 inside; SetDigit itself checks no range, so this
  // test has to come first.
  if (n < 1 || n > 3) return;
  TKitTexts::Of(live).SetDigit(static_cast<size_t>(n - 1), number);
  live.Touch();
}

void ShowGauge(LiveDisplays& live, int n, double value) {
  if (n < 1 || n > 4) return;
  TKitTexts::Of(live).Set(live, static_cast<size_t>(n - 1), value);
  live.Touch();
}

void SetChargerFloatPanel(LiveDisplays& live, const TQXNumberDigits& lines) {
  // The lines go to the panel's own text, so TKitTexts and its flags are not involved.
  live.FloatPanel.Text.SetLines(lines.Numbers);
  live.Touch();
}

void SetChargerFloatPanel(LiveDisplays& live, const TQXChargerDigits& lines) {
  live.FloatPanel.Text.SetLines(lines.Numbers());
  live.Touch();
}

void SetFloatPanelLines(LiveDisplays& live, std::span<const TGridNumber> lines, std::string_view tail, int height) {
  // The default height of -1, like 0, leaves the panel's height alone.
  if (height > 0) live.FloatPanel.Height = height;
  live.FloatPanel.Text.SetLines(lines.data(), lines.size(), tail);
  live.Touch();
}

void SetFloatPanelLines(LiveDisplays& live, std::initializer_list<TGridNumber> lines, std::string_view tail,
                        int height) {
  // The explicit span picks the overload above; passing lines as they are would call this function
  // again without end.
  SetFloatPanelLines(live, std::span<const TGridNumber>(lines.begin(), lines.size()), tail, height);
}
