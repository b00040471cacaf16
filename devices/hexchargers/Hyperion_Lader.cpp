/*
 * Decodes the telegrams of the two-output Hyperion chargers; one base class serves three variants
 * that differ in a table of lengths, offsets and cell counts. FrameChunk cuts the byte stream into
 * telegrams and puts a counter prefix before each, the form the later steps read. GetVersion picks
 * the field layout on which status, validity and value decoding all rest. KonvertierenGeratedaten
 * then decodes both outputs, swaps them if the channels are exchanged, and fills the live display
 * and the record. Last statuses, held values and power sums live in the object, so records must
 * come in order.
 */
#include "Hyperion_Lader.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "HexLive.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "PauseSmoother.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

// In amperes: Pause().Step gets it together with the deciding current.
constexpr double kPauseThreshold = 0.05;
constexpr int kWindowMs = 7000;

// Statuses of a busy channel: charging, discharging, balancing, storage.
const TQXStatusTable kStatuses({1, 2, 7, 8}, {1, 2, 7, 8});

// Channel-1 fields per layout: first position (1-based, prefixed telegram).
struct TLayoutFields {
  // Output 2 has the same fields, moved on by the variant's Channel2Offset for the layout. TSC is
  // a flag, not a position: Decode works out where that field stands from the cell count.
  int Firmware, FirmwareDigits, Status, Mode, StatusDigits, VIn, V, I, Q, T, Sign, Unit, SignDigits, Cell1, CellStep,
      TSC;  // 0: none
};
// The row number is the layout that GetVersion returns, so its 5 for an unknown firmware must
// never be used as an index. In layout 0 the four-digit values stand five positions apart (28, 33,
// 38), with one character between them; in the others they follow each other directly.
constexpr TLayoutFields kFields[5] = {
    {8, 2, 19, 22, 2, 14, 28, 33, 38, 43, 48, 51, 2, 54, 5, 0},
    {18, 4, 30, 34, 4, 26, 46, 50, 54, 58, 62, 66, 4, 70, 4, 0},
    {18, 4, 34, 38, 4, 30, 50, 54, 58, 62, 66, 70, 4, 74, 4, 0},
    {18, 4, 34, 38, 4, 30, 50, 54, 58, 62, 66, 70, 4, 74, 4, 0},
    {18, 4, 34, 38, 4, 30, 50, 54, 58, 62, 66, 70, 4, 74, 4, 1},
};

bool AllZero(const TQXHyperionStatus& s) { return s.S1 == 0 && s.S2 == 0; }
// Both outputs charge or discharge in mode 4, the one GetOpModeStr calls "SYNC Mode" for statuses
// 1 and 2.
bool Sync(const TQXHyperionStatus& s) {
  return (s.S1 == 1 || s.S1 == 2) && (s.S2 == 1 || s.S2 == 2) && s.M1 == 4 && s.M2 == 4;
}
void Exchange(TQXHyperionStatus& s) {
  std::swap(s.S1, s.S2);
  std::swap(s.M1, s.M2);
}

// Telegram lengths come in pairs, six characters apart: 159, 170, 174, 178 and 210 with the
// prefix, 153, 164, 168, 172 and 204 without. A new length belongs in both sets, as DatenGueltig
// tests the first and GetDatenKanal the second.
const TQXHyperionVariant k12S = {" (Hyperion 12S)", 6,   153, 159, 35, {170, 174}, 178, 210, {70, 68, 68, 72, 88},
                                 {153, 164, 168, 172, 204}, false, true, 16, 34, 15, false, 1};
const TQXHyperionVariant k14S = {" (Hyperion 14S)", 7,   163, 169, 37, {178, 182}, 186, 218, {75, 72, 72, 76, 92},
                                 {163, 172, 176, 180, 212}, true, false, 17, 36, 15, false, 1};
// The 28S knows layout 4 only: 268 characters bare, output 2 120 positions on.
const TQXHyperionVariant k28S = {" (Hyperion 28S)", 14,  268, 0, 0, {0, 0}, 0, 274, {0, 0, 0, 0, 120},
                                 {268, 268, 268, 268, 268}, false, false, 24, 50, 24, true, 15};

// An index outside the record is ignored, so a shorter record just loses its last values.
void SetValue(TQXValues& v, int i, double x) {
  if (i < 0 || i >= static_cast<int>(v.size())) return;
  v[static_cast<size_t>(i)].Value = x;
  v[static_cast<size_t>(i)].Valid = true;
}

