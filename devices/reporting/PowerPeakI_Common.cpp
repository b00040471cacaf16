#include "PowerPeakI_Common.h"
#include "Messages.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "LiveRows.h"
#include "Log.h"
#include "SysUtils.h"

namespace {

// Stands for "no mode found"; it fits the 8-bit LastModus and differs from the real modes 0 to 4.
constexpr uint8_t kModusNone = 255;

bool IsProgram(int p) { return p == 1 || p == 2 || p == 4 || p == 8; }

}  // namespace

std::string PowerPeakIModusText(int mode) {
  switch (mode) {
    case 0: return "Keine Batterie";
    case 1: return "Batterie angeschlossen";
    case 2: return "Undefined";
    case 3: return "Laden";
    case 4: return "Entladen";
    default: return {};
  }
}

std::string PowerPeakIProgramText(int program) {
  switch (program) {
    case 1: return "Laden";
    case 2: return "Entladen";
    case 4: return "Laden > Entladen";
    case 8: return "Entladen > Laden";
    default: return {};
  }
}

TQXPowerPeakIBase::TQXPowerPeakIBase(const TQXPowerPeakILayout& layout) : L(layout) {
  LogCreate(layout.Class);
}

std::string TQXPowerPeakIBase::Tag() const { return std::string(" (") + L.Label + ")"; }

int TQXPowerPeakIBase::ModeDigit(const Bytes& telegram) const {
  // The digit is the last character, behind the charger's own bytes: with a length of 52 it is at
  // offset 51.
  const int d = TQXFieldReader(telegram).Digit(L.Length - 1);
  return d < 0 ? kModusNone : d;
}

// Infers the mode from how the two time counters moved since the last telegram. The tests run from
// weak to strong and a later one overrides an earlier one, so their order is part of the result.
int TQXPowerPeakIBase::GetModus(const Bytes& raw) {
  const TQXFieldReader f(raw);
  const int32_t dischargeMah = f.WordBE(L.DischargeMah);
  const int32_t chargeMah = f.WordBE(L.ChargeMah);
  const int32_t d = f.WordBE(L.DischargeTime);
  const int32_t c = f.WordBE(L.ChargeTime);
  const int32_t chargeAmpere = f.WordBE(L.ChargeAmpere);
  const int32_t dischargeAmpere = f.WordBE(L.DischargeAmpere);
  const int32_t v = f.WordBE(L.OutputVolt);

  VorModus = Modus;
  Modus = kModusNone;
  const int32_t dd = d - Last_Discharge_Time;
  const int32_t dc = c - Last_Charge_Time;
  // A step of exactly 1 shows which counter is running: discharge time going from 120 to 121 gives
  // mode 4. If both step by 1, charging wins.
  if (dd == 1) Modus = 4;
  if (dc == 1) Modus = 3;
  // Neither counter moved, or both jumped by more than 1, so neither direction can be told.
  if ((dd == 0 && dc == 0) || (dd > 1 && dc > 1)) Modus = 2;
  // Looks at the previous telegram, not this one. When the charge time goes from 0 to 1 with a
  // battery connected, the result is still 1, and mode 3 follows at the step to 2.
  if (Last_Discharge_mAh == 0 && Last_Charge_mAh == 0 && Last_Discharge_Time == 0 && Last_Charge_Time == 0 &&
      Last_Output_Voltage > 0)
    Modus = 1;
  // No voltage at the output overrides whatever the counters said.
  if (v == 0) Modus = 0;
  if (Last_Discharge_mAh == 0 && Last_Charge_mAh == 0 && Last_Discharge_Time == 0 && Last_Charge_Time == 0 &&
      Last_Charge_Ampere == 0 && Last_Discharge_Ampere == 0 && Last_Output_Voltage == 0)
    Modus = 0;
  // Reached, for example, when one counter jumps by 3 after lost telegrams while the other stands
  // still, or when a counter falls back; the mode found before is then kept.
  if (Modus == kModusNone) {
    Modus = VorModus;
    SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Modus unbekannt -> verwende Modus : " + std::to_string(Modus); });
  }

  if (SiDevice->IsOn(TSiLevel::Debug)) {
    auto s = [](int64_t x) { return std::to_string(x); };
    SiDevice->LogDebug("GetModus --> Modus : " + s(Modus) + "  LastModus : " + s(LastModus));
    SiDevice->LogDebug("_Last_Discharge_mAh --> " + s(Last_Discharge_mAh) + "   _Last_Charge_mAh --> " +
                       s(Last_Charge_mAh));
    SiDevice->LogDebug("_Last_Discharge_Time --> " + s(Last_Discharge_Time) + "  _Discharge_Time " + s(d));
    SiDevice->LogDebug("_Last_Charge_Time --> " + s(Last_Charge_Time) + "  _Charge_Time " + s(c));
    SiDevice->LogDebug("_Last_Charge_Ampere --> " + s(Last_Charge_Ampere) + "  _Last_Discharge_Ampere --> " +
                       s(Last_Discharge_Ampere));
    SiDevice->LogDebug("_Last_Output_Voltage --> " + s(Last_Output_Voltage));
  }

  // Stored after the tests and the log lines, which need the old values. A second call with the
  // same telegram would see no movement and, with times and voltage above 0, return mode 2.
  Last_Discharge_mAh = dischargeMah;
  Last_Charge_mAh = chargeMah;
  Last_Discharge_Time = d;
  Last_Charge_Time = c;
  Last_Charge_Ampere = chargeAmpere;
  Last_Discharge_Ampere = dischargeAmpere;
  Last_Output_Voltage = v;
  return Modus;
}

