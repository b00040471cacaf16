/*
 * Decodes fixed-length text lines of a test logger into live rows and, on replay, into nine values
 * per record. DatenGueltig tests the frame and IsLogData the mode character, while
 * DatensatzAenderung compares each record with the time and counter of the one before. The
 * calculation options sit in Options, which InitValues resets and the first replayed record
 * reloads from the data set. Replay therefore has to begin at record index 0 and run in order,
 * since that index also clears the energy sum.
 */
#include "Testformat_Logger.h"

#include "DatasetDisplay.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"
#include "ToolboxOptions.h"

#include <cmath>

namespace {

const char* const kTag = " (Test Logger)";

// The sign is only a prefix for displayed texts; the numeric values passed on do not depend on it.
// Modes other than '0' and '1' get "*".
std::string ModeSign(char mode) { return mode == '0' ? "+" : mode == '1' ? "-" : "*"; }

}  // namespace

std::string TestLoggerModeName(char mode) {
  switch (mode) {
    case '0': return QX_TRANSLATE_NOOP("LiveDaten", "Laden");
    case '1': return QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
    case '2': return QX_TRANSLATE_NOOP("LiveDaten", "Antriebsmessung");
    default: return std::string("UNBEKANNTER MODUS: ") + mode;
  }
}

TQXTestLogger::TQXTestLogger() {
  LogCreate("TQXTestLogger");
  // Within the constructor this call resolves to this class's own InitValues, even if a derived
  // class overrides it.
  InitValues(0);
}

void TQXTestLogger::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  // Puts offset, cell count and inversion back to their defaults, so settings of an earlier data
  // set do not carry over.
  Options = TQXTestLoggerOptions();
}

int32_t TQXTestLogger::DatenelementeAnzahl(int32_t) {
  SiDevice->LogDebug("DatenelementeAnzahl : 6 + 3 (Test Logger)");
  // Must agree with the nine entries of the row array in KonvertierenGeratedaten.
  return 9;
}

