/*
 * Decodes a charger with two unequal outputs, 12 cells and 3 cells, from one telegram. FrameChunk
 * makes one copy per busy output, blanks the other's status and puts that output's own counter in
 * front; the later methods therefore look for the FF first and read all fields from there. The
 * second output's status decides the channel. The counter also helps to find data-set borders, and
 * energy, previous values and splits are kept per channel, while the pause counter is shared.
 */
#include "PowerPeakIV.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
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

const char* const kTag = " (PP4)";
constexpr double kPauseThreshold = 0.002;
// Charger positions (1-based from the FF).
constexpr int kStatus1 = 8, kStatus2 = 34;

// The telegram read from its FF on; an absent FF reads every field as 0.
struct TPP4 {
  // Input voltage, temperature and cycle exist once per telegram; the arrays hold output 1 at
  // index 0 and output 2 at index 1.
  double VIn = 0, T = 0;
  uint8_t Status[2] = {}, Operation[2] = {};
  int32_t Cycle = 0;
  double V[2] = {}, I[2] = {}, Q[2] = {};
  std::array<double, 12> Cells1{};
  std::array<double, 3> Cells2{};
};

TPP4 Read(const Bytes& t) {
  TPP4 r;
  const size_t ff = t.find(kHexFF);
  // An FF missing or further in than index 12 leaves all fields 0, which the callers see as
  // channel 0 with nothing busy.
  if (ff == Bytes::npos || ff > 12) return r;
  const TQXFieldReader f(t);
  // Makes the 1-based position from the FF absolute: with the FF at index 6, position 8 is index
  // 13.
  auto hex = [&](int pos, int digits) { return f.Hex(static_cast<int>(ff) + pos - 1, digits); };
  r.VIn = hex(4, 4) / 1000.0;
  r.Status[0] = static_cast<uint8_t>(hex(kStatus1, 2));
  r.Operation[0] = static_cast<uint8_t>(hex(10, 2));
  r.Cycle = static_cast<int32_t>(hex(12, 2));
  r.V[0] = hex(14, 4) / 1000.0;
  r.I[0] = hex(18, 4) / 1000.0;
  r.Q[0] = static_cast<double>(hex(22, 4));
  r.T = hex(26, 4) / 10.0;
  r.Status[1] = static_cast<uint8_t>(hex(kStatus2, 2));
  r.Operation[1] = static_cast<uint8_t>(hex(36, 2));
  r.V[1] = hex(38, 4) / 1000.0;
  r.I[1] = hex(42, 4) / 1000.0;
  r.Q[1] = static_cast<double>(hex(46, 4));
  // The cell lists are adjacent: 12 cells of 4 digits from 50 on end at 97, and the 3 cells of
  // output 2 begin at 98.
  for (int c = 0; c < 12; ++c) r.Cells1[static_cast<size_t>(c)] = hex(50 + 4 * c, 4) / 1000.0;
  for (int c = 0; c < 3; ++c) r.Cells2[static_cast<size_t>(c)] = hex(98 + 4 * c, 4) / 1000.0;
  return r;
}

// Output 1 can charge (1) or discharge (2).
bool Busy1(uint8_t s) { return s == 1 || s == 2; }
// Output 2 counts only while charging. Its status has to be zeroed in output 1's copy, or both
// copies would be filed under channel 1.
int Channel(const TPP4& r) { return r.Status[1] == 1 ? 1 : 0; }
// One counter for both channels, kept in the program-wide state.
TQXPauseCounter& Pause() { return LastingState<TQXPowerPeakIVState>().Pause; }

}  // namespace

TQXPowerPeakIV::TQXPowerPeakIV() { LogCreate("TQXPowerPeakIV"); }

std::string TQXPowerPeakIV::GetStatusStr(uint8_t status) { return HexStatusText(status); }

// op is an index into the table of its status; status values without a table give an empty text.
std::string TQXPowerPeakIV::GetOpModeStr(uint8_t status, uint8_t op) {
  static const std::vector<const char*> k1 = {
      QX_TRANSLATE_NOOP("LiveDaten", "(Automatic charge)"), QX_TRANSLATE_NOOP("LiveDaten", "(Normal charge)"),
      QX_TRANSLATE_NOOP("LiveDaten", "(Linear charge)"), QX_TRANSLATE_NOOP("LiveDaten", "(Reflex charge)"),
      QX_TRANSLATE_NOOP("LiveDaten", "(cc-cv charge)")};
  static const std::vector<const char*> k2 = {QX_TRANSLATE_NOOP("LiveDaten", "(Automatic discharge)"),
                                              QX_TRANSLATE_NOOP("LiveDaten", "(Normal discharge)"),
                                              QX_TRANSLATE_NOOP("LiveDaten", "(Linear discharge)")};
  // Error causes from 12 on, so cause 12 is the first entry and 18 the last.
  static const std::vector<const char*> kId = {
      QX_TRANSLATE_NOOP("LiveDaten", "id checksum error"), QX_TRANSLATE_NOOP("LiveDaten", "id write error"),
      QX_TRANSLATE_NOOP("LiveDaten", "id open error"), QX_TRANSLATE_NOOP("LiveDaten", "id data range over error"),
      QX_TRANSLATE_NOOP("LiveDaten", "equalizer voltage too high"),
      QX_TRANSLATE_NOOP("LiveDaten", "equalizer voltage too low"),
      QX_TRANSLATE_NOOP("LiveDaten", "equalizer connect error")};
  switch (status) {
    case 1: return TextAt(k1, op);
    case 2: return TextAt(k2, op);
    case 5: return HexFinishText(op, 8);
    // The device reports cause 6 with the text of cause 5.
    case 6: return op == 6 ? HexErrorText(5) : op < 12 ? HexErrorText(op) : TextAt(kId, op - 12u);
    default: return "";
  }
}

