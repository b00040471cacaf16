/*
 * Frames, checks and decodes the text lines of a two-output charger and keeps separate charge,
 * counter and time state for each output. FrameChunk cuts the stream into lines, DatenGueltig and
 * IsLogData decide what is accepted and what is recorded, and GetDatenKanal names the output, also
 * for messages without a number in front. ParseSchulzeNextIILine derives the number of cells from
 * the length alone, so the length tables here have to agree with each other. DatensatzAenderung
 * judges a record against the previous one and needs them in order.
 */
#include "Schulze_NextII.h"

#include "CellLabels.h"
#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <cstdlib>

namespace {

const char* const kTag = " (NextGen)";
constexpr int kFirstCellColumn = 26;

bool IsLogLength(size_t n) { return n == 26 || n == 69 || n == 111; }

// Each cell count has two lengths, the line as received and the stored record with its eight-byte
// trailer: 69 and 77 for seven cells, 111 and 119 for fourteen. Other lengths are read without
// cells.
int CellCountFor(size_t n) {
  switch (n) {
    case 69: case 77: return 7;
    case 111: case 119: return 14;
    default: return 0;
  }
}

}  // namespace

TQXSchulzeLine ParseSchulzeNextIILine(const Bytes& line) {
  TQXSchulzeLine l = ParseSchulzeLine(line, CellCountFor(line.size()), kFirstCellColumn);
  // There is state for two outputs, and KonvertierenGeratedaten uses the channel less 1 as an
  // array index. A higher number becomes 0, which it treats as a line without data.
  if (l.Channel > 2) l.Channel = 0;
  return l;
}

TQXSchulzeNextII::TQXSchulzeNextII() { LogCreate("TQXSchulzeNextII"); }

void TQXSchulzeNextII::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "Data : " + rest + chunk; });
  FrameSchulzeLines(chunk, rest, telegrams, kLongestLine);
}

bool TQXSchulzeNextII::DatenGueltig(const Bytes& t) {
  const size_t n = t.size();
  // Length 98 is valid here but missing from IsLogLength, which keeps such lines out of the log. A
  // line with an asterisk is refused whatever its length.
  const bool ok = (IsLogLength(n) || n == 98) && EndsInCrLf(t) && !ContainsNoCase(t, "balancer") &&
                  t.find('*') == Bytes::npos;
  return LogDatenGueltig(ok, kTag);
}

bool TQXSchulzeNextII::IsLogData(const Bytes& t) { return LogIsLogData(IsLogLength(t.size()), kTag); }

bool TQXSchulzeNextII::IsGraphicData(const Bytes& t) {
  const TQXFieldReader f(t);
  return (f.Is(0, '1') || f.Is(0, '2')) && f.Is(1, ':') && f.Is(FromOne(8), ':');
}

// Returns the output counted from 0. The empty test has to come first because t[0] is read next.
// "(A2) Akku_dran" is decided by its second and third characters. If CR LF stands in front, these
// no longer match, and the search for "Akku_dran" without "(A1)" still gives output 2. Whatever
// matches nothing goes to output 1.
uint8_t TQXSchulzeNextII::GetDatenKanal(const Bytes& t) {
  if (t.empty() || t[0] == '1') return 0;
  if (t[0] == '2') return 1;
  const TQXFieldReader f(t);
  if (f.Is(FromOne(2), 'A')) return f.Is(FromOne(3), '1') ? 0 : 1;
  return t.find("Akku_dran") != Bytes::npos && t.find("(A1)") == Bytes::npos ? 1 : 0;
}

bool TQXSchulzeNextII::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFieldReader f(record);
  TQXFixedTrailer trailer;
  // These are the three logged lengths plus eight trailer bytes: 26, 69 and 111 become 34, 77 and
  // 119.
  if (record.size() == 34 || record.size() == 77 || record.size() == 119) {
    const TQXRecordView view(record);
    trailer.Marker = view.Marker();
    trailer.Counter = view.Counter();
  }
  if (f.Is(0, '1') || f.Is(0, '2')) {
    bool ok = false;
    const int64_t t = f.Decimal(FromOne(3), 5, &ok);
    // A time field that does not convert keeps the previous time value.
    if (ok) TimeValue = static_cast<int32_t>(t);
  }
  const size_t c = f.Is(0, '1') ? 0 : 1;
  // A step of up to 3 in either direction continues the data set: after 100, a time of 103 goes on
  // and 104 opens a new one. The subtraction is done in 64 bits so that it cannot overflow.
  const bool timeJumps = std::llabs(static_cast<int64_t>(TimeValue) - LastTimeValue[c]) > 3;
  // The test for time 1 catches a restart that the jump test misses: from 3 back to 1 is a
  // difference of only 2.
  const bool result = first || TimeValue == 1 || timeJumps || trailer.ForcesNewDataSet() ||
                      Split[c].CounterBreaks(trailer.Counter);
  // Both values are stored after the decision, whatever its result, so the next record is compared
  // with this one.
  Split[c].LastCounter = static_cast<int32_t>(trailer.Counter);
  LastTimeValue[c] = TimeValue;
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "DatensatzAenderung --> Neuer Datensatz Kanal " + std::to_string(c + 1) + kTag; });
  return result;
}