// The number carries no sign of its own; the sign goes in front as text. T 25.3 with Sign '+' and
// a Celsius unit gives "+25.3 °C". A zero Sign gives no prefix and an empty Unit no suffix.
TGridNumber TempText(const TQXHyperionChannel& c) {
  return {.Value = c.T,
          .Prefix = c.Sign ? std::string(1, c.Sign) : std::string(),
          .Suffix = c.Unit == " F" ? " F" : c.Unit.empty() ? "" : " °C",
          .Fmt = "%3.1f"};
}


}  // namespace

TQXHyperion_Lader::TQXHyperion_Lader(const TQXHyperionVariant& v) : v_(v) {
  // A new device starts its counters anew with its first telegram.
  Context().State().TelegrammZeit[0] = 0;
  Context().State().TelegrammZeit[1] = 0;
}

TQXHyperion_Lader_12S::TQXHyperion_Lader_12S() : TQXHyperion_Lader(k12S) { LogCreate("TQXHyperion_Lader_12S"); }
TQXHyperion_Lader_14S::TQXHyperion_Lader_14S() : TQXHyperion_Lader(k14S) { LogCreate("TQXHyperion_Lader_14S"); }
TQXHyperion_Lader_28S::TQXHyperion_Lader_28S() : TQXHyperion_Lader(k28S) { LogCreate("TQXHyperion_Lader_28S"); }

// Each variant has its own pause counter, told apart by the cells per output (6, 7, otherwise
// 28S). A new variant with another cell count would share the 28S counter.
TQXPauseCounter& TQXHyperion_Lader::Pause() const {
  auto& st = LastingState<TQXHyperionState>();
  return v_.Cells == 6 ? st.Pause12S : v_.Cells == 7 ? st.Pause14S : st.Pause28S;
}

// The counts must match what the store methods write: 8 + cells + 2 for one channel and 18 + 2 *
// cells + 4 for synchronised operation. For the 12S with 6 cells that is 16 and 34.
int32_t TQXHyperion_Lader::DatenelementeAnzahl(int32_t channel) {
  if (channel == 0 || channel == 1) return v_.ChannelValues;
  if (channel == 2) return v_.SyncValues;
  return v_.OtherValues;
}

// Returns the row of kFields, 0 to 4, or 5 for a firmware it does not know. The number stands at
// position 12 of a bare telegram and 18 of a prefixed one, so a wrong prefixed flag reads other
// digits. Hex 0034 is 52: layout 4, and Decode makes it version 5.2.
int TQXHyperion_Lader::GetVersion(const Bytes& text, bool prefixed) const {
  const int o = prefixed ? kPrefix : 0;
  const TQXFieldReader f(text);
  const int64_t v = f.Hex(o + FromOne(12), 4);
  if (v_.Layout4Only) {
    if (v >= 50 && v <= 59) return 4;
    SiDevice->LogLazy(TSiLevel::Warning, [this] { return std::string("GetVersion - UNKNOWN FIRMWARE !") + v_.Tag; });
    return 5;
  }
  // Blanks of the bare telegram: from its FF up to its CR (not the prefix, marker or counter).
  const size_t start = std::min(static_cast<size_t>(o), text.size());
  const size_t cr = text.find(kHexCR, start);
  const size_t end = cr == Bytes::npos ? text.size() : cr + 1;
  // This test comes before the number is used because layout 0 keeps its firmware elsewhere, in
  // two digits at position 8. Layouts 1 to 4 are valid only without blanks, see DatenGueltig.
  if (std::count(text.begin() + static_cast<ptrdiff_t>(start), text.begin() + static_cast<ptrdiff_t>(end), ' ') >= 7)
    return 0;
  if (v == 32) return 1;
  if (v >= 33 && v <= 39) return 2;
  if (v >= 40 && v <= 49) return 3;
  if (v >= 50 && v <= 59) return 4;
  SiDevice->LogLazy(TSiLevel::Warning, [this] { return std::string("GetVersion - UNKNOWN FIRMWARE !") + v_.Tag; });
  return 5;
}

