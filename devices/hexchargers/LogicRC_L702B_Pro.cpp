/*
 * Handles a charger whose two outputs share one fixed-length telegram. FrameChunk splits a
 * telegram with both outputs active, so that afterwards Channel can tell from the second output's
 * status alone which output a telegram belongs to; the other methods build on that choice. Read
 * decodes one output block, and the last status, cycle, values and energy are kept per channel.
 * Values replaced during a measuring pause come from PrevValues, which replay fills record by
 * record, so records must arrive in order.
 */
#include "LogicRC_L702B_Pro.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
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

namespace {

const char* const kTag = " (Fusion L702B Pro)";
// Handed to the pause counter together with the current, which is in amperes.
constexpr double kPauseThreshold = 0.05;
// Busy outputs (framing and channel) and recorded statuses.
const TQXStatusTable kStatuses({1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 7, 8, 9});
// 0-based starts of the output blocks; offsets inside a block.
constexpr int kBlock[2] = {FromOne(4), FromOne(62)};
// Offsets count from the block start, where the input voltage stands. The seven cells end at 30 +
// 28 = 58, which is the distance between the two blocks (3 and 61, 0-based).
constexpr int kStatus = 4, kOperation = 6, kCycle = 8, kVolt = 10, kAmpere = 14, kCharge = 18, kTemp = 22,
              kSign = 26, kUnit = 28, kCells = 30;

// T carries its sign and is in the unit Fahrenheit tells; it is not converted.
struct TOutput {
  double VIn = 0, V = 0, I = 0, Q = 0, T = 0;
  uint8_t Status = 0, Operation = 0, Cycle = 0;
  bool Fahrenheit = false;
  std::array<double, 7> Cells{};
};

// k is 0 or 1 and indexes kBlock unchecked.
TOutput Read(const Bytes& t, int k) {
  const TQXFieldReader f(t);
  const int b = kBlock[k];
  TOutput o;
  o.VIn = f.Hex(b, 4) / 1000.0;
  o.Status = static_cast<uint8_t>(f.Hex(b + kStatus, 2));
  o.Operation = static_cast<uint8_t>(f.Hex(b + kOperation, 2));
  o.Cycle = static_cast<uint8_t>(f.Hex(b + kCycle, 2));
  o.V = f.Hex(b + kVolt, 4) / 1000.0;
  o.I = f.Hex(b + kAmpere, 4) / 1000.0;
  o.Q = static_cast<double>(f.Hex(b + kCharge, 4));
  o.T = f.Hex(b + kTemp, 4) / 10.0;
  // The sign digits mean minus when they are 0: "00FA" is 25.0, with sign "00" it becomes -25.0.
  if (f.Hex(b + kSign, 2) == 0) o.T = -o.T;
  o.Fahrenheit = f.Hex(b + kUnit, 2) != 0;
  for (int c = 0; c < 7; ++c) o.Cells[static_cast<size_t>(c)] = f.Hex(b + kCells + 4 * c, 4) / 1000.0;
  return o;
}

// Output 2 wins whenever it is active; otherwise the answer is 0, even with both outputs idle. On
// a telegram not yet split with both active this would hide output 1.
int Channel(const Bytes& t) { return kStatuses.Active(Read(t, 1).Status) ? 1 : 0; }

// The counters live in the program-wide state and not in the device object, so they outlast it.
TQXPauseCounter& Pause(int c) { return LastingState<TQXL702State>().Pause[c]; }

// Suffix for the data-set name, with its own leading dash. Unknown operations and statuses other
// than 1 and 2 add nothing.
std::string ProgramName(uint8_t status, uint8_t operation, int channel) {
  if (status == 1) {
    switch (operation) {
      case 0: return " - Automatic charge";
      case 1: return " - Normal charge";
      case 2: return " - Linear charge";
      case 3: return channel == 0 ? " - Replex charge" : " - Reflex charge";
      case 4: return " - CC-CV charge";
      default: return "";
    }
  }
  if (status == 2) {
    switch (operation) {
      case 0: return " - Automatic discharge";
      case 1: return " - Normal discharge";
      case 2: return " - Linear discharge";
      default: return "";
    }
  }
  return "";
}

}  // namespace

TQXLogicRCL702Pro::TQXLogicRCL702Pro() { LogCreate("TQXLogicRCL702Pro"); }

// Only the statuses whose live text differs from the shared table are listed. DatensatzName has
// its own words for 1, 2 and 7 and comes here for the rest.
std::string TQXLogicRCL702Pro::GetStatusStr(uint8_t status) {
  switch (status) {
    case 1: return QX_TRANSLATE_NOOP("LiveDaten", "harge mode");
    case 7: return "";
    case 8: return QX_TRANSLATE_NOOP("LiveDaten", "Store mode");
    default: return HexStatusText(status);
  }
}

