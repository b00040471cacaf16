/*
 * Turns the binary telegrams of a charger with up to ten outputs into live rows and, on replay,
 * into six values per record. Counter, state and time of the last judged record are kept per
 * output, and DatensatzAenderung splits the recording when one of them no longer fits. On replay
 * the state and a selection byte decide which of two voltage values is filled and whether current
 * and power count. Values that a record does not supply are marked invalid, so a zero in them is
 * not a measurement.
 */
#include "ChargeManager_2020.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "HostServices.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <cmath>
#include <cstdint>

namespace {

const char* const kTag = " (ChrgMngr 2020)";

constexpr int kOutput = FromOne(1);
constexpr int kProgram = FromOne(4);
constexpr int kState = FromOne(5);
constexpr int kCharged = FromOne(6);
constexpr int kDischarged = FromOne(9);
constexpr int kVolt = FromOne(12);
constexpr int kAmpere = FromOne(14);
constexpr int kDischargeFlag = FromOne(18);
constexpr int kSeriesSelect = FromOne(22);

// Value numbers of a record.
constexpr size_t kValTime = 0, kValVolt1 = 1, kValVolt2 = 2, kValAmpere = 3, kValMah = 4, kValPower = 5;

// Zero marks a number outside 1 to 10; callers check for it before using the number minus 1 as an
// index.
int OutputOf(const TQXFieldReader& f) {
  const int o = f.Byte(kOutput);
  return o >= 1 && o <= 10 ? o : 0;
}

// The two tests do not cover all states: 0, 7 and 8 are neither charging nor discharging and need
// their own handling.
bool IsChargeState(int s) { return s == 1 || s == 3 || s == 5; }
bool IsDischargeState(int s) { return s == 2 || s == 4 || s == 6; }

std::string KanalText(int channel) { return "Kanal " + std::to_string(channel); }

// Whole seconds between two moments (milliseconds first, fractions of a second cut off).
int64_t SecondsBetween(TDateTime a, TDateTime b) {
  // TDateTime counts days, so the difference is multiplied by the milliseconds of a day. Rounding
  // to milliseconds before the division matters: two seconds stored as 1999.9999 ms would
  // otherwise be cut to 1.
  const double ms = std::fabs(a - b) * 86400000.0;
  // The negated comparison also catches NaN. Such a difference, or one too large, counts as the
  // longest possible gap and never reaches the integer conversion.
  if (!(ms < 9.0e15)) return INT64_MAX;
  return std::llround(ms) / 1000;
}

}  // namespace

// Program and state are translated independently: program 10 with state 3 gives "CYC - Laden", and
// an unknown program still shows a known state.
std::string ChargeManager2020StatusText(int program, int state) {
  std::string prefix;
  switch (program) {
    case 7: prefix = "CHA - "; break;
    case 8: prefix = "DIS - "; break;
    case 9: prefix = "CHK - "; break;
    case 10: prefix = "CYC - "; break;
    case 11: prefix = "ALV - "; break;
    default: prefix = "UNKNOWN - ";
  }
  std::string text;
  if (state == 0) text = "Idle";
  else if (IsChargeState(state)) text = "Laden";
  else if (IsDischargeState(state)) text = "Entladen";
  else if (state == 7) text = "Erhaltungsladung";
  else if (state == 8) text = "Fertig";
  else text = "UNKNOWN";
  return prefix + text;
}

TQXChargeManager2020::TQXChargeManager2020() { LogCreate("TQXChargeManager2020"); }

int32_t TQXChargeManager2020::DatenelementeAnzahl(int32_t channel) {
  SiDevice->LogLazy(TSiLevel::Debug, [] { return std::string("DatenelementeAnzahl : 5 + 1") + kTag; });
  // Must match the value numbers kValTime to kValPower, which run from 0 to 5.
  return 6;
}

bool TQXChargeManager2020::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const bool ok = f.Size() == kTelegramLength && OutputOf(f) != 0;
  LogDatenGueltig(ok, kTag);
  return ok;
}

uint8_t TQXChargeManager2020::GetDatenKanal(const Bytes& telegram) {
  const int o = OutputOf(TQXFieldReader(telegram));
  const uint8_t channel = o >= 2 ? static_cast<uint8_t>(o - 1) : 0;
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "GetDatenKanal --> " + KanalText(channel + 1) + kTag; });
  return channel;
}

bool TQXChargeManager2020::IsLogData(const Bytes& telegram) {
  // The state is the whole byte here, without a mask: 0x11 is 17 and not 1, so it is not recorded.
  // State 7 is recorded, 8 is not.
  const int s = TQXFieldReader(telegram).Byte(kState);
  const bool log = s >= 1 && s <= 7;
  LogIsLogData(log, kTag);
  return log;
}

