/*
 * Completes the bare voltage frames of the device to 16-byte telegrams and turns these into live
 * values and graph columns. FrameChunk puts a counter in front and the user's current behind; the
 * checks then test length and marker, and KonvertierenGeratedaten reads the fields back from the
 * same positions, so a change of the layout touches all of them. Charge and energy are running
 * sums that count each record as one second, which is why a set has to be converted in order from
 * record 0.
 */
#include "GmVisCommander.h"

#include "DatasetDisplay.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <cmath>

namespace {

const char* const kTag = " (GmVisCommander)";

// Position 8, counted from one, follows six counter digits and a semicolon: it is the first byte
// of the device's own frame. The callers test the length first.
bool Marked(const TQXFieldReader& f) { return f.Is(FromOne(8), 0xAA); }

}  // namespace

std::string GmVisAmpText(double v) {
  // The negated comparison also catches NaN, which v < 0.001 would let through.
  if (!(v >= 0.001)) return "0.001";
  if (v > 100) return "100.0";
  std::string amp = FloatToStr(v);
  // The width must be exact, as the telegram length depends on it: 2.5 gets two blanks in front,
  // 12.345 is cut (not rounded) to 12.34.
  if (amp.size() < 5) amp.insert(0, 5 - amp.size(), ' ');
  amp.resize(5);
  return amp;
}

TQXGmVisCommander::TQXGmVisCommander() { LogCreate("TQXGmVisCommander"); }

bool TQXGmVisCommander::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const bool ok = f.Size() == kLength && Marked(f);
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

bool TQXGmVisCommander::IsLogData(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const bool ok = f.Size() == kLength && Marked(f);
  if (ok) SiDevice->LogVerbose(std::string("IsLogData --> Daten werden aufgezeichnet") + kTag);
  else SiDevice->LogWarning(std::string("IsLogData --> Daten werden NICHT aufgezeichnet") + kTag);
  return ok;
}

bool TQXGmVisCommander::IsGraphicData(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  // A record with eight more bytes behind the telegram can be drawn too; the two checks above
  // insist on the bare telegram.
  const bool ok = (f.Size() == kLength || f.Size() == kLength + 8) && Marked(f);
  if (ok) SiDevice->LogVerbose(std::string("IsGraphicData --> Grafikdaten") + kTag);
  else SiDevice->LogWarning(std::string("IsGraphicData --> KEINE Grafikdaten") + kTag);
  return ok;
}

bool TQXGmVisCommander::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFieldReader f(record);
  const TQXFixedTrailer trailer = FixedRecordTrailer(record, kLength);
  const int time = static_cast<int>(f.Decimal(0, 6));
  const int64_t k = static_cast<int32_t>(trailer.Counter);
  // One lost record is tolerated: after counter 10, 12 still continues the set and 13 starts a new
  // one. The sum is formed in 64 bits so that it cannot overflow near the largest counter.
  const bool result = first || time == 1 || time < LastTimeValue || trailer.ForcesNewDataSet() ||
                      k < LastCounter || k > static_cast<int64_t>(LastCounter) + 2;
  // Both values are kept whatever the result, so the next record is compared with this one.
  LastCounter = static_cast<int32_t>(k);
  LastTimeValue = time;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXGmVisCommander::DatensatzName(const Bytes&, std::string& name) {
  name = Laden ? "Laden" : "Entladen";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXGmVisCommander::SchreibeInDatensatz(int) {
  // The direction of a new data set; a set that has one (a loaded recording) keeps it.
  const TQXDataSetInWork& w = DataSetInWork();
  if (w.DataSet() && w.Param(kDirectionParam).empty()) w.SetParam(kDirectionParam, Laden ? "Laden" : "Entladen");
}

void TQXGmVisCommander::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                               int32_t recordIndex, uint32_t, int32_t, LiveDisplays& live,
                                               TQXValues& values) {
  const TQXFieldReader f(telegram);
  const int time = static_cast<int>(f.Decimal(0, 6));
  double amp = StrToFloatTolerant(f.Text(FromOne(12), 5));
  // A single NaN or infinity would spoil the running sums for the rest of the set.
  if (!std::isfinite(amp)) amp = 0;
  const double volt = f.WordBE(FromOne(9)) / 100.0;
  // Charge of one second in mAh: A * 1000 / 3600, so 3.6 A add 1 mAh per record.
  const double step = amp / 3.6;
  const double power = volt * amp;

  if (updateLive) {
    const std::string sign = Laden ? "+" : "-";
    // The live charge has its own sum and restarts with the counter, so drawing a stored set
    // meanwhile does not disturb it.
    if (time == 1) LiveCharge = 0;
    LiveCharge += step;
    TQXLiveBlock(live, {volt, amp, LiveCharge, power}, SignedChargerTexts(volt, amp, LiveCharge, sign), 4)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(time))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), ShortNumber(volt, " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{.Value = amp, .Prefix = sign + " ", .Suffix = " A"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(LiveCharge, "0", " mAh"));
  }
  if (replay) {
    if (recordIndex == 0) {
      ChargeSum = 0;
      EnergySum = 0;
      // The direction kept in the data set drawn; a set without one follows the radio button.
      const std::string dir = DataSetInWork().Param(kDirectionParam);
      // Fixed at record 0 for the whole set; switching the radio button while drawing does not
      // change the sign halfway.
      fillLaden_ = dir.empty() ? Laden : dir == "Laden";
    }
    ChargeSum += step;
    EnergySum += power;
    // The columns stay unsigned, the direction shows only in the texts. EnergySum is in Ws: 12 V
    // at 3.6 A add 43.2 Ws, or 0.012 Wh, per record.
    const double row[6] = {static_cast<double>(time), volt, amp, ChargeSum, power, EnergySum / 3600.0};
    for (size_t i = 0; i < 6; ++i) {
      values[i].Value = row[i];
      values[i].Valid = true;
    }
    SetChargerFloatPanel(live, SignedChargerTexts(volt, amp, ChargeSum, fillLaden_ ? "+" : "-"));
  }
}

void TQXGmVisCommander::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  // 6 + 1 + 3 + 1 + 5 characters make up kLength. The current is the one valid at this moment, so
  // a new entry counts from the next telegram on.
  const Bytes t = CountTelegram(Context().State(), 1, 2000, 1, 1) + ";" + chunk + ";" + GmVisAmpText(AmpWert);
  LogFramingText(SiSerialData, "", t);
  telegrams.push_back(t);
}
