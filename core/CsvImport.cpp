/*
 * Turns the text lines of a charger's CSV log into values for the live displays and for replayed
 * data sets. KonvertierenGeratedaten cuts a record down to its line, DecodeCsvImportLine splits
 * and scales it, and the result goes to the gauges and table, to the value elements, or to both.
 * Data sets are split separately, in DatensatzAenderung, from the marker and counter behind the
 * line; LastTicker carries the counter from one record to the next, so records must be passed in
 * order.
 */
#include "CsvImport.h"
#include "Messages.h"

#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "Log.h"
#include "SysUtils.h"

#include <algorithm>

namespace {
constexpr size_t kCsvFieldCount = 17;
constexpr size_t kRecordTail = 8;  // marker and counter behind a stored telegram

// Low byte first; the caller makes sure that four bytes follow pos.
uint32_t ReadLe32(const Bytes& s, size_t pos) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[pos + static_cast<size_t>(i)]);
  return v;
}
int64_t DigitsValue(const std::string& text) {
  int64_t v = 0;
  // At most nine characters are looked at, so the value stays below 10^9 however long the field
  // is.
  for (char c : DigitsOnly(text.substr(0, 9))) v = v * 10 + (c - '0');
  return v;
}

// Time in seconds: "[h:]mm:ss" when the time field has colons, else the digits among the
// line's first six characters.
double CsvTimeSeconds(const Bytes& line) {
  const std::string field = line.substr(0, line.find(';'));
  if (field.find(':') == std::string::npos) return static_cast<double>(DigitsValue(line.substr(0, 6)));
  const TStringList parts = SplitString(field, ':', true, false);
  int64_t t = 0;
  // Only the last three parts count. "1:02:03" gives 1, then 1 * 60 + 2 = 62, then 62 * 60 + 3 =
  // 3723 seconds.
  for (size_t i = parts.size() > 3 ? parts.size() - 3 : 0; i < parts.size(); ++i) t = t * 60 + DigitsValue(parts[i]);
  return static_cast<double>(t);
}
}  // namespace

TQXCSV_Import::TQXCSV_Import() {
  SiDevice->LogDebug("erstelle TQXCSV_Import Objekt");
  LastTicker = 0;
  IsCsvImport = true;
}

void TQXCSV_Import::SetCsvWerteAnzahl(uint8_t werteAnzahl) { WerteAnzahl = std::min<uint8_t>(werteAnzahl, 50); }

bool DecodeCsvImportLine(const Bytes& line, TQXCsvRecord& rec) {
  const TStringList f = SplitString(line, ';', true, false);
  // The count is tested before rec is touched, so a refused line leaves it unchanged.
  if (f.size() != kCsvFieldCount) return false;
  rec.Zeit = CsvTimeSeconds(line);
  auto num = [&](size_t field) { return StrToFloatTolerant(f[field - 1]); };  // fields count from 1
  // The line holds whole numbers in small units: "8000" in field 6 is 8 V and "250" in field 7 is
  // 2.5 A. Power is not read from the line but multiplied from these two, here 20 W.
  rec.Input = num(5) / 1000.0;
  rec.Output = num(6) / 1000.0;
  rec.Current = num(7) / 100.0;
  for (int c = 0; c < 6; ++c) rec.Cells[c] = num(8 + static_cast<size_t>(c)) / 1000.0;
  rec.IntTemp = num(14) / 10.0;
  rec.ExtTemp = num(15) / 10.0;
  rec.Capacity = num(16);
  rec.Power = rec.Output * rec.Current;
  return true;
}

