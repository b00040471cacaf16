/*
 * Turns the binary telegrams of a four-output charger into live rows and, on replay, into seven
 * values per record. The output number in the first byte selects both the channel and the slot in
 * the per-output arrays, so interleaved telegrams of different outputs do not disturb each other.
 * DatensatzAenderung compares a record with the previous one of the same output and then stores
 * it, so records must be judged once each and in order. The state decides the sign, the capacity
 * counter and whether a telegram is recorded.
 */
#include "ChargeManager_2010.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <cmath>
#include <cstdlib>

namespace {

const char* const kTag = " (ChrgMngr 2010)";

// Positions count from 1 and name the first byte of a field. Words take two bytes and capacities
// three, so the charged capacity covers bytes 18 to 20 and the discharged one starts right after
// it at 21.
constexpr int kOutput = FromOne(1);
constexpr int kState = FromOne(3);
constexpr int kTimer5 = FromOne(5);
constexpr int kTimer6 = FromOne(6);
constexpr int kTimer7 = FromOne(7);
constexpr int kVoltLow = FromOne(9);   // used while the main voltage reads below 0.5 V
constexpr int kAmpere = FromOne(14);
constexpr int kVolt = FromOne(16);
constexpr int kCharged = FromOne(18);
constexpr int kDischarged = FromOne(21);
constexpr int kResistance = FromOne(33);

// Zero stands for an invalid output number; callers must test for it before they subtract 1 to
// form an array index.
int OutputOf(const TQXFieldReader& f) {
  const int o = f.Byte(kOutput);
  return o >= 1 && o <= 4 ? o : 0;
}

// The high four bits are dropped, so 0x23 reads as state 3.
int StateOf(const TQXFieldReader& f) { return f.Byte(kState) & 0x0F; }

std::string KanalText(int channel) { return "Kanal " + std::to_string(channel); }

}  // namespace

std::string ChargeManager2010StatusText(int state) {
  switch (state) {
    case 1: return "ALV: Laden";
    case 2: return "ALV: Entladen";
    case 3: return "CYC: Laden";
    case 4: return "CHK: Entladen";
    case 5: return "CHA: Laden";
    case 6: return "DIS: Entladen";
    case 7: return "Erhaltungsladung (Trickle)";
    case 8: return "RDY Fertig!";
    default: return "UNBEKANNTER MODUS: " + std::to_string(state);
  }
}

// Besides the sign and the capacity, this decides whether a jump of the time key can start a new
// data set.
bool ChargeManager2010Charging(int state) { return state == 1 || state == 3 || state == 5; }

TQXChargeManager2010::TQXChargeManager2010() { LogCreate("TQXChargeManager2010"); }

int32_t TQXChargeManager2010::TimeKey(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const int32_t b5 = f.Byte(kTimer5), b6 = f.Byte(kTimer6), b7 = f.Byte(kTimer7);
  // Byte 5 counts down from 61 while the key grows. 61, 0, 0 gives 0; byte 5 = 51, byte 6 = 1 and
  // byte 7 = 2 give 10 + 3660 + 122 = 3792. The absolute value keeps the first part from going
  // negative when byte 5 is above 61.
  return std::abs(b5 - 61) + 61 * b7 + 3660 * b6;
}

int32_t TQXChargeManager2010::DatenelementeAnzahl(int32_t channel) {
  SiDevice->LogLazy(TSiLevel::Debug, [] { return std::string("DatenelementeAnzahl : 5 + 2") + kTag; });
  return 7;
}

bool TQXChargeManager2010::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const bool ok = f.Size() == kTelegramLength && OutputOf(f) != 0;
  LogDatenGueltig(ok, kTag);
  return ok;
}

uint8_t TQXChargeManager2010::GetDatenKanal(const Bytes& telegram) {
  const int o = OutputOf(TQXFieldReader(telegram));
  // Channels count from 0: output 3 is channel 2. Output 1 and an invalid number both give channel
  // 0, so validity has to be tested separately.
  const uint8_t channel = o >= 2 ? static_cast<uint8_t>(o - 1) : 0;
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "GetDatenKanal --> " + KanalText(channel + 1) + kTag; });
  return channel;
}

bool TQXChargeManager2010::IsLogData(const Bytes& telegram) {
  const int s = StateOf(TQXFieldReader(telegram));
  // Trickle charge (7), finished (8) and idle telegrams are not recorded.
  const bool log = s >= 1 && s <= 6;
  LogIsLogData(log, kTag);
  return log;
}

