/*
 * Decodes the text lines of two related chargers whose layouts, code tables and line marks differ.
 * Both send setup lines, which carry program and battery, and measurement lines, which carry the
 * numbers but not the program. The setup is therefore remembered: FrameChunk stores it in Live for
 * incoming data, and DatensatzAenderung stores it in Walk while records are gone through. The live
 * display takes its status from Live, while data set names prefer Walk. Measurement lines go
 * through Decode into the live rows and, on replay, into the value slots.
 */
#include "MaxPro_X6.h"
#include "CellLabels.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"

#include <vector>

namespace {

const char* kTagX6 = " (MaxPro X6)";
const char* kTagPlus = " (MaxPro X6 Plus)";

// The group, not the single program code, decides whether a new data set begins; kNone marks codes
// that never start one.
enum Group { kNone = 0, kCharge, kDischarge, kBalance, kTrickle };

// Fields between "," as they stand.
std::vector<std::string> Fields(const std::string& s) { return SplitString(s, ',', false, false); }
// A missing field reads as empty text, so a setup line that is cut short yields zeros and not an
// access past the end.
std::string FieldOf(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i] : std::string(); }
// A whole number; text that is none counts 0.
int Whole(const std::string& s) {
  int32_t v = 0;
  // Nine digits at most, since 999999999 still fits into 32 bits; longer input is cut, not
  // rejected.
  return TryStrToInt(Trim(s).substr(0, 9), v) ? v : 0;
}
// Positions from 1, as the charger's table counts.
double Num(const Bytes& t, int from, int to) {
  // Both ends are included, hence the + 1: positions 2 to 6 are five characters.
  return StrToFloatTolerant(TQXFieldReader(t).Text(FromOne(from), to - from + 1));
}
int WholeAt(const Bytes& t, int from, int to) { return Whole(TQXFieldReader(t).Text(FromOne(from), to - from + 1)); }

// Asks for at least one character in front of the closing "*" and line feed.
bool EndsLine(const Bytes& t) { return t.size() >= 3 && t.compare(t.size() - 2, 2, "*\n") == 0; }

struct Program {
  const char* name;
  const char* status;
  Group group;
};
// Several codes map to one group, so the change from 22 to 23 to 24 within a charge stays in one
// data set. Unknown codes get an empty status and kNone.
Program ProgramOf(int code) {
  switch (code) {
    case 22: return {"Charging", "Initialize charging", kCharge};
    case 23: case 28: case 30: return {"Charging", "CC charging", kCharge};
    case 24: case 31: return {"Charging", "CV charging", kCharge};
    case 27: return {"Balancing", "Balancing", kBalance};
    case 29: return {"Trickle charging", "Trickle charging", kTrickle};
    case 32: return {"Discharging", "CC discharging", kDischarge};
    default: return {"UNKNOWN STATE", "", kNone};
  }
}

// Returns null for a code outside 0 to 6, so callers must test before building text from it.
const char* BatteryX6(int code) {
  static const char* const k[] = {"NiCD", "NiMH", "LiFe", "PB", "LiPo", "LiIon", "EmoLi"};
  return code >= 0 && code <= 6 ? k[code] : nullptr;
}
// Not the same table as BatteryX6: PB and LiFe swap places at 2 and 3, so the two cannot be
// merged.
const char* BatteryPlus(int code) {
  static const char* const k[] = {"NiCD", "NiMH", "PB", "LiFe", "LiPo", "LiIon", "EmoLi"};
  return code >= 0 && code <= 6 ? k[code] : nullptr;
}
// Never returns null, unlike the battery tables; codes outside 0 to 9 get a fixed text.
const char* StatePlus(int code) {
  static const char* const k[] = {"Idle", "ST Charging", "CC Charging", "CV Charging", "Discharger", "Balance",
                                  "DC Status", "Servo Test Status", "ESC Test Status", "Charge/Discharger End"};
  return code >= 0 && code <= 9 ? k[code] : "UNKNOWN STATE";
}

void ShowCommon(TQXLiveBlock& block, const TQXMaxProData& d) { block.CellBars(d.Cells.data(), 6); }