std::string TQXLogicRCL702Pro::GetOpModeStr(uint8_t status, uint8_t op) {
  static const std::vector<const char*> k1 = {
      QX_TRANSLATE_NOOP("LiveDaten", "Automatic charge"), QX_TRANSLATE_NOOP("LiveDaten", "Normal charge"),
      QX_TRANSLATE_NOOP("LiveDaten", "Linear charge"), QX_TRANSLATE_NOOP("LiveDaten", "Reflex charge"),
      QX_TRANSLATE_NOOP("LiveDaten", "CC-CV charge")};
  static const std::vector<const char*> k2 = {QX_TRANSLATE_NOOP("LiveDaten", "Automatic discharge"),
                                              QX_TRANSLATE_NOOP("LiveDaten", "Normal discharge"),
                                              QX_TRANSLATE_NOOP("LiveDaten", "Linear discharge")};
  static const std::vector<const char*> kBalancer = {
      QX_TRANSLATE_NOOP("LiveDaten", "balancer  voltage too high"),
      QX_TRANSLATE_NOOP("LiveDaten", "balancer voltage too low"), QX_TRANSLATE_NOOP("LiveDaten", "balancer connect error"),
      QX_TRANSLATE_NOOP("LiveDaten", "no balancer mode error")};
  switch (status) {
    case 1: return TextAt(k1, op);
    case 2: return TextAt(k2, op);
    case 5: return HexFinishText(op, 9);
    // Causes from 12 on index kBalancer: 12 is entry 0, 14 is entry 2, "balancer connect error".
    // The test for op < 12 keeps the unsigned subtraction from wrapping.
    case 6: return op < 12 ? HexErrorText(op) : TextAt(kBalancer, op - 12u);
    default: return "";
  }
}

// 8 values plus 7 cells, the slots 0 to 14 written at the end of KonvertierenGeratedaten. The
// count is the same for any channel; just the log line depends on it.
int32_t TQXLogicRCL702Pro::DatenelementeAnzahl(int32_t channel) {
  if (channel == 0 || channel == 1) SiDevice->LogLazy(TSiLevel::Verbose, [] {
    return std::string("DatenelementeAnzahl --> 13 + 2") + kTag;
  });
  return 15;
}

void TQXLogicRCL702Pro::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  rest += chunk;
  const TQXFixedHexFramer framer(kLength);
  for (Bytes t = framer.Next(rest); !t.empty(); t = framer.Next(rest)) {
    // The positions are absolute: 3 + 4 = 7 and 61 + 4 = 65 are the status digits of the two
    // outputs.
    std::vector<Bytes> parts = CascadeOutputs(t, {{kBlock[0] + kStatus, 2}, {kBlock[1] + kStatus, 2}},
                                              [](uint8_t s) { return kStatuses.Active(s); });
    if (parts.size() == 2) SiDevice->LogVerbose("ExtractNextData -> zwei Kanäle aktiv / Sende Kanal 1! (Fusion L702 Pro)");
    if (parts.size() < 2) {
      SiDevice->LogLazy(TSiLevel::Verbose, [&] {
        // The logged number is 2 when output 2 is active, otherwise 1 or, with no part found, 0.
        return "ExtractNextData -> nur ein Kanal (" + std::to_string(Channel(t) + !parts.empty()) +
               ") aktiv ! (Fusion L702 Pro)";
      });
      // With fewer than two parts the telegram goes on whole, also when no output is active; it is
      // then filed under channel 0.
      parts = {t};
    }
    for (Bytes& p : parts) telegrams.push_back(std::move(p));
  }
}

// The length must be exact, with FF at 0 and CR at 123. This framing adds nothing to the telegram.
bool TQXLogicRCL702Pro::DatenGueltig(const Bytes& t) {
  const TQXFieldReader f(t);
  return LogDatenGueltig(f.Size() == kLength && f.Is(0, kHexFF) && f.Is(kLength - 1, kHexCR), kTag);
}

uint8_t TQXLogicRCL702Pro::GetDatenKanal(const Bytes& t) {
  const int c = Channel(t);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "GetDatenKanal --> Kanal " + std::to_string(c + 1) + kTag; });
  return static_cast<uint8_t>(c);
}

bool TQXLogicRCL702Pro::IsLogData(const Bytes& t) {
  // Either output is enough. Statuses 3 to 6 make an output active but are not recorded: with
  // output 1 at 1 and output 2 at 5, the split gives one telegram that is logged and one that is
  // not.
  return LogIsLogData(kStatuses.Recorded(Read(t, 0).Status) || kStatuses.Recorded(Read(t, 1).Status), kTag);
}

