/*
 * Turns the discharger's chunks into records with a counter in front and evaluates them as six
 * cell voltages. A measurement chunk goes through framing, the validity test and conversion, while
 * a short status answer stops at the validity test, where it updates the current mode. A set
 * opened live gets that mode stored in its parameters. The later walk over the records counts the
 * data sets in step with the splits it finds, so that the naming can look up the stored mode of
 * the right set.
 */
#include "MuchMore_CTXD_V2.h"

#include "DeviceDecisions.h"
#include "DeviceUtils.h"
#include "FieldReader.h"
#include "Framing.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "LogStream.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <array>

namespace {

const char* kTag = " (CTXD V2)";
constexpr int kCells = 6;

bool IsTD(const TQXFieldReader& f) { return f.Is(FromOne(8), 'T') && f.Is(FromOne(9), 'D'); }

// One byte per cell in hundredths of a volt, at positions 10 to 15: a byte of 120 gives 1.20 V,
// and 255 is the ceiling at 2.55 V.
std::array<double, kCells> Cells(const TQXFieldReader& f) {
  std::array<double, kCells> c{};
  for (int i = 0; i < kCells; ++i) c[static_cast<size_t>(i)] = f.Byte(FromOne(10 + i)) / 100.0;
  return c;
}

// Null when there is no stream or the index lies outside its data sets; the walk index starts at
// -1, so callers must test the result.
TQXDataSet* DataSetOfChannel1(const IQXReceiveContext& session, int index) {
  TQXLogMemoryStream* s = session.Stream(0);
  if (!s || index < 0 || index >= s->DataSetCount()) return nullptr;
  return s->DataSet[static_cast<size_t>(index)].get();
}

}  // namespace

TQXMuchMore_CTXD_V2::TQXMuchMore_CTXD_V2() { LogCreate("TQXMuchMore_CTXD_V2"); }

const char* TQXMuchMore_CTXD_V2::ModeText(int mode) {
  switch (mode) {
    case 1: return QX_TRANSLATE_NOOP("LiveDaten", "Linear Discharge");
    case 2: return QX_TRANSLATE_NOOP("LiveDaten", "DEAD Short");
    case 3: return QX_TRANSLATE_NOOP("LiveDaten", "Pulse Discharge");
    case 4: return QX_TRANSLATE_NOOP("LiveDaten", "Zero-Volt");
    case 5: return QX_TRANSLATE_NOOP("LiveDaten", "LAST DATA");
    default: return "";
  }
}

// Nothing is carried over in the rest: a chunk is a whole telegram or is passed on as it came.
void TQXMuchMore_CTXD_V2::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  if (chunk.size() == 8 && chunk.compare(0, 2, "TD") == 0) {
    // Six counter digits, a blank and the 8 chunk bytes make the 15 bytes of kLength. This moves
    // "TD" to positions 8 and 9, where IsTD looks for it.
    telegrams.push_back(CountTelegram(Context().State(), 1, 3000, 1, 1) + " " + chunk);
    LogFramingText(SiSerialData, "", telegrams.back());
  } else {
    // Status answers take this way, without a counter, and reach SetStatus through DatenGueltig.
    telegrams.push_back(chunk);
  }
}

void TQXMuchMore_CTXD_V2::SetStatus(const Bytes& answer) {
  const TQXFieldReader f(answer);
  if (f.Size() == 3 && f.Is(0, 'S') && f.Is(1, 'C')) {
    Mode = f.Byte(2);
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "SetStatus (3Byte) --> Neuer Status (CTXD V2) : " + std::to_string(Mode); });
  } else if (f.Size() == 6 && f.Is(3, 'S') && f.Is(4, 'C')) {
    Mode = f.Byte(5);
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "SetStatus (6Byte) --> Neuer Status (CTXD V2) : " + std::to_string(Mode); });
  }
}

// Besides judging the telegram this is the place where status answers take effect. They are 3 or 6
// bytes long, so the length test below still turns them down as data after the mode has been
// taken.
bool TQXMuchMore_CTXD_V2::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  if ((f.Size() == 6 && f.Is(0, 'Q') && f.Is(1, 'A') && f.Is(3, 'S') && f.Is(4, 'C')) ||
      (f.Size() == 3 && f.Is(0, 'S') && f.Is(1, 'C')))
    SetStatus(telegram);
  return LogDatenGueltig(f.Size() == kLength && IsTD(f), kTag);
}

