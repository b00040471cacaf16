/*
 * Cuts the byte stream of an e-Station charger into 76-byte telegrams, stamps them with the
 * receive time and turns them into display rows, stored values and data-set borders. The time
 * travels as text behind the telegram, and the later steps tell timed telegrams from bare ones by
 * their length alone. Field values come through eStationPair or CountByte, which take off the 80h
 * that the charger adds to a byte. DatensatzAenderung judges a record against the one before it
 * and keeps that state in the object, so records have to reach it in their stored order.
 */
#include "eStation.h"

#include "CellLabels.h"
#include "DateTime.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <climits>
#include <cmath>

namespace {

// Positions count from 1 and go through FromOne before a byte is read. From kPosCurrent on, a
// position names the first byte of a pair, so the current takes bytes 34 and 35 and the voltage
// starts at 36.
constexpr int kLen = TQXeStationTelegram::kLength;
constexpr int kPosMode = 9;
constexpr int kPosNiCd = 13;
constexpr int kPosNiMH = 17;
constexpr int kPosBattery = 24;
constexpr int kPosLogFlag = 25;
constexpr int kPosCurrent = 34;
constexpr int kPosVoltage = 36;
constexpr int kPosExtTemp = 38;
constexpr int kPosIntTemp = 40;
constexpr int kPosFurther = 42;
constexpr int kPosCapacity = 44;
// First of up to kMaxCells pairs: the twelfth cell starts at 46 + 2 x 11 = 68 and ends at 69,
// still before the closing bracket at 76.
constexpr int kPosCells = 46;

// No range check: 85h gives 5, and a byte below 80h gives a negative number.
int CountByte(const TQXFieldReader& f, int position) { return static_cast<int>(f.Byte(FromOne(position))) - 0x80; }

// The receive-time text behind the 76 bytes, up to the end (a stored record's trailer ends the
// number); 0 when there is none.
double TimeOfText(const Bytes& data, size_t end) {
  // Both tests come before the subtraction and substr below: an end inside the telegram would wrap
  // the unsigned length, and a start behind the data would make substr throw.
  if (end <= static_cast<size_t>(kLen) || data.size() < end) return 0;
  return ReceiveTimeOf(data.substr(static_cast<size_t>(kLen), end - static_cast<size_t>(kLen)));
}

}  // namespace

// Bytes 8Ch B2h give 12 x 100 + 50 = 1250, which the decoder turns into 12.50 V. The result is a
// plain integer; the scale is the caller's business.
int eStationPair(const Bytes& telegram, int position) {
  const TQXFieldReader f(telegram);
  return (static_cast<int>(f.Byte(FromOne(position))) - 0x80) * 100 + static_cast<int>(f.Byte(FromOne(position) + 1)) -
         0x80;
}

// Current, voltage, Further and the cells are hundredths and get divided by 100; temperatures and
// capacity are whole units. The brackets are not checked here, so DatenGueltig has to be asked
// first where that matters.
TQXeStationTelegram DecodeEStationTelegram(const Bytes& telegram, int cells) {
  const TQXFieldReader f(telegram);
  TQXeStationTelegram t;
  t.Mode = CountByte(f, kPosMode);
  t.BatteryType = CountByte(f, kPosBattery);
  t.NiCdCycles = CountByte(f, kPosNiCd);
  t.NiMHCycles = CountByte(f, kPosNiMH);
  t.Current = eStationPair(telegram, kPosCurrent) / 100.0;
  t.Voltage = eStationPair(telegram, kPosVoltage) / 100.0;
  t.ExtTemp = eStationPair(telegram, kPosExtTemp);
  t.IntTemp = eStationPair(telegram, kPosIntTemp);
  t.Further = eStationPair(telegram, kPosFurther) / 100.0;
  t.Capacity = eStationPair(telegram, kPosCapacity);
  // Cell index 2 is read at 46 + 4 = 50. Cells beyond the requested number keep the 0 from the
  // struct, and a request above kMaxCells is cut off here.
  for (int c = 0; c < cells && c < TQXeStationTelegram::kMaxCells; ++c)
    t.Cells[c] = eStationPair(telegram, kPosCells + 2 * c) / 100.0;
  return t;
}