bool TQXChargeManager2010::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFieldReader f(record);
  // A record with an invalid output is judged as output 1, which keeps the index within the four
  // slots.
  const int output = OutputOf(f) ? OutputOf(f) : 1;
  const size_t c = static_cast<size_t>(output - 1);
  const TQXFixedTrailer trailer = FixedRecordTrailer(record, kTelegramLength);
  const int s = StateOf(f);
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Stati : " + std::to_string(s); });
  const int32_t k = TimeKey(record);

  bool result;
  // The tests run from certain to weak, and the first that applies decides. The jump test counts
  // in both directions but only while charging: after key 100, the keys 92 to 108 pass and 109
  // starts a new data set. The counter and the trailer are asked only when state and timer show no
  // break.
  if (first)
    result = true;
  else if (s != LastState[c])
    result = true;
  else if (f.Byte(kTimer5) == 61 && f.Byte(kTimer6) == 0 && f.Byte(kTimer7) == 0)
    result = true;  // the charger's timer restarted
  else if (std::abs(static_cast<int64_t>(k) - LastTimeKey[c]) > 8 && ChargeManager2010Charging(s))
    result = true;
  else
    result = trailer.ForcesNewDataSet() || Split[c].CounterBreaks(trailer.Counter);

  // All three are stored after the decision and for every record; stored earlier, the record would
  // be compared with itself.
  Split[c].LastCounter = static_cast<int32_t>(trailer.Counter);
  LastState[c] = static_cast<uint8_t>(s);
  LastTimeKey[c] = k;
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "DatensatzAenderung --> Neuer Datensatz " + KanalText(output) + kTag; });
  return result;
}

void TQXChargeManager2010::DatensatzName(const Bytes& record, std::string& name) {
  name = ChargeManager2010StatusText(StateOf(TQXFieldReader(record)));
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXChargeManager2010::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                   int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                   LiveDisplays& live, TQXValues& values) {
  const TQXFieldReader f(telegram);
  const int output = OutputOf(f);
  // An invalid output leaves both the displays and the values as they were.
  if (output == 0) return;
  const size_t c = static_cast<size_t>(output - 1);

  // The product is kept as a 32-bit integer; whole seconds, halves to the even neighbour.
  const int32_t product = static_cast<int32_t>(static_cast<int64_t>(timeStepMs) * counter);
  // 2500 ms gives 2 and 3500 ms gives 4 in the default rounding mode.
  const double seconds = std::nearbyint(product / 1000.0);

  const int s = StateOf(f);
  const bool charging = ChargeManager2010Charging(s);
  const std::string sign = charging ? "+" : "-";
  const double ampere = f.WordBE(kAmpere) / 1000.0;
  double volt = f.WordBE(kVolt) / 1000.0;
  // The limit applies after scaling: a raw 499 switches to the other field, a raw 500 does not.
  if (volt < 0.5) volt = f.WordBE(kVoltLow) / 1000.0;
  // The counters are in hundredths: 123456 becomes 1234.56 mAh. States other than 1, 3 and 5 read
  // the discharged counter.
  const double mah = (charging ? f.TripleBE(kCharged) : f.TripleBE(kDischarged)) / 100.0;
  const double power = volt * ampere;
  const double milliOhm = f.WordBE(kResistance) / 100.0;

  // ShownChannel counts from 0 and outputs from 1, hence the added 1.
  if (updateLive && output == Context().State().ShownChannel + 1) {
    TQXLiveBlock(live, {volt, ampere, mah, power}, SignedChargerTexts(volt, ampere, mah, sign), 7)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladezeit"), ShortNumber(seconds))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(volt, "%5.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(ampere, "%5.2f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(power, "%5.2f W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "InnenWiderstand"), FormatNumber(milliOhm, "%2.2f mOhm"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(mah, "%6f mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), ChargeManager2010StatusText(s));
  }

  if (replay) {
    // One record counts as one second, whatever the time between records.
    const double energy = EnergySum[c].Add(recordIndex, power);
    // The order fixes the value numbers, and the number of entries must match DatenelementeAnzahl.
    const double row[7] = {seconds, volt, ampere, mah, power, energy, milliOhm};
    for (int i = 0; i < 7; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    SetChargerFloatPanel(live, SignedChargerTexts(volt, ampere, mah, sign));
  }
}