TQXNumberDigits Digits(const TQXMaxProData& d) {
  return {FloatNumber(d.Voltage, "0.000", " V"), FloatNumber(d.Current, "0.000", " A"),
          ShortNumber(d.Capacity, " mAh")};
}

// The position in row is the slot number, so the order in which the callers list their numbers
// defines the meaning of each recorded value.
void Fill(TQXValues& values, const std::vector<double>& row, LiveDisplays& live, const TQXMaxProData& d) {
  for (size_t i = 0; i < row.size(); ++i) {
    values[i].Value = row[i];
    values[i].Valid = true;
  }
  SetFloatPanelLines(live, Digits(d).Numbers);
}

}  // namespace

// --- MaxPro X6 ------------------------------------------------------------------------------------

TQXMaxProX6::TQXMaxProX6() { LogCreate("TQXMaxProX6"); }

TQXMaxProSetup TQXMaxProX6::ReadSetup(const Bytes& line) {
  const std::vector<std::string> f = Fields(line);
  TQXMaxProSetup s;
  s.Seen = true;
  const std::string f0 = FieldOf(f, 0);
  // Skips the leading "%": "%24,4" gives code 24 and battery 4, LiPo. The test for empty text is
  // needed because substr(1) on an empty string throws.
  s.Code = static_cast<uint8_t>(Whole(f0.empty() ? f0 : f0.substr(1)));
  s.Battery = static_cast<uint8_t>(Whole(FieldOf(f, 1)));
  return s;
}

std::string TQXMaxProX6::Name(const TQXMaxProSetup& s) {
  const char* b = BatteryX6(s.Battery);
  return std::string(ProgramOf(s.Code).name) + (b ? std::string(" - ") + b : std::string("UNKNOWN BATTERY TYPE"));
}

// Reads a measurement line by fixed columns, with one separator column between neighbouring
// fields. Text that holds no number counts as 0.
TQXMaxProData TQXMaxProX6::Decode(const Bytes& t) {
  TQXMaxProData d;
  d.ChargeVoltage = Num(t, 2, 6);
  d.Current = Num(t, 8, 11);
  d.Voltage = Num(t, 13, 18);
  d.Temperature = Num(t, 20, 23);
  // One digit for hours and two each for minutes and seconds: 1, 02 and 03 give 3600 + 120 + 3 =
  // 3723.
  d.Seconds = WholeAt(t, 25, 25) * 3600 + WholeAt(t, 27, 28) * 60 + WholeAt(t, 30, 31);
  // Scaled by 1000 for the mAh display: 1.250 becomes 1250.
  d.Capacity = Num(t, 33, 37) * 1000.0;
  // Five columns per cell and one separator: cell 1 is at 39 to 43, cell 2 at 45 to 49, cell 6 at
  // 69 to 73.
  for (int c = 0; c < 6; ++c) d.Cells[static_cast<size_t>(c)] = Num(t, 39 + 6 * c, 43 + 6 * c);
  return d;
}

void TQXMaxProX6::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) {
  const size_t first = telegrams.size();
  TQXDevice::FrameChunk(chunk, rest, port, telegrams);
  // The size comparison makes sure that back() is a telegram framed by this call, not an older one
  // or an empty list. Of several new telegrams only the last is examined.
  if (telegrams.size() > first && telegrams.back()[0] == '%') Live = ReadSetup(telegrams.back());
}

bool TQXMaxProX6::DatenGueltig(const Bytes& t) {
  // Both line kinds are valid, "$" for measurements and "%" for setup, but only with a complete
  // line end; IsLogData below looks at the first character alone.
  return LogDatenGueltig(!t.empty() && (t[0] == '$' || t[0] == '%') && EndsLine(t), kTagX6);
}

bool TQXMaxProX6::IsLogData(const Bytes& t) { return LogIsLogData(!t.empty() && (t[0] == '$' || t[0] == '%'), kTagX6); }

bool TQXMaxProX6::IsGraphicData(const Bytes& t) { return !t.empty() && t[0] == '$'; }