// Compares the raw bytes, 80h included. An unknown battery type adds no prefix and an unknown mode
// no text, so the result can be empty.
std::string EStationStatusText(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const uint8_t battery = f.Byte(FromOne(kPosBattery));
  const uint8_t mode = f.Byte(FromOne(kPosMode));
  std::string s;
  switch (battery) {
    case 0x81: s = "[Lithium] "; break;
    case 0x82: s = "[NiMH] "; break;
    case 0x83: s = "[NiCd] "; break;
    case 0x84: s = "[Pb] "; break;
    default: break;
  }
  switch (mode) {
    case 0x80: s += "Entladen"; break;
    case 0x81: s += "Laden"; break;
    case 0x90: s += "Entladen (Zyklus : "; break;
    case 0x91: s += "Laden (Zyklus : "; break;
    default: break;
  }
  // The cycle count comes from the counter of the battery type: mode 91h, battery 82h and 83h at
  // byte 17 give "[NiMH] Laden (Zyklus : 3)".
  if (mode == 0x90 || mode == 0x91) {
    if (battery == 0x83) s += std::to_string(CountByte(f, kPosNiCd)) + ")";
    else if (battery == 0x82) s += std::to_string(CountByte(f, kPosNiMH)) + ")";
  }
  return s;
}

// The variant is copied, but its ClassName and Label are plain pointers: the texts must live as
// long as the driver.
TQXeStationBase::TQXeStationBase(const TQXeStationVariant& variant)
    : Pause(variant.PauseThreshold, 3), variant_(variant) {
  LogCreate(variant.ClassName);
}

// The channel is ignored, as these chargers have one. The log splits the same total: with 6 cells
// it reads "13 + 2" and 15 is returned.
int32_t TQXeStationBase::DatenelementeAnzahl(int32_t) {
  SiDevice->LogLazy(TSiLevel::Debug, [&] {
    return "DatenelementeAnzahl : " + std::to_string(ValueCount() - 2) + " + 2" + variant_.Label;
  });
  return ValueCount();
}

// Longer input is accepted, because a receive time and a record trailer may follow; the closing
// bracket is therefore looked for at byte 76 and not at the end.
bool TQXeStationBase::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const bool ok = f.Size() >= kLen && f.Is(0, '{') && f.Is(FromOne(kLen), '}');
  if (ok)
    SiDevice->LogLazy(TSiLevel::Verbose, [&] { return std::string("DatenGueltig --> Daten gültig") + variant_.Label; });
  else
    SiDevice->LogLazy(TSiLevel::Warning,
                      [&] { return std::string("DatenGueltig --> Daten NICHT gültig") + variant_.Label; });
  return ok;
}

// Exactly 81h at byte 25 means recording; any other value counts as not recording.
bool TQXeStationBase::IsLogData(const Bytes& telegram) {
  const bool log = TQXFieldReader(telegram).Is(FromOne(kPosLogFlag), 0x81);
  if (log)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return std::string("IsLogData --> Daten werden aufgezeichnet") + variant_.Label; });
  else
    SiDevice->LogLazy(TSiLevel::Warning,
                      [&] { return std::string("IsLogData --> Daten werden NICHT aufgezeichnet") + variant_.Label; });
  return log;
}

size_t CutEStationTelegram(std::string_view buffer, size_t length, Bytes& telegram) {
  size_t start = 0;
  if (!buffer.empty() && buffer[0] != '{') {
    const size_t close = buffer.find('}');
    start = close == std::string_view::npos ? buffer.size() : close + 1;
    SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("DATEN GELÖSCHT !!!!!!"); });
  }
  // start never exceeds the buffer size, so the subtraction cannot wrap. With too few bytes only
  // the dropped ones are reported as used and the telegram stays untouched: 40 bytes beginning
  // with "{" return 0 and wait for more.
  if (buffer.size() - start < length) return start;
  telegram = buffer.substr(start, length);
  return start + length;
}

int64_t WholeSecondsApart(double a, double b) {
  // Day numbers are binary fractions, so 9 s may come out slightly below 9000 ms; without
  // rounding, the integer division would then give 8.
  const double ms = std::round(std::fabs(a - b) * 86400000.0);
  // 8999 ms give 8. Infinite, NaN or huge differences become INT64_MAX, since casting them would
  // be undefined.
  return std::isfinite(ms) && ms < 9.0e15 ? static_cast<int64_t>(ms) / 1000 : INT64_MAX;
}

void TQXeStationBase::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  FrameWithCutter(chunk, rest, telegrams, [](std::string_view buffer, Bytes& telegram) {
    const size_t used = CutEStationTelegram(buffer, static_cast<size_t>(kLen), telegram);
    // The text is added only after a successful cut; it makes the telegram longer than 76 bytes,
    // which KonvertierenGeratedaten takes as the sign of a timed one.
    if (!telegram.empty()) telegram += ReceiveTimeText(HostNow());
    return used;
  });
}

