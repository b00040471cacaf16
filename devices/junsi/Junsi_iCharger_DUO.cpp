/*
 * Decodes two telegram forms, "$" text lines and binary reports, into one record that the rest of
 * the class works from. Parse keeps its last result, so the log check, the split check, the naming
 * and the conversion of the same bytes share one decoding. The validity, channel and chart checks
 * look at the raw bytes instead. The split check compares with what earlier calls left behind, so
 * telegrams have to reach it in recording order.
 */
#include "Junsi_iCharger_DUO.h"

#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "Junsi.h"
#include "JunsiLabels.h"
#include "JunsiLines.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kReportLength = 65;

}  // namespace

// Battery types count from 1, states from 0: battery 3 with state 1 gives "LiFe - Charging". A
// number outside its table is written into the name instead.
std::string DuoDataSetName(int battery, int state) {
  static const char* const kBattery[] = {"Lipo - ", "LiIo - ", "LiFe - ", "NiMH - ", "NiCD - ", "PB - "};
  // State 10 has no text; its null entry keeps 11 in place and is tested before it is appended.
  static const char* const kState[] = {"Dump",    "Charging", "Discharging", "Monitor", "Waiting",       "Precharging",
                                       "Done",    "Dump",     "Trickle",     "Banlance Only", nullptr, "Dump"};
  std::string name = battery >= 1 && battery <= 6 ? kBattery[battery - 1]
                                                   : "Unknown Bat Type " + std::to_string(battery) + " - ";
  if (state >= 0 && state <= 11 && kState[state]) name += kState[state];
  else name += "Unknown Logstate : " + std::to_string(state);
  return name.substr(0, 255);
}

// cells may be at most 10, the size of the cell array in TQXDuoRecord, which Parse fills without a
// check of its own.
TQXJunsi_iChargerDUO::TQXJunsi_iChargerDUO(int cells, const char* className, const char* name)
    : TQXJunsiHidDevice(true), cells_(cells), name_(name) {
  SiDevice->LogDebug(std::string("erstelle ") + className + " Objekt");
}

// The reference returned is to the one kept record, so the next call with other bytes overwrites
// it. A telegram of neither form gives decoded false, with state and battery -1.
const TQXDuoRecord& TQXJunsi_iChargerDUO::Parse(const Bytes& t) {
  if (t == parsedBytes_ && !t.empty()) return parsed_;
  parsedBytes_ = t;
  TQXDuoRecord r;
  if (!t.empty() && t[0] == '$') {
    r.text = true;
    const std::vector<std::string_view> f = JunsiFields(JunsiLineOf(t));
    // Field 0 is "$" with the channel digit, fields 1 to 10 are the head values, then come the
    // cells: 21 fields for ten cells, which v has room for.
    const size_t need = 11 + static_cast<size_t>(cells_);
    int64_t v[32] = {};
    bool ok = f.size() >= need && f[0].size() == 2;
    r.channel = f[0].size() >= 2 ? f[0][1] - '0' : -1;
    for (size_t i = 1; ok && i < need; ++i) ok = JunsiInt(f[i], v[i]);
    if (ok) {
      r.decoded = true;
      r.state = static_cast<int>(v[1]);
      r.timeMs = v[2];
      r.battery = static_cast<int>(v[3]);
      // Raw values are scaled to A, V and °C: 1250 becomes 12.5 A, 16800 becomes 16.8 V, 253
      // becomes 25.3 °C.
      r.current = static_cast<double>(v[5]) / 100.0;
      r.input = static_cast<double>(v[6]) / 1000.0;
      r.volt = static_cast<double>(v[7]) / 1000.0;
      r.capacity = v[8];
      r.tempInt = static_cast<double>(v[9]) / 10.0;
      r.tempExt = static_cast<double>(v[10]) / 10.0;
      for (int n = 0; n < cells_; ++n) r.cells[static_cast<size_t>(n)] = static_cast<double>(v[11 + n]) / 1000.0;
    } else if (f.size() > 1) {
      // A line that failed still yields its state and battery type where they are readable, so
      // DatensatzName can use them; IsLogData refuses it because decoded stays false.
      int64_t s = -1;
      if (JunsiInt(f[1], s)) r.state = static_cast<int>(s);
      int64_t b = -1;
      if (f.size() > 3 && JunsiInt(f[3], b)) r.battery = static_cast<int>(b);
    }
  } else if (t.size() >= kReportLength) {
    const TQXFieldReader f(t);
    r.decoded = true;
    r.channel = f.Byte(3);
    r.timeMs = static_cast<int32_t>(f.DWordLE(4));
    r.state = f.Byte(8);
    r.battery = f.Byte(9);
    r.current = JunsiSignedWord(f, 11) / 100.0;
    r.input = JunsiWord(f, 13) / 1000.0;
    r.volt = JunsiWord(f, 15) / 1000.0;
    r.capacity = JunsiSignedLong(f, 17);
    r.tempInt = JunsiSignedWord(f, 21) / 10.0;
    r.tempExt = JunsiSignedWord(f, 23) / 10.0;
    for (int n = 0; n < cells_; ++n) r.cells[static_cast<size_t>(n)] = JunsiSignedWord(f, 25 + 2 * n) / 1000.0;
  }
  // The sign of the current is dropped: 12 V at -5 A is 60 W.
  r.power = std::fabs(r.volt * r.current);
  parsed_ = r;
  return parsed_;
}