// Gives the zero-based place of an output's status for SplitOutputs. Positions in kFields count
// the prefix, so a bare telegram takes it off again: 12S, layout 4, output 2, bare is 33 - 6 + 88
// = 115. The layout must be below 5.
TQXStatusField TQXHyperion_Lader::StatusField(int layout, int channel, bool prefixed) const {
  const TLayoutFields& l = kFields[layout];
  const int shift = (prefixed ? 0 : -kPrefix) + (channel == 2 ? v_.Channel2Offset[static_cast<size_t>(layout)] : 0);
  return {FromOne(l.Status) + shift, l.StatusDigits};
}

// A telegram that is too short or lacks its FF or CR leaves st as it was, so callers pass a fresh
// one. An unknown layout clears it, which Decision then treats as no active channel.
void TQXHyperion_Lader::GetKanalStatus(const Bytes& text, bool prefixed, TQXHyperionStatus& st) const {
  if (static_cast<int>(text.size()) < v_.MinLength || text.find(kHexFF) == Bytes::npos ||
      text.find(kHexCR) == Bytes::npos)
    return;
  const int layout = GetVersion(text, prefixed);
  if (layout == 5) {
    st = TQXHyperionStatus();
    return;
  }
  const TLayoutFields& l = kFields[layout];
  const TQXFieldReader f(text);
  const int o = prefixed ? 0 : -kPrefix;
  const int off2 = v_.Channel2Offset[static_cast<size_t>(layout)];
  // Four-digit fields are cut to their low byte, since statuses and modes are kept in eight bits.
  auto read = [&](int pos) { return static_cast<uint8_t>(f.Hex(FromOne(pos) + o, l.StatusDigits) & 0xFF); };
  st.S1 = read(l.Status);
  st.M1 = read(l.Mode);
  st.S2 = read(l.Status + off2);
  st.M2 = read(l.Mode + off2);
}

// Result 0 or 1 is the channel a telegram is filed under, 2 is synchronised operation. Later tests
// overrule earlier ones, so their order counts. With both outputs active but not in SYNC, output 2
// decides.
int TQXHyperion_Lader::ChannelIndex(const TQXHyperionStatus& st) const {
  int index = kStatuses.Active(st.S2) ? 1 : 0;
  if (Exchanged()) index = 1 - index;
  // Must follow the exchange, which would otherwise file an idle telegram under index 1.
  if (AllZero(st)) index = 0;
  if (Sync(st)) index = 2;
  return index;
}

// Tells FrameChunk what to do: 0 no busy output, 1 or 2 the channel of the single busy one, 3 both
// busy on their own, 4 SYNC or balancing. Statuses 1 and 2 give 3, but with mode 4 on both outputs
// they give 4, because the SYNC test comes later.
int TQXHyperion_Lader::Decision(const TQXHyperionStatus& st) const {
  const bool a1 = kStatuses.Active(st.S1), a2 = kStatuses.Active(st.S2);
  int d = 0;
  if (a1) d = 1;
  if (a2) d = 2;
  if (Exchanged() && (d == 1 || d == 2)) d = 3 - d;
  if (a1 && a2) d = 3;
  if (AllZero(st)) d = 0;
  if (Sync(st)) d = 4;
  // Balancing on either output overrules 3 as well, so such a telegram is never split.
  if (st.S1 == 7 || st.S2 == 7) d = 4;
  return d;
}

// What does not yet make a whole telegram stays in rest for the next chunk. When both outputs are
// busy, SplitOutputs puts a copy back into rest, so this same loop meets it again as a telegram
// with one busy output and counts it for the other channel.
void TQXHyperion_Lader::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) {
  rest += chunk;
  const TQXHexFramer framer(TQXHexFraming{true, false, static_cast<size_t>(v_.MinLength - kPrefix)});
  for (Bytes t = framer.Next(rest); !t.empty(); t = framer.Next(rest)) {
    TQXHyperionStatus st;
    GetKanalStatus(t, false, st);
    const int d = Decision(st);
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "Kanal In Data : " + std::to_string(d) + "  " + v_.Tag; });
    // Finished and error statuses (5 and 6) also end here when no output is busy: the telegram
    // goes out with count 0 and no channel counter moves.
    if (d == 0) {
      SiDevice->LogVerbose("Kein Kanal aktiv -> nur Liveauswertung");
      telegrams.push_back(CounterText(0) + t);
      continue;
    }
    if (d == 3) {
      SiDevice->LogVerbose(std::string("ExtractNextData -> zwei Kanäle aktiv !") + v_.Tag);
      const int layout = GetVersion(t, false);
      if (layout < 5) {
        const TQXStatusField f1 = StatusField(layout, 1, false), f2 = StatusField(layout, 2, false);
        // The block filed under channel 1 goes first; the copy comes back with the other block.
        if (Exchanged()) SplitOutputs(t, rest, {f2, f1});
        else SplitOutputs(t, rest, {f1, f2});
      }
    }
    // Decision 2 steps the channel-2 counter; 1, 3 (the first of the two) and 4 (SYNC or a
    // balancing output, whichever channel the telegram is filed under) the channel-1 counter.
    const int k = d == 2 ? 2 : 1;
    telegrams.push_back(CountTelegram(Context().State(), k, kWindowMs, 1, 0) + t);
  }
}