int32_t TQXPowerPeakIBase::DatenelementeAnzahl(int32_t channel) {
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "DatenelementeAnzahl : 5 + 3" + Tag(); });
  return 8;
}

bool TQXPowerPeakIBase::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  // The length includes the appended mode digit. A negative EndMark2 means the layout has only one
  // end mark.
  const bool ok = f.Size() == L.Length && f.Is(0, kPP1StartMark) && f.Is(L.EndMark1, kPP1EndMark) &&
                  (L.EndMark2 < 0 || f.Is(L.EndMark2, kPP1EndMark));
  LogDatenGueltig(ok, Tag());
  return ok;
}

bool TQXPowerPeakIBase::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const int m = ModeDigit(record);
  // A new data set starts when charging and discharging swap, or when either begins after modes 0
  // to 2. A change from 3 to 2 alone does not start one.
  const bool modeSwitch = (m == 3 && LastModus == 4) || (m == 4 && LastModus == 3) ||
                          (LastModus < 3 && (m == 3 || m == 4));
  const bool result = Split.Judge(view, first || modeSwitch);
  // Kept for the debug line, since LastModus is overwritten before it is written.
  const uint8_t previous = LastModus;
  LastModus = static_cast<uint8_t>(m);
  if (result) {
    SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzAenderung --> Neuer Datensatz" + Tag(); });
    if (L.Value5 < 0)
      SiDevice->LogLazy(TSiLevel::Debug, [&] {
        return "Modus = " + std::to_string(m) + " LastModus = " + std::to_string(previous);
      });
  }
  return result;
}

void TQXPowerPeakIBase::DatensatzName(const Bytes& telegram, std::string& name) {
  const TQXFieldReader f(telegram);
  const int program = f.Byte(L.Program);
  name = PowerPeakIProgramText(program);
  // Only the two combined programs need the running half: program 8 in mode 4 gives "Entladen >
  // Laden : Entladen".
  if (program == 4 || program == 8) {
    name += ' ';
    const int m = ModeDigit(telegram);
    if (m == 3) name += ": Laden";
    if (m == 4) name += ": Entladen";
  }
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + Tag(); });
}

bool TQXPowerPeakIBase::IsLogData(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const int program = f.Byte(L.Program);
  const int m = ModeDigit(telegram);
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "IsLogData --> Statuswert " + std::to_string(program); });
  // Needs a known program as well as a running charge or discharge; a connected but idle battery
  // is not recorded.
  const bool log = IsProgram(program) && (m == 3 || m == 4);
  LogIsLogData(log, Tag());
  return log;
}

void TQXPowerPeakIBase::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                 int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                 LiveDisplays& live, TQXValues& values) {
  const TQXFieldReader f(telegram);
  // The product is kept as a 32-bit integer, as the time base has always been computed.
  const int32_t product = static_cast<int32_t>(static_cast<int64_t>(timeStepMs) * counter);
  const double seconds = product / 1000.0;

  const int m = ModeDigit(telegram);
  // Any mode other than 3 reads the discharge fields, including the idle ones shown live.
  const bool charging = m == 3;
  // The scale comes from the layout: with 1000 a raw value of 7400 is 7.4 V.
  const double output = f.WordBE(L.OutputVolt) / L.OutputVoltScale;
  const double input = f.WordBE(L.InputVolt) / 100.0;
  const double current = f.WordBE(charging ? L.ChargeAmpere : L.DischargeAmpere) / 100.0;
  const double capacity = f.WordBE(charging ? L.ChargeMah : L.DischargeMah);
  const double power = output * current;

  if (updateLive) {
    TQXLiveBlock(live, {output, current, capacity, power}, ChargerTexts(output, current, capacity), 7)
        .ChargerInputRows(seconds, input, output, current, ShortNumber(capacity, " mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"), PowerPeakIModusText(m))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), PowerPeakIProgramText(f.Byte(L.Program)));
  }

  // Other modes leave the values untouched, although the live block above is still updated for
  // them.
  if (replay && (m == 3 || m == 4)) {
    // Layouts with this field use the charger's own number; the others get the energy summed from
    // the power, and only then does the sum advance.
    const double value5 = L.Value5 >= 0 ? static_cast<double>(f.WordBE(L.Value5)) : EnergySum.Add(recordIndex, power);
    const double row[8] = {seconds, output, current, capacity, power, value5, input, f.WordBE(L.Value7) / 100.0};
    for (int i = 0; i < 8; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    SetChargerFloatPanel(live, ChargerTexts(output, current, capacity));
  }
}
