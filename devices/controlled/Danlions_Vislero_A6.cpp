/*
 * Reads the charger's two kinds of text line: "$" lines carry measurements, "%" lines carry the
 * state of the process. A state line is decoded during the validity check, kept in members and
 * then rejected as data. Logging and the data set's name depend on that remembered state, so they
 * follow the last "%" line seen and not the record itself. Measurement lines are decoded anew for
 * each use, and the time within them decides where a new data set begins.
 */
#include "Danlions_Vislero_A6.h"
#include "CellLabels.h"

#include "DeviceDecisions.h"
#include "DeviceUtils.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"

#include <cmath>

namespace {

const char* kTag = " (Vislero A6)";
// Row 0 is the time, 1 to 5 belong to DecodeState, 6 to 11 to the measurements and 12 to 17 to the
// six cells.
constexpr int kRows = 18;

// Fields between "," as they stand.
std::vector<std::string> Fields(const std::string& s) { return SplitString(s, ',', false, false); }
// Short lines have fewer fields; a missing one reads as empty text instead of reaching past the
// vector.
std::string FieldOf(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i] : std::string(); }

// Cut to nine digits, since 999999999 still fits into an int32_t while ten digits may not.
int WholeNumber(const std::string& digits) {
  int32_t v = 0;
  return TryStrToInt(digits.substr(0, 9), v) ? v : 0;
}

const char* BatteryName(int code) {
  switch (code) {
    case 0: return "NiCd";
    case 1: return "NiMH";
    case 2: return "Pb";
    case 3: return "LiPo";
    case 4: return "LiIo";
    case 5: return "Emoli";
    default: return QX_TRANSLATE_NOOP("LiveDaten", "Unbekannter Akkutyp");
  }
}

const char* ProcessName(int code) {
  switch (code) {
    case 15: return QX_TRANSLATE_NOOP("LiveDaten", "Akku getrennt");
    case 16: return QX_TRANSLATE_NOOP("LiveDaten", "Akku erkannt");
    case 18: return QX_TRANSLATE_NOOP("LiveDaten", "Ladeende");
    case 19: return QX_TRANSLATE_NOOP("LiveDaten", "Ende Entladen");
    case 20: return QX_TRANSLATE_NOOP("LiveDaten", "Warten auf Ladebeginn bei Zyklus");
    case 22: return QX_TRANSLATE_NOOP("LiveDaten", "Lithium langsame Ladung");
    case 23: return QX_TRANSLATE_NOOP("LiveDaten", "Lithium normale Ladung, 1C");
    case 24: return QX_TRANSLATE_NOOP("LiveDaten", "Konstantspannungsphase");
    case 27: return QX_TRANSLATE_NOOP("LiveDaten", "Lithium Balanzieren");
    case 28: return QX_TRANSLATE_NOOP("LiveDaten", "NiCd-NiMH Ladung");
    case 29: return QX_TRANSLATE_NOOP("LiveDaten", "NiCd-NiMH Trickle Charge");
    case 30: return QX_TRANSLATE_NOOP("LiveDaten", "Pb Ladung");
    case 31: return QX_TRANSLATE_NOOP("LiveDaten", "Pb Ladung Konstantspannung");
    case 32: return QX_TRANSLATE_NOOP("LiveDaten", "Entladung");
    default: return QX_TRANSLATE_NOOP("LiveDaten", "Unbekannter Vorgang");
  }
}

// Charging, balancing and discharging are logged. Waiting, end states and the NiCd-NiMH trickle
// charge (29) are not.
bool Recorded(int process) {
  switch (process) {
    case 22: case 23: case 24: case 27: case 28: case 30: case 31: case 32: return true;
    default: return false;
  }
}

}  // namespace

TQXVisleroA6::TQXVisleroA6() { LogCreate("TQXVisleroA6"); }

void TQXVisleroA6::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  FrameLines('\n', chunk, rest, telegrams);
}