// 8 common values plus the cells: 3 for channel 1, 12 for channel 0 and any other index.
// KonvertierenGeratedaten fills exactly these slots.
int32_t TQXPowerPeakIV::DatenelementeAnzahl(int32_t channel) {
  if (channel == 1) {
    SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("DatenelementeAnzahl --> 9 + 2") + kTag; });
    return 11;
  }
  if (channel == 0)
    SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("DatenelementeAnzahl --> 18 + 2") + kTag; });
  return 20;
}

// Entry 2 is the unit of the current, the value stored in slot 2. The old minus is dropped before
// a new one is set, so repeated calls do not pile up signs and a change from discharging to
// charging turns "-A" back into "A".
void TQXPowerPeakIV::DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) {
  if (info.WertVorgaben.size() <= 2) return;
  std::string& unit = info.WertVorgaben[2].Einheit;
  DropLeadingMinus(unit);
  // Only output 1 can discharge, so its status alone decides.
  if (telegram.size() > 8 && !allDataSets && Read(telegram).Status[0] == 2) unit.insert(0, "-");
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DataLabels (Stromeinheit: " + unit + kTag; });
}

void TQXPowerPeakIV::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  rest += chunk;
  const TQXFixedHexFramer framer(kLength);
  // These offsets hold for the bare telegram, with the FF at index 0; the counter is put in front
  // further down.
  const TQXStatusField f1{FromOne(kStatus1), 2}, f2{FromOne(kStatus2), 2};
  for (Bytes t = framer.Next(rest); !t.empty(); t = framer.Next(rest)) {
    const TQXFieldReader f(t);
    std::vector<Bytes> parts;
    // Splitting needs output 1 charging or discharging and output 2 charging. Each copy keeps all
    // measured values; just the other output's status digits are zeroed.
    if (Busy1(static_cast<uint8_t>(f.Hex(f1.Offset, 2))) && f.Hex(f2.Offset, 2) == 1) {
      SiDevice->LogVerbose("ExtractNextData -> zwei Kanäle aktiv / Sende Kanal 1! (PP4)");
      parts = {t, t};
      ZeroStatusDigits(parts[0], f2);
      ZeroStatusDigits(parts[1], f1);
    } else {
      SiDevice->LogVerbose("ExtractNextData -> ein Kanal aktiv (PP4)");
      parts = {t};
    }
    for (const Bytes& p : parts) {
      const TQXFieldReader g(p);
      // Each output steps its own counter, so a split telegram advances both. A telegram with
      // neither output busy is not handed on at all.
      if (Busy1(static_cast<uint8_t>(g.Hex(f1.Offset, 2)))) telegrams.push_back(TelegrammZaehlerK1.Step(kWindowMs, 1) + p);
      else if (g.Hex(f2.Offset, 2) == 1) telegrams.push_back(TelegrammZaehlerK2.Step(kWindowMs, 1) + p);
    }
  }
}

// The length is measured from the FF, so the width of the counter does not matter, but the counter
// must be numeric and the last byte a CR.
bool TQXPowerPeakIV::DatenGueltig(const Bytes& t) {
  bool numeric = false;
  PrefixCounter(t, &numeric);
  const size_t ff = t.find(kHexFF);
  return LogDatenGueltig(numeric && t.size() == ff + kLength && t.back() == kHexCR, kTag);
}

uint8_t TQXPowerPeakIV::GetDatenKanal(const Bytes& t) {
  const int c = Channel(Read(t));
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "GetDatenKanal --> Kanal " + std::to_string(c + 1) + kTag; });
  return static_cast<uint8_t>(c);
}

bool TQXPowerPeakIV::IsLogData(const Bytes& t) {
  const TPP4 r = Read(t);
  const bool log = Busy1(r.Status[0]) || Busy1(r.Status[1]);
  if (log) SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("IsLogData --> Daten werden aufgezeichnet") + kTag; });
  else SiDevice->LogLazy(TSiLevel::Warning, [] { return std::string("IsLogData --> KEINE Aufzeichnung") + kTag; });
  return log;
}

