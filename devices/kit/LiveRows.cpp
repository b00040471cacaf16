#include "LiveRows.h"
#include "Messages.h"

#include "LiveHelpers.h"
#include "SysUtils.h"

#include <cmath>

namespace {
// Gauge captions of the kit's writers: the numbers are set per telegram, the captions are made
// when the displays are read.
class TGaugeCaptions final : public ILiveTextMaker {
 public:
  // The kit's maker of these displays, pending from now on.
  static TGaugeCaptions& Of(LiveDisplays& live) {
    auto* t = dynamic_cast<TGaugeCaptions*>(live.OwnedTexts.get());
    if (!t) {
      auto made = std::make_shared<TGaugeCaptions>();
      t = made.get();
      live.OwnedTexts = std::move(made);
    }
    if (live.PendingTexts.lock() != live.OwnedTexts) {
      t->pending_.fill(false);
      live.PendingTexts = live.OwnedTexts;
    }
    return *t;
  }
  void Set(LiveDisplays& live, size_t k, double v) {
    if (!std::isfinite(v)) return;
    SetGaugeNumber(live.Gauges[k], v);
    pending_[k] = true;
  }
  void MakeTexts(LiveDisplays& live) override {
    for (size_t k = 0; k < pending_.size(); ++k)
      if (pending_[k]) SetGaugeCaption(live.Gauges[k]);
    pending_.fill(false);
    live.Touch();
  }

 private:
  std::array<bool, 4> pending_{};
};
}  // namespace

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

TQXLiveBlock::TQXLiveBlock(LiveDisplays& live, const std::array<double, 4>& gauges,
                           const std::array<std::string, 3>& digits, int rows)
    : live_(live), grid_(live, rows) {
  ShowChargerGauges(live, gauges[0], gauges[1], gauges[2], gauges[3]);
  SetBigDigits(live, digits[0], digits[1], digits[2]);
}

TQXLiveBlock::TQXLiveBlock(LiveDisplays& live, const std::array<std::string, 3>& digits, int rows)
    : live_(live), grid_(live, rows) {
  SetBigDigits(live, digits[0], digits[1], digits[2]);
}

TQXLiveBlock& TQXLiveBlock::Row(const std::string& label, const std::string& value) {
  grid_.Row(next_++, label, value);
  return *this;
}

TQXLiveBlock& TQXLiveBlock::ChargerRows(int64_t time, double volt, double ampere, double mah, double power,
                                        const std::string& sign) {
  return Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), std::to_string(time))
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FloatToStr(volt) + " V")
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), sign + FloatToStr(ampere) + " A")
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), MahText(mah))
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FloatToStr(power) + " W");
}

TQXLiveBlock& TQXLiveBlock::ChargerInputRows(double seconds, double input, double volt, double ampere,
                                             const std::string& charge) {
  return Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), FloatToStr(seconds))
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), FloatToStr(input) + " V")
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung am Akku"), FloatToStr(volt) + " V")
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FloatToStr(ampere) + " A")
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), charge);
}

void TQXLiveBlock::CellBars(const double* cells, int count) { ShowCellBars(live_, cells, count); }

void ShowCellBars(LiveDisplays& live, const double* cells, int count) {
  TCellBarsModel& bars = live.LipoZellanzeige;
  bars.Clear();
  for (int c = 0; c < count; ++c)
    if (cells[c] > 0) {
      bars.Values.push_back(cells[c]);
      bars.Labels.push_back(std::to_string(c + 1));
    }
  live.Touch();
}

std::array<std::string, 3> ChargerTexts(double volt, double ampere, double mah) {
  return {VoltText(volt), AmpereText(ampere), FloatToStr(mah) + " mAh"};
}

std::array<std::string, 3> SignedChargerTexts(double volt, double ampere, double mah, const std::string& sign) {
  return {VoltText(volt), sign + AmpereText(ampere), sign + MahText(mah)};
}

void ShowChargerGauges(LiveDisplays& live, double voltage, double current, double capacity, double power) {
  TGaugeCaptions& captions = TGaugeCaptions::Of(live);
  captions.Set(live, 0, voltage);
  captions.Set(live, 1, current);
  captions.Set(live, 2, capacity);
  captions.Set(live, 3, power);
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

void SetChargerFloatPanel(LiveDisplays& live, const std::array<std::string, 3>& lines) {
  SetChargerFloatPanel(live, lines[0], lines[1], lines[2]);
}