// Reads the time from fixed columns of the whole line, with the hour as a single digit: 1, 02 and
// 03 give 3600 + 120 + 3 = 3723. An hour that is no digit counts as 0. The columns include the
// leading "$", so the line must not be stripped first.
int TQXVisleroA6::SecondsOf(const Bytes& t) {
  const TQXFieldReader f(t);
  const int h = f.Digit(FromOne(25));
  return (h < 0 ? 0 : h) * 3600 + static_cast<int>(f.Decimal(FromOne(27), 2)) * 60 +
         static_cast<int>(f.Decimal(FromOne(30), 2));
}

// The fields are taken by position; field 4 is passed over because SecondsOf reads the time from
// the raw line. The resistance comes from the gap between open and load voltage: 0.05 V at 1 A
// gives 50.0 mOhm. Without current it stays 0, which avoids a division by zero.
TQXVisleroData TQXVisleroA6::Decode(const Bytes& telegram) {
  // A stored record: the line without marker and counter.
  const size_t end = telegram.find("*\n");
  std::string line = telegram.substr(0, end == Bytes::npos ? telegram.size() : end);
  // Long form: the first "*" LF behind character 39; "*&" leads to the cell voltages.
  const bool longForm = end != Bytes::npos && end + 1 > 39;
  // Turning "*&" into a comma lets one split cover both parts: the charge remains field 5 and the
  // first cell becomes field 6.
  if (longForm)
    if (const size_t p = line.find("*&"); p != std::string::npos) line.replace(p, 2, ",");
  const std::vector<std::string> f = Fields(line);
  TQXVisleroData d;
  d.Voltage = StrToFloatTolerant(FieldOf(f, 0));
  d.Current = StrToFloatTolerant(FieldOf(f, 1));
  d.OpenVoltage = StrToFloatTolerant(FieldOf(f, 2));
  d.Temperature = StrToFloatTolerant(FieldOf(f, 3));
  d.Seconds = SecondsOf(telegram);
  // Scaled by 1000 for the mAh display, so 0.123 becomes 123.
  d.Charge = StrToFloatTolerant(FieldOf(f, 5)) * 1000.0;
  if (longForm)
    for (size_t c = 0; c < 6; ++c) d.Cells[c] = StrToFloatTolerant(FieldOf(f, 6 + c));
  d.Power = d.Voltage * d.Current;
  // Tenths of a milliohm, cut; the tolerance keeps a whole tenth that binary rounding puts just below.
  d.Resistance =
      d.Current > 0 ? std::trunc(std::fabs(d.OpenVoltage - d.Voltage) / d.Current * 10000.0 + 1e-6) / 10.0 : 0.0;
  return d;
}

// Stores the state for IsLogData and DatensatzName and fills grid rows 1 to 5. DigitsOnly removes
// the leading "%" from the process field, so "%23" yields 23.
void TQXVisleroA6::DecodeState(const Bytes& line, LiveDisplays& live) {
  const std::vector<std::string> f = Fields(line);
  ProcessCode = WholeNumber(DigitsOnly(FieldOf(f, 0)));
  ProcessText = ProcessName(ProcessCode);
  BatteryText = BatteryName(WholeNumber(DigitsOnly(FieldOf(f, 1))));
  CellCount = DigitsOnly(FieldOf(f, 2));
  Capacity = NormalizeNumberStr(FieldOf(f, 3));
  SetCurrent = NormalizeNumberStr(FieldOf(f, 4));
  TQXLiveGrid grid(live, kRows);
  grid.Row(1, QX_TRANSLATE_NOOP("LiveDaten", "Akkutyp"), BatteryText);
  grid.Row(2, QX_TRANSLATE_NOOP("LiveDaten", "Lademodus"), ProcessText);
  grid.Row(3, QX_TRANSLATE_NOOP("LiveDaten", "Zellenzahl"), CellCount);
  grid.Row(4, QX_TRANSLATE_NOOP("LiveDaten", "Nennkapzität"), Capacity);
  grid.Row(5, QX_TRANSLATE_NOOP("LiveDaten", "Gesetzter Strom"), SetCurrent);
}