bool TQXPowerPeakIV::DatensatzAenderung(const Bytes& record, bool first) {
  const TPP4 r = Read(record);
  const int c = Channel(r);
  bool numeric = false;
  const int64_t prefix = PrefixCounter(record, &numeric);
  // A damaged prefix starts a new data set as a count from 1 does.
  bool own = first || !numeric || prefix == 1;
  // Status and cycle are compared for output 1 only. Output 2 has no cycle of its own and reaches
  // this point only with status 1, so its borders come from the counter and from Split.
  if (c == 0) {
    own = own || r.Status[0] != LastStatusK1 || r.Cycle != LastCycleK1;
    LastStatusK1 = r.Status[0];
    LastCycleK1 = r.Cycle;
  }
  const bool isNew = Split[c].Judge(TQXRecordView(record), own);
  if (isNew)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "DatensatzAenderung --> Neuer Datensatz Kanal " + std::to_string(c + 1) + kTag; });
  return isNew;
}

void TQXPowerPeakIV::DatensatzName(const Bytes& record, std::string& name) {
  const TPP4 r = Read(record);
  name.clear();
  // Channel 1 is named as charging without a look at its status, because Channel returns 1 for
  // status 1 only. Status 1 with operation 1 gives "Laden (Normal charge)".
  if (Channel(r) == 1) name = "Laden " + GetOpModeStr(1, r.Operation[1]);
  else if (r.Status[0] == 1) name = "Laden " + GetOpModeStr(1, r.Operation[0]);
  else if (r.Status[0] == 2) name = "Entladen " + GetOpModeStr(2, r.Operation[0]);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + " (PP3)"; });
}

void TQXPowerPeakIV::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                             int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                             LiveDisplays& live, TQXValues& values) {
  TPP4 r = Read(telegram);
  const int c = Channel(r);
  const double t = CounterSeconds(counter, timeStepMs);
  double p[2] = {r.V[0] * r.I[0], r.V[1] * r.I[1]};

  // Stepped for each telegram, also for live ones, with the current of the telegram's own output.
  // The result is used only for the record below; the live view shows the measured values.
  const bool replace =
      Pause().Step(replay, recordIndex, r.I[c], kPauseThreshold, PauseSettingsFrom(Context().Settings()));
  // Only the entry of the telegram's channel is filled. If the other output is on display, its
  // mode and status rows are empty.
  std::string mode[2], state[2];
  mode[c] = GetStatusStr(r.Status[c]);
  state[c] = GetOpModeStr(r.Status[c], r.Operation[c]);

  if (updateLive) {
    // Both outputs' values are in each telegram, so the shown output is refreshed by either copy.
    // A shown channel above 1 gets output 2's gauges but no grid and no cell bars.
    const int shown = Context().State().ShownChannel == 0 ? 0 : 1;
    ShowChargerGauges(live, r.V[shown], r.I[shown], r.Q[shown], p[shown]);
    SetBigDigits(live, ChargerTexts(r.V[shown], r.I[shown], r.Q[shown]));
    if (Context().State().ShownChannel <= 1) {
      const double* cells = shown == 0 ? r.Cells1.data() : r.Cells2.data();
      const int n = shown == 0 ? 12 : 3;
      // 11 rows and 12 cells, or 10 rows and 3 cells: the cycle row is missing for output 2.
      TQXLiveGrid grid(live, shown == 0 ? 23 : 13);
      int row = 0;
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FormatNumber(t, "%6f"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "GesamtSpannung"), FormatNumber(r.V[shown], "%5.2f V"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(r.I[shown], "%5.2f A"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(p[shown], "%5.2f W"));
      // Reads the sum as it stands before this record, since Add runs further down.
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Energie"),
               FormatNumber(EnergySum[shown].Sum / 3600.0, "%5.2f Wh"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(r.Q[shown], "%6d mAh"));
      if (shown == 0) grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Zykluswert"), FormatNumber(static_cast<int64_t>(r.Cycle), "%2d"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), FormatNumber(r.T, "%3.2f °C"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "EingangsSpannung"), FormatNumber(r.VIn, "%5.2f V"));
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), mode[shown]);
      grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Status"), state[shown]);
      for (int z = 0; z < n; ++z) grid.Row(row++, LipoLabel(z + 1), FormatNumber(cells[z], "%5.2f V"));
      SetCellBars(live, std::vector<double>(cells, cells + n));
    }
  }

  if (!replay || recordIndex < 0) return;
  // Comes before the energy and the row are built, because both use these three values. Charge,
  // temperature and cells are not passed and stay as measured.
  PrevValues[c].Carry(replace, r.V[c], r.I[c], p[c]);
  const double energy = EnergySum[c].Add(recordIndex, p[c]) / 3600.0;
  // Slots 0 to 7 are the same for both channels; the cells follow from 8 on, up to 19 or 10.
  const double row[8] = {t, r.V[c], r.I[c], r.Q[c], p[c], energy, r.T, r.VIn};
  for (int k = 0; k < 8; ++k) SetRecordValue(values, k, row[k]);
  if (c == 0)
    for (int z = 0; z < 12; ++z) SetRecordValue(values, 8 + z, r.Cells1[static_cast<size_t>(z)]);
  else
    for (int z = 0; z < 3; ++z) SetRecordValue(values, 8 + z, r.Cells2[static_cast<size_t>(z)]);
  ChargerPanel(live, r.V[c], r.I[c], r.Q[c]);
}
