/*
 * Turns the charger's byte stream into telegrams with one busy output each, and decodes these into
 * live rows, record values and data set names. FrameChunk cuts pieces of the variant's length and
 * copies each piece once per busy output, with the other busy statuses zeroed. The later methods
 * build on that: those that need the contents decode the telegram afresh with Read, and Channel
 * finds the output from the statuses that are left. What has to last between telegrams is kept per
 * channel, except the cycle number, which only output 1 has.
 */
#include "GraupnerUltraTrio.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "HexLive.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <array>

namespace {

// Outputs that are busy: charge, discharge, balance, storage.
const TQXStatusTable kStatuses({1, 2, 6, 11, 12}, {1, 2, 6, 11, 12});

// The positions follow from the cell count. Counted from one, output 1's cells start at 26 with 4
// digits each, so 6 cells put output 2 at 26 + 24 = 50 and 8 cells put it at 26 + 32 = 58. A block
// of output 2 or 3 takes 14 + 3 * 4 = 26 digits, which gives 76 and 84 for output 3. The drivers
// keep only a reference to these constants, so a variant must outlive its device objects.
const TQXUltraTrioVariant kP14 = {" (UTP14)", 106, 6, FromOne(50), FromOne(76)};
const TQXUltraTrioVariant kP16 = {" (UTP16)", 114, 8, FromOne(58), FromOne(84)};

// Offsets in a block of output 2 or 3, from its status.
constexpr int kVolt = 2, kAmpere = 6, kCharge = 10, kCells = 14;

struct TOutput {
  uint8_t Status = 0;
  double V = 0, I = 0, Q = 0;
  // Sized for the larger variant; a Cells1 above 8 would make Read write past the end. Only the
  // first CellCount entries are filled, the rest stay 0.
  std::array<double, 8> Cells{};
  int CellCount = 0;
};

struct TTelegram {
  double VIn = 0;
  uint8_t Zyklus = 0;
  TOutput Out[3];
};

// Decodes all three outputs whatever their status. Voltages and currents arrive in thousandths:
// the digits 2EE0 are 12000 and become 12.000 V. The charge is taken unscaled. Length and frame
// are not checked here, that is DatenGueltig's part.
TTelegram Read(const Bytes& t, const TQXUltraTrioVariant& v) {
  const TQXFieldReader f(t);
  TTelegram r;
  r.VIn = f.Hex(FromOne(6), 4) / 1000.0;
  r.Zyklus = static_cast<uint8_t>(f.Hex(FromOne(12), 2));
  TOutput& o1 = r.Out[0];
  o1.Status = static_cast<uint8_t>(f.Hex(FromOne(10), 2));
  o1.V = f.Hex(FromOne(14), 4) / 1000.0;
  o1.I = f.Hex(FromOne(18), 4) / 1000.0;
  o1.Q = static_cast<double>(f.Hex(FromOne(22), 4));
  o1.CellCount = v.Cells1;
  for (int c = 0; c < v.Cells1; ++c) o1.Cells[static_cast<size_t>(c)] = f.Hex(FromOne(26) + 4 * c, 4) / 1000.0;
  // Output 1 does not fit this loop: its cycle number stands between status and voltage, so its
  // voltage starts 4 digits after the status instead of 2.
  const int starts[2] = {v.Status2, v.Status3};
  for (int k = 0; k < 2; ++k) {
    TOutput& o = r.Out[k + 1];
    const int b = starts[k];
    o.Status = static_cast<uint8_t>(f.Hex(b, 2));
    o.V = f.Hex(b + kVolt, 4) / 1000.0;
    o.I = f.Hex(b + kAmpere, 4) / 1000.0;
    o.Q = static_cast<double>(f.Hex(b + kCharge, 4));
    o.CellCount = 3;
    for (int c = 0; c < 3; ++c) o.Cells[static_cast<size_t>(c)] = f.Hex(b + kCells + 4 * c, 4) / 1000.0;
  }
  return r;
}

// The 0-based channel of the busy output. Output 3 goes before 2 and 2 before 1, which matters
// only for a telegram that has not been through the split in FrameChunk. With no busy output the
// result is 0 as well, so 0 alone does not prove that output 1 is running.
int Channel(const TTelegram& r) {
  int c = 0;
  if (kStatuses.Active(r.Out[1].Status)) c = 1;
  if (kStatuses.Active(r.Out[2].Status)) c = 2;
  return c;
}

}  // namespace