bool TQXeStationBase::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFieldReader f(record);
  const TQXRecordView view(record);
  const int m = CountByte(f, kPosMode);
  const int b = CountByte(f, kPosBattery);
  const int c = CountByte(f, kPosNiCd);
  const int h = CountByte(f, kPosNiMH);
  // The trailer is left out of the time text. Records without a time text give 0, so two of them
  // in a row show no gap.
  const double t = view.HasTrailer() ? TimeOfText(record, record.size() - kRecordTrailerSize) : 0;
  // Counted in whole seconds: 8.999 s is still no gap, 9 s is one.
  const bool gap = WholeSecondsApart(t, LastReceiveTime) > 8;
  const bool own = first || m != LastMode || b != LastBatteryType || c != LastNiCdCycles || h != LastNiMHCycles || gap;
  // Split is asked for every record, also when a border is already certain, and its answer is the
  // result.
  const bool result = Split.Judge(view, own);
  // Stored whatever the result, so the next comparison is with the direct neighbour and not with
  // the start of the data set.
  LastMode = m;
  LastBatteryType = b;
  LastNiCdCycles = c;
  LastNiMHCycles = h;
  LastReceiveTime = t;
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return std::string("DatensatzAenderung --> Neuer Datensatz") + variant_.Label; });
  return result;
}

void TQXeStationBase::DatensatzName(const Bytes& record, std::string& name) {
  name = EStationStatusText(record);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + variant_.Label; });
}

void TQXeStationBase::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                              int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                              LiveDisplays& live, TQXValues& values) {
  // Bare telegrams and old records without the time text are timed from the counter.
  double time;
  // Here time is in seconds: a step of 1000 ms and counter 5 give 5.0. In the other branch it is a
  // day number, and TimeMode tells the two apart.
  if (telegram.size() == static_cast<size_t>(kLen) || telegram.size() == static_cast<size_t>(kLen + kRecordTrailerSize)) {
    TimeMode = 0;
    time = static_cast<double>(timeStepMs) * static_cast<double>(counter) / 1000.0;
  } else {
    TimeMode = 2;
    time = TimeOfText(telegram, telegram.size());
  }

  const int cells = variant_.Cells;
  const TQXeStationTelegram d = DecodeEStationTelegram(telegram, cells);
  // Copies, because the pause smoothing in the replay part may replace them; the live rows show
  // the received values in d.
  double current = d.Current;
  double voltage = d.Voltage;
  double power = voltage * current;

  if (updateLive) {
    // LiveRowCount must match the rows added below: seven fixed ones, one for "ext. Temp" if
    // shown, and one per cell, so 14 with 6 cells. A new row needs a change there too.
    TQXLiveBlock block(live, {d.Voltage, d.Current, static_cast<double>(d.Capacity), d.Voltage * d.Current},
                       TQXNumberDigits{FloatNumber(d.Voltage, "0.00\" V\""), FloatNumber(d.Current, "0.00\" A\""),
                                       WholeNumber(d.Capacity, " mAh")},
                       LiveRowCount());
    if (TimeMode == 2 && variant_.ClockTimeRow) block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladezeit"), FormatDateTime("h:n:s.z", time));
    else block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladezeit"), ShortNumber(time));
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(d.Voltage, "%5.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(d.Current, "%5.2f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(d.Voltage * d.Current, "%5.2f W"));
    if (variant_.ExtTempRow) block.Row(QX_TRANSLATE_NOOP("LiveDaten", "ext. Temp"), FormatNumber(d.ExtTemp, "%5.2f °C"));
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "int. Temp"), FormatNumber(d.IntTemp, "%5.2f °C")).Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(d.Capacity, "%6d mAh"));
    for (int c = 0; c < cells; ++c) block.Row(LipoLabel(c + 1), FormatNumber(d.Cells[c], "%4.2f V"));
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), EStationStatusText(telegram));
    block.CellBars(d.Cells, cells);
  }

  if (replay) {
    // Runs before the energy sum, so that the sum takes the smoothed power.
    Pause.ApplyCharger(recordIndex, current, voltage, power, PauseSettingsFrom(Context().Settings()));
    const double energy = EnergySum.Add(recordIndex, power);
    const int n = ValueCount();
    // The order of the entries is the order of the stored values, with the cells from index 9. The
    // array is sized for kMaxCells, so a variant must not have more cells than that.
    double row[9 + TQXeStationTelegram::kMaxCells] = {time,      voltage,   current,   static_cast<double>(d.Capacity),
                                                      power,     energy,    d.ExtTemp, d.IntTemp,
                                                      d.Further};
    for (int c = 0; c < cells; ++c) row[9 + c] = d.Cells[c];
    for (int i = 0; i < n; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    SetFloatPanelLines(live, {FloatNumber(voltage, "0.00\" V\""), FloatNumber(current, "0.00\" A\""),
                              WholeNumber(d.Capacity, " mAh")});
  }
}
