/*
 * Turns the fixed-length text lines of two chargers into live rows, recorded values and data-set
 * names. The base class holds the shared path: Parse of the derived class cuts a line into fields,
 * and the conversion feeds the live display, the recorded values or both from them. The two
 * outputs keep separate time axes, so neither disturbs the other. Records have to come in order,
 * since time offset, energy sum and last counter carry over from one to the next.
 */
#include "Pulsar.h"

#include "CellLabels.h"
#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

namespace {

double Number(const TQXFieldReader& f, int column, int width) {
  return static_cast<double>(f.Decimal(FromOne(column), width));
}

}  // namespace

// Only a raw time of exactly 5 below Last counts as a restart. With Last = 300, raw 5 sets Offset
// to 300 and gives 305, and the following raw 10 gives 310. The caller must store the result in
// Last; since that already holds the old offset, a second restart at 600 simply replaces Offset
// with 600.
int32_t TQXPulsar::TimeAxis::Apply(int32_t time) {
  if (time == 5 && Last > time) Offset = Last;
  return Offset > 0 ? time + Offset : time;
}

TQXPulsar::TQXPulsar(int lineLength, int valueCount, int liveRows, const char* tag)
    : lineLength_(lineLength), valueCount_(valueCount), liveRows_(liveRows), tag_(tag) {}

bool TQXPulsar::DatenGueltig(const Bytes& t) {
  // The length test comes first, so t[0] is not read from an empty line. A 34-character line
  // passes without "#" here; IsGraphicData of the Pulsar 2 does ask for it.
  const bool ok = t.size() == static_cast<size_t>(lineLength_) && EndsInCrLf(t) &&
                  (lineLength_ == TQXPulsar2::kLineLength || t[0] == '#');
  return LogDatenGueltig(ok, tag_);
}

bool TQXPulsar::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFixedTrailer trailer = FixedRecordTrailer(record, lineLength_);
  const bool result = first || Parse(record).TimeZero || trailer.ForcesNewDataSet() || Split.CounterBreaks(trailer.Counter);
  // Stored for each record, also when an earlier condition has already decided and CounterBreaks
  // was not called; otherwise the next record would be compared with an outdated counter.
  Split.LastCounter = static_cast<int32_t>(trailer.Counter);
  if (result) SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzAenderung --> Neuer Datensatz" + tag_; });
  return result;
}

void TQXPulsar::DatensatzName(const Bytes& record, std::string& name) {
  const TQXPulsarLine l = Parse(record);
  // Six cells, mode 'c' and battery type 6 on a Pulsar 2 give "6 Zellen - Laden - Li-Po". A count
  // of 0 is named like a single cell.
  name = (l.Cells < 2 ? std::string("1 Zelle - ") : l.CellText + " Zellen - ") + ModePart(l.Mode) +
         BatteryText(l.BatteryType);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + tag_; });
}

void TQXPulsar::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                        uint32_t counter, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXPulsarLine l = Parse(telegram);
  const std::string sign(1, l.Sign);

  if (updateLive) {
    // The axis is cleared before Apply, or the offset of the previous run would be added to the
    // new one. A restart at 5 does not come through here and is continued by Apply.
    if (counter == 1 || l.TimeZero) LiveTime = TimeAxis();
    const int32_t time = LiveTime.Apply(l.Time);
    LiveTime.Last = time;
    const double power = l.Volt * l.Ampere;
    TQXLiveBlock block(live, {l.Volt, l.Ampere, l.Mah, power}, SignedChargerTexts(l.Volt, l.Ampere, l.Mah, sign),
                       liveRows_);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(time))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), ShortNumber(l.Volt, " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{.Value = l.Ampere, .Prefix = sign + " ", .Suffix = " A"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FixedNumber(l.Mah, 0, " mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), ShortNumber(power, " W"));
    // The five rows above are part of liveRows_: with 5 no cell row follows, with 21 all 16 cells
    // do.
    for (int i = 0; i + 5 < liveRows_ && i < 16; ++i)
      block.Row(CellRowLabel2(i + 1), ShortNumber(l.CellVolt[static_cast<size_t>(i)], " V"));
  }

  if (replay) {
    if (recordIndex == 0) {
      FillTime = TimeAxis();
      FirstEnergy = 0;
      PowerSum = 0;
    }
    const int32_t time = FillTime.Apply(l.Time);
    // The first record leaves Last at 0, so a second record at 5 starts no offset: times 120 and 5
    // stay 120 and 5. From the second record on, the time with offset is kept.
    FillTime.Last = recordIndex == 0 ? 0 : time;
    double ampere = l.Ampere, volt = l.Volt, power = l.Volt * l.Ampere;
    // Energy, row and panel below use the three variables as they stand after this call; the
    // charge stays as sent.
    Pause.ApplyCharger(recordIndex, ampere, volt, power, PauseSettingsFrom(Context().Settings()));
    // The first record counts its power over the time since the start; each later one is taken
    // to cover 5 seconds (P / 720 Wh).
    if (recordIndex == 0) FirstEnergy = power * time / 3600.0;
    else PowerSum += power;
    // A first record of 60 W at 30 s gives 60 * 30 / 3600 = 0.5 Wh; twelve later ones of 60 W add
    // 720 / 720 = 1 Wh, together 1.5 Wh.
    const double energy = FirstEnergy + PowerSum / 720.0;
    // The order fixes the meaning of each value index. Eight general values come first, then 16
    // cells; the count of 7 for the Pulsar 2 ends the copy after Tenths.
    double row[24] = {static_cast<double>(time), volt, ampere, l.Mah, power, energy, l.Tenths, l.Field5};
    for (size_t i = 0; i < 16; ++i) row[8 + i] = l.CellVolt[i];
    for (int i = 0; i < valueCount_ && i < 24; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    SetFloatPanelLines(live, {FloatNumber(volt, "0.000\" V\""),
                              TGridNumber{.Value = ampere, .Prefix = sign + " ", .Pattern = "0.000\" A\""},
                              TGridNumber{.Value = l.Mah, .Prefix = sign + " ", .Pattern = "0\" mAh\""}});
  }
}