bool TQXTestLogger::DatenGueltig(const Bytes& t) {
  // The length is tested first, so the comparison at offset 46 only runs when both characters of
  // the line end exist.
  const bool ok = t.size() == kLength && t.compare(kLength - 2, 2, "\r\n") == 0;
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

bool TQXTestLogger::IsLogData(const Bytes& t) {
  // Only the digits 0, 1 and 2 are modes; any other character is not recorded.
  const char m = TQXFieldReader(t).Char(FromOne(42));
  const bool ok = m == '0' || m == '1' || m == '2';
  if (ok) SiDevice->LogVerbose(std::string("IsLogData --> Daten werden aufgezeichnet") + kTag);
  else SiDevice->LogWarning(std::string("IsLogData --> Daten werden NICHT aufgezeichnet") + kTag);
  return ok;
}

void TQXTestLogger::DatensatzName(const Bytes& t, std::string& name) {
  name = TestLoggerModeName(TQXFieldReader(t).Char(FromOne(42)));
  SiDevice->LogVerbose("DatensatzName --> " + name + kTag);
}

bool TQXTestLogger::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFieldReader f(record);
  // A record that does not begin with '1' starts a data set only when it is the first, and leaves
  // LastTime and LastCounter untouched.
  if (f.Char(0) != '1') return first;
  const TQXFixedTrailer trailer = FixedRecordTrailer(record, kLength);
  const int32_t time = static_cast<int32_t>(f.Decimal(FromOne(3), 6));
  const int64_t k = static_cast<int32_t>(trailer.Counter);
  // After time 100, the times 100 and 101 continue the data set and 102 starts a new one; time 0
  // starts one each time. After counter 10, the counters 10 to 12 continue, while 9 or 13 split.
  // The sums are formed in 64 bits so that adding to the largest 32-bit value cannot overflow.
  const bool result = first || time == 0 || time > static_cast<int64_t>(LastTime) + 1 || trailer.ForcesNewDataSet() ||
                      k < LastCounter || k > static_cast<int64_t>(LastCounter) + 2;
  // Stored whatever the result, so the next record is measured against this one and not against
  // the start of the data set.
  LastCounter = static_cast<int32_t>(k);
  LastTime = time;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXTestLogger::LoadOptionsFromDataSet() {
  const TQXDataSetInWork& w = DataSetInWork();
  if (!w.DataSet()) return;
  // Starts from the defaults and replaces Options only at the end, so a missing parameter gives
  // the default and not the value of the previous data set.
  TQXTestLoggerOptions o;
  const std::string off = w.Param("StromOffset");
  if (!off.empty()) o.StromOffset = StrToFloatTolerant(off);
  // An infinite or NaN offset would spread into every current calculated with it, so it counts as
  // zero.
  if (!std::isfinite(o.StromOffset)) o.StromOffset = 0;
  int32_t cells = 0;
  // Text that is no integer leaves the default of one cell. Zero or negative counts are accepted
  // here and limited where the cell voltage is calculated.
  if (TryStrToInt(w.Param("AnzahlZellen"), cells)) o.AnzahlZellen = cells;
  o.StromInvertieren = ParseOptionBool(w.Param("StromInvertieren")).value_or(false);
  Options = o;
}

void TQXTestLogger::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                           uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXFieldReader f(telegram);
  if (f.Char(0) != '1') return;
  // Has to come before the current and the cell voltage are calculated, so that record 0 already
  // uses the options of its own data set.
  if (replay && recordIndex == 0) LoadOptionsFromDataSet();
  const int64_t time = f.Decimal(FromOne(3), 6);
  // The fields are plain digits in thousandths: 12600 becomes 12.6 V.
  const double volt = f.Decimal(FromOne(10), 5) / 1000.0;
  const double sent = f.Decimal(FromOne(16), 5) / 1000.0;
  const double charge = static_cast<double>(f.Decimal(FromOne(22), 6));
  const double further = static_cast<double>(f.Decimal(FromOne(29), 6));
  double temp = f.Decimal(FromOne(37), 4) / 10.0;
  // The sign stands in its own character before the four digits, so '-' followed by 0215 gives
  // -21.5.
  if (f.Char(FromOne(36)) == '-') temp = -temp;
  const char mode = f.Char(FromOne(42));
  // The offset is added before the inversion: 2.000 A sent with an offset of 0.1 gives 2.1 A, and
  // -2.1 A when inverted.
  double amp = sent + Options.StromOffset;
  if (Options.StromInvertieren) amp = -amp;
  // Chart and grid show the same power: voltage times the current as sent.
  const double power = volt * sent;
  // Fewer than one cell counts as one.
  const double cell = volt / std::max(1, Options.AnzahlZellen);
  const std::string sign = ModeSign(mode);

  if (updateLive && Context().State().ShownChannel == 0) {
    TQXLiveBlock(live, {volt, amp, charge, power},
                 TQXNumberDigits{FloatNumber(volt, "0.000", " V"), TGridNumber{.Value = amp, .Prefix = sign, .Suffix = " A", .Pattern = "0.000"},
                                 TGridNumber{.Value = charge, .Prefix = sign, .Suffix = " mAh", .Pattern = "0"}},
                 6)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(static_cast<double>(time)))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), ShortNumber(volt, " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{.Value = amp, .Prefix = sign, .Suffix = " A"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(charge, "0", " mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), ShortNumber(power, " W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"),
             TestLoggerModeName(mode) + " (Kürzel: " + std::string(1, mode) + ")");
  }
  if (replay) {
    // The sum belongs to one data set; without this reset the energy of the previous replay would
    // be carried on.
    if (recordIndex == 0) energySum_ = 0;
    energySum_ += power;
    // The order fixes the value numbers. Each record counts as one second in the energy, so 3600
    // records at 100 W add up to 360000 and give 100 Wh after the division.
    const double row[9] = {static_cast<double>(time), volt, amp, charge, power, energySum_ / 3600.0, further, temp,
                           cell};
    for (size_t i = 0; i < 9; ++i) {
      values[i].Value = row[i];
      values[i].Valid = true;
    }
    SetFloatPanelLines(live, {FloatNumber(volt, "0.000", " V"),
                              TGridNumber{.Value = amp, .Prefix = sign, .Suffix = " A", .Pattern = "0.000"},
                              TGridNumber{.Value = charge, .Prefix = sign, .Suffix = " mAh", .Pattern = "0"},
                              FloatNumber(temp, "0.0", " °C")});
  }
}
