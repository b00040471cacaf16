/*
 * Turns the text lines of a charger with two outputs into live displays and recorded value rows.
 * FrameChunk cuts lines from the byte stream, DatenGueltig and IsLogData judge them, and
 * KonvertierenGeratedaten parses a line and serves the live path, the fill path or both.
 * DatensatzAenderung also reads the marker and counter of stored records, which are eight bytes
 * longer than their line. Records must come in order, because record 0 clears the sums and later
 * ones build on held values. Parsed channel numbers count from 1, array indices from 0.
 */
#include "Schulze_Next.h"

#include "CellLabels.h"
#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "PauseSmoother.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"

namespace {

const char* const kTag = " (Schulze Next)";
const char* const kTagNextGen = " (NextGen)";

// Columns of a line.
constexpr int kColChannel = FromOne(1);
constexpr int kColTime = FromOne(3);
constexpr int kColColon = FromOne(8);
constexpr int kColMode = FromOne(21);

// Below this current (A) the charger is taking a measuring pause.
constexpr double kPauseCurrent = 0.001;

bool IsLineLength(size_t n) { return n == 26 || n == 74 || n == 75 || n == 98 || n == 99; }
// Each value is a line length plus 8, for example 26 + 8 = 34. A new line length needs its partner
// here and, if it has cells, both entries in CellsFor.
bool IsRecordLength(size_t n) { return n == 34 || n == 82 || n == 83 || n == 106 || n == 107; }

// Cells and the column of the first one for a line or stored record of this length.
struct CellLayout {
  int Count = 0;
  int FirstColumn = 0;  // counted from 1
};
// Line and stored record share one layout, since the 8 extra bytes come after the text. The
// columns work out at six characters per cell: 74 less CR LF and the 24 before the first cell
// leaves 48 for 8 cells.
CellLayout CellsFor(size_t n) {
  switch (n) {
    case 74: case 82: return {8, 25};
    case 75: case 83: return {8, 26};
    case 98: case 106: return {12, 25};
    case 99: case 107: return {12, 26};
    default: return {};
  }
}

std::string KanalText(size_t c) { return "Kanal " + std::to_string(c + 1); }

}  // namespace

TQXSchulzeNextLine ParseSchulzeNextLine(const Bytes& line) {
  const CellLayout cells = CellsFor(line.size());
  TQXSchulzeNextLine l = ParseSchulzeLine(line, cells.Count, cells.FirstColumn);
  // Channel 0 makes KonvertierenGeratedaten ignore the line. A higher number let through here
  // would index past the two-entry arrays.
  if (l.Channel > 2) l.Channel = 0;
  return l;
}

TQXSchulzeNext::TQXSchulzeNext() { LogCreate("TQXSchulzeNext"); }

int32_t TQXSchulzeNext::DatenelementeAnzahl(int32_t channel) {
  if (channel == 0) {
    // Seven basic values plus the cell voltages: 7 + 12 = 19 for types 58 and 102, otherwise 7 + 8
    // = 15. KonvertierenGeratedaten repeats this choice in valueCount, so both must change
    // together.
    const int32_t n = DeviceType == 58 || DeviceType == 102 ? 19 : 15;
    SiDevice->LogLazy(TSiLevel::Debug,
                      [&] { return "DatenelementeAnzahl K1 : " + std::to_string(n) + kTag; });
    return n;
  }
  if (channel == 1) {
    SiDevice->LogLazy(TSiLevel::Debug, [] { return std::string("DatenelementeAnzahl K2 : 7") + kTag; });
    return 7;
  }
  return 1;
}

bool TQXSchulzeNext::DatenGueltig(const Bytes& telegram) {
  const size_t n = telegram.size();
  const bool ok = IsLineLength(n) && telegram[n - 2] == '\r' && telegram[n - 1] == '\n' &&
                  !ContainsNoCase(telegram, "balancer") && telegram.find('*') == Bytes::npos;
  return LogDatenGueltig(ok, kTag);
}

bool TQXSchulzeNext::IsLogData(const Bytes& telegram) {
  const bool log = IsLineLength(telegram.size());
  if (log) SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("IsLogData --> Daten werden aufgezeichnet") + kTag; });
  else SiDevice->LogLazy(TSiLevel::Warning, [] { return std::string("IsLogData --> KEINE Aufzeichnung") + kTag; });
  return log;
}

