/*
 * Reads the fixed-column lines of chargers with several outputs and turns them into recorded
 * values and a live display. FrameChunk joins chunks into lines of 119 bytes, DatenGueltig,
 * IsLogData and IsGraphicData decide what a line may be used for, and ParseSommerLine supplies the
 * fields for splitting and converting. The last time, direction, state and pause replacement are
 * kept per output, so interleaved lines of several outputs do not disturb one another.
 * DatensatzAenderung needs its records in order, since it compares each with the previous one of
 * the same output.
 */
#include "Sommerlader.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

const char* const kTag = " (SommerLader)";
constexpr int kLen = TQXSommerlader::kLineLength;

// Columns of the line (0-based).
constexpr int kColProgramCode = FromOne(1);
constexpr int kColTimeHigh = FromOne(16);
constexpr int kColTimeLow = FromOne(22);
constexpr int kColVoltIn = FromOne(28);
constexpr int kColGap = FromOne(34);
constexpr int kColOutput = FromOne(38);
constexpr int kColProgram = FromOne(40);
constexpr int kColBattery = FromOne(43);
constexpr int kColCycle = FromOne(46);
constexpr int kColFlags = FromOne(49);
constexpr int kColState = FromOne(55);
constexpr int kColKept = FromOne(56);
constexpr int kColManualCharge = FromOne(59);
constexpr int kColManualDischarge = FromOne(60);
constexpr int kColDirection = FromOne(65);
constexpr int kColVolt = FromOne(67);
constexpr int kColAmpere = FromOne(73);
constexpr int kColMahCharge = FromOne(79);
constexpr int kColMahDischarge = FromOne(85);
constexpr int kColWhDigitsCharge = FromOne(103);
constexpr int kColWhCharge = FromOne(105);
constexpr int kColWhDigitsDischarge = FromOne(111);
constexpr int kColWhDischarge = FromOne(113);
constexpr int kColEnd = FromOne(118);

// A field of digits, blanks allowed around them; -1 when it holds anything else.
int DigitsField(const TQXFieldReader& f, int offset, int width) {
  if (!f.Has(offset, width)) return -1;
  // Signs are refused along with other characters, so a negative result cannot come from the field
  // itself and -1 clearly means unreadable.
  for (int i = offset; i < offset + width; ++i) {
    const char c = f.Char(i);
    if (c != ' ' && (c < '0' || c > '9')) return -1;
  }
  bool ok = false;
  const int64_t v = f.Decimal(offset, width, &ok);
  return ok ? static_cast<int>(v) : -1;
}

double Number(const TQXFieldReader& f, int offset, int width) {
  return static_cast<double>(f.Decimal(offset, width));
}

bool ProgramCodeOk(const TQXFieldReader& f) {
  const int p = DigitsField(f, kColProgramCode, 2);
  return (p >= 1 && p <= 4) || p == 20 || p == 21;
}

// Columns 49 "1" and 55 "0": the line carries measurement values.
bool MeasuringLine(const TQXFieldReader& f) { return f.Is(kColFlags, '1') && f.Is(kColState, '0'); }

std::string KanalText(int channelNumber) { return "Kanal " + std::to_string(channelNumber); }

}  // namespace

// Checks only the program code and the two end characters, LF before CR. Length is left to the
// callers, so a stored record with a trailer behind column 119 passes too.
bool SommerFrameOk(const Bytes& line) {
  const TQXFieldReader f(line);
  return f.Is(kColEnd, '\n') && f.Is(kColEnd + 1, '\r') && ProgramCodeOk(f);
}

double SommerEnergy(const Bytes& line, int digitsColumn, int fieldColumn) {
  const TQXFieldReader f(line);
  const int d = f.Digit(digitsColumn);
  if (d < 0 || !f.Has(fieldColumn, 5)) return 0;
  // With digit 2 and field 12345 the text becomes 12,345. The cap at 5 keeps the split inside the
  // five characters, because substr throws when its start lies beyond the end of the string.
  const int whole = std::min(d, 5);
  const std::string digits = f.Text(fieldColumn, 5);
  return StrToFloatTolerant(digits.substr(0, static_cast<size_t>(whole)) + "," +
                            digits.substr(static_cast<size_t>(whole)));
}

