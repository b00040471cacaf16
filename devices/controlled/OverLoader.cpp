/*
 * Reads a semicolon-separated line of fixed width from the charger and turns it into live rows,
 * drawn values and data-set names and boundaries. DatenGueltig checks the frame of the line,
 * IsLogData checks its battery and mode codes, and Decode converts the fields for the remaining
 * methods. The charger sends the charge itself, so only the energy is summed here, by record
 * index. DatensatzAenderung keeps the battery, mode and number of the previous record and
 * therefore needs the records in order.
 */
#include "OverLoader.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"

namespace {

const char* kTag = " (OverLoader)";
// Positions count from 1, and the fields in Decode lie exactly between them: the 16 and 22 enclose
// the voltage at 17 to 21. A change to the layout has to be made in both places.
constexpr int kSeparators[] = {2, 5, 7, 9, 16, 22, 28, 34, 40, 47, 54, 60, 64, 69};

// A field (positions from 1) read tolerantly: no number reads 0.
double Num(const TQXFieldReader& f, int from, int to) { return StrToFloatTolerant(f.Text(FromOne(from), to - from + 1)); }

// Null marks an unknown code, and each caller picks its own fallback text; a negative digit from a
// bad character ends there too.
const char* BatteryText(int b) {
  switch (b) {
    case 0: return "NiCd / NiMH";
    case 1: return "LiPo";
    case 2: return "LiXX";
    case 3: return "PB";
    default: return nullptr;
  }
}

// Code 6 has no text, and IsLogData refuses it as well; a new mode has to be added in both.
const char* ModeText(int m) {
  switch (m) {
    case 0: return QX_TRANSLATE_NOOP("LiveDaten", "Laden - Linear");
    case 1: return QX_TRANSLATE_NOOP("LiveDaten", "Laden - Impulse");
    case 2: return QX_TRANSLATE_NOOP("LiveDaten", "Laden - Reflex");
    case 3: return QX_TRANSLATE_NOOP("LiveDaten", "Laden - Auto");
    case 4: return QX_TRANSLATE_NOOP("LiveDaten", "Laden - 4-Step");
    case 5: return QX_TRANSLATE_NOOP("LiveDaten", "Laden - CC-CV");
    case 7: return QX_TRANSLATE_NOOP("LiveDaten", "Entladen - Linear");
    default: return nullptr;
  }
}

// For an unknown code the raw character is shown, so a 6 in position 8 reads "UNKNOWN : 6".
// Testing for null first is necessary, as a std::string must not be built from a null pointer.
std::string Unknown(const char* text, const Bytes& t, int pos) {
  return text ? std::string(text) : "UNKNOWN : " + std::string(1, TQXFieldReader(t).Char(FromOne(pos)));
}

}  // namespace

TQXOverLoader::TQXOverLoader() { LogCreate("TQXOverLoader"); }

int32_t TQXOverLoader::DatenelementeAnzahl(int32_t) {
  SiDevice->LogLazy(TSiLevel::Debug, [] { return std::string("DatenelementeAnzahl : 10 + 2 (OverLoader)"); });
  // Ten values come from the line; power and energy are computed. The sum matches the row of
  // twelve that KonvertierenGeratedaten fills.
  return 12;
}

// Voltages and the current arrive in thousandths, battery temperature and resistance in tenths,
// the charge and internal temperature in whole units: "12345" becomes 12.345 V and "0253" becomes
// 25.3.
TQXOverLoaderLine TQXOverLoader::Decode(const Bytes& t) {
  const TQXFieldReader f(t);
  TQXOverLoaderLine l;
  l.Number = static_cast<int>(f.Decimal(FromOne(3), 2));
  l.Battery = f.Digit(FromOne(6));
  l.Mode = f.Digit(FromOne(8));
  l.Seconds = static_cast<int>(f.Decimal(FromOne(10), 6));
  l.Voltage = Num(f, 17, 21) / 1000.0;
  l.OpenVoltage = Num(f, 23, 27) / 1000.0;
  l.PeakVoltage = Num(f, 29, 33) / 1000.0;
  l.Current = Num(f, 35, 39) / 1000.0;
  l.Charge = Num(f, 41, 46);
  // The character before the temperature digits is kept apart, so Temperature holds the digits
  // alone; the live row puts the character in front again.
  l.TempPrefix = f.Char(FromOne(48));
  l.Temperature = Num(f, 49, 52) / 10.0;
  l.Celsius = f.Is(FromOne(53), 'C');
  l.InputVoltage = Num(f, 55, 59) / 1000.0;
  l.InternalTemp = Num(f, 61, 63);
  l.Resistance = Num(f, 65, 68) / 10.0;
  return l;
}

