/*
 * Decodes the telegrams of a charger with one output into live rows, record values and data set
 * names, and bridges measuring pauses in the recording. One Read serves both telegram layouts,
 * which differ only in length, field shift and cell count. The previous status and cycle decide,
 * together with Split, where a data set begins. In KonvertierenGeratedaten the live display comes
 * first and shows the measured values; only after it may the pause counter have voltage, current
 * and power replaced by those of the record before.
 */
#include "GraupnerUltramat.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "HexLive.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "PauseSmoother.h"
#include "ProgramSettings.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <array>

namespace {

const char* const kTag = " (Ultramat)";
// In amperes. The current comes in whole milliamperes, so 9 mA counts as a pause and 10 mA does
// not.
constexpr double kPauseThreshold = 0.01;

const TQXUltramatVariant k16 = {52, 0, 6};
const TQXUltramatVariant k18 = {78, 2, 12};

struct TUltramat {
  double VIn = 0, V = 0, I = 0, Q = 0;
  int32_t Status = 0, Zyklus = 0;
  std::array<double, 12> Cells{};
};

// Positions are written for the shorter layout, counted from one, and the shift moves them all:
// the status at 8 is read at 10 in the longer telegram. The cells end at 24 + 6 * 4 - 1 = 47 in
// the one and at 26 + 12 * 4 - 1 = 73 in the other, both before the CR. Cells has room for 12, so
// no variant may have more.
TUltramat Read(const Bytes& t, const TQXUltramatVariant& v) {
  const TQXFieldReader f(t);
  auto hex = [&](int pos, int digits) { return f.Hex(FromOne(pos) + v.Shift, digits); };
  TUltramat r;
  r.VIn = hex(4, 4) / 1000.0;
  r.Status = static_cast<int32_t>(hex(8, 2));
  r.Zyklus = static_cast<int32_t>(hex(10, 2));
  r.V = hex(12, 4) / 1000.0;
  r.I = hex(16, 4) / 1000.0;
  r.Q = static_cast<double>(hex(20, 4));
  for (int c = 0; c < v.Cells; ++c) r.Cells[static_cast<size_t>(c)] = hex(24 + 4 * c, 4) / 1000.0;
  return r;
}

}  // namespace

TQXGraupnerUltramat16::TQXGraupnerUltramat16() : TQXGraupnerUltramat(k16) { LogCreate("TQXGraupnerUltramat16"); }
TQXGraupnerUltramat18::TQXGraupnerUltramat18() : TQXGraupnerUltramat(k18) { LogCreate("TQXGraupnerUltramat18"); }
// The counter lives outside the device object, so a pause under way survives the driver being
// created anew. All objects of this class share it, while the other class has its own.
TQXPauseCounter& TQXGraupnerUltramat16::Pause() const { return LastingState<TQXUltramatState>().Pause16; }
TQXPauseCounter& TQXGraupnerUltramat18::Pause() const { return LastingState<TQXUltramatState>().Pause18; }

std::string TQXGraupnerUltramat::GetStatusStr(int32_t status) {
  switch (status) {
    case 0: return QX_TRANSLATE_NOOP("LiveDaten", "kein Betrieb");
    case 1: return QX_TRANSLATE_NOOP("LiveDaten", "Laden");
    case 2: return QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
    case 3: return QX_TRANSLATE_NOOP("LiveDaten", "Pause");
    case 4: return QX_TRANSLATE_NOOP("LiveDaten", "Beendet");
    case 5: return QX_TRANSLATE_NOOP("LiveDaten", "Fehler");
    default: return "";
  }
}

void TQXGraupnerUltramat::DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) {
  // Entry 2 is the current, the same index KonvertierenGeratedaten stores it under; a shorter list
  // has no unit to change.
  if (info.WertVorgaben.size() <= 2) return;
  std::string& unit = info.WertVorgaben[2].Einheit;
  // An earlier minus goes first, so repeated calls do not pile up signs and a data set that is not
  // discharging loses the old one.
  DropLeadingMinus(unit);
  // Index of the last status digit, 8 or with the shift 10; a telegram that ends before it is not
  // decoded.
  const int statusEnd = FromOne(9) + v_.Shift;  // the status field lies wholly inside
  if (!allDataSets && static_cast<int>(telegram.size()) > statusEnd && Read(telegram, v_).Status == 2 &&
      unit.size() < 255)
    unit.insert(0, "-");
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DataLabels : Stromeinheit: " + unit + kTag; });
}