void TQXSchulzeNextII::DatensatzName(const Bytes& record, std::string& name) {
  // The mode letter stands in column 21, and the data set is named after it.
  name = SchulzeNextModusName(TQXFieldReader(record).Char(FromOne(21)));
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXSchulzeNextII::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                               int32_t recordIndex, uint32_t counter, int32_t, LiveDisplays& live,
                                               TQXValues& values) {
  const TQXSchulzeLine l = ParseSchulzeNextIILine(telegram);
  if (l.Channel == 0) return;
  const size_t c = static_cast<size_t>(l.Channel - 1);
  TQXChargerChannel& ch = Channel[c];
  const std::string sign = SchulzeCharText(l.Sign);
  const double power = l.Volt * l.Ampere;

  if (updateLive) {
    // Added before the test for the shown channel, so the charge of the hidden output keeps
    // growing and is right when the user switches to it.
    const double mah = ch.AddLive(counter == 1 || l.Time == 1, l.Ampere);
    if (Context().State().ShownChannel == l.Channel - 1) {
      ShowChargerGauges(live, l.Volt, l.Ampere, mah, power);
      SetBigDigits(live, {FloatNumber(l.Volt, "0.000\" V\""), FloatNumber(l.Ampere, "0.000\" A\""),
                          TGridNumber{.Value = mah, .Prefix = sign, .Pattern = "0\" mAh\""}});
      // Eight fixed rows (0 to 7) and fourteen cells make 22. Both layouts below start their cells
      // at row 8.
      TQXLiveGrid grid(live, 22);
      const std::string mode = SchulzeNextModusText(l.Mode);
      if (l.Channel == 1) {
        grid.Row(0, QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(l.Time));
        grid.Row(1, QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FloatNumber(l.Volt, "0.000\" V\""));
        grid.Row(2, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FloatNumber(l.Ampere, "0.000\" A\""));
        grid.Row(3, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), mode);
        grid.Row(4, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(mah, "0\" mAh\""));
        grid.Row(5, QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FloatNumber(power, "0.00", " W"));
        grid.Row(6, QX_TRANSLATE_NOOP("LiveDaten", "Energie"), FloatNumber(ch.Energy.Value(), "0.000", " Wh"));
        grid.Row(7, QX_TRANSLATE_NOOP("LiveDaten", "Temperature"), WholeNumber(l.Celsius, " °C"));
      } else {
        // Row 7 keeps what it held.
        grid.Row(0, QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(l.Time));
        grid.Row(1, QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), ShortNumber(l.Volt, " V"));
        grid.Row(2, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{.Value = l.Ampere, .Prefix = sign, .Suffix = " A"});
        grid.Row(3, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(mah, "0\" mAh\""));
        grid.Row(4, QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), ShortNumber(power, " W"));
        grid.Row(5, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), mode + " (Kürzel: " + SchulzeCharText(l.Mode) + ")");
        grid.Row(6, QX_TRANSLATE_NOOP("LiveDaten", "Temperaturwert"), WholeNumber(l.Celsius, " °C"));
      }
      for (size_t i = 0; i < TQXSchulzeLine::kMaxCells; ++i)
        grid.Row(8 + static_cast<int>(i), CellLabel(static_cast<int>(i) + 1), FloatNumber(l.Cells[i], "0.000", " V"));
    }
  }

  if (replay) {
    const TQXChargerChannel::Filled r = ch.Fill(PauseSettingsFrom(Context().Settings()), recordIndex, l.Volt, l.Ampere);
    // Seven values come first, then fourteen cells from index 7, which makes the 21 of kValues.
    // The order is the order of the stored values.
    double row[kValues] = {static_cast<double>(l.Time), r.Volt, r.Ampere, r.Mah, r.Power, r.Wh,
                           static_cast<double>(l.Celsius)};
    for (size_t i = 0; i < TQXSchulzeLine::kMaxCells; ++i) row[7 + i] = l.Cells[i];
    const bool cells = telegram.size() > 65;
    // Without cells the values from index 7 on stay untouched and are not marked valid.
    const int n = cells ? kValues : 7;
    for (int i = 0; i < n; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    if (cells) ShowCellBars(live, l.Cells.data(), TQXSchulzeLine::kMaxCells);
  }
}