bool TQXChargeManager2020::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFieldReader f(record);
  const int output = OutputOf(f);
  const TQXFixedTrailer trailer = FixedRecordTrailer(record, kTelegramLength);
  const uint8_t s = f.Byte(kState);
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Stati : " + std::to_string(s); });
  // There is no slot for an invalid output, so the function returns before it indexes or changes
  // the stored values.
  if (output == 0) return first;

  const size_t c = static_cast<size_t>(output - 1);
  // The gap is measured when the record is judged: live that is its arrival; a replayed
  // recording is judged at once and is never split by it.
  const TDateTime now = HostNow();
  // A record continues the data set only if all four conditions hold. A gap equal to
  // kMaxGapSeconds still passes, and since fractions are cut off, so does one that is less than a
  // second longer.
  const bool sameRun = s == LastState[c] && SecondsBetween(now, LastJudgeTime[c]) <= kMaxGapSeconds &&
                       !trailer.ForcesNewDataSet() && !Split[c].CounterBreaks(trailer.Counter);
  const bool result = first || !sameRun;

  // Updated for every record with a valid output, also when a new data set starts, so the next
  // comparison uses the direct predecessor.
  Split[c].LastCounter = static_cast<int32_t>(trailer.Counter);
  LastState[c] = s;
  LastJudgeTime[c] = now;
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "DatensatzAenderung --> Neuer Datensatz " + KanalText(output) + kTag; });
  return result;
}

void TQXChargeManager2020::DatensatzName(const Bytes& record, std::string& name) {
  const TQXFieldReader f(record);
  // Only the program is masked to its low four bits: 0x1A gives program 10. The state is taken as
  // a full byte, as in the other methods.
  name = ChargeManager2020StatusText(f.Byte(kProgram) & 0x0F, f.Byte(kState));
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXChargeManager2020::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                   int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                   LiveDisplays& live, TQXValues& values) {
  const TQXFieldReader f(telegram);
  const int output = OutputOf(f);
  if (output == 0) return;

  // The product is kept as a 32-bit integer; the seconds are not rounded.
  const int32_t product = static_cast<int32_t>(static_cast<int64_t>(timeStepMs) * counter);
  // 2500 ms gives 2.5 s.
  const double seconds = product / 1000.0;

  const int program = f.Byte(kProgram) & 0x0F;
  const int s = f.Byte(kState);
  const std::string sign = IsChargeState(s) ? "+" : "-";
  const double volt = f.WordBE(kVolt) / 1000.0;
  const double ampere = f.WordBE(kAmpere) / 1000.0;
  // The charged and discharged counters are separate fields in hundredths, so a raw 250000 becomes
  // 2500 mAh.
  const double mah = (IsChargeState(s) ? f.TripleBE(kCharged) : f.TripleBE(kDischarged)) / 100.0;
  const double power = volt * ampere;
  const std::string status = ChargeManager2020StatusText(program, s);

  if (updateLive && output == Context().State().ShownChannel + 1) {
    TQXLiveBlock(live, {volt, ampere, mah, power},
                 TQXNumberDigits{FormatNumber(volt, "%.2f V"), FormatNumber(ampere, "%.2f A"), FormatNumber(mah, "%.1f mAh")}, 6)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladezeit"), ShortNumber(seconds))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(volt, "%5.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{.Value = ampere, .Prefix = sign, .Fmt = "%5.2f A"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(power, "%5.2f W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(mah, "%6f mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), status);
  }

  if (replay) {
    // Writing a value and marking it valid go together here, so no branch below can fill a value
    // and forget its flag.
    auto set = [&](size_t n, double v) {
      values[n].Value = v;
      values[n].Valid = true;
    };
    set(kValTime, seconds);
    // Clears the values that depend on the branch taken. Time and capacity are left out because
    // every replayed record sets them. In states such as 0 or 8 no branch applies, and these four
    // stay invalid.
    for (size_t n : {kValVolt1, kValVolt2, kValAmpere, kValPower}) {
      values[n].Value = 0;
      values[n].Valid = false;
    }
    const int select = f.Byte(kSeriesSelect);
    if (IsChargeState(s) || s == 7) {
      // With selection 29 or 30 the voltage goes to the second slot and the power stays invalid;
      // with other selections it goes to the first slot together with the power. The current is
      // set in both cases.
      if (select == 29 || select == 30) {
        set(kValVolt2, volt);
      } else {
        set(kValVolt1, volt);
        set(kValPower, power);
      }
      set(kValAmpere, ampere);
    } else if (IsDischargeState(s)) {
      // Both conditions are needed for a full discharge record with second voltage, current and
      // power. If the selection is 5 but the flag byte is 0, only the first voltage is set, and
      // current and power stay invalid.
      if (select == 5 && f.Byte(kDischargeFlag) > 0) {
        set(kValVolt2, volt);
        set(kValAmpere, ampere);
        set(kValPower, power);
      } else {
        set(kValVolt1, volt);
      }
    }
    set(kValMah, mah);
  }
}