bool TQXGraupnerUltramat::DatenGueltig(const Bytes& t) {
  const TQXFieldReader f(t);
  return LogDatenGueltig(f.Size() == v_.Length && f.Is(0, kHexFF) && f.Is(v_.Length - 1, kHexCR), kTag);
}

bool TQXGraupnerUltramat::IsLogData(const Bytes& t) {
  const int32_t s = Read(t, v_).Status;
  // Idle, pause, finished and error (0, 3, 4, 5) are left out; statuses from 6 up are recorded
  // although GetStatusStr has no text for them.
  return LogIsLogData(s == 1 || s == 2 || s >= 6, kTag);
}

bool TQXGraupnerUltramat::DatensatzAenderung(const Bytes& record, bool first) {
  const TUltramat r = Read(record, v_);
  // Must be worked out before the last values are overwritten. A cycle going from 1 to 2 counts as
  // a change even if the status stays the same.
  const bool own = first || r.Status != LastStatus || r.Zyklus != LastZyklus;
  LastStatus = r.Status;
  LastZyklus = r.Zyklus;
  const bool isNew = Split.Judge(TQXRecordView(record), own);
  if (isNew) SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("DatensatzAenderung --> Neuer Datensatz") + kTag; });
  return isNew;
}

void TQXGraupnerUltramat::DatensatzName(const Bytes& record, std::string& name) {
  const TUltramat r = Read(record, v_);
  name = r.Status == 1 ? "Laden" : r.Status == 2 ? "Entladen" : "";
  if (r.Zyklus > 0) name += " - Zyklus : " + std::to_string(r.Zyklus);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXGraupnerUltramat::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                  int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                  LiveDisplays& live, TQXValues& values) {
  TUltramat r = Read(telegram, v_);
  const double t = CounterSeconds(counter, timeStepMs);
  double p = r.V * r.I;

  if (updateLive) {
    // Eight fixed rows plus the cells, so 14 or 20; the count has to follow when a row is added or
    // removed.
    TQXLiveBlock block(live, {r.V, r.I, r.Q, static_cast<double>(r.Zyklus)}, ChargerTexts(r.V, r.I, r.Q), 8 + v_.Cells);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), TGridNumber{.Value = t})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), TGridNumber{.Value = r.V, .Fmt = "%2.3f V"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{.Value = r.I, .Fmt = "%2.3f A"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), TGridNumber{.Value = r.Q, .Fmt = "%5.0f mAh"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zyklus"), TGridNumber{.Value = static_cast<double>(r.Zyklus), .Whole = true})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"),
             TGridNumber{.Value = static_cast<double>(r.Status), .Prefix = GetStatusStr(r.Status) + " : ", .Whole = true})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), TGridNumber{.Value = r.VIn, .Fmt = "%2.3f V"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), TGridNumber{.Value = p, .Fmt = "%3.3f W"});
    for (int z = 0; z < v_.Cells; ++z)
      block.Row(CellLabel(z + 1), TGridNumber{.Value = r.Cells[static_cast<size_t>(z)], .Fmt = "%1.3f V"});
    block.CellBars(r.Cells.data(), v_.Cells);
  }

  // Stands before the return because live calls must reach the counter too: a low current seen
  // there sets it to 0. Only with replay set can it ask for a replacement.
  const bool replace = Pause().Step(replay, recordIndex, r.I, kPauseThreshold, PauseSettingsFrom(Context().Settings()));
  if (!replay || recordIndex < 0) return;
  // Carry has to run before the sum and the row, so that both take the repeated power. Charge,
  // input voltage and cells stay as measured.
  Last.Carry(replace, r.V, r.I, p);
  EnergieSumme.Add(recordIndex, p);
  const double row[7] = {t, r.V, r.I, r.Q, p, EnergieSumme.Sum / 3600.0, r.VIn};
  for (int k = 0; k < 7; ++k) SetRecordValue(values, k, row[k]);
  // The cells follow the seven common values, which together make up the 7 + Cells that
  // DatenelementeAnzahl reports.
  for (int z = 0; z < v_.Cells; ++z) SetRecordValue(values, 7 + z, r.Cells[static_cast<size_t>(z)]);
  ChargerPanel(live, r.V, r.I, r.Q);
}
