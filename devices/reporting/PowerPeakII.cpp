/*
 * Decodes the hexadecimal text telegrams of a single-channel charger into live rows and stored
 * values. DatenGueltig checks the frame, and the small readers at the top fetch mode, cycle and
 * status for the naming, recording and splitting decisions. DatensatzAenderung compares a record
 * with the Last... fields and then overwrites them, so records must reach it once and in order.
 * KonvertierenGeratedaten scales the measured fields and, on replay, also feeds the pause smoother
 * and the energy sum, which carry state from one record to the next.
 */
#include "PowerPeakII.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

namespace {

constexpr int kLength = 32;
const char* const kTag = " (PP2)";

// Positions count from 1, with the form feed at position 1; FromOne converts them for the reader,
// which counts from 0.
int Hex(const Bytes& t, int position, int width) {
  return static_cast<int>(TQXFieldReader(t).Hex(FromOne(position), width));
}
int Modus(const Bytes& t) { return Hex(t, 4, 2); }
int Zyklus(const Bytes& t) { return Hex(t, 6, 2); }
int Status(const Bytes& t) { return Hex(t, 24, 2); }
// The three statuses whose text starts with "Entladen"; DataLabels takes the sign of the current's
// unit from them.
bool IsDischargeStatus(int s) { return s == 3 || s == 4 || s == 7; }

}  // namespace

std::string PowerPeakIIModusText(int mode) {
  switch (mode) {
    case 0: return "Laden";
    case 1: return "Entladen";
    case 2: return "Laden > Entladen";
    case 3: return "Entladen > Laden";
    case 4: return "Blei Batterie Laden";
    case 5: return "LiPo Laden";
    default: return {};
  }
}

std::string PowerPeakIIStatusText(int status) {
  static const char* const texts[] = {"Keine Batterie",
                                      "Bereit, Batterie angeschlossen",
                                      "Laden",
                                      "Entladen",
                                      "Entladen im D -> L Mode",
                                      "Laden im E -> L Mode",
                                      "Laden im L -> E Mode",
                                      "Entladen im L -> E Mode",
                                      "aktueller Vorgang abgeschlossen",
                                      "Pause (zwischen D->L und L->D)"};
  // A two-digit hexadecimal field can hold up to 255, so the range check keeps it from indexing
  // past the ten texts.
  return status >= 0 && status < 10 ? texts[status] : "";
}

TQXPowerPeakII::TQXPowerPeakII() { LogCreate("TQXPowerPeakII"); }

// The count has to agree with the eight entries KonvertierenGeratedaten writes on replay.
int32_t TQXPowerPeakII::DatenelementeAnzahl(int32_t channel) {
  SiDevice->LogLazy(TSiLevel::Debug, [] { return std::string("DatenelementeAnzahl : 6 + 2") + kTag; });
  return 8;
}

void TQXPowerPeakII::DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) {
  if (info.WertVorgaben.size() <= 2) return;
  // Index 2 is the current, the same place it has in the row built by KonvertierenGeratedaten.
  std::string& unit = info.WertVorgaben[2].Einheit;
  // The old sign goes first, so repeated calls don't pile up minus signs: "-A" becomes "A", and
  // then "-A" again only for a discharge status with allDataSets at 0.
  DropLeadingMinus(unit);
  if (telegram.size() > 8 && allDataSets == 0 && IsDischargeStatus(Status(telegram))) unit = "-" + unit;
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DataLabels : Stromeinheit: " + unit + kTag; });
}

bool TQXPowerPeakII::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const bool ok = f.Size() == kLength && f.Is(0, 0x0C) && f.Is(kLength - 1, 0x0D);
  LogDatenGueltig(ok, kTag);
  return ok;
}

bool TQXPowerPeakII::IsLogData(const Bytes& telegram) {
  const int s = Status(telegram);
  // Statuses 0, 1, 8 and 9 (no battery, ready, finished, pause) are not recorded; 2 to 7, the
  // running charges and discharges, are.
  const bool log = s >= 2 && s != 8 && s != 9;
  LogIsLogData(log, kTag);
  return log;
}

bool TQXPowerPeakII::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const int status = Status(record);
  const uint32_t zyklus = static_cast<uint32_t>(Zyklus(record));
  // Has to run before the assignments below, which overwrite the values it compares with. Status 4
  // followed by 5 in the same cycle, for instance, asks for a new data set because the charger
  // went from discharging to charging.
  const bool result = Split.Judge(view, first || status != LastStatus || zyklus != LastZyklus);
  LastModus = static_cast<uint8_t>(Modus(record));
  LastStatus = static_cast<uint8_t>(status);
  LastZyklus = zyklus;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXPowerPeakII::DatensatzName(const Bytes& telegram, std::string& name) {
  const int mode = Modus(telegram);
  const int status = Status(telegram);
  name = mode <= 4 ? PowerPeakIIModusText(mode) : std::string();
  // Only the combined modes 2 and 3 need the running half added: mode 3 with status 4 gives
  // "Entladen > Laden: Entladen".
  if (mode == 2 && status == 6) name += ": Laden";
  if (mode == 2 && status == 7) name += ": Entladen";
  if (mode == 3 && status == 5) name += ": Laden";
  if (mode == 3 && status == 4) name += ": Entladen";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXPowerPeakII::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                             int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                             LiveDisplays& live, TQXValues& values) {
  // The cast comes before the multiplication, so a long recording can't overflow an integer
  // product; 1000 ms times counter 90 gives 90 s.
  const double seconds = static_cast<double>(timeStepMs) * counter / 1000.0;
  const int zyklus = Zyklus(telegram);
  const double input = Hex(telegram, 8, 4) / 1000.0;
  double voltage = Hex(telegram, 12, 4) / 1000.0;
  // The current field counts tenths of a milliampere, unlike the voltages in millivolts: "3A98" is
  // 15000, so 1.5 A.
  double current = Hex(telegram, 16, 4) / 10000.0;
  const double capacity = Hex(telegram, 20, 4);
  double power = voltage * current;

  // The smoother gets current, voltage and power before the live block, the energy sum and the row
  // use them; moving it down would separate what is stored from what was smoothed.
  if (replay) Pause.ApplyCharger(recordIndex, current, voltage, power, PauseSettingsFrom(Context().Settings()));

  if (updateLive) {
    const TGridNumber mah = WholeNumber(capacity, " mAh");
    TQXLiveBlock(live, {voltage, current, capacity, static_cast<double>(zyklus)},
                 TQXNumberDigits{FloatNumber(voltage, "0.000\" V\""), FloatNumber(current, "0.000\" A\""), mah}, 8)
        .ChargerInputRows(seconds, input, voltage, current, mah)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"), PowerPeakIIModusText(Modus(telegram)))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), PowerPeakIIStatusText(Status(telegram)))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zyklus"), WholeNumber(zyklus));
  }

  if (replay) {
    // Called once per replayed record, because the sum builds up from call to call.
    const double energy = EnergySum.Add(recordIndex, power);
    const double row[8] = {seconds, voltage, current, capacity, static_cast<double>(zyklus), power, energy, input};
    for (int i = 0; i < 8; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    SetFloatPanelLines(live, {FloatNumber(voltage, "0.000\" V\""), FloatNumber(current, "0.0000\" A\""),
                              WholeNumber(capacity, " mAh")});
  }
}
