/*
 * Turns the fixed-width hex telegram of a single-output charger into live displays, log decisions,
 * data set names and recorded values. Read decodes the telegram afresh for the log, naming and
 * conversion methods, so no decoded values are kept between calls. What does last is the previous
 * mode, the counter split, the energy sum, the last voltage, current and power, and a pause
 * counter that outlives the data set. Conversion shows the values as received first, then steps
 * the pause counter, and in a replay with a valid record index goes on to carry, sum and store
 * them.
 */
#include "PowerPeak_B6EQ.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "HexLive.h"
#include "HexTexts.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "PauseSmoother.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <array>

namespace {

const char* const kTag = " (PP B6EQ)";
constexpr double kPauseThreshold = 0.002;

// One telegram in physical units: volts, amperes, mAh for Q, and T in the unit that Fahrenheit
// tells. The defaults matter little, as Read fills every field.
struct TB6 {
  double VIn = 0, V = 0, I = 0, Q = 0, T = 0;
  uint8_t Mode = 0, Program = 0;
  bool Fahrenheit = false;
  std::array<double, 6> Cells{};
};

// Positions count from one with the FF as position 1, the way a protocol table does, and FromOne
// turns them into offsets. It does not check the framing itself; that is the job of DatenGueltig.
TB6 Read(const Bytes& t) {
  const TQXFieldReader f(t);
  auto hex = [&](int pos, int digits) { return f.Hex(FromOne(pos), digits); };
  TB6 r;
  // Voltages and currents arrive in thousandths: the digits 2EE0 are 12000 and give 12.0.
  r.VIn = hex(4, 4) / 1000.0;
  r.Mode = static_cast<uint8_t>(hex(8, 2));
  r.Program = static_cast<uint8_t>(hex(10, 2));
  r.V = hex(12, 4) / 1000.0;
  r.I = hex(16, 4) / 1000.0;
  r.Q = static_cast<double>(static_cast<int32_t>(hex(20, 4)));
  r.T = hex(24, 4) / 10.0;
  // The sign is a field of its own, where zero means negative: 00FA gives 25.0, and with a sign
  // field of 00 it becomes -25.0.
  if (hex(28, 2) == 0) r.T = -r.T;
  r.Fahrenheit = hex(30, 2) != 0;
  // Six cells of four digits each, starting at positions 32, 36, 40, 44, 48 and 52.
  for (int c = 0; c < 6; ++c) r.Cells[static_cast<size_t>(c)] = hex(32 + 4 * c, 4) / 1000.0;
  return r;
}

}  // namespace

TQXPowerPeak_B6EQ::TQXPowerPeak_B6EQ() { LogCreate("TQXPowerPeak_B6EQ"); }

std::string TQXPowerPeak_B6EQ::GetStatusStr(uint8_t mode) {
  // Modes 4 and 5 are the shared statuses 5 and 6.
  return mode <= 3 ? HexStatusText(mode) : mode <= 5 ? HexStatusText(mode + 1) : "";
}

// The meaning of program depends on the mode: a charge or discharge kind in modes 1 and 2, a
// finish reason in mode 4, an error number in mode 5. Other modes have no text.
std::string TQXPowerPeak_B6EQ::GetProgramStr(uint8_t mode, uint8_t program) {
  static const std::vector<const char*> k1 = {QX_TRANSLATE_NOOP("LiveDaten", "(Automatic charge)"),
                                              QX_TRANSLATE_NOOP("LiveDaten", "(Normal charge)"),
                                              QX_TRANSLATE_NOOP("LiveDaten", "(cc-cv charge)")};
  static const std::vector<const char*> k2 = {QX_TRANSLATE_NOOP("LiveDaten", "(Automatic discharge)"),
                                              QX_TRANSLATE_NOOP("LiveDaten", "(Linear discharge)")};
  // Finish reasons without "zero delta-peak" and "flat limited".
  static const uint8_t kFinish[] = {0, 2, 3, 4, 5, 7};
  static const std::vector<const char*> kErrors = {
      QX_TRANSLATE_NOOP("LiveDaten", "calibration checksum error"),
      QX_TRANSLATE_NOOP("LiveDaten", "equalizer voltage too high"),
      QX_TRANSLATE_NOOP("LiveDaten", "equalizer voltage too low"),
      QX_TRANSLATE_NOOP("LiveDaten", "equalizer connect error"), QX_TRANSLATE_NOOP("LiveDaten", "id open error"),
      QX_TRANSLATE_NOOP("LiveDaten", "id data range over error"),
      QX_TRANSLATE_NOOP("LiveDaten", "temperature sensor error (or battery temp too high)"),
      QX_TRANSLATE_NOOP("LiveDaten", "battery temp too low"), QX_TRANSLATE_NOOP("LiveDaten", "id write error")};
  switch (mode) {
    case 1: return TextAt(k1, program);
    case 2: return TextAt(k2, program);
    // kFinish maps the charger's own numbering to the shared one, so program 1 asks for shared
    // reason 2 and program 5 for reason 7. The range check keeps the index inside its six entries.
    case 4: return program < 6 ? HexFinishText(kFinish[program], 9) : "";
    // Errors 0 to 6 use the shared texts and the charger's own begin at 7: program 7 gives the
    // checksum error, program 15 the id write error.
    case 5: return program < 7 ? HexErrorText(program) : TextAt(kErrors, program - 7u);
    default: return "";
  }
}