// Takes the prefixed form only: FF must be the seventh character, right after the prefix, and CR
// the last. Length and number of blanks must fit the layout exactly; a 12S telegram of layout 4
// needs 210 characters and no blank.
bool TQXHyperion_Lader::DatenGueltig(const Bytes& t) {
  const TQXFieldReader f(t);
  const int n = f.Size();
  const int layout = GetVersion(t, true);
  bool ok = f.Is(FromOne(7), kHexFF) && n > 0 && f.Is(n - 1, kHexCR);
  // Counting starts behind the prefix, so blanks in the counter do not spoil the number.
  const auto blanks = n > kPrefix ? std::count(t.begin() + kPrefix, t.end(), ' ') : 0;
  switch (layout) {
    case 0: ok = ok && n == v_.Layout0Length && blanks == v_.Layout0Blanks; break;
    case 1:
    case 2: ok = ok && (n == v_.Layout12Lengths[0] || n == v_.Layout12Lengths[1]) && blanks == 0; break;
    case 3: ok = ok && n == v_.Layout3Length && blanks == 0; break;
    case 4: ok = ok && n == v_.Layout4Length && blanks == 0; break;
    default: ok = false;
  }
  return LogDatenGueltig(ok, v_.Tag);
}

// Accepts both forms and tells them apart by length alone. This works because in none of the three
// variants is a bare length also a prefixed one; a new length must keep that so.
uint8_t TQXHyperion_Lader::GetDatenKanal(const Bytes& t) {
  const int n = static_cast<int>(t.size());
  const bool bare = std::find(v_.BareLengths.begin(), v_.BareLengths.end(), n) != v_.BareLengths.end();
  TQXHyperionStatus st;
  GetKanalStatus(t, !bare, st);
  return static_cast<uint8_t>(ChannelIndex(st));
}

// One recorded output is enough, whichever channel the telegram is filed under.
bool TQXHyperion_Lader::IsLogData(const Bytes& t) {
  TQXHyperionStatus st;
  GetKanalStatus(t, true, st);
  return LogIsLogData(kStatuses.Recorded(st.S1) || kStatuses.Recorded(st.S2), v_.Tag);
}

// Compares the record with the last one of the same index (channel 1, channel 2 or SYNC) and then
// remembers it, whatever the result. Calling it twice for one record, or out of order, therefore
// changes later answers.
bool TQXHyperion_Lader::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  TQXHyperionStatus st;
  GetKanalStatus(record, true, st);
  // Kept before the exchange: SYNC records are compared by output 1 as the device sends it.
  const uint8_t s3 = st.S1, m3 = st.M1;
  if (Exchanged()) Exchange(st);
  bool numeric = false;
  const int64_t time = TQXFieldReader(record).Decimal(0, kPrefix, &numeric);
  const int index = GetDatenKanal(record);
  const int32_t ticker = static_cast<int32_t>(view.Counter());
  const uint8_t s = index == 0 ? st.S1 : index == 1 ? st.S2 : s3;
  const uint8_t m = index == 0 ? st.M1 : index == 1 ? st.M2 : m3;
  const size_t i = static_cast<size_t>(index);
  // The ticker may stay or rise by one. After 10, a record with 10 or 11 carries on, while 9 or 12
  // starts a new data set. The sum is made in 64 bits so that the largest ticker plus one does not
  // overflow.
  const bool isNew = first || !numeric || time == 0 || s != LastStatus[i] || m != LastZelleMode[i] ||
                     view.ForcesNewDataSet() || ticker < LastTimeTicker[i] ||
                     static_cast<int64_t>(ticker) > static_cast<int64_t>(LastTimeTicker[i]) + 1;
  LastStatus[i] = s;
  LastZelleMode[i] = m;
  LastTimeTicker[i] = ticker;
  if (isNew)
    SiDevice->LogLazy(TSiLevel::Verbose, [&] {
      return "DatensatzAenderung --> Neuer Datensatz K" + std::to_string(index + 1) + v_.Tag;
    });
  return isNew;
}

