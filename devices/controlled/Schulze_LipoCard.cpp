/*
 * Reads the text lines of a one-output charger at fixed columns and turns them into live rows,
 * stored values and data-set boundaries. Telegrams are accepted by length and the place of their
 * line end, so messages pass as well as data lines. ParseLipoCardLine then sorts out what carries
 * numbers, and KonvertierenGeratedaten drops the rest. DatensatzAenderung compares each record
 * with the one before through Split and LastWasAkkuAb, so records have to reach it in order.
 */
#include "Schulze_LipoCard.h"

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

const char* const kTag = " (LipoCard)";

// The same eleven lengths appear in the switch of DatenGueltig. A length added there but not here
// would be valid and yet never logged, and DatensatzAenderung would not read its trailer.
bool IsLineLength(size_t n) {
  switch (n) {
    case 18: case 26: case 29: case 44: case 66: case 82: case 84: case 86: case 88: case 92: case 209: return true;
    default: return false;
  }
}

// The column counts from 1 and the field holds thousandths: the digits 12345 give 12.345.
double Milli(const TQXFieldReader& f, int column, int width) {
  return static_cast<double>(f.Decimal(FromOne(column), width)) / 1000.0;
}

}  // namespace

// The cell part repeats every nine columns: voltages start at 26, 35, 44 and 53, the two-digit
// fields at 32, 41 and 50. The last field ends at column 63, so 66 characters cover them all. A
// 26-character line stays below that limit even with an eight-byte trailer (34).
TQXLipoCardLine ParseLipoCardLine(const Bytes& line) {
  const TQXFieldReader f(line);
  TQXLipoCardLine l;
  l.Data = f.Is(0, '1') && f.Is(1, ':');
  if (!l.Data) return l;
  l.Time = static_cast<int32_t>(f.Decimal(FromOne(3), 5));
  l.Volt = Milli(f, 9, 5);
  l.Ampere = Milli(f, 15, 5);
  l.Mode = f.Text(FromOne(21), 4);
  l.HasCells = line.size() >= 66;
  if (l.HasCells) {
    for (int i = 0; i < 4; ++i) l.Cells[static_cast<size_t>(i)] = Milli(f, 26 + 9 * i, 5);
    for (int i = 0; i < 3; ++i) l.Fields[static_cast<size_t>(i)] = static_cast<double>(f.Decimal(FromOne(32 + 9 * i), 2));
    l.LastField = Milli(f, 59, 5);
  }
  return l;
}

TQXLipoCard::TQXLipoCard() { LogCreate("TQXLipoCard"); }

// The first group must end in CR LF. For the other lengths the line end is looked for at a fixed
// position, and what follows it is not checked.
bool TQXLipoCard::DatenGueltig(const Bytes& t) {
  bool ok = false;
  switch (t.size()) {
    case 26: case 66: case 82: case 84: case 86: case 88: ok = EndsInCrLf(t); break;
    case 209: ok = CrLfAt(t, 26); break;
    case 44: ok = CrLfAt(t, 21); break;
    case 18: case 29: case 92: ok = CrLfAt(t, 1); break;
    default: break;
  }
  return LogDatenGueltig(ok, kTag);
}

bool TQXLipoCard::IsLogData(const Bytes& t) { return LogIsLogData(IsLineLength(t.size()), kTag); }

// The colon in column 8 closes the time field of columns 3 to 7 and tells a data line from other
// text that begins with "1:".
bool TQXLipoCard::IsGraphicData(const Bytes& t) {
  const TQXFieldReader f(t);
  return f.Is(0, '1') && f.Is(1, ':') && f.Is(FromOne(8), ':');
}

bool TQXLipoCard::DatensatzAenderung(const Bytes& record, bool first) {
  TQXFixedTrailer trailer;
  // The trailer takes eight bytes, so a 26-character line is stored as 34. With any other length
  // the trailer keeps its defaults.
  if (record.size() >= 8 && IsLineLength(record.size() - 8)) {
    const TQXRecordView view(record);
    trailer.Marker = view.Marker();
    trailer.Counter = view.Counter();
  }
  const bool result = first || LastWasAkkuAb || trailer.ForcesNewDataSet() || Split.CounterBreaks(trailer.Counter);
  Split.LastCounter = static_cast<int32_t>(trailer.Counter);
  // Set after the decision, so the message itself stays in the old data set and the record after
  // it opens the new one. The rfind from position 0 is a test for a prefix.
  LastWasAkkuAb = record.rfind("\r\n(A1) Akku_ab", 0) == 0;
  if (result) SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("DatensatzAenderung --> Neuer Datensatz") + kTag; });
  return result;
}

void TQXLipoCard::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                          uint32_t counter, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXLipoCardLine l = ParseLipoCardLine(telegram);
  if (!l.Data) return;

  if (updateLive) {
    const double mah = Channel.AddLive(counter == 1 || l.Time == 1, l.Ampere);
    // The 9 is the number of rows that follow: five fixed ones and four cells.
    TQXLiveBlock block(live, {l.Volt, l.Ampere, mah, l.Volt * l.Ampere}, SignedChargerTexts(l.Volt, l.Ampere, mah, ""), 9);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(l.Time))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FloatNumber(l.Volt, "0.000\" V\""))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FloatNumber(l.Ampere, "0.000\" A\""))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(mah, "0\" mAh\""))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"), "Laden von LiPo / LiIon (" + l.Mode + ")");
    for (size_t i = 0; i < 4; ++i) block.Row(CellLabel(static_cast<int>(i) + 1), ShortNumber(l.Cells[i], " V"));
  }

  if (replay) {
    const TQXChargerChannel::Filled r =
        Channel.Fill(PauseSettingsFrom(Context().Settings()), recordIndex, l.Volt, l.Ampere);
    const double row[kValues] = {static_cast<double>(l.Time), r.Volt, r.Ampere, r.Mah, r.Power,
                                 l.Cells[0], l.Fields[0], l.Cells[1], l.Fields[1], l.Cells[2], l.Fields[2],
                                 l.Cells[3], l.LastField};
    // A line without cells fills the first five values and leaves the others untouched, so they
    // are not marked valid with zeros. The limit is the same as for HasCells: more than 65 is at
    // least 66.
    const int n = telegram.size() > 65 ? kValues : 5;
    for (int i = 0; i < n; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    const std::array<TGridNumber, 7> lines{
        TGridNumber{.Value = r.Volt, .Prefix = "Spannung: ", .Pattern = "0.000\" V\""},
        TGridNumber{.Value = r.Ampere, .Prefix = "Strom: ", .Pattern = "0.000\" A\""},
        TGridNumber{.Value = Channel.LiveCharge, .Prefix = "Ladung: ", .Pattern = "0\" mAh\""},
        TGridNumber{.Value = l.Cells[0], .Prefix = "Spannung Zelle 1: ", .Pattern = "0.000"},
        TGridNumber{.Value = l.Cells[1], .Prefix = "Spannung Zelle 2: ", .Pattern = "0.000"},
        TGridNumber{.Value = l.Cells[2], .Prefix = "Spannung Zelle 3: ", .Pattern = "0.000"},
        TGridNumber{.Value = l.Cells[3], .Prefix = "Spannung Zelle 4: ", .Pattern = "0.000"}};
    if (telegram.size() > 65) {
      ShowCellBars(live, l.Cells.data(), 4);
      SetFloatPanelLines(live, lines, {}, 91);
    } else {
      SetFloatPanelLines(live, std::span(lines).first(3));
    }
  }
}