bool TQXPowerPeak_B6EQ::DatenGueltig(const Bytes& t) {
  const TQXFieldReader f(t);
  // The length is tested first, so both end characters are looked at only in a telegram of full
  // length. The digits in between are not examined here.
  return LogDatenGueltig(f.Size() == kLength && f.Is(0, kHexFF) && f.Is(kLength - 1, kHexCR), kTag);
}

bool TQXPowerPeak_B6EQ::IsLogData(const Bytes& t) {
  const uint8_t m = Read(t).Mode;
  // Just charging (1) and discharging (2) are recorded; idle, finish and error telegrams are not.
  const bool log = m == 1 || m == 2;
  if (log) SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("IsLogData --> Daten werden aufgezeichnet") + kTag; });
  else SiDevice->LogLazy(TSiLevel::Warning, [] { return std::string("IsLogData --> KEINE Aufzeichnung") + kTag; });
  return log;
}

// Carries state from call to call, so records must be passed once and in order. A change of
// program within the same mode is not reported as a change of its own.
bool TQXPowerPeak_B6EQ::DatensatzAenderung(const Bytes& record, bool first) {
  const uint8_t m = Read(record).Mode;
  const bool own = first || m != LastStatus;
  LastStatus = m;
  // Judge is called even when the mode has already changed, so the split sees every record, and it
  // has the final word.
  const bool isNew = Split.Judge(TQXRecordView(record), own);
  if (isNew)
    SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("DatensatzAenderung --> Neuer Datensatz Kanal 1") + kTag; });
  return isNew;
}

void TQXPowerPeak_B6EQ::DatensatzName(const Bytes& record, std::string& name) {
  static const std::vector<const char*> kCharge = {"(Automatic charge)", "(Normal charge)", "(Linear charge)",
                                                   "(Reflex charge)", "(cc-cv charge)"};
  static const std::vector<const char*> kDischarge = {"(Automatic discharge)", "(Normal discharge)",
                                                      "(Linear discharge)"};
  // Modes other than 1 and 2 leave the name empty.
  const TB6 r = Read(record);
  name.clear();
  // Named in the language in use; once made the name is the data set's and stays as it is.
  if (r.Mode == 1) name = TranslateText("TQXPowerPeak_B6EQ", "Laden") + " " + TextAt(kCharge, r.Program);
  if (r.Mode == 2) name = TranslateText("TQXPowerPeak_B6EQ", "Entladen") + " " + TextAt(kDischarge, r.Program);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXPowerPeak_B6EQ::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                LiveDisplays& live, TQXValues& values) {
  // Not const, because Carry below works on the voltage, the current and the power before they are
  // stored.
  TB6 r = Read(telegram);
  const double t = CounterSeconds(counter, timeStepMs);
  double p = r.V * r.I;

  // The live part runs before Carry and Add, so it shows the measured values as received and an
  // energy that does not yet include this telegram.
  if (updateLive) {
    ShowChargerGauges(live, r.V, r.I, r.Q, p);
    SetBigDigits(live, ChargerTexts(r.V, r.I, r.Q));
    if (Context().State().ShownChannel == 0) {
      // Ten value rows and six cell rows fill the 16 rows; a new row needs a larger count here.
      TQXLiveGrid grid(live, 16);
      int row = 0;
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FormatNumber(t, "%6f"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "GesamtSpannung"), FormatNumber(r.V, "%5.2f V"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(r.I, "%5.2f A"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(p, "%5.2f W"));
      // The stored energy value: the sum / 3600 / 1000, in kWh as the device file names it.
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Energie"),
               FormatNumber(EnergieSumme.Sum / 3600.0 / 1000.0, "%5.2f kWh"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(static_cast<int64_t>(r.Q), "%6d mAh"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"),
               FormatNumber(r.T, r.Fahrenheit ? "%3.2f F" : "%3.2f °C"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "EingangsSpannung"), FormatNumber(r.VIn, "%5.2f V"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), GetStatusStr(r.Mode));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Status"), GetProgramStr(r.Mode, r.Program));
      for (int z = 0; z < 6; ++z)
        grid.Row(row++, LipoLabel(z + 1), FormatNumber(r.Cells[static_cast<size_t>(z)], "%5.2f V"));
      SetCellBars(live, std::vector<double>(r.Cells.begin(), r.Cells.end()));
    }
  }

  // Stepped before the return below, so the pause counter also sees telegrams that are not stored.
  const bool replace = LastingState<TQXB6EQState>().Pause.Step(replay, recordIndex, r.I, kPauseThreshold,
                                                               PauseSettingsFrom(Context().Settings()));
  if (!replay || recordIndex < 0) return;
  // Must come before Add and the row, so that the energy sum and the stored values rest on the
  // same voltage, current and power.
  Last.Carry(replace, r.V, r.I, p);
  EnergieSumme.Add(recordIndex, p);
  // The order fixes the value indexes 0 to 7, with the cells following at 8 to 13. Together they
  // make the 14 that DatenelementeAnzahl reports. The temperature is stored in the unit sent,
  // without conversion.
  const double row[8] = {t, r.V, r.I, r.Q, p, EnergieSumme.Sum / 3600.0 / 1000.0, r.T, r.VIn};
  for (int k = 0; k < 8; ++k) SetRecordValue(values, k, row[k]);
  for (int z = 0; z < 6; ++z) SetRecordValue(values, 8 + z, r.Cells[static_cast<size_t>(z)]);
  ChargerPanel(live, r.V, r.I, r.Q);
}