TQXGraupnerUltraTrioP14::TQXGraupnerUltraTrioP14() : TQXGraupnerUltraTrio(kP14) {
  LogCreate("TQXGraupnerUltraTrioP14");
}
TQXGraupnerUltraTrioP16::TQXGraupnerUltraTrioP16() : TQXGraupnerUltraTrio(kP16) {
  LogCreate("TQXGraupnerUltraTrioP16");
}

std::string TQXGraupnerUltraTrio::GetStatusStr(uint8_t status) {
  switch (status) {
    case 0: return QX_TRANSLATE_NOOP("LiveDaten", "Not operation");
    case 1: return QX_TRANSLATE_NOOP("LiveDaten", "Charge mode");
    case 2: return QX_TRANSLATE_NOOP("LiveDaten", "Discharge mode");
    case 3: return QX_TRANSLATE_NOOP("LiveDaten", "Delay time (between discharge and charge)");
    case 4: return QX_TRANSLATE_NOOP("LiveDaten", "OP mode finished");
    case 5: return QX_TRANSLATE_NOOP("LiveDaten", "Error mode");
    case 6: return QX_TRANSLATE_NOOP("LiveDaten", "Balance mode");
    case 11: return QX_TRANSLATE_NOOP("LiveDaten", "Storage mode (Charge)");
    case 12: return QX_TRANSLATE_NOOP("LiveDaten", "Storage mode (Discharge)");
    default: return QX_TRANSLATE_NOOP("LiveDaten", "UNKNOWN MODE");
  }
}

int32_t TQXGraupnerUltraTrio::DatenelementeAnzahl(int32_t channel) {
  // Has to match the indices KonvertierenGeratedaten fills: seven common values, then the cells.
  // That makes 7 + 6 = 13 or 7 + 8 = 15 for output 1 and 7 + 3 = 10 for outputs 2 and 3.
  const int32_t n1 = 7 + v_.Cells1;
  if (channel == 0)
    SiDevice->LogLazy(TSiLevel::Verbose, [&] {
      return "DatenelementeAnzahl --> " + std::to_string(v_.Cells1 + 5) + " + 2" + v_.Tag;
    });
  if (channel == 1 || channel == 2) {
    SiDevice->LogLazy(TSiLevel::Verbose, [&] { return std::string("DatenelementeAnzahl --> 8 + 2") + v_.Tag; });
    return 10;
  }
  return n1;
}

void TQXGraupnerUltraTrio::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  rest += chunk;
  const TQXFixedHexFramer framer(static_cast<size_t>(v_.Length));
  // One chunk may complete several telegrams, so the loop runs until the framer has no whole piece
  // left; an unfinished tail stays in rest for the next call.
  for (Bytes t = framer.Next(rest); !t.empty(); t = framer.Next(rest)) {
    // With outputs 1 and 3 charging, this gives two copies, the first with output 3's status
    // zeroed and the second with output 1's. With no busy output there are no copies, and the
    // telegram is not handed on at all.
    std::vector<Bytes> parts = CascadeOutputs(t, {{FromOne(10), 2}, {v_.Status2, 2}, {v_.Status3, 2}},
                                              [](uint8_t s) { return kStatuses.Active(s); });
    SiDevice->LogLazy(TSiLevel::Verbose, [&] {
      return "ExtractNextData -> " + std::to_string(parts.size()) + " Kanäle aktiv" + v_.Tag;
    });
    for (Bytes& p : parts) telegrams.push_back(std::move(p));
  }
}

bool TQXGraupnerUltraTrio::DatenGueltig(const Bytes& t) {
  const TQXFieldReader f(t);
  // A telegram with a surplus digit still passes the framer at full length, but then a digit
  // stands where the CR belongs and it is rejected here.
  return LogDatenGueltig(f.Size() == v_.Length && f.Is(0, kHexFF) && f.Is(v_.Length - 1, kHexCR), v_.Tag);
}

uint8_t TQXGraupnerUltraTrio::GetDatenKanal(const Bytes& t) {
  const int c = Channel(Read(t, v_));
  SiDevice->LogLazy(TSiLevel::Verbose,
                    [&] { return "GetDatenKanal --> Kanal " + std::to_string(c + 1) + v_.Tag; });
  return static_cast<uint8_t>(c);
}

