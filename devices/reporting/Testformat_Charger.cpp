/*
 * Handles a fixed-column charger line for three channels and turns it into live rows and seven
 * recorded values. ParseTestChargerLine does the column work for recording, splitting and
 * converting, and its Channel and NumbersOk results decide what becomes of a bad line.
 * DatensatzAenderung and the energy sum keep their state per channel, so records of one channel
 * must come in order.
 */
#include "Testformat_Charger.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

namespace {

const char* const kTag = " (Test Charger)";

// Columns of the line.
constexpr int kColChannel = FromOne(1);
constexpr int kColTime = FromOne(3);
constexpr int kColVolt = FromOne(10);
constexpr int kColAmpere = FromOne(16);
constexpr int kColMah = FromOne(22);
constexpr int kColTempSign = FromOne(29);
constexpr int kColTemp = FromOne(30);
constexpr int kColMode = FromOne(38);

std::string KanalText(int channel) { return "Kanal " + std::to_string(channel); }

// "+" while charging, "-" in every other mode.
std::string SignOf(char mode) { return mode == '0' ? "+" : "-"; }

}  // namespace

TQXTestChargerLine ParseTestChargerLine(const Bytes& line) {
  const TQXFieldReader f(line);
  TQXTestChargerLine l;
  const char c = f.Char(kColChannel);
  // Channel 0 marks any other character; callers must test it before using Channel - 1 as an array
  // index.
  l.Channel = c >= '1' && c <= '3' ? c - '0' : 0;
  bool ok[5] = {};
  l.Time = f.Decimal(kColTime, 6, &ok[0]);
  l.TimeOk = ok[0];
  l.Volt = static_cast<double>(f.Decimal(kColVolt, 5, &ok[1])) / 1000.0;
  l.Ampere = static_cast<double>(f.Decimal(kColAmpere, 5, &ok[2])) / 1000.0;
  l.Mah = static_cast<double>(f.Decimal(kColMah, 6, &ok[3]));
  // Tenths of a degree with the sign in a column of its own: a minus followed by 0215 gives -21.5.
  l.Celsius = static_cast<double>(f.Decimal(kColTemp, 4, &ok[4])) / 10.0;
  if (f.Char(kColTempSign) == '-') l.Celsius = -l.Celsius;
  l.Mode = f.Char(kColMode);
  l.ModeDigit = f.Digit(kColMode);
  // One unreadable number rejects the whole line for recording and display. The mode is not part
  // of this and is judged separately by IsLogData.
  l.NumbersOk = ok[0] && ok[1] && ok[2] && ok[3] && ok[4];
  return l;
}

std::string TestChargerModusText(char mode) {
  switch (mode) {
    case '0': return "Laden";
    case '1': return "Entladen";
    case '2': return "Pause";
    case '9': return "Idle Mode";
    // The check for a NUL mode keeps a NUL character out of the text.
    default: return "UNBEKANNTER MODUS: " + (mode ? std::string(1, mode) : std::string());
  }
}

TQXTestCharger::TQXTestCharger() { LogCreate("TQXTestCharger"); }

int32_t TQXTestCharger::DatenelementeAnzahl(int32_t channel) {
  SiDevice->LogLazy(TSiLevel::Debug, [] { return std::string("DatenelementeAnzahl : 5 + 2") + kTag; });
  return 7;
}

bool TQXTestCharger::DatenGueltig(const Bytes& telegram) {
  // The size is compared first, so the two end positions are read only when they exist. Channel
  // digit and number fields are not checked here.
  const bool ok = telegram.size() == static_cast<size_t>(kLineLength) && telegram[kLineLength - 2] == '\r' &&
                  telegram[kLineLength - 1] == '\n';
  LogDatenGueltig(ok, kTag);
  return ok;
}

uint8_t TQXTestCharger::GetDatenKanal(const Bytes& telegram) {
  const char c = TQXFieldReader(telegram).Char(kColChannel);
  // Characters other than 2 and 3 go to index 0, even those for which ParseTestChargerLine reports
  // no channel.
  const uint8_t channel = c == '2' ? 1 : c == '3' ? 2 : 0;
  SiDevice->LogLazy(TSiLevel::Verbose,
                    [&] { return "GetDatenKanal --> " + KanalText(channel + 1) + kTag; });
  return channel;
}

