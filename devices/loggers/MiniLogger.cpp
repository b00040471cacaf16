/*
 * Reads semicolon-separated text lines into physical values and adds up charge and energy over a
 * data set. Parse is the common step: DatensatzAenderung takes the logger's time from it to notice
 * a restart, and KonvertierenGeratedaten takes the measurements. The live display and the replay
 * keep separate sums, so one does not disturb the other. The replay sums depend on records
 * arriving in order from index 0, since each call adds its own line.
 */
#include "MiniLogger.h"

#include "DateTime.h"
#include "DeviceDecisions.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LineFields.h"
#include "HostServices.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"

#include <charconv>
#include <string_view>

namespace {

const char* kTag = " (MiniLogger)";
constexpr double kVoltDivisor = 34.1740226986128625454;

// The digits of a field read as one integer (0 without digits; a field too long saturates).
int64_t DigitsValue(std::string_view field) {
  // Characters other than digits are skipped, so "1a2" reads as 12. Digits are taken while the
  // value is below 10^14, which limits the result to 15 digits and keeps it from overflowing.
  int64_t v = 0;
  for (char c : field)
    if (c >= '0' && c <= '9' && v < 100000000000000LL) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

TQXMiniLogger::TQXMiniLogger() { LogCreate("TQXMiniLogger"); }

int32_t TQXMiniLogger::DatenelementeAnzahl(int32_t) {
  SiDevice->LogDebug("DatenelementeAnzahl : 8 + 3 (MiniLogger)");
  // Must match the length of the array that KonvertierenGeratedaten writes.
  return 11;
}

void TQXMiniLogger::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  FrameLines('\n', chunk, rest, telegrams);
}

TQXMiniLogger::TLine TQXMiniLogger::Parse(const Bytes& telegram) {
  const auto f = LineFields(telegram, ';');
  // A field behind the end of a short line reads as empty and so becomes 0.
  auto Field = [&](size_t k) { return k < f.size() ? f[k] : std::string_view(); };
  TLine r;
  r.LoggerTime = DigitsValue(Field(2));
  // A logger time of 7 is 3.5 s.
  r.Seconds = static_cast<double>(r.LoggerTime) / 2.0;
  // A raw reading of 410 is about 12.0 V.
  r.Volt = static_cast<double>(DigitsValue(Field(3))) / kVoltDivisor;
  r.Ampere = static_cast<double>(DigitsValue(Field(4)));
  const int64_t period = DigitsValue(Field(5));
  // The period is the reciprocal of the speed: 100 gives 7500 revolutions per minute. Period 0 is
  // answered with 0 to avoid dividing by zero.
  r.Rpm = period == 0 ? 0 : 750000.0 / static_cast<double>(period);
  r.Temperature = static_cast<double>(DigitsValue(Field(6)));
  r.RxVolt = static_cast<double>(DigitsValue(Field(7)));
  r.Impulse = static_cast<double>(DigitsValue(Field(8)));
  r.AD1 = static_cast<double>(DigitsValue(Field(9)));
  return r;
}

bool TQXMiniLogger::DatenGueltig(const Bytes& t) {
  // The minimum length keeps size() - 2 from wrapping around. Besides the frame marks, two kinds
  // of "$1;1;" lines are refused: those with fields 2 to 5 empty, and those whose time is 0.
  const bool ok = t.size() >= 4 && t.compare(t.size() - 2, 2, "\r\n") == 0 && t[0] == '$' && t[1] == '1' &&
                  t.compare(0, 9, "$1;1;;;;;") != 0 && t.compare(0, 7, "$1;1;0;") != 0;
  return LogDatenGueltig(ok, kTag);
}

bool TQXMiniLogger::IsLogData(const Bytes&) { return LogIsLogData(true, kTag); }

bool TQXMiniLogger::IsGraphicData(const Bytes&) {
  SiDevice->LogVerbose("IsGraphicData --> Grafikdaten (MiniLogger)");
  return true;
}

bool TQXMiniLogger::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const int64_t m = Parse(record).LoggerTime;
  // A logger time that falls back to 1 means the logger has started again: 57 followed by 1 asks
  // for a new data set, 1 followed by 1 does not.
  const bool result = Split.Judge(view, first || (m == 1 && LastLoggerTime > 1));
  // Kept for every record, whatever the verdict, because the next call compares against it.
  LastLoggerTime = m;
  if (result) SiDevice->LogVerbose("DatensatzAenderung --> Neuer Datensatz Kanal 1 (MiniLogger)");
  return result;
}

void TQXMiniLogger::DatensatzName(const Bytes&, std::string& name) {
  name = "Aufzeichnung (" + FormatDateTime(FormatSettings().LongTimeFormat, HostNow()) + ")";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXMiniLogger::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                            int32_t recordIndex, uint32_t counter, int32_t, LiveDisplays& live,
                                            TQXValues& values) {
  const TLine l = Parse(telegram);
  // The charge of one second in mAh, as 1 A over 1 s is 1000 / 3600 mAh. A line with 7.2 A adds 2
  // mAh.
  const double dq = l.Ampere / 3.6;
  const double power = l.Volt * l.Ampere;
  if (updateLive) {
    // The live sum has no record index to go by, so it restarts on the first counter or at second
    // 1. The exact comparison works because half seconds have an exact binary form.
    if (counter == 1 || l.Seconds == 1.0) LiveCharge = 0;
    LiveCharge += dq;
    TQXLiveBlock block(live, {l.Volt, l.Ampere, LiveCharge, power},
                       TQXNumberDigits{FloatNumber(l.Volt, "0.000\" V\""), FloatNumber(l.Ampere, "0.000\" A\""), FloatNumber(LiveCharge, "0\" mAh\"")},
                       10);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), ShortNumber(l.Seconds))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), ShortNumber(l.Volt, " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), ShortNumber(l.Ampere, " A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(LiveCharge, "0", " mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), ShortNumber(power, " W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Drehzahl"), ShortNumber(l.Rpm, " Upm"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), ShortNumber(l.Temperature, " °C"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Empfängerspannung"), ShortNumber(l.RxVolt, " U"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Impuls_RC"), ShortNumber(l.Impulse))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "AD1"), ShortNumber(l.AD1, " V"));
  }
  if (!replay) return;
  // Index 0 opens a data set; without this reset the sums of the previous one would run on.
  if (recordIndex == 0) ChargeSum = EnergySum = 0;
  ChargeSum += dq;
  EnergySum += power;
  // The order fixes the curve numbers. The energy sum holds watts per line, and dividing by 3600
  // gives Wh with each line counted as one second, as for the charge.
  const double v[11] = {l.Seconds, l.Volt,          l.Ampere,  ChargeSum, power, EnergySum / 3600.0,
                        l.Rpm,     l.Temperature, l.RxVolt, l.Impulse, l.AD1};
  for (size_t i = 0; i < 11; ++i) {
    values[i].Value = v[i];
    values[i].Valid = true;
  }
}