bool TQXSchulzeNext::IsGraphicData(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const bool graphic = (f.Is(0, '1') || f.Is(0, '2')) && f.Is(1, ':') && f.Is(kColColon, ':');
  if (graphic) SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("IsGraphicData --> Grafik Daten") + kTag; });
  else SiDevice->LogLazy(TSiLevel::Warning, [] { return std::string("IsGraphicData --> KEINE Grafik Daten") + kTag; });
  return graphic;
}

uint8_t TQXSchulzeNext::GetDatenKanal(const Bytes& telegram) {
  if (telegram.empty()) return 0;
  const TQXFieldReader f(telegram);
  uint8_t channel = 0;
  const char c = f.Char(0);
  if (c == '2') {
    channel = 1;
  } else if (c != '1') {
    // A line that starts with neither 1 nor 2 may name its output in the text. The test for A in
    // the second column comes last and overrules this one: a line starting with (A1) gives index
    // 0, one starting with (A2) gives 1.
    if (telegram.find("Akku_dran") != Bytes::npos && telegram.find("(A1)") == Bytes::npos) channel = 1;
    if (f.Char(1) == 'A') channel = f.Char(2) == '1' ? 0 : 1;
  }
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "GetDatenKanal --> " + KanalText(channel) + kTagNextGen; });
  return channel;
}

void TQXSchulzeNext::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  auto track = SiDevice->TrackMethod("FrameChunk");
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "Data : " + rest + chunk; });
  FrameSchulzeLines(chunk, rest, telegrams, kLongestLine);
}

bool TQXSchulzeNext::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFieldReader f(record);
  const size_t c = f.Char(kColChannel) == '1' ? 0 : 1;
  uint32_t marker = 0;
  uint32_t counter = 1;
  if (IsRecordLength(record.size())) {
    const TQXRecordView view(record);
    marker = view.Marker();
    counter = view.Counter();
  }
  if ((f.Is(kColChannel, '1') || f.Is(kColChannel, '2'))) {
    bool ok = false;
    const int64_t t = f.Decimal(kColTime, 5, &ok);
    // A time field that does not convert keeps the previous time value.
    if (ok) TimeValue = static_cast<int32_t>(t);
  }
  const int64_t k = static_cast<int64_t>(static_cast<int32_t>(counter));
  const int64_t last = LastCounter[c];
  // A record continues the data set while its time is at most 3 above the last and its counter 0
  // to 2 above. After time 100 and counter 10, time 103 with counter 12 continues, but time 104,
  // counter 13 or counter 9 starts a new set. Time value 1 starts one regardless of the rest.
  const bool result = first || TimeValue == 1 || static_cast<int64_t>(TimeValue) > static_cast<int64_t>(LastTimeValue[c]) + 3 ||
                      (marker & kMarkerNewDataSet) != 0 || k < last || k > last + 2;
  // Stored after the comparison and whatever its result, so each record is judged against its
  // predecessor on the channel.
  LastCounter[c] = static_cast<int32_t>(k);
  LastTimeValue[c] = TimeValue;
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Kanal : " + std::to_string(c + 1); });
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "_Zeitwert : " + std::to_string(TimeValue); });
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "DatensatzAenderung --> Neuer Datensatz " + KanalText(c) + kTagNextGen; });
  return result;
}

