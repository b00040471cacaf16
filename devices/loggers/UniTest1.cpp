/*
 * Turns the device's fixed-width text lines into telegrams, live values and recorded values.
 * FrameChunk puts a counter prefix before each chunk, the test methods check blanks, length and
 * line end at fixed positions, and DatensatzAenderung decides where a data set starts.
 * KonvertierenGeratedaten then reads the fields and keeps two separate charge sums, one for the
 * live display and one for replay.
 */
#include "UniTest1.h"

#include "DateTime.h"
#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

namespace {

const char* kTag = " (UniTest1)";

// Counted from 1, voltage is in columns 8 to 12, current in 14 to 18 and a whole number in 20 to
// 25; the blanks tested here separate them.
bool Blanks(const TQXFieldReader& f) { return f.Is(FromOne(13), ' ') && f.Is(FromOne(19), ' '); }
// The size is tested first, because size() - 2 would wrap round for a shorter text.
bool EndsInCrLf(const Bytes& t) { return t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0; }

}  // namespace

TQXUniTestI::TQXUniTestI() { LogCreate("TQXUniTestI"); }

void TQXUniTestI::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  // Starts the counter comparison afresh, so the last counter of an earlier run has no effect.
  Split.LastCounter = 0;
}

int32_t TQXUniTestI::DatenelementeAnzahl(int32_t) {
  SiDevice->LogDebug("DatenelementeAnzahl : 3 + 4 (UniTest1)");
  return 7;
}

// Takes each chunk as one telegram without splitting or joining; the rest buffer stays unused.
void TQXUniTestI::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  telegrams.push_back(CountTelegram(Context().State(), 1, 2000, 1, 1) + " " + chunk);
}

bool TQXUniTestI::DatenGueltig(const Bytes& t) {
  return LogDatenGueltig(t.size() == kLength && EndsInCrLf(t), kTag);
}

bool TQXUniTestI::IsGraphicData(const Bytes& t) {
  const bool g = Blanks(TQXFieldReader(t));
  SiDevice->LogVerbose(g ? "IsGraphicData --> Grafikdaten (UniTest1)" : "IsGraphicData --> KEINE Grafikdaten (UniTest1)");
  return g;
}

bool TQXUniTestI::IsLogData(const Bytes& t) {
  const TQXFieldReader f(t);
  return LogIsLogData(Blanks(f) && f.Is(FromOne(26), '\r') && f.Is(FromOne(27), '\n'), kTag);
}

bool TQXUniTestI::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFixedTrailer tr = FixedRecordTrailer(record, kLength);
  const int64_t r = TQXFieldReader(record).Decimal(0, 6);
  const bool result = first || r == 1 || tr.ForcesNewDataSet() || Split.CounterBreaks(tr.Counter);
  // Updated on every call, but only after CounterBreaks has compared the new counter with the
  // previous one.
  Split.LastCounter = static_cast<int32_t>(tr.Counter);
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXUniTestI::DatensatzName(const Bytes&, std::string& name) {
  name = "Antriebsmessung " + FormatDateTime(FormatSettings().LongTimeFormat, HostNow());
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXUniTestI::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                          uint32_t counter, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXFieldReader f(telegram);
  const int64_t r = f.Decimal(0, 6);
  double current = StrToFloatTolerant(f.Text(FromOne(14), 5));
  double voltage = StrToFloatTolerant(f.Text(FromOne(8), 5));
  const int64_t n = f.Decimal(FromOne(20), 6);
  double power = voltage * current;
  if (updateLive) {
    // Treats a record as one second: 1 mAh is 3.6 As, so 7.2 A adds 2 mAh.
    const double step = current / 3.6;
    if (counter == 1) LiveCharge = 0;
    LiveCharge += step;
    TQXLiveBlock block(live, {voltage, current, LiveCharge, power},
                       TQXNumberDigits{FloatNumber(voltage, "0.000\" V\""), FloatNumber(current, "0.000\" A\""), FloatNumber(LiveCharge, "0\" mAh\"")},
                       5);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(r))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), ShortNumber(voltage, " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), ShortNumber(current, " A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(LiveCharge, "0", " mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), ShortNumber(power, " W"));
  }
  if (!replay) return;
  // A current below 0.001 A (signed) is a measuring pause.
  double v[3] = {current, voltage, power};
  // A current of -0.5 A goes in as 0.0 for the pause test, while v still holds -0.5. Apply may
  // change v, so the values are read back before they are summed.
  Pause.Apply(recordIndex, current < 0.001 ? 0.0 : current, v, PauseSettingsFrom(Context().Settings()));
  current = v[0];
  voltage = v[1];
  power = v[2];
  // The sums run from record to record, so a replay must start at index 0 and keep the order.
  if (recordIndex == 0) ChargeSum = EnergySum = 0;
  ChargeSum += current / 3.6;
  // Sums watt-seconds; the division by 3600 below gives watt-hours: 36 W over 100 records is 3600,
  // or 1 Wh.
  EnergySum += power;
  const double out[7] = {static_cast<double>(r), voltage, current, static_cast<double>(n),
                         ChargeSum, EnergySum / 3600.0, power};
  // The seven positions must agree with the count DatenelementeAnzahl returns.
  for (size_t i = 0; i < 7; ++i) {
    values[i].Value = out[i];
    values[i].Valid = true;
  }
  SetFloatPanelLines(live, {FloatNumber(voltage, "0.000\" V\""), FloatNumber(current, "0.000\" A\""),
                            FloatNumber(ChargeSum, "0\" mAh\"")});
}
