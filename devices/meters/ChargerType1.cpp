/*
 * Decodes the fixed binary telegram of the charger and derives recording, data set names and
 * displays from it. Read is the one place that knows the byte positions, apart from the direction
 * bit that DataLabels tests itself; the other methods work on its Fields. DatensatzAenderung
 * remembers the cells, cycle, mode and counter of the previous record, and the replay adds up an
 * energy sum, so both depend on records arriving in order.
 */
#include "ChargerType1.h"

#include "FieldReader.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "OmniXML_INI.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <cmath>

namespace {

const char* const kTag = " (SpectraII)";

// mode keeps the whole byte, while program and discharge are parts of it. Comparing mode therefore
// notices a change of either.
struct Fields {
  double volt, amp, charge;
  int cells, cycle, mode, program;
  bool discharge;
};

// Voltage and current arrive in tenths: the bytes 0x00 0x7B are 123 and so 12.3 V. A mode byte of
// 0x18 splits into program 8 and, through bit 0x10, discharging.
Fields Read(const TQXFieldReader& f) {
  Fields r{};
  r.volt = f.WordBE(0) / 10.0;
  r.amp = f.Byte(2) / 10.0;
  r.charge = f.WordBE(3);
  r.cells = f.Byte(5);
  r.cycle = f.Byte(6);
  r.mode = f.Byte(7);
  r.program = r.mode & 0x0F;
  r.discharge = (r.mode & 0x10) != 0;
  return r;
}

std::string ModeText(const Fields& x) {
  if (x.discharge) return QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
  return x.program == 11 ? QX_TRANSLATE_NOOP("LiveDaten", "Messen") : QX_TRANSLATE_NOOP("LiveDaten", "Laden");
}

}  // namespace

std::string SpectraProgramText(int program) {
  static const char* const kTexts[12] = {"?",
                                         QX_TRANSLATE_NOOP("LiveDaten", "Delta-Peak-Laden"),
                                         QX_TRANSLATE_NOOP("LiveDaten", "Reflex-Laden"),
                                         QX_TRANSLATE_NOOP("LiveDaten", "Senderakku-Laden"),
                                         QX_TRANSLATE_NOOP("LiveDaten", "Bleiakku-Laden"),
                                         QX_TRANSLATE_NOOP("LiveDaten", "Lithium/RAM-Laden"),
                                         QX_TRANSLATE_NOOP("LiveDaten", "Formieren"),
                                         QX_TRANSLATE_NOOP("LiveDaten", "Entladen"),
                                         QX_TRANSLATE_NOOP("LiveDaten", "Entladen+Formieren"),
                                         QX_TRANSLATE_NOOP("LiveDaten", "Entladen+DP-Laden"),
                                         QX_TRANSLATE_NOOP("LiveDaten", "Entladen+Rx-Laden"),
                                         QX_TRANSLATE_NOOP("LiveDaten", "Spannung messen")};
  return program >= 0 && program < 12 ? kTexts[program] : "?";
}

TQXSpectraII::TQXSpectraII() {
  LogCreate("TQXSpectraII");
  // Without a settings file the option keeps its default false, and the battery test is recorded.
  if (SettingsFile) AkkutestAusblenden = SettingsFile->ReadBool(kSection, kOptionKey, false);
}