TQXSommerLine ParseSommerLine(const Bytes& line) {
  const TQXFieldReader f(line);
  TQXSommerLine l;
  const char o = f.Char(kColOutput);
  l.Output = o >= '1' && o <= '5' ? o - '0' : 0;
  bool okH = false, okL = false;
  const int64_t h = f.Decimal(kColTimeHigh, 5, &okH);
  const int64_t lo = f.Decimal(kColTimeLow, 5, &okL);
  l.TimeOk = okH && okL;
  // H counts blocks of 43200 seconds (12 hours), so H = 1 and L = 10 give 43210. Five digits of H
  // can reach about 4.3 billion seconds, which is why the value is 64 bits wide.
  l.TimeValue = l.TimeOk ? h * 43200 + lo : 0;
  l.GapDigit = f.Digit(kColGap);
  l.Program = DigitsField(f, kColProgram, 2);
  l.BatteryType = DigitsField(f, kColBattery, 2);
  l.Direction = f.Char(kColDirection);
  l.State = f.Char(kColState);
  l.Kept = f.Text(kColKept, 2);
  l.Volt = Number(f, kColVolt, 5) / 1000.0;
  l.Ampere = Number(f, kColAmpere, 5) / 1000.0;
  l.VoltIn = Number(f, kColVoltIn, 5) / 1000.0;
  // Charge and discharge have their own capacity and energy columns. Charging() reads Direction,
  // so that field must be set before this point.
  if (l.Charging()) {
    l.Mah = Number(f, kColMahCharge, 5);
    l.Wh = SommerEnergy(line, kColWhDigitsCharge, kColWhCharge);
  } else {
    l.Mah = Number(f, kColMahDischarge, 5);
    l.Wh = SommerEnergy(line, kColWhDigitsDischarge, kColWhDischarge);
  }
  return l;
}

std::string SommerDatensatzName(const Bytes& line) {
  const TQXFieldReader f(line);
  const bool charging = f.Is(kColDirection, '1');
  const char manual = f.Char(charging ? kColManualCharge : kColManualDischarge);
  std::string name = manual != '0' ? "manuell " : "auto ";
  const int program = DigitsField(f, kColProgram, 2);
  switch (program) {
    case 0: name += "Laden - "; break;
    case 1: name += "Entl. / Laden "; break;
    case 2: name += "Entladen - "; break;
    case 3: name += "Test "; break;
    case 4: name += "Formieren "; break;
    case 5: name += "Kap.-Test "; break;
    default: name += "UNBEK. PROG - "; break;
  }
  // These programs can run in either direction, so the name says which one this record has.
  // Direction 1, manual flag 0, program 04, battery 00 and cycle 02 give "auto Formieren (L) -
  // NiCd (Zyklus: 02)".
  if (program == 1 || program == 3 || program == 4 || program == 5) name += charging ? "(L) - " : "(E) - ";
  switch (DigitsField(f, kColBattery, 2)) {
    case 0: name += "NiCd"; break;
    case 1: name += "NiMH"; break;
    case 2: name += "LiIon"; break;
    case 3: name += "LiPo"; break;
    case 4: name += "Pb"; break;
    default: name += "UNBEK. AKKUTYP - "; break;
  }
  if (f.Text(kColProgram, 2) == "04") name += " (Zyklus: " + f.Text(kColCycle, 2) + ")";
  return name;
}

TQXSommerlader::TQXSommerlader() { LogCreate("TQXSommerlader"); }

