/*
 * Turns the battery switch's binary records into live rows and seven recorded values. FrameChunk
 * puts a counter in front of the received bytes, DatenGueltig and IsLogData decide whether the
 * result is usable and recorded, and DatensatzAenderung decides where a new data set begins.
 * KonvertierenGeratedaten then reads the fields by fixed position, so the positions used here
 * count the six counter digits as well as the 40 record bytes.
 */
#include "InfoSwitch.h"

#include "DateTime.h"
#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "HostServices.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

namespace {

const char* kTag = " (InfoSwitch)";

}  // namespace

TQXInfoSwitch::TQXInfoSwitch() { LogCreate("TQXInfoSwitch"); }

int32_t TQXInfoSwitch::DatenelementeAnzahl(int32_t) {
  SiDevice->LogDebug("DatenelementeAnzahl : 6 + 1 (InfoSwitch)");
  return 7;
}

// A word of 1500 gives 1.5 A; 65035 has bit 15 set and gives (65535 - 65035) / 1000 = 0.5 A.
double TQXInfoSwitch::Ampere(uint16_t w) { return ((w & 0x8000) ? 65535.0 - w : static_cast<double>(w)) / 1000.0; }

void TQXInfoSwitch::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  // The chunk is taken as one whole record and nothing is carried over to the next call, so the
  // exact length check in DatenGueltig decides whether it was complete.
  telegrams.push_back(CountTelegram(Context().State(), 1, 1500, 1, 1) + chunk);
}

bool TQXInfoSwitch::DatenGueltig(const Bytes& t) {
  const TQXFieldReader f(t);
  // Positions 7 and 8 are the first two record bytes, right behind the counter.
  return LogDatenGueltig(f.Size() == kLength && f.Is(FromOne(7), 0xCC) && f.Is(FromOne(8), 0xCC), kTag);
}

bool TQXInfoSwitch::IsLogData(const Bytes& t) { return LogIsLogData(TQXFieldReader(t).Is(FromOne(9), 2), kTag); }

bool TQXInfoSwitch::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFixedTrailer tr = FixedRecordTrailer(record, kLength);
  // The six digits in front are the receive counter; a restart at 1 or a step backwards begins a
  // new data set, while an equal value does not.
  const int64_t r = TQXFieldReader(record).Decimal(0, 6);
  const bool result =
      first || r == 1 || r < LastReceiveCounter || tr.ForcesNewDataSet() || Split.CounterBreaks(tr.Counter);
  // Both counters are stored after the test, whatever its outcome, because the next record is
  // compared with this one. The test stops at its first true condition, so it cannot be relied on
  // to update them.
  Split.LastCounter = static_cast<int32_t>(tr.Counter);
  LastReceiveCounter = static_cast<int32_t>(r);
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXInfoSwitch::DatensatzName(const Bytes&, std::string& name) {
  // The name carries the host's time at the moment of naming; the record is not consulted.
  const TDateTime now = HostNow();
  name = "InfoSwitch Log " + FormatDateTime(FormatSettings().ShortDateFormat, now) + "  " +
         FormatDateTime(FormatSettings().LongTimeFormat, now);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXInfoSwitch::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t,
                                            uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                            TQXValues& values) {
  const TQXFieldReader f(telegram);
  // Time comes from the record count, not from the device: counter 3 at a step of 500 ms gives 1.5
  // s.
  const double time = static_cast<double>(counter) * timeStepMs / 1000.0;
  const double percent = f.Byte(FromOne(13));
  const double volt = f.WordLE(FromOne(14)) / 100.0;
  const double ampere = Ampere(f.WordLE(FromOne(16)));
  const double target = f.WordLE(FromOne(18));
  const double remaining = f.WordLE(FromOne(20));
  const double power = volt * ampere;
  if (updateLive) {
    // Seconds are divided by 86400 to make a fraction of a day. The largest word, 65535, shows as
    // 18:12:15, so the clock cannot run past midnight.
    auto clock = [&](int pos) { return FormatDateTime(FormatSettings().LongTimeFormat, f.WordLE(FromOne(pos)) / 86400.0); };
    // The 14 matches the number of Row calls below; change both together.
    TQXLiveBlock block(live, {volt, ampere, remaining, power},
                       TQXNumberDigits{FloatNumber(volt, "0.00\" V\""), FloatNumber(ampere, "0.00\" A\""), FloatNumber(remaining, "0\" mAh\"")},
                       14);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), ShortNumber(time))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(volt, "%5.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(ampere, "%5.3f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Restladung"), TGridNumber{.Value = percent, .Suffix = " %", .Fmt = "%3.1f"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung (Soll)"), FormatNumber(target, "%5.2f mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung (Rest)"), FormatNumber(remaining, "%5.2f mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit seit letztem ON"), clock(22))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit seit letztem Laden"), clock(24))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Anzahl Akkuwechsel"), FormatNumber(static_cast<int>(f.WordLE(FromOne(30))), "%3d"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Anzahl Ladungen"), FormatNumber(static_cast<int>(f.WordLE(FromOne(32))), "%3d"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zellenzahl"), FormatNumber(static_cast<int>(f.Byte(FromOne(36))), "%2d"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung Min"), FormatNumber(f.WordLE(FromOne(37)) / 100.0, "%5.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom Max"), FormatNumber(Ampere(f.WordLE(FromOne(39))), "%5.3f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(power, "%3.3f W"));
  }
  if (!replay) return;
  // The order here is the value index, and the count must agree with DatenelementeAnzahl. The last
  // entry is negative while less charge remains than the target: 1800 - 2000 = -200.
  const double out[7] = {time, volt, ampere, power, remaining, percent, remaining - target};
  for (size_t i = 0; i < 7; ++i) {
    values[i].Value = out[i];
    values[i].Valid = true;
  }
}