bool TQXMaxProX6::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const bool setup = !record.empty() && record[0] == '%';
  int group = kNone;
  if (setup) {
    // The program code from character 2 up to the first ",".
    const size_t comma = record.find(',');
    // The length is comma - 1 because the "%" is skipped: in "%24,4" the comma is at 3, which
    // leaves two characters. Without a comma the length is 0, the code becomes 0 and the group
    // kNone.
    group = ProgramOf(Whole(record.substr(1, comma == Bytes::npos ? 0 : comma - 1))).group;
    Walk = ReadSetup(view.Telegram());
  }
  // Going from code 24 to 27 changes charge to balance and asks for a new data set; 23 to 24 does
  // not. An unknown code asks for none.
  const bool result = Split.Judge(view, first || (group != kNone && group != LastGroup));
  // Updated after the comparison and only by setup lines, so measurements in between keep the
  // group. An unknown code is stored as well, so the next known one counts as a change.
  if (setup) LastGroup = group;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTagX6);
  return result;
}

// Walk belongs to the records being gone through and takes precedence; Live serves until a setup
// record has been met.
void TQXMaxProX6::DatensatzName(const Bytes&, std::string& name) { name = Name(Walk.Seen ? Walk : Live); }

void TQXMaxProX6::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                          uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  // Setup lines hold no measurements and leave displays and values untouched.
  if (telegram.empty() || telegram[0] != '$') return;
  const TQXMaxProData d = Decode(telegram);
  const double power = d.Power();
  if (updateLive) {
    const char* b = BatteryX6(Live.Battery);
    const std::string status = std::string(ProgramOf(Live.Code).status) + (b ? std::string(" - ") + b : "");
    // 14 rows: eight named ones and six cells.
    TQXLiveBlock block(live, {d.Voltage, d.Current, d.Capacity, power}, Digits(d), 14);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), ShortNumber(d.Seconds))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Lade Spannung"), FormatNumber(d.ChargeVoltage, "%2.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(d.Current, "%2.3f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Batterie Spannung"), FormatNumber(d.Voltage, "%2.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), FormatNumber(d.Temperature, "%1.3f °C"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(d.Capacity, "%5.0f mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), status)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(power, "%3.3f W"));
    for (int c = 0; c < 6; ++c)
      block.Row(CellLabel(c + 1), FormatNumber(d.Cells[static_cast<size_t>(c)], "%1.3f V"));
    ShowCommon(block, d);
  }
  if (!replay) return;
  // Reached only on replay, so purely live updates add nothing to the energy.
  const double energy = Energy.Add(recordIndex, power);
  // Slots 0 to 7 are these eight numbers; the cells follow from slot 8.
  std::vector<double> row = {static_cast<double>(d.Seconds), d.ChargeVoltage, d.Current, d.Capacity, power,
                             energy, d.Voltage, d.Temperature};
  row.insert(row.end(), d.Cells.begin(), d.Cells.end());
  Fill(values, row, live, d);
}

// --- MaxPro X6 Plus -------------------------------------------------------------------------------

TQXMaxProX6Plus::TQXMaxProX6Plus() { LogCreate("TQXMaxProX6Plus"); }

TQXMaxProSetup TQXMaxProX6Plus::ReadSetup(const Bytes& line) {
  const std::vector<std::string> f = Fields(line);
  TQXMaxProSetup s;
  s.Seen = true;
  const std::string f0 = FieldOf(f, 0);
  // Two characters, "%S", come before the state here: "%S02,4,3" gives state 2, battery 4 and the
  // cell text "3".
  s.Code = static_cast<uint8_t>(Whole(f0.size() > 2 ? f0.substr(2) : std::string()));
  s.Battery = static_cast<uint8_t>(Whole(FieldOf(f, 1)));
  s.Cells = Trim(FieldOf(f, 2));
  return s;
}

std::string TQXMaxProX6Plus::Name(const TQXMaxProSetup& s) {
  const char* b = BatteryPlus(s.Battery);
  return std::string(StatePlus(s.Code)) + (b ? std::string(" - ") + b : std::string("UNKNOWN BATTERY TYPE"));
}