bool TQXMuchMore_CTXD_V2::IsGraphicData(const Bytes& telegram) { return IsTD(TQXFieldReader(telegram)); }

// A telegram whose six cell bytes are all zero is not logged; one byte other than zero is enough.
bool TQXMuchMore_CTXD_V2::IsLogData(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  bool any = false;
  for (int p = 10; p <= 15; ++p) any = any || f.Byte(FromOne(p)) != 0;
  return LogIsLogData(IsTD(f) && any, kTag);
}

void TQXMuchMore_CTXD_V2::SchreibeInDatensatz(int dataSet) {
  // A set opened live: it keeps the mode it starts with (a loaded set keeps its own).
  TQXDataSet* d = DataSetOfChannel1(Context(), dataSet);
  if (!d) return;
  std::string v;
  // A mode already stored is left alone, so a mode change during the set does not rename it.
  if (!StringListValue(d->Parameters, kModeParam, v)) StringListSetValue(d->Parameters, kModeParam, std::to_string(Mode));
}

// The stored text counts if it is a number from 0 to 255; a missing set, a missing parameter or
// other text falls back to the current mode.
int TQXMuchMore_CTXD_V2::SetMode() const {
  std::string v;
  int m = 0;
  if (const TQXDataSet* d = DataSetOfChannel1(Context(), walkSet_); d && StringListValue(d->Parameters, kModeParam, v) &&
                                                          TryStrToInt(v, m) && m >= 0 && m <= 255)
    return m;
  return Mode;
}

bool TQXMuchMore_CTXD_V2::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXFieldReader f(record);
  // The first six characters are the counter that FrameChunk put in front; "000001" means that the
  // count began again.
  const bool restarted = f.Decimal(0, 6) == 1;
  // Mode is the current mode of the device, not one read from the record, so a change of it splits
  // once and then matches LastMode again.
  const bool result = Split.Judge(view, first || Mode != LastMode || restarted);
  // Keeps the index equal to the set the walk is in: the first record gives 0, the next accepted
  // split 1. SetMode reads the stored mode through it, so a missed step would name sets after
  // their neighbours.
  if (first) walkSet_ = 0;
  else if (result) ++walkSet_;
  LastMode = Mode;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

// The record itself holds no mode, so the name rests on walkSet_, which DatensatzAenderung must
// have moved on first.
void TQXMuchMore_CTXD_V2::DatensatzName(const Bytes&, std::string& name) { name = ModeText(SetMode()); }

void TQXMuchMore_CTXD_V2::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t,
                                                  uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                                  TQXValues& values) {
  const TQXFieldReader f(telegram);
  const std::array<double, kCells> c = Cells(f);
  double total = 0;
  for (double v : c) total += v;
  // The time comes from the record count: counter 5 at a step of 1000 ms gives 5 s.
  const double time = static_cast<double>(counter) * timeStepMs / 1000.0;
  if (updateLive) {
    ShowGauge(live, 1, total);
    ShowGauge(live, 2, c[0]);
    ShowGauge(live, 3, c[1]);
    ShowGauge(live, 4, c[2]);
    TQXLiveBlock block(
        live, TQXNumberDigits{FloatNumber(total, "0.000\" V\""), FloatNumber(c[0], "0.000\" V\""), FloatNumber(c[1], "0.000\" V\"")}, 9);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), ShortNumber(time))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(total, "%2.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), std::string(ModeText(Mode)) + " : " + std::to_string(Mode));
    for (int i = 0; i < kCells; ++i) block.Row("Zelle " + std::to_string(i + 1), FormatNumber(c[static_cast<size_t>(i)], "%1.3f V"));
    block.CellBars(c.data(), kCells);
  }
  if (!replay) return;
  // Eight values in the order time, total, cells 1 to 6, matching DatenelementeAnzahl. Six cells
  // of 1.20 V give a total of 7.20 V.
  values[0].Value = time;
  values[1].Value = total;
  for (int i = 0; i < kCells; ++i) values[static_cast<size_t>(2 + i)].Value = c[static_cast<size_t>(i)];
  for (size_t i = 0; i < 8; ++i) values[i].Valid = true;
  SetFloatPanelLines(
      live, {FloatNumber(total, "0.000\" V\""), FloatNumber(c[0], "0.000\" V\""), FloatNumber(c[1], "0.000\" V\"")});
}