bool TQXGraupnerUltraTrio::IsLogData(const Bytes& t) {
  const TTelegram r = Read(t, v_);
  bool any = false;
  for (const TOutput& o : r.Out) any = any || kStatuses.Recorded(o.Status);
  return LogIsLogData(any, v_.Tag);
}

bool TQXGraupnerUltraTrio::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TTelegram r = Read(record, v_);
  const int c = Channel(r);
  const uint8_t s = r.Out[c].Status;
  // Compared per channel because the copies for several outputs come interleaved: with output 1 at
  // status 1 and output 2 at status 2, a shared last status would see a change at every record.
  bool own = first || s != LastStatus[c];
  if (c == 0) {
    own = own || r.Zyklus != LastZyklusK1;
    LastZyklusK1 = r.Zyklus;
  }
  LastStatus[c] = s;
  // Judge gets every record, also when the status or cycle has already decided, and its verdict is
  // the one returned.
  const bool isNew = Split[c].Judge(view, own);
  if (isNew)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "DatensatzAenderung --> Neuer Datensatz K" + std::to_string(c + 1) + v_.Tag; });
  return isNew;
}

void TQXGraupnerUltraTrio::DatensatzName(const Bytes& record, std::string& name) {
  const TTelegram r = Read(record, v_);
  name.clear();
  if (kStatuses.Active(r.Out[0].Status)) {
    name = GetStatusStr(r.Out[0].Status);
    if (r.Zyklus > 0) name += " - Zyklus : " + std::to_string(r.Zyklus);
  }
  // Assignment, not appending: a busy output 2 or 3 replaces the name, in the same order of
  // precedence as Channel. Without a busy output the name stays empty.
  if (kStatuses.Active(r.Out[1].Status)) name = GetStatusStr(r.Out[1].Status);
  if (kStatuses.Active(r.Out[2].Status)) name = GetStatusStr(r.Out[2].Status);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + v_.Tag; });
}

void TQXGraupnerUltraTrio::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                   int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                   LiveDisplays& live, TQXValues& values) {
  const TTelegram r = Read(telegram, v_);
  const int c = Channel(r);
  const TOutput& o = r.Out[c];
  const double t = CounterSeconds(counter, timeStepMs);
  const double p = o.V * o.I;
  const std::vector<double> cells(o.Cells.begin(), o.Cells.begin() + o.CellCount);

  if (updateLive && c == Context().State().ShownChannel) {
    ShowChargerGauges3(live, o.V, o.I, o.Q);
    if (c == 0) ShowGauge(live, 4, r.Zyklus);
    // The row count must equal the rows written below: output 1 has eight before its cells, the
    // others seven because they lack the cycle, so 7 + 3 = 10.
    TQXLiveGrid grid(live, c == 0 ? 8 + o.CellCount : 10);
    int row = 0;
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), TGridNumber{.Value = t});
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(o.V, "%2.3f V"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(o.I, "%2.3f A"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(o.Q, "%5.0f mAh"));
    if (c == 0) grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Zyklus"), WholeNumber(r.Zyklus));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), FormatNumber(r.VIn, "%2.3f V"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(p, "%3.3f W"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), GetStatusStr(o.Status) + " : " + std::to_string(o.Status));
    for (int z = 0; z < o.CellCount; ++z)
      grid.Row(row++, CellLabel(z + 1), FormatNumber(o.Cells[static_cast<size_t>(z)], "%1.3f V"));
    SetCellBars(live, cells);
  }

  // Live calls end here, so they never add to the energy sum or touch the record values.
  if (!replay || recordIndex < 0) return;
  // The sum of the watt values divided by 3600 is in watt-hours at one record per second: 360
  // records of 10 W give 3600 / 3600 = 1.
  const double energy = EnergieSumme[c].Add(recordIndex, p) / 3600.0;
  const double row[7] = {t, o.V, o.I, o.Q, p, energy, r.VIn};
  for (int k = 0; k < 7; ++k) SetRecordValue(values, k, row[k]);
  for (int z = 0; z < o.CellCount; ++z) SetRecordValue(values, 7 + z, o.Cells[static_cast<size_t>(z)]);
  ChargerPanel(live, o.V, o.I, o.Q);
}