// Same scheme as the X6 but with shifted columns: hours have two digits and the cells start at 40.
// Capacity is taken unscaled, and ChargeVoltage is not set because no column is read for it.
TQXMaxProData TQXMaxProX6Plus::Decode(const Bytes& t) {
  TQXMaxProData d;
  d.Current = Num(t, 9, 12);
  d.Voltage = Num(t, 14, 19);
  d.Temperature = Num(t, 21, 24);
  d.Seconds = WholeAt(t, 26, 27) * 3600 + WholeAt(t, 29, 30) * 60 + WholeAt(t, 32, 33);
  d.Capacity = Num(t, 35, 38);
  for (int c = 0; c < 6; ++c) d.Cells[static_cast<size_t>(c)] = Num(t, 40 + 6 * c, 44 + 6 * c);
  return d;
}

void TQXMaxProX6Plus::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) {
  const size_t first = telegrams.size();
  TQXDevice::FrameChunk(chunk, rest, port, telegrams);
  // The second character tells the line kinds apart, "S" for setup and "D" for measurements, since
  // both begin with "%". Its presence is checked before it is read.
  if (telegrams.size() > first && telegrams.back().size() > 1 && telegrams.back()[1] == 'S')
    Live = ReadSetup(telegrams.back());
}

bool TQXMaxProX6Plus::DatenGueltig(const Bytes& t) {
  return LogDatenGueltig(!t.empty() && t[0] == '%' && EndsLine(t), kTagPlus);
}

bool TQXMaxProX6Plus::IsLogData(const Bytes& t) {
  return LogIsLogData(t.size() > 1 && (t[1] == 'D' || t[1] == 'S'), kTagPlus);
}

bool TQXMaxProX6Plus::IsGraphicData(const Bytes& t) { return t.size() > 1 && t[1] == 'D'; }

bool TQXMaxProX6Plus::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXFieldReader f(record);
  bool starts = false;
  // Char counts from 0, so this is the second character; FromOne converts the position counted
  // from 1 used just below.
  if (f.Char(1) == 'S') {
    const int state = f.Digit(FromOne(4));  // units digit of the two-digit state
    // States 1 to 8 ask for a new data set, while 0 (idle) and 9 (end) do not. In "%S02" the
    // fourth character is the 2.
    starts = state >= 1 && state <= 8;
    Walk = ReadSetup(view.Telegram());
  }
  const bool result = Split.Judge(view, first || starts);
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTagPlus);
  return result;
}

void TQXMaxProX6Plus::DatensatzName(const Bytes&, std::string& name) { name = Name(Walk.Seen ? Walk : Live); }

void TQXMaxProX6Plus::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                              int32_t recordIndex, uint32_t, int32_t, LiveDisplays& live,
                                              TQXValues& values) {
  if (telegram.size() < 2 || telegram[1] != 'D') return;
  const TQXMaxProData d = Decode(telegram);
  const double power = d.Power();
  if (updateLive) {
    // The measurement line names neither battery nor state, so both come from the last setup line
    // in Live; the type row then reads, for example, "LiPo [3S]".
    const char* b = BatteryPlus(Live.Battery);
    TQXLiveBlock block(live, {d.Voltage, d.Current, d.Capacity, power}, Digits(d), 14);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), ShortNumber(d.Seconds))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Lade Spannung"), FormatNumber(d.Voltage, "%2.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(d.Current, "%2.3f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), FormatNumber(d.Temperature, "%1.3f °C"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(d.Capacity, "%5.0f mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(power, "%3.3f W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), StatePlus(Live.Code))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Batterie Typ"),
             std::string(b ? b : "UNKNOWN BATTERY TYPE") + " [" + Live.Cells + "S]");
    for (int c = 0; c < 6; ++c)
      block.Row(CellLabel(c + 1), FormatNumber(d.Cells[static_cast<size_t>(c)], "%1.3f V"));
    ShowCommon(block, d);
  }
  if (!replay) return;
  const double energy = Energy.Add(recordIndex, power);
  // One number fewer than on the X6, as there is no separate charge voltage: battery voltage is in
  // slot 1, temperature in slot 6, and the cells start at slot 7.
  std::vector<double> row = {static_cast<double>(d.Seconds), d.Voltage, d.Current, d.Capacity, power, energy,
                             d.Temperature};
  row.insert(row.end(), d.Cells.begin(), d.Cells.end());
  Fill(values, row, live, d);
}
