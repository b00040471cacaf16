/*
 * Cuts the balancer's byte stream into CR-terminated lines, checks and decodes them, and groups
 * the stored ones into data sets. FrameChunk puts a six-character counter in front of a line, and
 * the fixed positions below count from that counter, so the other methods expect telegrams in this
 * form. DatenGueltig checks the frame, IsLogData picks the modes to be recorded, and
 * DecodeLipoControlLine supplies the numbers that KonvertierenGeratedaten shows live or draws.
 * DatensatzAenderung keeps the time value and mode of the previous record between calls, so its
 * result depends on the order of the records.
 */
#include "LipoControl.h"

#include "CellLabels.h"
#include "DateTime.h"
#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "HostServices.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

namespace {

const char* const kTag = " (LipoControl)";

// Positions of the telegram (the counter in front included).
constexpr int kPosTime = FromOne(1);
// The counter takes positions 1 to 6, so this is the third byte of the balancer's own line; the
// error text in DatenGueltig therefore calls it byte 3.
constexpr int kPosFormFeed = FromOne(9);
constexpr int kPosMode = FromOne(10);
constexpr int kPosCellCount = FromOne(11);
constexpr int kPosCell1 = FromOne(12);

// Telegram length for n cells.
int64_t LengthFor(int64_t cells) { return 4 * cells + 16; }

}  // namespace

// The A123 codes lie 16 above the Lipo codes of the same meaning, such as 'A' and 'Q' or 'I' and
// 'Y'.
std::string LipoControlModusText(char mode) {
  switch (mode) {
    case 'A': return "Lipo power up";
    case 'B': return "Lipo power down";
    case 'C': return "Lipo voltage to high error";
    case 'D': return "Lipo voltage to low error";
    case 'E': return "Lipo wiring error";
    case 'F': return "Lipo balancing finished";
    case 'G': return "Lipo disconnection mode";
    case 'H': return "Lipo stand-alone mode";
    case 'I': return "Lipo charge mode";
    case 'Q': return "A123 power up";
    case 'R': return "A123 power down";
    case 'S': return "A123 voltage to high error";
    case 'T': return "A123 voltage to low error";
    case 'U': return "A123 wiring error";
    case 'V': return "A123 balancing finished";
    case 'X': return "A123 stand-alone mode";
    case 'Y': return "A123 charge mode";
    default: return "UNKNOWN MODE !";
  }
}

TQXLipoControlLine DecodeLipoControlLine(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  TQXLipoControlLine l;
  bool ok = false;
  const int64_t t = f.Decimal(kPosTime, TQXLipoControl::kCounterWidth, &ok);
  l.TimeValue = ok ? static_cast<int32_t>(t) : 0;
  l.Mode = f.Char(kPosMode);
  // The count is a single character offset from '0' and runs on past the digits: ':' is 10, ';' is
  // 11 and '<' is 12 cells.
  l.Cells = static_cast<int>(f.Byte(kPosCellCount)) - 48;
  // Cells 1 and 2 are always read; the others only as far as the cell count reaches.
  for (int k = 1; k <= TQXLipoControlLine::kMaxCells; ++k) {
    if (k > 2 && l.Cells < k) break;
    // The four hex digits are millivolts: "1068" is 4200 and becomes 4.2 V.
    l.Cell[static_cast<size_t>(k - 1)] = static_cast<double>(f.Hex(kPosCell1 + 4 * (k - 1), 4)) / 1000.0;
  }
  for (double c : l.Cell) l.Total += c;
  l.Maximum = static_cast<float>(l.Cell[0]);
  l.Minimum = static_cast<float>(l.Cell[0]);
  // Cell 1 seeds both limits. A later cell at 0 is skipped, as it would pull the minimum to 0; a 0
  // in cell 1 itself stays the minimum and leaves Balance at 0.
  for (size_t k = 1; k < l.Cell.size(); ++k) {
    const float c = static_cast<float>(l.Cell[k]);
    if (c == 0) continue;
    if (c > l.Maximum) l.Maximum = c;
    if (c < l.Minimum) l.Minimum = c;
  }
  // Cells between 4.0 V and 4.2 V give 4.0 / 4.2 x 100, about 95.24. The condition also keeps a
  // division by zero out.
  if (l.Maximum > 0 && l.Minimum > 0) l.Balance = static_cast<double>(l.Minimum / l.Maximum * 100.0f);
  return l;
}

TQXLipoControl::TQXLipoControl() { LogCreate("TQXLipoControl"); }

bool TQXLipoControl::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const int64_t len = static_cast<int64_t>(telegram.size());
  int64_t n = 1;
  bool valid = false;
  if (len >= kMinLength) {
    const char count = f.Char(kPosCellCount);
    n = static_cast<int64_t>(static_cast<uint8_t>(count)) - 48;
    SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Zellen: " + std::to_string(n); });
    // Two cells need 4 x 2 + 16 = 24 bytes, twelve need 64. The upper limit '<' matches the twelve
    // places of the decoder's cell array.
    valid = len == LengthFor(n) && count >= '2' && count <= '<' && f.Is(kPosFormFeed, 0x0C) &&
            telegram.back() == '\r';
  }
  LogDatenGueltig(valid, kTag);
  if (valid) return true;

  // The telegram is already refused here; the conditions are tested again one by one to log the
  // reasons, and one telegram can log several.
  const std::string bytesText = "Die Anzahl der Bytes passt nicht : " + std::to_string(len);
  if (len != LengthFor(n)) SiDevice->LogError(bytesText);
  if (n < 2 || n > TQXLipoControlLine::kMaxCells) SiDevice->LogError("Die Zellenzahl passt nicht : " + std::to_string(n));
  if (f.Has(kPosFormFeed) && !f.Is(kPosFormFeed, 0x0C))
    SiDevice->LogError("Byte 3 falsch : dez. " + std::to_string(f.Byte(kPosFormFeed)));
  if (!telegram.empty() && telegram.back() != '\r')
    SiDevice->LogError("Endbyte (" + std::to_string(len) + ") falsch : dez. " +
                       std::to_string(static_cast<uint8_t>(telegram.back())));
  if (len < 23) SiDevice->LogError(bytesText);
  return false;
}

