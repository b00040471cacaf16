/*
 * Turns the charger's binary telegram into recorded values, live rows and data-set names.
 * FrameChunk takes an admitted chunk as one whole telegram, DatenGueltig checks its length and
 * marks, and IsLogData decides from the two mode bytes whether it is recorded. DatensatzAenderung
 * compares those bytes with the ones it kept from the previous record, so records have to reach it
 * in their order. KonvertierenGeratedaten picks the charge or the discharge fields by the mode and
 * scales them. Field positions are written 1-based and go through FromOne.
 */
#include "PowerPeakMaxamp.h"
#include "Messages.h"

#include "FieldReader.h"
#include "LiveRows.h"
#include "Log.h"
#include "SysUtils.h"

namespace {

constexpr int kLength = 51;
constexpr uint8_t kStartMark = 0xE0;
constexpr uint8_t kEndMark = 0xE2;
const char* const kTag = " (MaxAmp)";

uint8_t Zyklus(const TQXFieldReader& f) { return f.Byte(FromOne(4)); }
uint8_t CurrentMode(const TQXFieldReader& f) { return f.Byte(FromOne(5)); }
uint8_t ModeSelect(const TQXFieldReader& f) { return f.Byte(FromOne(21)); }
// Modes that charge take the charge current and the charged capacity; all others discharge.
bool Charges(int mode) { return mode == 1 || mode == 4 || mode == 5 || mode == 9; }

}  // namespace

// The texts of modes 4 to 10 end in a blank on purpose: DatensatzName appends "| Zyklus n"
// directly, and without the blank the two would run together.
std::string MaxampCurrentModeText(int mode) {
  switch (mode) {
    case 1: return "Laden";
    case 2: return "Entladen";
    case 4: return "Laden > Entladen ";
    case 5: return "Laden > Entladen | Laden ";
    case 6: return "Laden > Entladen | Entladen ";
    case 8: return "Entladen > Laden ";
    case 9: return "Entladen > Laden | Laden ";
    case 10: return "Entladen > Laden | Entladen ";
    case 16: return "READY";
    case 32: return "Keine Batterie";
    case 64: return "Pause";
    default: return {};
  }
}

std::string MaxampModeSelectText(int select) {
  switch (select) {
    case 1: return "Laden";
    case 2: return "Entladen";
    case 4: return "Laden > Entladen";
    case 8: return "Entladen > Laden";
    default: return {};
  }
}

TQXPowerPeakMaxamp::TQXPowerPeakMaxamp() { LogCreate("TQXPowerPeakMaxamp"); }

// The count does not depend on the channel and has to match the ten entries of the row array in
// KonvertierenGeratedaten.
int32_t TQXPowerPeakMaxamp::DatenelementeAnzahl(int32_t channel) {
  SiDevice->LogLazy(TSiLevel::Debug, [] { return std::string("DatenelementeAnzahl : 9 + 1") + kTag; });
  return 10;
}

bool TQXPowerPeakMaxamp::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  // The length is tested first, so the mark positions are only looked at in a telegram of 51
  // bytes. Three start marks and two end marks must all be there.
  const bool ok = f.Size() == kLength && f.Is(0, kStartMark) && f.Is(1, kStartMark) && f.Is(2, kStartMark) &&
                  f.Is(FromOne(50), kEndMark) && f.Is(FromOne(51), kEndMark);
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

bool TQXPowerPeakMaxamp::IsLogData(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const int mode = CurrentMode(f);
  const int select = ModeSelect(f);
  SiDevice->LogLazy(TSiLevel::Debug,
                    [&] { return "CurrentMode " + std::to_string(mode) + "   ModeSelect " + std::to_string(select); });
  // Both bytes must be in their lists: mode 5 with selection 4 is recorded, mode 5 with selection
  // 0 is not. Modes 4, 8, 16, 32 and 64 have a text but are not recorded.
  const bool log = (mode == 1 || mode == 2 || mode == 5 || mode == 6 || mode == 9 || mode == 10) &&
                   (select == 1 || select == 2 || select == 4 || select == 8);
  if (log) SiDevice->LogVerbose(std::string("IsLogData --> Daten werden aufgezeichnet") + kTag);
  else SiDevice->LogWarning("IsLogData --> Daten werden NICHT aufgezeichnet MaxAmp(MaxAmp)");
  return log;
}