bool TQXJunsi_iChargerDUO::DatenGueltig(const Bytes& t) {
  bool ok = false;
  if (!t.empty() && t[0] == '$') ok = IsJunsiTextLine(t);
  else ok = ValidReport(t);
  if (ok) SiDevice->LogVerbose(name_ + " - DatenGueltig --> Daten gültig");
  else SiDevice->LogWarning(name_ + " - DatenGueltig --> Daten NICHT gültig");
  return ok;
}

bool TQXJunsi_iChargerDUO::IsLogData(const Bytes& t) {
  const TQXDuoRecord& r = Parse(t);
  auto logState = [](int s) { return (s >= 1 && s <= 5) || s == 8 || s == 9; };
  bool ok = false;
  if (r.text) ok = r.decoded && logState(r.state);
  else ok = t.size() >= kReportLength && (t[2] == 0x10 || t[2] == 0x11) && logState(r.state);
  if (ok) SiDevice->LogVerbose(name_ + " - IsLogData --> Daten werden aufgezeichnet");
  else SiDevice->LogWarning(name_ + " - IsLogData --> KEINE Aufzeichnung ");
  return ok;
}

bool TQXJunsi_iChargerDUO::IsGraphicData(const Bytes& t) {
  if (!t.empty() && t[0] == '$') return true;
  const bool ok = t.size() >= kReportLength && (t[2] == 0x10 || t[2] == 0x11);
  SiDevice->LogLazy(TSiLevel::Warning, [&] {
    return name_ + (ok ? " - IsGraphicData --> Telegramm grafikfähig ! " : " - IsGraphicData --> Telegramm NICHT grafikfähig !") +
           StrToHex(t.substr(0, 15));
  });
  return ok;
}

// Channel 2 gives index 1; any other value, or a telegram too short to hold one, gives index 0.
uint8_t TQXJunsi_iChargerDUO::GetDatenKanal(const Bytes& t) {
  int c = 0;
  if (!t.empty() && t[0] == '$') c = t.size() > 1 ? t[1] - '0' : 0;
  else c = t.size() > 3 ? static_cast<uint8_t>(t[3]) : 0;
  const uint8_t index = c == 2 ? 1 : 0;
  SiDevice->LogLazy(TSiLevel::Verbose,
                    [&] { return "GetDatenKanal --> Kanal " + std::to_string(index + 1) + " (" + name_ + ")"; });
  return index;
}