// GetDatenKanal allows for the exchange itself, so only the statuses are swapped here. A SYNC
// record takes its name from channel 1.
void TQXHyperion_Lader::DatensatzName(const Bytes& record, std::string& name) {
  TQXHyperionStatus st;
  GetKanalStatus(record, true, st);
  const int index = GetDatenKanal(record);
  if (Exchanged()) Exchange(st);
  const uint8_t s = index == 1 ? st.S2 : st.S1;
  const uint8_t m = index == 1 ? st.M2 : st.M1;
  name = GetStatusStr(s);
  // Only these statuses have a mode list that adds something, as in "Charge Mode - Automatic"; 7
  // and 8 would only repeat themselves.
  if (s == 1 || s == 2 || s == 5 || s == 6) name += " - " + GetOpModeStr(s, m);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + v_.Tag; });
}

std::string TQXHyperion_Lader::GetStatusStr(uint8_t status) {
  static const char* const kTexts[] = {
      QX_TRANSLATE_NOOP("LiveDaten", "No Operation"),    QX_TRANSLATE_NOOP("LiveDaten", "Charge Mode"),
      QX_TRANSLATE_NOOP("LiveDaten", "Discharge Mode"),  QX_TRANSLATE_NOOP("LiveDaten", "Delay time"),
      QX_TRANSLATE_NOOP("LiveDaten", "Pause time (charger too hot)"), QX_TRANSLATE_NOOP("LiveDaten", "Finished"),
      QX_TRANSLATE_NOOP("LiveDaten", "Error Mode"),      QX_TRANSLATE_NOOP("LiveDaten", "Balancing Mode"),
      QX_TRANSLATE_NOOP("LiveDaten", "Store Mode")};
  return status <= 8 ? kTexts[status] : "STATUS UNKNOWN";
}

// The meaning of a mode depends on the status: mode 1 is "Normal" while charging but "No battery"
// after an error. Every status without a list returns inside the switch, so list is set when it is
// read below.
std::string TQXHyperion_Lader::GetOpModeStr(uint8_t status, uint8_t mode) {
  static const std::vector<const char*> k0 = {"Auto finihed", "Key stop"};
  static const std::vector<const char*> k1 = {"Automatic", "Normal", "Linear", "Solo", "SYNC Mode", "CVCC"};
  static const std::vector<const char*> k2 = {"Automatic", "Normal", "Linear", "Solo", "SYNC Mode"};
  static const std::vector<const char*> k5 = {"Delta-peak", "Zero delta-peak", "CCCV Full", "Cut-off discharge",
                                              "Temp", "Max cap", "Flat limited", "Time limited", "Charge rate"};
  static const std::vector<const char*> k6 = {"Input V", "No battery", "Reverse polarity", "Open circuit",
                                              "Circuit", "Battery V low", "Battery V high", "Temp Sensor",
                                              "Temp Low", "Temp High", "Internal Temp", "Over V", "Sync",
                                              "Calibration"};
  const std::vector<const char*>* list = nullptr;
  switch (status) {
    case 0: list = &k0; break;
    case 1: list = &k1; break;
    case 2: list = &k2; break;
    case 5: list = &k5; break;
    case 6: list = &k6; break;
    case 7: return "Balancing";
    case 8: return "Store";
    default: return "Opmode UNKNOWN " + std::to_string(status);
  }
  if (mode < list->size()) return (*list)[mode];
  return "OpStatus UNKNOWN : " + std::to_string(mode) + " Opmode " + std::to_string(status);
}