void TQXSchulzeNext::DatensatzName(const Bytes& record, std::string& name) {
  name = SchulzeNextModusName(TQXFieldReader(record).Char(kColMode));
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXSchulzeNext::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                             int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                             LiveDisplays& live, TQXValues& values) {
  const TQXSchulzeNextLine l = ParseSchulzeNextLine(telegram);
  if (l.Channel == 0) return;
  const size_t c = static_cast<size_t>(l.Channel - 1);
  const int valueCount = c == 0 ? (DeviceType == 58 || DeviceType == 102 ? 19 : 15) : 7;
  if (!l.NumbersOk) {
    // A line whose numbers do not convert shows nothing and draws no point.
    if (replay)
      for (int i = 0; i < valueCount; ++i) values[static_cast<size_t>(i)].Valid = false;
    return;
  }

  double current = l.Ampere;
  double voltage = l.Volt;
  double power = l.Volt * l.Ampere;

  // Measuring-pause replacement; the counter is shared by both channels and also reset by the
  // live path, the held values are the channel's own.
  const TQXPauseSettings pause = PauseSettingsFrom(Context().Settings());
  if (recordIndex == 0) PauseCount = 65535;
  if (current < kPauseCurrent) PauseCount = 0;
  // With ErsatzWert 3, a single pause record sets the count to 0 and is replaced, and so are the
  // next two records; then the count is 3 and measured values return. Another pause record
  // restarts the count. Record 0 stays as measured, since this run has no earlier values to hold.
  const bool replace = replay && recordIndex >= 1 && pause.ErsatzWert > PauseCount && pause.Enabled;
  if (replace) {
    ++PauseCount;
    current = LastCurrent[c];
    voltage = LastVoltage[c];
  }
  if (replay) {
    LastCurrent[c] = current;
    LastVoltage[c] = voltage;
  }
  // Charge of one line in mAh, with a line taken as one second: 1000 mA / 3600 s equals 1 / 3.6,
  // so 3.6 A adds 1 mAh.
  const double dQ = current / 3.6;

  if (updateLive) {
    if (counter == 1 || l.Time == 1) LiveCharge[c] = 0;
    // Summed before the test for the shown channel, so the hidden output's charge keeps counting
    // until the display switches to it.
    LiveCharge[c] += dQ;
    const int shown = Context().State().ShownChannel;
    if (shown == l.Channel - 1) {
      TQXLiveBlock block(
          live, {l.Volt, l.Ampere, LiveCharge[c], l.Volt * l.Ampere},
          TQXNumberDigits{FloatNumber(l.Volt, "0.000", " V"), FloatNumber(l.Ampere, "0.000", " A"),
                          TGridNumber{.Value = LiveCharge[c], .Prefix = SchulzeCharText(l.Sign), .Suffix = " mAh", .Pattern = "0"}},
          l.Channel == 1 ? 20 : 7);
      // The 20 passed to the block is these 8 rows plus 12 cells; channel 2 has 7 rows. Adding a
      // row means raising that number.
      if (l.Channel == 1) {
        block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(l.Time))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FloatNumber(l.Volt, "0.000", " V"))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FloatNumber(l.Ampere, "0.000", " A"))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"), SchulzeNextModusText(l.Mode))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(LiveCharge[0], "0", " mAh"))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FloatNumber(l.Volt * l.Ampere, "0.00", " W"))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Energie"), FloatNumber(EnergySum[0] / 3600.0, "0.000", " Wh"))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temperature"), WholeNumber(l.Celsius, " °C"));
        for (int i = 0; i < 12; ++i)
          block.Row(CellLabel(i + 1), FloatNumber(l.Cells[static_cast<size_t>(i)], "0.000", " V"));
      } else {
        block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(l.Time))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), ShortNumber(l.Volt, " V"))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{.Value = l.Ampere, .Prefix = SchulzeCharText(l.Sign), .Suffix = " A"})
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(LiveCharge[1], "0", " mAh"))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), ShortNumber(l.Volt * l.Ampere, " W"))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"), SchulzeNextModusText(l.Mode) + " (Kürzel: " + SchulzeCharText(l.Mode) + ")")
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temperaturwert"), WholeNumber(l.Celsius, " °C"));
      }
    }
  }

  if (replay) {
    if (recordIndex == 0) {
      ChargeSum[c] = 0;
      EnergySum[c] = 0;
    }
    ChargeSum[c] += dQ;
    // Power was computed from the measured values above, so a replaced record must take over the
    // previous power too, or it would not match the held voltage and current.
    if (replace) power = LastPower[c];
    LastPower[c] = power;
    // The sum is in watts per line, and dividing by 3600 gives Wh: 100 lines at 36 W make 3600,
    // which is recorded as 1 Wh.
    EnergySum[c] += power;
    double row[19] = {static_cast<double>(l.Time), voltage, current, ChargeSum[c], power, EnergySum[c] / 3600.0,
                      static_cast<double>(l.Celsius)};
    // Only lines with cells carry values from 7 on; the channel's value count bounds them.
    const int n = telegram.size() > 65 ? valueCount : std::min(valueCount, 7);
    // All 12 cells enter the row, but n decides how many are handed on: an 82-byte record of type
    // 56 on channel 1 fills indices 0 to 14, a 34-byte record only 0 to 6.
    for (int i = 0; i < 12; ++i) row[7 + i] = l.Cells[static_cast<size_t>(i)];
    for (int i = 0; i < n && i < 19; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    // 65 lies between the longest length without cells (34) and the shortest with them (74), so
    // the test works for lines and stored records alike.
    if (telegram.size() > 65) {
      ShowCellBars(live, l.Cells.data(), 12);
    }
  }
}