// --- Pulsar 2 --------------------------------------------------------------------------------------

TQXPulsar2::TQXPulsar2() : TQXPulsar(kLineLength, 7, 5, " (Pulsar2)") { LogCreate("TQXPulsar2"); }

bool TQXPulsar2::IsGraphicData(const Bytes& t) {
  return t.size() >= 2 && t[0] == '#' && (t[1] == 'c' || t[1] == 'd' || t[1] == 'f');
}

TQXPulsarLine TQXPulsar2::Parse(const Bytes& line) const {
  const TQXFieldReader f(line);
  TQXPulsarLine l;
  l.Mode = f.Char(FromOne(2));
  l.Cells = f.Byte(FromOne(3));
  l.CellText = std::to_string(l.Cells);
  l.BatteryType = f.Has(FromOne(4)) ? f.Byte(FromOne(4)) : -1;
  // Tested on the text, because a time that does not convert also reads as 0 and would otherwise
  // pass for a new start.
  l.TimeZero = f.Text(FromOne(6), 5) == "00000";
  l.Time = static_cast<int32_t>(f.Decimal(FromOne(6), 5));
  l.Volt = Number(f, 12, 5) / 1000.0;
  l.Sign = f.Has(FromOne(18)) ? f.Char(FromOne(18)) : '+';
  l.Ampere = Number(f, 19, 4) / 1000.0;
  l.Tenths = Number(f, 24, 3) / 10.0;
  l.Mah = StrToFloatTolerant(f.Text(FromOne(28), 5));
  return l;
}

std::string TQXPulsar2::ModePart(char mode) const {
  switch (mode) {
    case 'c': return "Laden - ";
    case 'd': return "Entladen - ";
    case 'f': return "Formieren - ";
    default: return "Unbekannter Modus ";
  }
}

std::string TQXPulsar2::BatteryText(int type) const {
  static const char* const kTypes[] = {"NiCd", "NiMH", "Pb", "RAM", "Li-Ion", "Li-Po", "Li-Ta"};
  // The types of this model count from 1, so 1 is "NiCd"; the -1 of a missing byte falls to the
  // unknown text.
  return type >= 1 && type <= 7 ? kTypes[type - 1] : "Unbekannter Akkutyp";
}

// --- Pulsar 3 --------------------------------------------------------------------------------------

TQXPulsar3::TQXPulsar3() : TQXPulsar(kLineLength, 24, 21, " (Pulsar3)") { LogCreate("TQXPulsar3"); }

bool TQXPulsar3::IsGraphicData(const Bytes& t) {
  const char m = TQXFieldReader(t).Char(FromOne(4));
  return m == 'C' || m == 'D' || m == 'B';
}

TQXPulsarLine TQXPulsar3::Parse(const Bytes& line) const {
  const TQXFieldReader f(line);
  TQXPulsarLine l;
  l.CellText = f.Text(FromOne(2), 2);
  l.Cells = static_cast<int>(f.Decimal(FromOne(2), 2));
  l.Mode = f.Char(FromOne(4));
  bool ok = false;
  l.BatteryType = static_cast<int>(f.Decimal(FromOne(5), 2, &ok));
  // Types count from 0 on this model, so a failed conversion left at 0 would be named "NiCd".
  if (!ok) l.BatteryType = -1;
  l.TimeZero = f.Text(FromOne(14), 5) == "00000";
  l.Time = static_cast<int32_t>(f.Decimal(FromOne(14), 5));
  l.Volt = Number(f, 20, 5) / 1000.0;
  l.Ampere = Number(f, 26, 5) / 1000.0;
  // The sign is not read from the line but follows from the mode; balancing counts as '+'.
  l.Sign = l.Mode == 'D' ? '-' : '+';
  l.Tenths = Number(f, 32, 3) / 10.0;
  l.Mah = Number(f, 36, 5);
  l.Field5 = Number(f, 42, 5);
  // Each cell takes 7 columns, of which 4 digits are read: cell 1 starts at column 48, cell 16 at
  // 48 + 7 * 15 = 153. "4150" gives 4.15 V.
  for (int i = 0; i < 16; ++i) l.CellVolt[static_cast<size_t>(i)] = Number(f, 48 + 7 * i, 4) / 1000.0;
  return l;
}

std::string TQXPulsar3::ModePart(char mode) const {
  switch (mode) {
    case 'C': return "Laden - ";
    case 'D': return "Entladen - ";
    case 'B': return "Balancieren - ";
    default: return "Unbekannter Modus ";
  }
}

std::string TQXPulsar3::BatteryText(int type) const {
  static const char* const kTypes[] = {"NiCd", "NiMH", "Pb", "RAM", "Li-Ion", "Li-Po", "Li-Ta", "Li-Fe", "Li-S"};
  return type >= 0 && type <= 8 ? kTypes[type] : "Unbekannter Akkutyp";
}