// Needs a prefixed telegram and a layout from 0 to 4. Voltages and currents are sent in
// thousandths, temperature and firmware in tenths: hex 1068 is 4200, a cell of 4.2 V. TSC and RI
// keep their defaults in layouts 0 to 3.
void TQXHyperion_Lader::Decode(const Bytes& t, int layout, TQXHyperionChannel ch[2], float& firmware) const {
  const TLayoutFields& l = kFields[layout];
  const TQXFieldReader f(t);
  auto hex = [&](int pos, int digits) { return static_cast<double>(f.Hex(FromOne(pos), digits)); };
  firmware = static_cast<float>(hex(l.Firmware, l.FirmwareDigits) / 10.0);
  for (int n = 0; n < 2; ++n) {
    const int o = n == 0 ? 0 : v_.Channel2Offset[static_cast<size_t>(layout)];
    TQXHyperionChannel& c = ch[n];
    c.VIn = hex(l.VIn + o, 4) / 1000.0;
    c.V = hex(l.V + o, 4) / 1000.0;
    c.I = hex(l.I + o, 4) / 1000.0;
    c.Q = hex(l.Q + o, 4);
    c.T = hex(l.T + o, 4) / 10.0;
    const int64_t sign = f.Hex(FromOne(l.Sign + o), l.SignDigits);
    // The variants differ for layout 0: with Layout0SignOnlyOne just the value 1 means plus,
    // elsewhere anything but 0 does. A 2 is thus minus in the first case and plus in the second.
    c.Sign = (layout == 0 && v_.Layout0SignOnlyOne) ? (sign == 1 ? '+' : '-') : (sign == 0 ? '-' : '+');
    c.Unit = f.Hex(FromOne(l.Unit + o), l.SignDigits) == 0 ? " °C" : " F";
    for (int z = 0; z < v_.Cells; ++z) c.Cells[static_cast<size_t>(z)] = hex(l.Cell1 + o + z * l.CellStep, 4) / 1000.0;
    if (l.TSC) {
      // The field follows the last cell: for output 1 of the 12S at 74 + 6 * 4 = 98, with the
      // resistance four digits later at 102.
      const int tsc = l.Cell1 + v_.Cells * l.CellStep + o;
      c.TSC = static_cast<int32_t>(f.Hex(FromOne(tsc), 4));
      c.RI = hex(tsc + 4, 4);
    }
  }
}

// Turns one telegram into live display and record values. The live part needs updateLive and the
// channel now shown; the record part needs replay and an index of 0 or more. With an unknown
// layout nothing is decoded and the channels keep their defaults.
void TQXHyperion_Lader::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                LiveDisplays& live, TQXValues& values) {
  bool numeric = false;
  const double seconds = static_cast<double>(TQXFieldReader(telegram).Decimal(0, kPrefix, &numeric));
  if (!numeric) {
    // A telegram without the counter prefix has no place on the time axis: nothing is drawn.
    if (replay)
      for (auto& v : values) v.Valid = false;
    return;
  }
  TQXHyperionStatus st;
  GetKanalStatus(telegram, true, st);
  const int c = GetDatenKanal(telegram);
  TQXHyperionChannel ch[2];
  float firmware = 0;
  const int layout = GetVersion(telegram, true);
  if (layout < 5) Decode(telegram, layout, ch, firmware);
  // From here index 0 means channel 1 as filed, which is what c already refers to. Values and
  // statuses must be swapped together.
  if (Exchanged()) {
    std::swap(ch[0], ch[1]);
    Exchange(st);
  }
  // Taken before a pause replaces voltage and current; the store methods put the last stored power
  // in its place.
  double p[2] = {ch[0].V * ch[0].I, ch[1].V * ch[1].I};

  std::string mode[2] = {GetStatusStr(st.S1), GetStatusStr(st.S2)};
  const std::string state[2] = {GetOpModeStr(st.S1, st.M1), GetOpModeStr(st.S2, st.M2)};
  if (c == 2) mode[0] = "SYNC MODE - " + mode[0];

  // Measuring pause: the deciding current is channel 1's for index 0, else channel 2's.
  const bool replace = Pause().Step(replay, recordIndex, c == 0 ? ch[0].I : ch[1].I, kPauseThreshold,
                                    PauseSettingsFrom(Context().Settings()));
  // In a pause the channel shows its last replayed current and voltage. Storing them again during
  // replay changes nothing, so the values from before the pause last through all of it. SYNC
  // records hold only their power.
  if (c < 2) {
    if (replace) {
      ch[c].I = LastStrom[c];
      ch[c].V = LastSpannung[c];
    }
    if (replay) {
      LastStrom[c] = ch[c].I;
      LastSpannung[c] = ch[c].V;
    }
  }

  if (updateLive && c == Context().State().ShownChannel) ShowLive(live, c, ch, p, mode, state, seconds, firmware);
  if (!replay || recordIndex < 0) return;
  if (c < 2) StoreChannelValues(values, live, c, ch[c], p, replace, recordIndex, seconds);
  else StoreSyncValues(values, live, ch, p, replace, recordIndex, seconds);
}

