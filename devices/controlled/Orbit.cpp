/*
 * Turns the fixed-position telegrams of two related chargers into live displays, drawn values and
 * data-set boundaries. FrameChunk cuts what the port delivers into telegrams, DatenGueltig accepts
 * or rejects one, and Decode reads the fields that the other methods work from. Neither telegram
 * carries a charge, so it is summed from the current, separately for the live display and for
 * drawing, since one call may serve both. DatensatzAenderung compares each record with those
 * before it and so depends on being called in recording order.
 */
#include "Orbit.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "Framing.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"

#include <cstring>

namespace {

const char* kTag = " (Orbit)";
const char* kTagPL = " (Orbit Pocketlader)";

// A whole number of digits; a field that is no number counts 0.
int Number(const TQXFieldReader& f, int from, int width) { return static_cast<int>(f.Decimal(FromOne(from), width)); }

// The letter F has a different meaning on the Pocketlader, and P and R have no text there. Unknown
// letters give an empty text, never null, so the result can be assigned to a std::string directly.
// The macro only marks the texts for translation.
const char* ModeText(char mode, bool pocket) {
  switch (mode) {
    case 'B': return QX_TRANSLATE_NOOP("LiveDaten", "Bleiakku laden");
    case 'D': return QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
    case 'F': return pocket ? QX_TRANSLATE_NOOP("LiveDaten", "NiXx-Modus") : QX_TRANSLATE_NOOP("LiveDaten", "Formieren");
    case 'L': return QX_TRANSLATE_NOOP("LiveDaten", "Lithium");
    case 'N': return QX_TRANSLATE_NOOP("LiveDaten", "Normalladen");
    case 'P': return pocket ? "" : QX_TRANSLATE_NOOP("LiveDaten", "delta Peak-Automatikladen");
    case 'R': return pocket ? "" : QX_TRANSLATE_NOOP("LiveDaten", "Reflexladen");
    default: return "";
  }
}

// The test for zero is needed because strchr also finds the terminating zero of the set: a missing
// mode letter would otherwise belong to every set.
bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// Gauges, big digits and the six grid rows both classes show.
void ShowOrbit(LiveDisplays& live, const Bytes& telegram, const TQXOrbitTelegram& t, double charge, const char* status) {
  // The 6 passed to the block equals the number of Row calls below and has to change with them.
  // The seconds row takes the telegram's own text from index 2, which is position 3 counted from
  // one, the field Decode reads as a number.
  const double power = t.Voltage * t.Current;
  TQXLiveBlock(live, {t.Voltage, t.Current, charge, power},
               TQXNumberDigits{FloatNumber(t.Voltage, "0.000\" V\""), FloatNumber(t.Current, "0.000\" A\""), FloatNumber(charge, "0\" mAh\"")},
               6)
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), TQXFieldReader(telegram).Text(2, 5))
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung am Akku"), ShortNumber(t.Voltage, " V"))
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), ShortNumber(t.Current, " A"))
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(charge, "0\" mAh\""))
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), ShortNumber(power, " W"))
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), status);
}

void FillOrbit(TQXValues& values, double time, const TQXOrbitTelegram& t, double charge, double energy,
               LiveDisplays& live) {
  // The order is fixed: index 2 is the current, whose unit DataLabels changes. The six entries
  // match DatenelementeAnzahl, and values must have room for them.
  const double row[6] = {time, t.Voltage, t.Current, charge, t.Voltage * t.Current, energy};
  for (size_t i = 0; i < 6; ++i) {
    values[i].Value = row[i];
    values[i].Valid = true;
  }
  SetFloatPanelLines(live, {TGridNumber{.Value = t.Voltage, .Prefix = "Spannung: ", .Suffix = " V", .Pattern = "0.000"},
                            TGridNumber{.Value = t.Current, .Prefix = "Strom: ", .Suffix = " A", .Pattern = "0.000"},
                            TGridNumber{.Value = charge, .Prefix = "Ladung: ", .Suffix = " mAh", .Pattern = "0"}});
}

}  // namespace

// --- Orbit --------------------------------------------------------------------------------------

TQXOrbit::TQXOrbit() { LogCreate("TQXOrbit"); }

// Char counts from 0, while Number takes positions from 1. Voltage and current are sent in
// thousandths: "07400" reads as 7.4 V and "1500" as 1.5 A. The current is a magnitude only; the
// character before it, at index 14, is where DataLabels looks for a minus.
TQXOrbitTelegram TQXOrbit::Decode(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  TQXOrbitTelegram t;
  t.Mode = f.Char(1);
  t.Seconds = Number(f, 3, 5);
  t.Voltage = Number(f, 9, 5) / 1000.0;
  t.Current = Number(f, 16, 4) / 1000.0;
  return t;
}