void TQXCSV_Import::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t, uint32_t,
                                            int32_t, LiveDisplays& live, TQXValues& values) {
  // A replayed record carries marker and counter behind the line; they are not part of it (their
  // bytes could contain ";" and would change the field count).
  Bytes line = telegram;
  if (replay && !updateLive && line.size() >= kRecordTail) line.resize(line.size() - kRecordTail);
  // Cuts the line end off together with whatever follows it, so that the last field holds its
  // number alone.
  const size_t crlf = line.find("\r\n");
  if (crlf != std::string::npos) line.resize(crlf);
  TQXCsvRecord r;
  // A line that does not decode changes neither the displays nor the values.
  if (!DecodeCsvImportLine(line, r)) return;

  if (updateLive) {
    SetGaugeValue(live.Gauge(1), r.Output);
    SetGaugeValue(live.Gauge(2), r.Current);
    SetGaugeValue(live.Gauge(3), r.Capacity);
    SetGaugeValue(live.Gauge(4), r.Power);
    live.LCDText(1).Text = Format("%5.3f", {r.Output});
    live.LCDText(2).Text = Format("%5.3f", {r.Current});
    live.LCDText(3).Text = Format("%5.3f", {r.Capacity});
    TStringGrid& g = live.LiveDatenGrid;
    // The table is widened when needed but never narrowed; the row count is set to match the 15
    // rows below.
    if (g.ColCount() < 2) g.SetColCount(2);
    g.SetRowCount(15);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), Format("%6.2f s", {r.Zeit})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Input"), Format("%6.2f V", {r.Input})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Output"), Format("%6.2f V", {r.Output})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Current"), Format("%6.2f A", {r.Current})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Capacity"), Format("%6f  mAh", {r.Capacity})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Power"), Format("%6.2f W", {r.Power})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Mode"), ""},
        {QX_TRANSLATE_NOOP("LiveDaten", "Int. Temperatur"), Format("%6.2f °C", {r.IntTemp})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Ext. Temperatur"), Format("%6.2f °C", {r.ExtTemp})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Cell 1"), Format("%6.2f V", {r.Cells[0]})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Cell 2"), Format("%6.2f V", {r.Cells[1]})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Cell 3"), Format("%6.2f V", {r.Cells[2]})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Cell 4"), Format("%6.2f V", {r.Cells[3]})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Cell 5"), Format("%6.2f V", {r.Cells[4]})},
        {QX_TRANSLATE_NOOP("LiveDaten", "Cell 6"), Format("%6.2f V", {r.Cells[5]})},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
      g.SetCell(0, static_cast<int>(i), rows[i].first);
      g.SetCell(1, static_cast<int>(i), rows[i].second);
    }
    live.Touch();
  }
  if (replay) {
    // The order differs from the live table: the cells come before the temperatures. Element 6
    // stays 0 where the table has its empty Mode row. Only Value is set, not the rows; the display
    // routine, finding no rows, makes one from Value.
    const double v[15] = {r.Zeit,     r.Input,    r.Output,   r.Current,  r.Capacity,
                          r.Power,    0.0,        r.Cells[0], r.Cells[1], r.Cells[2],
                          r.Cells[3], r.Cells[4], r.Cells[5], r.IntTemp,  r.ExtTemp};
    for (size_t e = 0; e < 15; ++e) values[e].Value = v[e];
  }
}

// Accepts every telegram; the field count is tested only when the line is decoded.
bool TQXCSV_Import::DatenGueltig(const Bytes&) {
  SiDevice->LogDebug("CSV Import - DatenGueltig --> Daten gültig");
  return true;
}

bool TQXCSV_Import::DatensatzAenderung(const Bytes& record, bool first) {
  bool neu = true;
  int32_t counter = LastTicker;
  // A record too short for marker and counter always opens a data set and leaves LastTicker as it
  // was.
  if (record.size() >= kRecordTail) {
    const uint8_t marker = static_cast<uint8_t>(record[record.size() - kRecordTail]);
    counter = static_cast<int32_t>(ReadLe32(record, record.size() - 4));
    // Widened to 64 bits so that last + 2 cannot overflow. After counter 10, the counters 10, 11
    // and 12 continue the data set, while 9 (a restart) or 13 (a gap) opens a new one. The first
    // record and marker bit 8 do so whatever the counter says.
    const int64_t c = counter, last = LastTicker;
    neu = first || (marker & 8) != 0 || c < last || c > last + 2;
  }
  if (neu) {
    SiDevice->LogDebug("DatensatzAenderung --> Neuer Datensatz Kanal 1 (CSV Import)");
    if (first) SiDevice->LogDebug("DatensatzAenderung --> IsFirst");
  }
  // Stored for each record, not just at a split, since the next one is compared with its direct
  // predecessor.
  LastTicker = counter;
  return neu;
}

void TQXCSV_Import::DatensatzName(const Bytes&, std::string& name) {
  // The same for each data set; the split puts the number in front, as in "1) CSV Import".
  name = "CSV Import";
  SiDevice->LogDebug("DatensatzName --> CSV Import");
}

bool TQXCSV_Import::IsGraphicData(const Bytes&) {
  SiDevice->LogWarning("CSV Import - IsGraphicData --> Telegramm grafikfähig !");
  // Since each record counts as graphic, a data set gets its name at its first record.
  return true;
}