// Gauges, big digits, the grid and the cell bars of the channel shown (channel 3: both outputs).
void TQXHyperion_Lader::ShowLive(LiveDisplays& live, int c, const TQXHyperionChannel ch[2], const double p[2],
                                 const std::string mode[2], const std::string state[2], double seconds,
                                 float firmware) const {
  const bool syncView = c == 2;
  const TQXHyperionChannel& a = ch[syncView ? 0 : c];
  const double u = syncView ? ch[0].V + ch[1].V : a.V;
  const double i = syncView ? ch[0].I + ch[1].I : a.I;
  const double q = syncView ? ch[0].Q + ch[1].Q : a.Q;
  const double pw = syncView ? p[0] + p[1] : p[c];
  // Without PowerGauge a single channel shows 0 on the power gauge; SYNC shows the sum of both
  // outputs regardless.
  ShowChargerGauges(live, u, i, q, syncView || v_.PowerGauge ? pw : 0.0);
  SetBigDigits(live, ChargerTexts(u, i, q));
  const TGridNumber fw = FormatNumber(firmware, "Version %1.1f");
  std::vector<double> cells;
  if (!syncView) {
    ChannelRows(live, ch[c], p[c], mode[c], state[c], seconds, fw, cells);
  } else {
    SyncRows(live, ch, p, mode[0], state[0], seconds, fw, cells);
  }
  // The 28S draws output 2 from bar 15, behind the 14 cells of output 1. In the SYNC view the list
  // already holds both outputs in sequence, so it starts at 1.
  SetCellBars(live, cells, !syncView && c == 1 ? v_.Channel2FirstX : 1);
}

void TQXHyperion_Lader::ChannelRows(LiveDisplays& live, const TQXHyperionChannel& a, double power,
                                    const std::string& mode, const std::string& state, double seconds,
                                    const TGridNumber& fw, std::vector<double>& cells) const {
  // Nine rows before the cells and three after them make the 12; change it along with the rows.
  TQXLiveGrid grid(live, 12 + v_.Cells);
  int r = 0;
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), TGridNumber{.Value = seconds});
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(a.V, "%2.3f V"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(a.I, "%2.3f A"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(a.Q, "%5.0f mAh"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), FormatNumber(a.VIn, "%2.3f V"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(power, "%3.3f W"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), TempText(a));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), mode);
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Status"), state);
  for (int z = 0; z < v_.Cells; ++z) {
    grid.Row(r++, CellLabel(z + 1), FormatNumber(a.Cells[static_cast<size_t>(z)], "%1.3f V"));
    cells.push_back(a.Cells[static_cast<size_t>(z)]);
  }
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Firmware"), fw);
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Innenwiderstand"), FormatNumber(a.RI, "%f mOhm"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "TSC Ladung"), WholeNumber(a.TSC, " "));
}

void TQXHyperion_Lader::SyncRows(LiveDisplays& live, const TQXHyperionChannel ch[2], const double p[2],
                                 const std::string& mode, const std::string& state, double seconds,
                                 const TGridNumber& fw, std::vector<double>& cells) const {
  // Nineteen fixed rows plus the cells of both outputs: 31 for the 12S.
  TQXLiveGrid grid(live, 19 + 2 * v_.Cells);
  int r = 0;
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), TGridNumber{.Value = seconds});
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Spannung K1"), FormatNumber(ch[0].V, "%2.3f V"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Spannung K2"), FormatNumber(ch[1].V, "%2.3f V"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Strom K1"), FormatNumber(ch[0].I, "%2.3f A"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Strom K2"), FormatNumber(ch[1].I, "%2.3f A"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Ladung K1"), FormatNumber(ch[0].Q, "%5.0f mAh"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Ladung K2"), FormatNumber(ch[1].Q, "%5.0f mAh"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Leistung K1"), FormatNumber(p[0], "%3.3f W"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Leistung K2"), FormatNumber(p[1], "%3.3f W"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), FormatNumber(ch[0].VIn, "%2.3f V"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Temperatur K1"), TempText(ch[0]));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Temperatur K2"), TempText(ch[1]));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), mode);
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Status"), state);
  for (int n = 0; n < 2; ++n)
    for (int z = 0; z < v_.Cells; ++z) {
      const double cv = ch[n].Cells[static_cast<size_t>(z)];
      // Cells are numbered on across the outputs: with 6 cells each, the first cell of output 2 is
      // number 7.
      grid.Row(r++, CellLabel(n * v_.Cells + z + 1), FormatNumber(cv, "%1.3f V"));
      cells.push_back(cv);
    }
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Firmware"), fw);
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Innenwiderstand 1"), FormatNumber(ch[0].RI, "%f mOhm"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Innenwiderstand 2"), FormatNumber(ch[1].RI, "%f mOhm"));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "TSC Ladung 1"), WholeNumber(ch[0].TSC, " "));
  grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "TSC Ladung 2"), WholeNumber(ch[1].TSC, " "));
}