// One ampere for one second is 1000/3600 mAh, hence the division by 3.6: 3.6 A adds 1 mAh per
// telegram. In mode R the step grows by the factor 1.0255 from second 120 on, so the same current
// then adds 1.0255 mAh. Modes outside the listed letters, C among them, add nothing.
double TQXOrbit::Increment(const TQXOrbitTelegram& t) {
  const double inc = t.Current / 3.6;
  if (OneOf(t.Mode, "BDFLNP")) return inc;
  if (t.Mode == 'R') return t.Seconds < 120 ? inc : inc * 1.0255;
  return 0;
}

// A chunk of exactly one telegram is passed on directly, without touching rest. Any other length
// is appended to rest and cut into 21-character pieces: 10 characters waiting plus 35 new ones
// give two telegrams and leave 3 for the next call.
void TQXOrbit::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  constexpr size_t kLen = kLength;
  if (chunk.size() == kLen) {
    telegrams.push_back(chunk);
    return;
  }
  rest += chunk;
  SiDevice->LogError("Daten unpässig ! (Orbit)");
  while (rest.size() >= kLen) {
    telegrams.push_back(rest.substr(0, kLen));
    rest.erase(0, kLen);
    LogFramingHex(SiDevice, "Daten Neu : ", telegrams.back());
  }
  LogFramingHex(SiDevice, "Daten Über : ", rest);
}

bool TQXOrbit::DatenGueltig(const Bytes& telegram) {
  // The length is tested first, so telegram[0] is not read from an empty telegram.
  return LogDatenGueltig(telegram.size() == kLength && telegram[0] == '#', kTag);
}

// These are the same letters for which Increment adds charge.
bool TQXOrbit::IsGraphicData(const Bytes& telegram) { return OneOf(TQXFieldReader(telegram).Char(1), "BDFLNPR"); }

void TQXOrbit::DatensatzName(const Bytes& record, std::string& name) {
  name = ModeText(TQXFieldReader(record).Char(1), false);
}

// A new set is proposed when the seconds fall back to 0 or the mode letter changes, but never by a
// C record itself. The exception further down looks two records back: after P at second 57 and one
// C, a P at second 58 differs from LastMode and would split, yet 58 - 1 equals NumberBefore, so
// the set goes on.
bool TQXOrbit::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXOrbitTelegram t = Decode(record);
  const char mode = t.Mode;
  const int number = t.Seconds;
  bool own = first;
  if (!first) {
    if (number == 0 && LastNumber > 0 && mode != 'C') own = true;
    else if (mode != LastMode && mode != 'C') own = true;
  }
  bool result = Split.Judge(view, own);
  // A single "C" inside a run of "P" keeps the run.
  if (!first && ModeBefore == 'P' && LastMode == 'C' && mode == 'P' && number - 1 == NumberBefore) result = false;
  // The history moves only after the decision, and the older value is saved before the newer one
  // is overwritten.
  NumberBefore = LastNumber;
  LastNumber = number;
  ModeBefore = LastMode;
  LastMode = mode;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXOrbit::DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) {
  if (info.WertVorgaben.size() <= 2) return;
  std::string& unit = info.WertVorgaben[2].Einheit;
  // An earlier minus is dropped before one is added, so repeated calls do not pile up signs: "A"
  // becomes "-A" and stays so. With allDataSets set, the unit stays without a sign.
  DropLeadingMinus(unit);
  if (telegram.size() > 15 && allDataSets == 0 && telegram[14] == '-') unit = "-" + unit;
  if (unit.size() > 255) unit.resize(255);
}

void TQXOrbit::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                       uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXOrbitTelegram t = Decode(telegram);
  const double inc = Increment(t);
  // Modes P and R start a charge at second 1, the others at second 0. The sum is cleared before
  // the increment is added, so the first telegram's share counts.
  const bool restart = (t.Seconds == 1 && OneOf(t.Mode, "PR")) || (t.Seconds == 0 && OneOf(t.Mode, "BDFLN"));
  if (updateLive) {
    if (restart) LiveCharge = 0;
    LiveCharge += inc;
    ShowOrbit(live, telegram, t, LiveCharge, ModeText(t.Mode, false));
  }
  if (!replay) return;
  // Restarts with each drawn data set too, so a set that starts mid-charge draws the same each time.
  if (restart || recordIndex == 0) ReplayCharge = 0;
  ReplayCharge += inc;
  // Energy gets the power and the record index, by which it can tell where a drawn set starts, as
  // the test on index 0 does for the charge.
  const double energy = Energy.Add(recordIndex, t.Voltage * t.Current);
  FillOrbit(values, t.Seconds, t, ReplayCharge, energy, live);
}