bool TQXPowerPeakMaxamp::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXFieldReader f(record);
  const uint8_t mode = CurrentMode(f);
  const uint8_t select = ModeSelect(f);
  // Judge is called for every record, even when a mode change already forces the split, because it
  // also follows the record counter. The stored modes may only be overwritten after this
  // comparison.
  const bool result = Split.Judge(view, first || mode != LastCurrentMode || select != LastModeSelect);
  LastCurrentMode = mode;
  LastModeSelect = select;
  LastZyklus = Zyklus(f);
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXPowerPeakMaxamp::DatensatzName(const Bytes& telegram, std::string& name) {
  const TQXFieldReader f(telegram);
  const int mode = CurrentMode(f);
  const int select = ModeSelect(f);
  // The range leaves out 3 and 7 because they have no text; 16, 32 and 64 have one but still get
  // the "Unbekannter" name here.
  if (mode >= 1 && mode <= 10 && mode != 3 && mode != 7) name = MaxampCurrentModeText(mode);
  else name = "Unbekannter CurrentMode [" + std::to_string(mode) + "]";
  // Only the two combined programs number their cycles. Mode 5 with selection 4 in cycle 2 gives
  // "Laden > Entladen | Laden | Zyklus 2".
  if (select == 4 || select == 8) name += "| Zyklus " + std::to_string(Zyklus(f));
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXPowerPeakMaxamp::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                 int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                 LiveDisplays& live, TQXValues& values) {
  const TQXFieldReader f(telegram);
  // The time comes from the record counter, not from the telegram: 90 steps of 1000 ms give 90 s.
  // The cast comes first so that the product is formed in floating point and cannot overflow an
  // integer.
  const double seconds = static_cast<double>(timeStepMs) * counter / 1000.0;
  const int mode = CurrentMode(f);
  const bool charges = Charges(mode);
  // Charging and discharging have separate words for current and capacity, so both lines must use
  // the same choice. A current word of 250 means 2.5 A.
  const double current = f.WordBE(FromOne(charges ? 32 : 34)) / 100.0;
  const double capacity = f.WordBE(FromOne(charges ? 14 : 6));
  const double input = f.WordBE(FromOne(36)) / 100.0;
  const double voltage = f.WordBE(FromOne(38)) / 1000.0;
  const double power = voltage * current;

  if (updateLive) {
    // Twelve rows, of which the last five keep what they held.
    TQXLiveBlock(live, {voltage, current, capacity, power}, ChargerTexts(voltage, current, capacity), 12)
        .ChargerInputRows(seconds, input, voltage, current, ShortNumber(capacity, " mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "CurrentMode"), MaxampCurrentModeText(mode))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "ModeSelect"), TrimRight(MaxampModeSelectText(ModeSelect(f))));
  }

  if (replay) {
    // The order is the order of the recorded values, so moving an entry changes the meaning of a
    // column.
    const double row[10] = {seconds,
                            voltage,
                            current,
                            capacity,
                            static_cast<double>(Zyklus(f)),
                            power,
                            static_cast<double>(f.WordBE(FromOne(30))),
                            input,
                            f.WordBE(FromOne(40)) / 100.0,
                            f.WordBE(FromOne(42)) / 10.0};
    for (int i = 0; i < 10; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    SetChargerFloatPanel(live, ChargerTexts(voltage, current, capacity));
  }
}

void TQXPowerPeakMaxamp::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  // A refused chunk is dropped without a log entry. Nothing is kept for the next call, so a
  // telegram has to arrive in one chunk.
  if (!Filter.Admit(chunk, 51)) return;
  LogFramingHex(SiSerialData, "", chunk);
  telegrams.push_back(chunk);
}