bool TQXLipoControl::IsLogData(const Bytes& telegram) {
  const char mode = TQXFieldReader(telegram).Char(kPosMode);
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Mode: " + std::string(1, mode); });
  const bool log = mode == 'G' || mode == 'H' || mode == 'I' || mode == 'X' || mode == 'Y';
  LogIsLogData(log, kTag);
  return log;
}

bool TQXLipoControl::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFieldReader f(record);
  bool ok = false;
  const int64_t t = f.Decimal(kPosTime, kCounterWidth, &ok);
  // A time that does not read counts as 0, which after a value above 2 is a backward jump and
  // opens a data set.
  const int32_t timeValue = ok ? static_cast<int32_t>(t) : 0;
  const char mode = f.Char(kPosMode);
  const int64_t step = static_cast<int64_t>(timeValue) - static_cast<int64_t>(LastTimeValue);
  // The time value may move by up to 2 either way: after 10, a 12 stays in the data set and a 13
  // opens a new one. A value of 1 opens one whatever came before.
  const bool own = first || timeValue == 1 || step > 2 || step < -2 || mode != LastMode;
  // Judge is called even when the decision is already made, so that Split gets to see this record
  // as well.
  const bool result = Split.Judge(TQXRecordView(record), own);
  LastTimeValue = timeValue;
  LastMode = mode;
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("DatensatzAenderung --> Neuer Datensatz") + kTag; });
  return result;
}

void TQXLipoControl::DatensatzName(const Bytes& record, std::string& name) {
  // The time is the host clock at the moment of naming, not a value from the record, so naming the
  // same record later gives another text.
  name = LipoControlModusText(TQXFieldReader(record).Char(kPosMode)) + " - Balancing    (" +
         FormatDateTime(FormatSettings().LongTimeFormat, HostNow()) + ")";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXLipoControl::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                             int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                             LiveDisplays& live, TQXValues& values) {
  const TQXLipoControlLine l = DecodeLipoControlLine(telegram);
  const std::string modus = LipoControlModusText(l.Mode);

  if (updateLive) {
    TQXLiveBlock block(live, {l.Total, l.Cell[0], l.Cell[1], l.Cell[2]},
                       TQXNumberDigits{FloatNumber(l.Total, "0.000\" V\""), FloatNumber(l.Balance, "0.00\" %\""), FormatNumber(0, "")},
                       4 + TQXLipoControlLine::kMaxCells);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FormatNumber(l.TimeValue, "%6d"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "GesamtSpannung"), FormatNumber(l.Total, "%5.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Balanced"),
             TGridNumber{.Value = l.Balance, .Suffix = " %", .Fmt = "%3.2f"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Mode"), modus);
    for (int k = 0; k < TQXLipoControlLine::kMaxCells; ++k)
      block.Row(LipoLabel(k + 1), FormatNumber(l.Cell[static_cast<size_t>(k)], "%5.3f V"));
    block.CellBars(l.Cell.data(), TQXLipoControlLine::kMaxCells);
  }

  if (replay) {
    values[0].Value = static_cast<double>(l.TimeValue);
    values[1].Value = l.Total;
    values[2].Value = l.Balance;
    // Slots 0 to 2 hold time, total and balance, slots 3 to 14 the cells, which makes the 15 that
    // DatenelementeAnzahl reports. Cells beyond the count are drawn as 0.
    for (int k = 0; k < TQXLipoControlLine::kMaxCells; ++k) values[static_cast<size_t>(3 + k)].Value = l.Cell[static_cast<size_t>(k)];
    for (int i = 0; i < 15; ++i) values[static_cast<size_t>(i)].Valid = true;
    SetFloatPanelLines(live, {FloatNumber(l.Total, "0.000\" V\""), FloatNumber(l.Balance, "0.00\" %\"")},
                       "Mode: " + modus);
  }
}

void TQXLipoControl::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  auto& st = Context().State();
  rest += chunk;
  if (MsSinceNow(st.TelegrammZeit[0]) > kCounterPauseMs) st.TelegrammZaehler[0] = 1;
  st.TelegrammZeit[0] = HostNow();
  // One chunk may complete several lines or none; what follows the last CR stays in rest for the
  // next call.
  for (Bytes line = CutAfter(rest, '\r'); !line.empty(); line = CutAfter(rest, '\r')) {
    // The step comes before the counter text is built from the same state. The cap keeps the
    // number within the six characters that kCounterWidth reads.
    if (st.TelegrammZaehler[0] < 999999) ++st.TelegrammZaehler[0];
    telegrams.push_back(TelegramCounterText(Context().State(), 1) + line);
  }
  if (rest.size() > kMaxLineWithoutCounter) {
    SiDevice->LogError("ExtractNextData --> Text ohne Zeilenende verworfen, Länge: " + std::to_string(rest.size()) + kTag);
    rest.clear();
  }
}