void TQXSommerlader::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  constexpr size_t kLen = kLineLength;
  // For an empty chunk or one of NUL bytes alone the search gives npos, and the whole chunk is
  // cleared.
  const size_t nul = chunk.find_first_not_of('\0');
  if (nul != 0) {
    chunk.erase(0, nul == Bytes::npos ? chunk.size() : nul);
    SiDevice->LogVerbose("Cut <NUL> !!");
  }
  if (!chunk.empty() && chunk[0] == '\r') {
    chunk.erase(0, 1);
    SiDevice->LogVerbose("Cut Start <CR> !!");
  }
  if (chunk.size() < kLen) {
    if (!rest.empty()) {
      // Parts of 50 and 69 bytes make one line of 119. Parts of 60 and 70 overshoot, and both are
      // dropped so that the next chunk starts afresh.
      rest += chunk;
      if (rest.size() == kLen) {
        LogFramingHex(SiDevice, "", rest);
        telegrams.push_back(rest);
        rest.clear();
      } else if (rest.size() > kLen) {
        // Can never become a telegram again.
        LogFramingHex(SiDevice, "Daten verworfen: ", rest);
        rest.clear();
      }
    } else {
      rest = chunk;
    }
  } else if (chunk.size() == kLen) {
    telegrams.push_back(chunk);
  }
}

// This is the highest channel index, not a count: 1 stands for two outputs, 4 for five.
uint8_t TQXSommerlader::GetMaxKanal() { return DeviceType == 20 || DeviceType == 25 ? 1 : 4; }

int32_t TQXSommerlader::DatenelementeAnzahl(int32_t) {
  SiDevice->LogLazy(TSiLevel::Debug, [] { return std::string("DatenelementeAnzahl : 5 + 2") + kTag; });
  return kValues;
}

bool TQXSommerlader::DatenGueltig(const Bytes& telegram) {
  const char o = TQXFieldReader(telegram).Char(kColOutput);
  // The exact length excludes stored records with a trailer. The output digit is tested here
  // because SommerFrameOk does not look at it.
  const bool ok = telegram.size() == static_cast<size_t>(kLen) && SommerFrameOk(telegram) && o >= '1' && o <= '5';
  return LogDatenGueltig(ok, kTag);
}

uint8_t TQXSommerlader::GetDatenKanal(const Bytes& telegram) {
  // Outputs 2 to 5 go to channel indices 1 to 4, everything else to 0; the output digit is
  // followed even where the charger has fewer outputs.
  const char o = TQXFieldReader(telegram).Char(kColOutput);
  const uint8_t channel = o >= '2' && o <= '5' ? static_cast<uint8_t>(o - '1') : 0;
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "GetDatenKanal --> " + KanalText(channel + 1) + kTag; });
  return channel;
}

bool TQXSommerlader::IsLogData(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  bool log = false;
  if (telegram.size() == static_cast<size_t>(kLen) && SommerFrameOk(telegram)) {
    const char d = f.Char(kColDirection);
    const int p = DigitsField(f, kColProgram, 2);
    // The exceptions must come before MeasuringLine, because flags 10000 with a 0 in column 55
    // would pass it. A 1 in column 50 while charging, or in column 51 while discharging, also
    // keeps the line out of the recording.
    if (d == '1' && (p == 1 || p == 2) && f.Text(kColFlags, 5) == "10000") log = false;
    else if (f.Is(kColFlags + 1, '1') && d == '1') log = false;
    else if (f.Is(kColFlags + 2, '1') && d == '0') log = false;
    else log = MeasuringLine(f);
  }
  return LogIsLogData(log, kTag);
}

bool TQXSommerlader::IsGraphicData(const Bytes& telegram) {
  // Wider than IsLogData: neither the exact length nor the flag exceptions apply, so a line can be
  // drawn without being recorded.
  const bool graphic = SommerFrameOk(telegram) && MeasuringLine(TQXFieldReader(telegram));
  if (!graphic) SiDevice->LogLazy(TSiLevel::Warning, [] { return std::string("IsGraphicData --> KEINE Grafikdaten") + kTag; });
  return graphic;
}