bool TQXVisleroA6::DatenGueltig(const Bytes& t) {
  if (!t.empty() && t[0] == '%') {
    // The check has a side effect: this is where a state line takes effect, on the main live
    // displays. Returning false afterwards keeps it from counting as a measurement.
    DecodeState(t, MainLiveDisplays());
    return LogDatenGueltig(false, kTag);
  }
  // Three characters are the least that hold "$" and the end mark, and the size test also keeps
  // t.size() - 2 from wrapping around.
  return LogDatenGueltig(t.size() >= 3 && t[0] == '$' && t.compare(t.size() - 2, 2, "*\n") == 0, kTag);
}

// Until a state line with a recorded process has arrived, measurements are not log data.
bool TQXVisleroA6::IsLogData(const Bytes& t) { return LogIsLogData(!t.empty() && t[0] == '$' && Recorded(ProcessCode), kTag); }

bool TQXVisleroA6::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  // Time running backwards marks a new data set: 5 s after 3600 s splits, equal times do not. A
  // record without "$" counts as 0 s.
  const int seconds = !record.empty() && record[0] == '$' ? SecondsOf(record) : 0;
  const bool result = Split.Judge(view, first || seconds < LastSeconds);
  // Updated whatever the verdict, so each record is compared with its direct predecessor; records
  // must therefore come in order.
  LastSeconds = seconds;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

// The record is ignored and the name built from the last state line, such as "LiPo - LiXX Ladung -
// 3 Zellen" for process 22. If no state line was seen, a fixed text stands in.
void TQXVisleroA6::DatensatzName(const Bytes&, std::string& name) {
  if (BatteryText.empty() && ProcessText.empty()) name = "Laden o. Entladen (Status nicht bekannt)";
  else
    name = BatteryText + " - " + (ProcessCode == 22 ? "LiXX Ladung" : ProcessText) + " - " + CellCount + " Zellen";
  if (name.size() > 255) name.resize(255);
}

void TQXVisleroA6::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                           uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  // State lines were already handled in DatenGueltig and hold no measurements.
  if (!telegram.empty() && telegram[0] == '%') return;
  const TQXVisleroData d = Decode(telegram);
  if (updateLive) {
    ShowChargerGauges(live, d.Voltage, d.Current, d.Charge, d.Power);
    SetBigDigits(live, {FloatNumber(d.Voltage, "0.000", " V"), FloatNumber(d.Current, "0.000", " A"),
                        FloatNumber(d.Charge, "0", " mAh")});
    TQXLiveGrid grid(live, kRows);
    grid.Row(0, "Zeit", WholeNumber(d.Seconds));
    // Rows 1 to 5 are left alone, because DecodeState has written them.
    int r = 6;
    grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Last Spannung"), ShortNumber(d.Voltage, " V"));
    grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Leerlauf Spannung"), ShortNumber(d.OpenVoltage, " V"));
    grid.Row(r++, "Strom", ShortNumber(d.Current, " A"));
    grid.Row(r++, "Ladung", ShortNumber(d.Charge, " mAh"));
    grid.Row(r++, "Temperatur", ShortNumber(d.Temperature, " °C"));
    grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Innenwiderstand"), ShortNumber(d.Resistance, " mOhm"));
    for (size_t c = 0; c < 6; ++c) grid.Row(r++, CellLabel(c + 1), ShortNumber(d.Cells[c], " V"));
    ShowCellBars(live, d.Cells.data(), 6);
  }
  if (!replay) return;
  // The record index goes along with the power, as the sum belongs to one run of records.
  const double energy = Energy.Add(recordIndex, d.Power);
  const double row[9] = {static_cast<double>(d.Seconds), d.Voltage, d.OpenVoltage, d.Current, d.Charge,
                         d.Power, energy, d.Temperature, d.Resistance};
  for (size_t i = 0; i < 9; ++i) values[i].Value = row[i];
  // The cells follow the nine values above, at indexes 9 to 14, making 15 in all.
  for (size_t c = 0; c < 6; ++c) values[9 + c].Value = d.Cells[c];
  for (size_t i = 0; i < 15; ++i) values[i].Valid = true;
}