// The values of a channel's record; a measuring pause repeats the last power.
void TQXHyperion_Lader::StoreChannelValues(TQXValues& values, LiveDisplays& live, int c, const TQXHyperionChannel& a,
                                           double p[2], bool replace, int32_t recordIndex, double seconds) {
  const int nc = v_.Cells;
  if (replace) p[c] = LastLeistung[c];
  LastLeistung[c] = p[c];
  double& sum = c == 0 ? LeistungSummeK1 : LeistungSummeK2;
  // The sums run from record to record, so a replay has to begin at index 0 and go through in
  // order; a start further on would add to the old sum.
  if (recordIndex == 0) sum = 0;
  sum += p[c];
  // Dividing by 3600 turns a sum of watts taken once a second into watt-hours: 360 records of 10 W
  // give 1.0. The order of the row is the order of the record's values.
  const double row[8] = {seconds, a.V, a.I, a.Q, p[c], sum / 3600.0, a.VIn, a.TSigned()};
  for (int k = 0; k < 8; ++k) SetValue(values, k, row[k]);
  for (int z = 0; z < nc; ++z) SetValue(values, 8 + z, a.Cells[static_cast<size_t>(z)]);
  SetValue(values, 8 + nc, a.RI);
  SetValue(values, 9 + nc, a.TSC);
  ChargerPanel(live, a.V, a.I, a.Q);
}

// The values of a record of synchronised operation.
void TQXHyperion_Lader::StoreSyncValues(TQXValues& values, LiveDisplays& live, const TQXHyperionChannel ch[2],
                                        double p[2], bool replace, int32_t recordIndex, double seconds) {
  const int nc = v_.Cells;
  // Only the powers are held in a pause; voltages and currents go into the record as measured.
  // LastLeistung is shared with the single-channel records.
  if (replace) {
    p[0] = LastLeistung[0];
    p[1] = LastLeistung[1];
  }
  LastLeistung[0] = p[0];
  LastLeistung[1] = p[1];
  if (recordIndex == 0) LeistungSummeSync = 0;
  LeistungSummeSync += p[0] + p[1];
  const double row[18] = {seconds,
                          ch[0].V + ch[1].V, ch[0].V, ch[1].V,
                          ch[0].I + ch[1].I, ch[0].I, ch[1].I,
                          ch[0].Q + ch[1].Q, ch[0].Q, ch[1].Q,
                          p[0] + p[1], p[0], p[1],
                          LeistungSummeSync / 3600.0, ch[0].VIn, ch[1].VIn, ch[0].TSigned(), ch[1].TSigned()};
  for (int k = 0; k < 18; ++k) SetValue(values, k, row[k]);
  for (int n = 0; n < 2; ++n)
    for (int z = 0; z < nc; ++z) SetValue(values, 18 + n * nc + z, ch[n].Cells[static_cast<size_t>(z)]);
  // First place after the cells of both outputs: 18 + 2 * 6 = 30 for the 12S, so the four values
  // below end at 33, the last of its 34.
  const int b = 18 + 2 * nc;
  SetValue(values, b, ch[0].RI);
  SetValue(values, b + 1, ch[1].RI);
  SetValue(values, b + 2, ch[0].TSC);
  SetValue(values, b + 3, ch[1].TSC);
  ChargerPanel(live, ch[0].V + ch[1].V, ch[0].I + ch[1].I, ch[0].Q + ch[1].Q);
}