bool TQXJunsi_iChargerDUO::DatensatzAenderung(const Bytes& t, bool first) {
  const TQXDuoRecord& r = Parse(t);
  bool change = false;
  if (r.text) {
    // Text lines start a data set at time 0, or at 1000 when no 0 came before: 0, 1000, 2000
    // starts once, at 0, while 1000, 2000 starts at 1000.
    if (r.timeMs == 0) {
      change = true;
      timeZeroSeen_ = true;
    } else if (r.timeMs == 1000) {
      change = !timeZeroSeen_;
    } else {
      timeZeroSeen_ = false;
    }
  } else {
    const TQXRecordView view(t);
    const uint32_t k = view.Counter();
    if (first) change = true;
    if (r.channel == 1 || r.channel == 2) {
      Last& l = last_[static_cast<size_t>(r.channel - 1)];
      // Compared with the last report of the same channel. A counter step of up to 2 continues the
      // data set: after 10, 12 goes on and 13 splits. The sum is formed in 64 bits because it
      // would wrap near the top of 32 bits.
      if (!first)
        change = r.timeMs < l.timeMs || r.state != l.state || view.ForcesNewDataSet() || k < l.counter ||
                 static_cast<uint64_t>(k) > static_cast<uint64_t>(l.counter) + 2;
      l = {r.state, r.timeMs, k};
    }
  }
  if (change)
    SiDevice->LogLazy(TSiLevel::Verbose, [&] {
      return "DatensatzAenderung --> Neuer Datensatz Kanal " + std::to_string(r.channel == 2 ? 2 : 1) + " (" + name_ + ")";
    });
  return change;
}

void TQXJunsi_iChargerDUO::DatensatzName(const Bytes& t, std::string& name) {
  const TQXDuoRecord& r = Parse(t);
  // The mask turns a missing value of -1 into 255, which is named as unknown.
  name = DuoDataSetName(r.battery & 0xFF, r.state & 0xFF);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + " " + name_ + "()"; });
}

void TQXJunsi_iChargerDUO::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t,
                                                   uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXDuoRecord& r = Parse(telegram);
  if (!r.decoded) return;
  const double seconds = static_cast<double>(r.timeMs) / 1000.0;
  const double capacity = static_cast<double>(r.capacity);
  if (updateLive) {
    // The last argument has to match the rows added below: seven fixed ones and one per cell.
    TQXLiveBlock block(live, {r.volt, r.current, capacity, r.power},
                       TQXNumberDigits{FormatNumber(r.volt, "%5.3f"), FormatNumber(r.current, "%5.3f"), FormatNumber(r.capacity, "%6d")},
                       7 + cells_);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FormatNumber(seconds, "%6.2f s"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Voltage"), FormatNumber(r.volt, "%6.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Current"), FormatNumber(r.current, "%6.2f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Capacity"), FormatNumber(r.capacity, "%8d mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Power"), FormatNumber(r.power, "%6.2f W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temp Internal"), FormatNumber(r.tempInt, "%6.2f °C"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temp External"), FormatNumber(r.tempExt, "%6.2f °C"));
    for (int n = 1; n <= cells_; ++n)
      block.Row(JunsiCellLabel(n), FormatNumber(r.cells[static_cast<size_t>(n - 1)], "%6.2f V"));
    block.CellBars(r.cells.data(), cells_);
  }
  if (replay) {
    // Positions are fixed: seven head values, the cells from index 7, then the two temperatures, 9
    // + cells_ in all. The constant 0.0 holds the seventh place so that the cells do not move up.
    const double head[7] = {seconds, r.input, r.volt, r.current, capacity, r.power, 0.0};
    size_t i = 0;
    for (double v : head) SetJunsiValue(values, i++, v);
    // 0 mV is what the charger sends for a balance port without a cell (a 6-cell pack on the
    // 4010 DUO leaves cells 7 to 10 at 0): the value is written but marked as carrying none, so
    // the chart draws no point and the table shows nothing for it. Any other reading, a negative
    // one too, is a measured value.
    for (int n = 0; n < cells_; ++n) {
      const double cell = r.cells[static_cast<size_t>(n)];
      SetJunsiValue(values, i, cell);
      // The exact compare works because only a raw 0 divides to 0.0; a raw 1 gives 0.001.
      if (i < values.size() && cell == 0.0) values[i].Valid = false;
      ++i;
    }
    SetJunsiValue(values, i++, r.tempInt);
    SetJunsiValue(values, i++, r.tempExt);
  }
}
