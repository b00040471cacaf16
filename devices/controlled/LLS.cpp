/*
 * Turns the text blocks of a cell balancer into live displays and recorded values. FrameChunk puts
 * a time counter in front of each chunk, and the fixed offsets used by the validity check, the
 * decoder and the record split all count from that prefix. Decode does the parsing and
 * KonvertierenGeratedaten distributes its result. The split into records depends on LastMode, so
 * records have to be judged in their order.
 */
#include "LLS.h"

#include "CellLabels.h"
#include "DateTime.h"
#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

namespace {

bool Has(const Bytes& t, const char* what) { return t.find(what) != Bytes::npos; }

// "U 1" ... "U 9", "U10" ... "U12".
std::string Key(int cell) { return cell < 10 ? "U " + std::to_string(cell) : "U" + std::to_string(cell); }

// The voltage behind a key: one character, the volts digit, a mark, three decimals. A field that
// holds no number reads 0.
double CellAt(const Bytes& t, size_t key) {
  // The key takes three characters, so the volts digit is at key + 4 and the decimals begin at key
  // + 6: "U 1:3.712" gives 3.712. The mark between them is not read; a "." is always inserted.
  const TQXFieldReader f(t);
  const int k = static_cast<int>(key);
  return StrToFloatTolerant(std::string(1, f.Char(k + 4)) + "." + f.Text(k + 6, 3));
}

}  // namespace

TQXLLS::TQXLLS(bool pro) : pro_(pro), tag_(pro ? " (LLS Pro)" : " (LLS Basic)") {
  LogCreate(pro ? "TQXLLSPro" : "TQXLLSBasic");
}

int32_t TQXLLS::DatenelementeAnzahl(int32_t) {
  SiDevice->LogLazy(TSiLevel::Debug, [&] {
    return "DatenelementeAnzahl : " + std::to_string(Cells() + 2) + " + 1" + tag_;
  });
  // Time, total and balance plus the cells: 9 values for Basic, 15 for Pro. This must match the
  // slots filled in KonvertierenGeratedaten.
  return Cells() + 3;
}

void TQXLLS::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  const bool lagern = Has(chunk, "Akku lagern");
  // The whole chunk becomes one telegram and nothing is kept for the next call. The storage mode,
  // recognised by its text, gets its own timing arguments for the counter.
  telegrams.push_back(CountTelegram(Context().State(), 1, lagern ? 35000 : 15000, lagern ? 31 : 10, 0) + " " + chunk);
  LogFramingText(SiSerialData, "", telegrams.back());
}

bool TQXLLS::DatenGueltig(const Bytes& t) {
  // The prefix is six digits and a space, so the block's own text starts at 7. The minimum of 15
  // is 7 + 4 for "mode" + 4 for the line ends, and it also keeps both compares inside the string.
  const bool ok = t.size() >= 15 && t.compare(7, 4, "mode") == 0 && t.compare(t.size() - 4, 4, "\r\n\r\n") == 0;
  return LogDatenGueltig(ok, tag_);
}

bool TQXLLS::IsLogData(const Bytes& t) {
  return LogIsLogData(Has(t, "U 1") && Has(t, "U 2") && Has(t, "capacity") && Has(t, "all cells"), tag_);
}

TQXLLSBlock TQXLLS::Decode(const Bytes& t) const {
  const TQXFieldReader f(t);
  TQXLLSBlock b;
  b.Time = static_cast<int>(f.Decimal(0, 6));
  b.Mode = Trim(f.Text(12, 16));
  // n becomes the highest cell number whose key occurs; gaps do not end the search. With keys 1,
  // 2, 3 and 5, n is 5 and cell 4 stays 0.
  int n = 1;
  for (int i = 2; i <= TQXLLSBlock::kMaxCells; ++i)
    if (Has(t, Key(i).c_str())) n = i;
  for (int c = 1; c <= Cells(); ++c) {
    if (c > 2 && c > n) continue;
    // A block without the key shows 0 for that cell.
    const size_t key = t.find(Key(c));
    if (key != Bytes::npos) b.Cells[static_cast<size_t>(c - 1)] = CellAt(t, key);
  }
  double largest = b.Cells[0], smallest = b.Cells[0];
  for (int c = 0; c < Cells(); ++c) {
    const double v = b.Cells[static_cast<size_t>(c)];
    b.Total += v;
    // Empty positions read 0 and must not count as the weakest cell: 3.700, 3.650 and 0 give 3.650
    // / 3.700, about 98.65 %.
    if (v != 0 && v > largest) largest = v;
    if (v != 0 && v < smallest) smallest = v;
  }
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Min Wert: " + FloatToStr(smallest); });
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Max Wert: " + FloatToStr(largest); });
  b.Balance = largest > 0 ? static_cast<float>(smallest) / static_cast<float>(largest) * 100.0f : 0.0;
  return b;
}

bool TQXLLS::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXFieldReader f(record);
  const int time = static_cast<int>(f.Decimal(0, 6));
  const std::string mode = Trim(f.Text(12, 16));
  // A first record, a counter back at 0 or another mode name asks for a new data set. LastMode may
  // be overwritten only after this comparison.
  const bool result = Split.Judge(view, first || time == 0 || mode != LastMode);
  LastTime = time;
  LastMode = mode;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + tag_);
  return result;
}

void TQXLLS::DatensatzName(const Bytes& record, std::string& name) {
  // Mode name plus the host's current time, such as "Charge (14:05)", cut to 255 characters.
  name = Trim(TQXFieldReader(record).Text(12, 16)) + " (" + FormatDateTime("hh:nn", HostNow()) + ")";
  if (name.size() > 255) name.resize(255);
}

void TQXLLS::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t, uint32_t, int32_t,
                                     LiveDisplays& live, TQXValues& values) {
  const TQXLLSBlock b = Decode(telegram);
  const int cells = Cells();
  if (updateLive) {
    ShowGauge(live, 1, b.Total);
    ShowGauge(live, 2, b.Cells[0]);
    ShowGauge(live, 3, b.Cells[1]);
    ShowGauge(live, 4, b.Cells[2]);
    TQXLiveBlock block(live,
                       TQXNumberDigits{FloatNumber(b.Total, "0.000", " V"), FloatNumber(b.Balance, "0.00", " %"), FormatNumber(0, "")},
                       cells + 4);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FormatNumber(b.Time, "%6d"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "GesamtSpannung"), FormatNumber(b.Total, "%5.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Balanced"), TGridNumber{.Value = b.Balance, .Suffix = " %", .Fmt = "%3.2f"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Mode"), b.Mode);
    for (int c = 0; c < cells; ++c)
      block.Row(LipoLabel(c + 1), FormatNumber(b.Cells[static_cast<size_t>(c)], "%5.3f V"));
    block.CellBars(b.Cells.data(), cells);
  }
  if (!replay) return;
  // Slot order is time, total, balance, then the cells from slot 3. It is filled only on replay,
  // independently of the live display above.
  values[0].Value = b.Time;
  values[1].Value = b.Total;
  values[2].Value = b.Balance;
  for (int c = 0; c < cells; ++c) values[static_cast<size_t>(3 + c)].Value = b.Cells[static_cast<size_t>(c)];
  for (int i = 0; i < cells + 3; ++i) values[static_cast<size_t>(i)].Valid = true;
  SetFloatPanelLines(live, {FloatNumber(b.Total, "0.000", " V"), FloatNumber(b.Balance, "0.00", " %")},
                     "Mode: " + b.Mode);
}