// --- Orbit Pocketlader -----------------------------------------------------------------------------

TQXOrbitPL::TQXOrbitPL() { LogCreate("TQXOrbitPL"); }

// Mode, time and voltage sit as in the Orbit telegram, so its Decode does the work. Only in the
// short form is the current read again, from positions 15 to 18 in place of 16 to 19.
TQXOrbitTelegram TQXOrbitPL::Decode(const Bytes& telegram) {
  TQXOrbitTelegram t = TQXOrbit::Decode(telegram);
  // 20 characters (28 as a stored record): the current one character earlier.
  if (telegram.size() == 20 || telegram.size() == 20 + kRecordTrailerSize)
    t.Current = Number(TQXFieldReader(telegram), 15, 4) / 1000.0;
  return t;
}

// A double telegram is cut after 20 characters, the second part keeping 20 or 21. Pieces under 20
// gather in rest: 12 and then 8 make one telegram, while a sum above 21 is thrown away so that
// collecting starts afresh. Lengths of 22 to 39 or above 41 yield no telegram and leave rest
// unchanged.
void TQXOrbitPL::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  const size_t n = chunk.size();
  if (n == 40 || n == 41) {
    SiDevice->LogVerbose("Daten zu lang ! > splitten");
    telegrams.push_back(chunk.substr(0, 20));
    telegrams.push_back(chunk.substr(20));
  } else if (n < 20) {
    SiDevice->LogVerbose("Daten zu kurz ! > zusammenfügen");
    rest += chunk;
    LogFramingHex(SiDevice, "RestString: ", rest);
    if (rest.size() == 20 || rest.size() == 21) {
      SiDevice->LogVerbose("Daten jetzt passend !");
      telegrams.push_back(rest);
      rest.clear();
    } else if (rest.size() > 21) {
      SiDevice->LogError("Daten werden verworfen weil zu lang");
      LogFramingHex(SiDevice, "Daten: ", rest);
      rest.clear();
    }
  } else if (n == 20 || n == 21) {
    telegrams.push_back(chunk);
  }
}

bool TQXOrbitPL::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  // Positions 3 to 13 cover time and voltage; position 8 lies between the two fields and may hold
  // anything. The loop stops at the first character that is no digit.
  bool ok = (f.Size() == 20 || f.Size() == 21) && f.Is(0, '#');
  for (int p = 3; ok && p <= 13; ++p) ok = p == 8 || f.Digit(FromOne(p)) >= 0;
  return LogDatenGueltig(ok, kTagPL);
}

// P and R are left out here, matching their empty texts in ModeText for this charger.
bool TQXOrbitPL::IsGraphicData(const Bytes& telegram) { return OneOf(TQXFieldReader(telegram).Char(1), "BDFLN"); }

void TQXOrbitPL::DatensatzName(const Bytes& record, std::string& name) {
  name = ModeText(TQXFieldReader(record).Char(1), true);
}

bool TQXOrbitPL::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  // Here a C record separates sets: whatever follows it is proposed as a new one, whereas the
  // Orbit can bridge a single C. LastMode has to be updated after this test.
  const bool result = Split.Judge(view, first || LastMode == 'C');
  LastMode = TQXFieldReader(record).Char(1);
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTagPL);
  return result;
}

void TQXOrbitPL::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                         uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) {
  const TQXOrbitTelegram t = Decode(telegram);
  // A C record leaves before either sum is touched, so it adds no charge or energy, and values
  // stay as the caller passed them.
  if (t.Mode == 'C') return;
  if (updateLive) {
    // The live sum restarts at the first telegram by the counter, not by the telegram's seconds as
    // in the Orbit.
    if (counter == 1) LiveCharge = 0;
    LiveCharge += t.Current / 3.6;
    ShowOrbit(live, telegram, t, LiveCharge, ModeText(t.Mode, true));
  }
  if (!replay) return;
  const double charge = ReplayCharge.Add(recordIndex, t.Current);
  const double energy = Energy.Add(recordIndex, t.Voltage * t.Current);
  // Time comes from step and counter: 1000 ms at counter 5 gives 5 s. The cast makes the
  // multiplication run in double, so a long recording cannot overflow an integer.
  FillOrbit(values, static_cast<double>(timeStepMs) * counter / 1000.0, t, charge, energy, live);
}