bool TQXSommerlader::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXSommerLine l = ParseSommerLine(record);
  // Without an output there is no state to compare with, so the stored values of the real outputs
  // stay untouched.
  if (l.Output == 0) return first;
  const size_t o = static_cast<size_t>(l.Output - 1);
  const TQXFixedTrailer trailer = FixedRecordTrailer(record, kLen);

  // Besides marker and counter, a time jump splits once it exceeds 40 seconds times the gap digit:
  // with digit 3, a step of 120 seconds continues and 121 starts a new set. Time running backwards
  // does not trigger this rule.
  bool result = first || trailer.ForcesNewDataSet() || Split[o].CounterBreaks(trailer.Counter);
  // Without readable time fields or gap digit only the other rules decide.
  if (l.TimeOk && l.GapDigit >= 0 && l.TimeValue - LastTimeValue[o] > 40 * static_cast<int64_t>(l.GapDigit))
    result = true;
  // LastDirection starts as a NUL character, so the first record of an output with a direction
  // digit starts a data set even when first is false.
  if (l.Direction != LastDirection[o]) result = true;
  // Column 55 must be 0 for measuring lines, so a change from 1 to 0 marks the return to measuring
  // and opens a new set.
  if (LastState[o] == '1' && l.State == '0') result = true;

  Split[o].LastCounter = static_cast<int32_t>(trailer.Counter);
  // An unreadable time keeps the last good one as reference; storing the 0 from the parser would
  // make the next readable time look like a jump.
  if (l.TimeOk) LastTimeValue[o] = l.TimeValue;
  LastDirection[o] = l.Direction;
  LastState[o] = l.State;
  LastKept[o] = l.Kept;
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose, [&] {
      return "DatensatzAenderung --> Neuer Datensatz " + KanalText(l.Output) + kTag;
    });
  return result;
}

void TQXSommerlader::DatensatzName(const Bytes& record, std::string& name) {
  name = SommerDatensatzName(record);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXSommerlader::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                             int32_t recordIndex, uint32_t, int32_t, LiveDisplays& live,
                                             TQXValues& values) {
  const TQXSommerLine l = ParseSommerLine(telegram);
  if (l.Output == 0) {
    // No output digit: nothing to show, and a record of this kind draws no point.
    if (replay)
      for (int i = 0; i < kValues; ++i) values[static_cast<size_t>(i)].Valid = false;
    return;
  }
  const size_t o = static_cast<size_t>(l.Output - 1);
  const std::string sign = l.Charging() ? "+" : "-";
  const double power = l.Volt * l.Ampere;

  // ShownChannel counts from 0 and Output from 1, hence the + 1.
  if (updateLive && l.Output == Context().State().ShownChannel + 1) {
    TQXLiveBlock(live, {l.Volt, l.Ampere, l.Mah, power}, SignedChargerTexts(l.Volt, l.Ampere, l.Mah, sign), 6)
        .ChargerRows(l.TimeValue, l.Volt, l.Ampere, l.Mah, power, sign)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "SpannungIn"), ShortNumber(l.VoltIn, " V"));
  }

  if (replay) {
    double ampere = l.Ampere, volt = l.Volt, watt = power;
    // The replacement works on copies, so the parsed line stays as measured. Each output has its
    // own smoother, and a pause on one leaves the others alone.
    Pause[o].ApplyCharger(recordIndex, ampere, volt, watt, PauseSettingsFrom(Context().Settings()));
    // Capacity and energy come from the charger's own fields, so nothing is summed here and the
    // pause replacement does not affect them. The order of entries fixes the value indices.
    const double row[kValues] = {static_cast<double>(l.TimeValue), volt, ampere, l.Mah, watt, l.Wh, l.VoltIn};
    for (int i = 0; i < kValues; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    SetChargerFloatPanel(live, SignedChargerTexts(volt, ampere, l.Mah, sign));
  }
}
