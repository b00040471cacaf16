/*
 * Extends the Telemask decoding with two values computed from the rain counter: a rate and the
 * rain since 7 o'clock. The base class decodes a telegram first; the counter is then taken from
 * the decoded values, and Step adds its growth to a running sum, feeds the rate history and moves
 * the 7 o'clock base. The live display and the drawn data set each keep their own state, so
 * replaying records leaves the live sums alone. Readings must reach a state in time order, as each
 * is measured against the last.
 */
#include "ELV_USB_WDE1.h"

#include "DateTime.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "SysUtils.h"

#include <cmath>
#include <limits>

namespace {

constexpr size_t kCounterValue = 20, kRateValue = 22, kSince7Value = 23;
constexpr double kMinute = 1.0 / 1440.0;

// The 1e-9 keeps 7:00, which as a fraction of a day may come out a hair below 7 hours, from
// counting as hour 6. The modulo turns a 24 just before midnight into 0. A time that is not finite
// gives -1, which matches no hour.
int HourOf(TDateTime t) {
  if (!std::isfinite(t)) return -1;
  const double frac = t - std::floor(t);
  return static_cast<int>(std::floor(frac * 24.0 + 1e-9)) % 24;
}

}  // namespace

uint16_t RainCounterDelta(uint16_t now, uint16_t last) {
  // From 4090 to 5 the counter has wrapped: 4096 - 4090 + 5 = 11 steps.
  return now >= last ? static_cast<uint16_t>(now - last) : static_cast<uint16_t>(4096 - last + now);
}

void TQXRegenHistory::Clear() {
  entries_.clear();
  windowMinutes_ = 10;
  rate_ = -1;
}

void TQXRegenHistory::Add(TDateTime time, int64_t sum) {
  entries_.push_back({time, sum});
  // The newest entry at least the window old stays; everything older goes.
  for (size_t i = entries_.size() - 1; i-- > 0;) {
    // With entries at minutes 0, 4, 9, 12 and now 15, the search runs back from the newest and
    // stops at 4, which is 11 minutes old; only 0 is dropped.
    if ((time - entries_[i].Time) / kMinute >= windowMinutes_ - 1e-9) {
      entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  const double span = (time - entries_.front().Time) / kMinute;
  // A span of 6 seconds or less gives no rate, which also keeps a lone entry from dividing by
  // zero.
  rate_ = !(span > 0.1) ? -1 : static_cast<double>(sum - entries_.front().Sum) / span;
}

TQXELV_USB_WDE1::TQXELV_USB_WDE1() : TQXTelemask("TQXELV_USB_WDE1") {}

void TQXELV_USB_WDE1::InitValues(uint8_t channel) {
  if (channel != 0) return;
  TQXTelemask::InitValues(0);
  for (TRainState* s : {&Live, &DataSet}) {
    s->Sum = 0;
    s->LastTime = 0;
    s->LastCounter = 0;
    s->History.Clear();
  }
}

int32_t TQXELV_USB_WDE1::DatenelementeAnzahl(int32_t channel) {
  SiDevice->LogDebug("DatenelementeAnzahl, (ELV_USB_WDE1)");
  return TQXTelemask::DatenelementeAnzahl(channel) + (channel == 0 ? 2 : 0);
}

void TQXELV_USB_WDE1::Step(TRainState& s, TDateTime t, uint16_t c, TQXValues& values, const char* overflowText) {
  const uint16_t d = RainCounterDelta(c, s.LastCounter);
  TQXValueElement& rate = values[kRateValue];
  // Tested before adding, because signed overflow is undefined; the sum then stays at its maximum.
  if (s.Sum > std::numeric_limits<int64_t>::max() - d) {
    s.Sum = std::numeric_limits<int64_t>::max();
    SiDevice->LogWarning(overflowText);
    rate.Valid = false;
  } else {
    s.Sum += d;
    s.History.Add(t, s.Sum);
    const double r = s.History.Rate();
    rate.Valid = r >= 0;
    rate.Value = (r + OffsetWert[kRateValue][1]) * Faktor[kRateValue][1] + OffsetSumme[kRateValue][1];
  }
  // The rain since 7 restarts once in hour 7; any other hour arms it again.
  const int hour = HourOf(t);
  if (hour != 7) s.Armed7 = true;
  else if (s.Armed7) {
    s.Base7 = s.Sum;
    s.Armed7 = false;
  }
  TQXValueElement& since7 = values[kSince7Value];
  since7.Valid = true;
  since7.Value = (static_cast<double>(s.Sum - s.Base7) + OffsetWert[kSince7Value][1]) * Faktor[kSince7Value][1] +
                 OffsetSumme[kSince7Value][1];
  s.LastTime = t;
  s.LastCounter = c;
}

void TQXELV_USB_WDE1::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                              int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                              LiveDisplays& live, TQXValues& values) {
  TQXTelemask::KonvertierenGeratedaten(updateLive, replay, telegram, recordIndex, counter, timeStepMs, live, values);
  if (GetDatenKanal(telegram) != 0) return;
  if (!values[kCounterValue].Valid || !std::isfinite(values[kCounterValue].Value)) {
    // The rain state is left alone here, so the next valid reading still counts the steps made in
    // the gap.
    values[kRateValue].Valid = values[kSince7Value].Valid = false;
    return;
  }
  const double raw = std::round(values[kCounterValue].Value);
  // Limited before the cast, since converting a double outside the range of uint16_t is undefined.
  const auto c = static_cast<uint16_t>(raw < 0 ? 0 : raw > 65535 ? 65535 : raw);
  const TDateTime t = values[0].Value;
  if (updateLive) {
    Step(Live, t, c, values, "ELV USB-WDE1 : Überlauf Echtzeit-Regensumme (Int64) !");
    if (counter == 1) {
      Live.Base7 = Live.Sum;
      values[kSince7Value].Value = (OffsetWert[kSince7Value][1]) * Faktor[kSince7Value][1] + OffsetSumme[kSince7Value][1];
    }
    TStringGrid& grid = live.LiveDatenGrid;
    if (grid.RowCount() < 24) grid.SetRowCount(24);
    if (grid.ColCount() < 2) grid.SetColCount(2);
    const auto& names = DataInfo[0].WertVorgaben;
    for (size_t w : {kRateValue, kSince7Value}) {
      const int row = static_cast<int>(w);
      grid.SetCell(0, row, w < names.size() ? names[w].Name : std::string());
      if (values[w].Valid)
        grid.SetCellNumber(1, row, TrimmedNumber(values[w].Value, "%3.1f", w < names.size() ? names[w].Einheit : std::string()));
      else grid.SetCell(1, row, "");
    }
    live.Touch();
  }
  if (replay && recordIndex >= 0) {
    if (recordIndex == 0) {
      DataSet.Sum = 0;
      // With LastCounter 0 the first reading enters the sum whole: a counter of 100 gives sum 100
      // and base 100, so the rain since 7 starts at 0.
      DataSet.Base7 = c;
      DataSet.LastTime = 0;
      DataSet.LastCounter = 0;
      DataSet.History.Clear();
    }
    Step(DataSet, t, c, values, "ELV USB-WDE1 : Überlauf Datensatz-Regensumme (Int64) !");
  }
}

TQXSM_JLOG2::TQXSM_JLOG2() : TQXTelemask("TQXSM_JLOG2") {}