bool TQXLogicRCL702Pro::DatensatzAenderung(const Bytes& record, bool first) {
  const int c = Channel(record);
  const TOutput o = Read(record, c);
  // A new cycle starts a data set even if the status stays the same. Both memories are per
  // channel, as telegrams of the two outputs can alternate.
  const bool own = first || o.Status != LastStatus[c] || o.Cycle != LastCycle[c];
  LastStatus[c] = o.Status;
  LastCycle[c] = o.Cycle;
  const bool isNew = Split[c].Judge(TQXRecordView(record), own);
  if (isNew)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "DatensatzAenderung --> Neuer Datensatz K" + std::to_string(c + 1) + kTag; });
  return isNew;
}

// Built from status, program and cycle: status 1, operation 4, cycle 2 gives "Charge mode - CC-CV
// charge - Zyklus : 2". Status 0 clears the caller's text first, since the later parts are
// appended.
void TQXLogicRCL702Pro::DatensatzName(const Bytes& record, std::string& name) {
  const int c = Channel(record);
  const TOutput o = Read(record, c);
  switch (o.Status) {
    case 1: name = "Charge mode"; break;
    case 2: name = "Discharge mode"; break;
    case 7: name = "LCB (NOT USE)"; break;
    case 0: name.clear(); break;
    default: name = GetStatusStr(o.Status);
  }
  name += ProgramName(o.Status, o.Operation, c);
  if (o.Cycle > 0) name += " - Zyklus : " + std::to_string(o.Cycle);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXLogicRCL702Pro::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                LiveDisplays& live, TQXValues& values) {
  const int c = Channel(telegram);
  TOutput o = Read(telegram, c);
  const double t = CounterSeconds(counter, timeStepMs);
  double p = o.V * o.I;

  auto& prev = PrevValues[static_cast<size_t>(c)];
  // When the pause counter says so, voltage, current, power and cells repeat the previous ones.
  // Charge, temperature and input voltage stay as measured. p is set by hand because it was
  // computed from the measured values above.
  if (Pause(c).Step(replay, recordIndex, o.I, kPauseThreshold, PauseSettingsFrom(Context().Settings()))) {
    o.V = prev[0];
    o.I = prev[1];
    p = prev[2];
    for (size_t z = 0; z < 7; ++z) o.Cells[z] = prev[3 + z];
  }
  // Runs after the replacement, so several replaced records in a row keep repeating the same
  // values. The assignment zeroes entries 3 to 9, which is why the cells are copied after it.
  if (replay) {
    prev = {o.V, o.I, p};
    for (size_t z = 0; z < 7; ++z) prev[3 + z] = o.Cells[z];
  }

  // A telegram of the output not on display leaves the gauges and grid alone.
  if (updateLive && c == Context().State().ShownChannel) {
    ShowChargerGauges(live, o.V, o.I, o.Q, p);
    SetBigDigits(live, ChargerTexts(o.V, o.I, o.Q));
    // 10 rows and 7 cells; a further row needs a larger number here.
    TQXLiveGrid grid(live, 17);
    int row = 0;
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), TGridNumber{.Value = t});
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(o.V, "%2.3f V"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(o.I, "%2.3f A"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(o.Q, "%5.0f mAh"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Zyklus"), WholeNumber(o.Cycle));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), FormatNumber(o.VIn, "%2.3f V"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(p, "%3.3f W"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"),
             FormatNumber(o.T, o.Fahrenheit ? "%3.1f F" : "%3.1f °C"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), GetStatusStr(o.Status) + " : " + std::to_string(o.Status));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Status"),
             GetOpModeStr(o.Status, o.Operation) + " : " + std::to_string(o.Operation));
    for (int z = 0; z < 7; ++z) grid.Row(row++, CellLabel(z + 1), FormatNumber(o.Cells[static_cast<size_t>(z)], "%1.3f V"));
    SetCellBars(live, std::vector<double>(o.Cells.begin(), o.Cells.end()));
  }

  if (!replay || recordIndex < 0) return;
  // Uses p after any replacement, so the energy agrees with the power stored in the same record.
  const double energy = EnergySum[c].Add(recordIndex, p) / 3600.0;
  const double row[8] = {t, o.V, o.I, o.Q, p, energy, o.VIn, o.T};
  for (int k = 0; k < 8; ++k) SetRecordValue(values, k, row[k]);
  for (int z = 0; z < 7; ++z) SetRecordValue(values, 8 + z, o.Cells[static_cast<size_t>(z)]);
  ChargerPanel(live, o.V, o.I, o.Q);
}