// The length and two zero bytes at the end are the whole test; the measured values are not
// checked.
bool TQXSpectraII::DatenGueltig(const Bytes& t) {
  const TQXFieldReader f(t);
  const bool ok = f.Size() == kLength && f.Is(8, 0) && f.Is(9, 0);
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

// In programs 1 and 2 a cell count of 0 marks the battery test. Such telegrams are held back only
// while the option is set.
bool TQXSpectraII::IsLogData(const Bytes& t) {
  const Fields x = Read(TQXFieldReader(t));
  const bool test = (x.program == 1 || x.program == 2) && x.cells == 0;
  return !(test && AkkutestAusblenden);
}

// A data set goes on while cells, cycle and mode stay the same and the counter repeats or rises by
// one. After counter 7, both 7 and 8 continue, while 6 or 9 open a new set. The sum is formed in
// 64 bits so that it cannot overflow at the largest counter.
bool TQXSpectraII::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFixedTrailer trailer = FixedRecordTrailer(record, kLength);
  const Fields x = Read(TQXFieldReader(record));
  const int64_t k = static_cast<int32_t>(trailer.Counter);
  const bool same = !first && x.cells == LastCells && x.cycle == LastCycle && x.mode == LastMode &&
                    !trailer.ForcesNewDataSet() && (k == LastCounter || k == static_cast<int64_t>(LastCounter) + 1);
  LastCells = x.cells;
  LastCycle = x.cycle;
  LastMode = x.mode;
  LastCounter = static_cast<int32_t>(k);
  return !same;
}

void TQXSpectraII::DatensatzName(const Bytes& t, std::string& name) {
  const Fields x = Read(TQXFieldReader(t));
  name = SpectraProgramText(x.program);
  // Programs 8 to 10 combine discharging with a second step, so the name also tells which of the
  // two is running: program 9 while discharging gives "Entladen+DP-Laden: Entladen".
  if (x.program >= 8 && x.program <= 10) name += x.discharge ? ": Entladen" : ": Laden";
  if ((x.program == 1 || x.program == 2) && x.cells == 0) name += ", Akkutest";
}

void TQXSpectraII::DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) {
  if (info.WertVorgaben.size() < 3) return;
  std::string& unit = info.WertVorgaben[2].Einheit;
  // An existing minus sign is taken off first. Otherwise repeated calls would pile up signs, and a
  // charge shown after a discharge would keep the old one.
  if (!unit.empty() && unit[0] == '-') unit.erase(0, 1);
  const TQXFieldReader f(telegram);
  if (f.Size() > 8 && allDataSets == 0 && (f.Byte(7) & 0x10)) unit.insert(0, "-");
}

void TQXSpectraII::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                          uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                          TQXValues& values) {
  const Fields x = Read(TQXFieldReader(telegram));
  const double seconds = static_cast<double>(counter) * timeStepMs / 1000.0;
  const TGridNumber v = FloatNumber(x.volt, "0.0", " V");
  const TGridNumber a = FloatNumber(x.amp, "0.0", " A");
  if (updateLive) {
    const TGridNumber c = FloatNumber(x.charge, "00", " mAh");
    TQXLiveBlock(live, {x.volt, x.amp, x.charge, static_cast<double>(x.cycle)}, TQXNumberDigits{v, a, c}, 8)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), FloatNumber(std::round(seconds), "0000"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), v)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), a)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), c)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zellen"), WholeNumber(x.cells))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zyklus"), WholeNumber(x.cycle))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Programm"),
             std::to_string(x.program) + " (" + SpectraProgramText(x.program) + ")")
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Mode"), ModeText(x));
  }
  if (replay) {
    // Record 0 restarts the sum, so a replay has to begin there. Each record adds its power as if
    // it lasted one second: 3600 records of 12 V and 2 A add up to 86400, and divided by 3600 that
    // is 24 Wh.
    if (recordIndex == 0) energySum_ = 0;
    energySum_ += x.volt * x.amp;
    const double row[9] = {seconds,
                           x.volt,
                           x.amp,
                           x.charge,
                           static_cast<double>(x.cycle),
                           static_cast<double>(x.cells),
                           x.cells ? x.volt / x.cells : 0.0,
                           x.volt * x.amp,
                           energySum_ / 3600.0};
    for (size_t i = 0; i < 9; ++i) {
      values[i].Value = row[i];
      values[i].Valid = true;
    }
    SetChargerFloatPanel(live, TQXNumberDigits{v, a, ShortNumber(x.charge, " mAh")});
  }
}