bool TQXOverLoader::DatenGueltig(const Bytes& t) {
  const TQXFieldReader f(t);
  // The line must start with '1', end in carriage return and line feed, and have a semicolon at
  // every listed position. One misplaced character rejects it, since all fields are read by
  // position.
  bool ok = f.Size() == kLength && f.Is(0, '1') && f.Is(FromOne(70), '\r') && f.Is(FromOne(71), '\n');
  for (int p : kSeparators) ok = ok && f.Is(FromOne(p), ';');
  return LogDatenGueltig(ok, kTag);
}

bool TQXOverLoader::IsLogData(const Bytes& t) {
  const TQXFieldReader f(t);
  // The accepted codes are those that BatteryText and ModeText can name.
  const int b = f.Digit(FromOne(6)), m = f.Digit(FromOne(8));
  return LogIsLogData(f.Is(0, '1') && b >= 0 && b <= 3 && m >= 0 && (m <= 5 || m == 7), kTag);
}

void TQXOverLoader::DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) {
  // The "-" of a discharge goes on the current (value 4): on value 2 it marked the open-circuit voltage instead.
  if (info.WertVorgaben.size() <= 4) return;
  std::string& unit = info.WertVorgaben[4].Einheit;
  // The old minus goes first, so repeated calls leave at most one. Index 7 is the mode digit at
  // position 8, and '7' is the discharge mode; the length test protects that access.
  DropLeadingMinus(unit);
  if (telegram.size() > 8 && allDataSets == 0 && telegram[7] == '7') unit = "-" + unit;
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DataLabels : Stromeinheit: " + unit; });
}

bool TQXOverLoader::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXOverLoaderLine l = Decode(record);
  // A new set is proposed at second 0 or when battery, mode or number differs from the previous
  // record; Split has the last word. The stored values are replaced only afterwards, or no
  // difference would ever show.
  const bool own = first || l.Seconds == 0 || l.Battery != LastBattery || l.Mode != LastMode || l.Number != LastNumber;
  const bool result = Split.Judge(view, own);
  LastBattery = l.Battery;
  LastMode = l.Mode;
  LastNumber = l.Number;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXOverLoader::DatensatzName(const Bytes& record, std::string& name) {
  const TQXOverLoaderLine l = Decode(record);
  const char* b = BatteryText(l.Battery);
  const char* m = ModeText(l.Mode);
  // Each part has its own fallback, so the name is complete even with unknown codes. Battery 1
  // with mode 5 gives "LiPo (Laden - CC-CV)".
  name = std::string(b ? b : "Unknown Type") + " (" + (m ? m : "Unknown Mode") + ")";
}

void TQXOverLoader::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                            uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXOverLoaderLine l = Decode(telegram);
  const double power = l.Power();
  if (updateLive) {
    // The 13 equals the number of rows chained below; adding a row means raising it.
    TQXLiveBlock(live, {l.Voltage, l.Current, l.Charge, power},
                 TQXNumberDigits{FloatNumber(l.Voltage, "0.000", " V"), FloatNumber(l.Current, "0.000", " A"), ShortNumber(l.Charge, " mAh")}, 13)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), WholeNumber(l.Seconds))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), ShortNumber(l.Voltage, " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leerlaufspannung"), ShortNumber(l.OpenVoltage, " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Peakspannung"), ShortNumber(l.PeakVoltage, " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), ShortNumber(l.Current, " A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), ShortNumber(l.Charge, " mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FloatNumber(power, "0.000", " W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Akku Temperatur"),
             TGridNumber{.Value = l.Temperature, .Prefix = std::string(1, l.TempPrefix), .Suffix = l.Celsius ? " °C" : " °F"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "interne Temperatur"), ShortNumber(l.InternalTemp, " °C"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), ShortNumber(l.InputVoltage, " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Akku Widerstand"), ShortNumber(l.Resistance, " mOhm"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Akkutyp"), Unknown(BatteryText(l.Battery), telegram, 6))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Lademodus"), Unknown(ModeText(l.Mode), telegram, 8));
  }
  if (!replay) return;
  // The energy grows only when drawing, so a live update alone leaves the sum untouched.
  const double energy = Energy.Add(recordIndex, power);
  // The position in this row is the value's index elsewhere: the current has to stay at 4, where
  // DataLabels sets its sign. values must have room for all twelve.
  const double row[12] = {static_cast<double>(l.Seconds), l.Voltage, l.OpenVoltage, l.PeakVoltage, l.Current,
                          l.Charge, power, energy, l.Temperature, l.InternalTemp, l.InputVoltage, l.Resistance};
  for (size_t i = 0; i < 12; ++i) {
    values[i].Value = row[i];
    values[i].Valid = true;
  }
  SetFloatPanelLines(live, {FloatNumber(l.Voltage, "0.000", " V"), FloatNumber(l.Current, "0.000", " A"),
                            ShortNumber(l.Charge, " mAh")});
}