bool TQXTestCharger::IsLogData(const Bytes& telegram) {
  const TQXTestChargerLine l = ParseTestChargerLine(telegram);
  // A line whose number fields do not convert cannot be drawn: it is not recorded.
  const bool log = l.NumbersOk && (l.ModeDigit == 0 || l.ModeDigit == 1);
  LogIsLogData(log, kTag);
  return log;
}

bool TQXTestCharger::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXTestChargerLine l = ParseTestChargerLine(record);
  if (l.Channel == 0) return first;
  const size_t c = static_cast<size_t>(l.Channel - 1);
  const TQXFixedTrailer trailer = FixedRecordTrailer(record, kLineLength);
  const int32_t t = static_cast<int32_t>(l.Time);
  // True for discharging (mode 1) as well as charging; pause and idle lines at time 0 do not start
  // a data set by this rule.
  const bool charging = l.ModeDigit == 0 || l.ModeDigit == 1;

  bool result = first || trailer.ForcesNewDataSet() || Split[c].CounterBreaks(trailer.Counter);
  // Without a readable time value only the marker and the counter decide.
  if (l.TimeOk) {
    if (t == 0 && charging) result = true;
    // Records are expected one second apart: after time 10, time 11 continues the set and time 12
    // starts a new one.
    if (static_cast<int64_t>(t) > static_cast<int64_t>(LastTimeValue[c]) + 1) result = true;
    // Only a readable time becomes the new reference, so one bad field does not cause a split at
    // the next record.
    LastTimeValue[c] = t;
  }
  // Updated even when the time was unreadable, and only after CounterBreaks has compared against
  // the old value.
  Split[c].LastCounter = static_cast<int32_t>(trailer.Counter);
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "DatensatzAenderung --> Neuer Datensatz " + KanalText(l.Channel) + kTag; });
  return result;
}

void TQXTestCharger::DatensatzName(const Bytes& record, std::string& name) {
  // Only charge and discharge lines are recorded; other modes keep their mode text.
  name = TestChargerModusText(TQXFieldReader(record).Char(kColMode));
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXTestCharger::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                             int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                             LiveDisplays& live, TQXValues& values) {
  const TQXTestChargerLine l = ParseTestChargerLine(telegram);
  // Leaves values untouched, whereas unreadable numbers on a known channel mark all seven invalid
  // during replay.
  if (l.Channel == 0) return;
  if (!l.NumbersOk) {
    // Nothing to show; a record of this kind draws no point.
    if (replay)
      for (int i = 0; i < 7; ++i) values[static_cast<size_t>(i)].Valid = false;
    return;
  }
  const size_t c = static_cast<size_t>(l.Channel - 1);
  const std::string sign = SignOf(l.Mode);
  const double power = l.Volt * l.Ampere;

  // ShownChannel counts from 0 while Channel counts from 1.
  if (updateLive && l.Channel == Context().State().ShownChannel + 1) {
    TQXLiveBlock(live, {l.Volt, l.Ampere, l.Mah, power}, SignedChargerTexts(l.Volt, l.Ampere, l.Mah, sign), 6)
        .ChargerRows(l.Time, l.Volt, l.Ampere, l.Mah, power, sign)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"), TestChargerModusText(l.Mode) + " (Kürzel: " + std::string(1, l.Mode) + ")");
  }

  if (replay) {
    // One record counts as one second, whatever the time values say.
    const double energy = EnergySum[c].Add(recordIndex, power);
    // The mAh value is the charger's own count from the line; energy is the one entry accumulated
    // over records. The seven entries must agree with the number DatenelementeAnzahl returns.
    const double row[7] = {static_cast<double>(l.Time), l.Volt, l.Ampere, l.Mah, power, energy, l.Celsius};
    for (int i = 0; i < 7; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    SetChargerFloatPanel(live, SignedChargerTexts(l.Volt, l.Ampere, l.Mah, sign));
  }
}
