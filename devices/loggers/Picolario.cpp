/*
 * Turns the blocks read out of the altimeter into telegrams, data sets, live rows and chart
 * points. FrameChunk passes received data to the toolbox's protocol object, which yields 4-byte
 * telegrams; DatensatzAenderung splits their records into flights, and KonvertierenGeratedaten
 * decodes them. The settings travel with the data set: SchreibeInDatensatz stores them,
 * LoadFromDataSet brings them back. Records must be decoded in order, because the base altitude,
 * previous altitude and climb history carry over between calls.
 */
#include "Picolario.h"

#include "ChartSeriesSink.h"
#include "DatasetDisplay.h"
#include "DeviceServices.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "LogStream.h"
#include "Messages.h"
#include "Picolario_Protocol.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

const char* const kTag = " (Picolario)";
const char* const kUnits[] = {"m", "km", "Zoll", "Fuß"};
const char* const kLcdUnits[] = {" m", " km", " \"", " ft"};

// Keeps the index inside both unit tables, which share one order: -1 becomes 0 and 7 becomes 3.
int UnitIndex(int unit) { return std::clamp(unit, 0, 3); }

}  // namespace

// The top bit of hi is a sign, not two's complement. Bytes 100, 0 give 500 ft or 152.4 m; bytes
// 100, 128 give raw 32868, thus 300 ft or 91.4 m.
double PicolarioMetres(uint8_t lo, uint8_t hi) {
  const int raw = lo + 256 * hi;
  const int feet = raw <= 32767 ? raw + 400 : 400 - (raw - 32768);
  return feet * 0.304805;
}

// A unit outside 0 to 3 gives metres here but is clamped by UnitIndex, so clamp first where number
// and unit text must agree.
double PicolarioInUnit(double metres, int unit) {
  switch (unit) {
    case 1: return metres / 1000;
    case 2: return metres * 39.370079;
    case 3: return metres * 3.280948;
    default: return metres;
  }
}

TQXPicolario::TQXPicolario() {
  LogCreate("TQXPicolario");
  InitValues(0);
}

void TQXPicolario::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  Settings = TQXPicolarioSettings();
}

int32_t TQXPicolario::DatenelementeAnzahl(int32_t) {
  SiDevice->LogDebug("DatenelementeAnzahl : 1 + 2 (Picolario)");
  return 4;
}

bool TQXPicolario::DatenGueltig(const Bytes& t) {
  // The size test comes first because it guards the access to t[3].
  const bool ok = t.size() == 4 && (t[3] == '\0' || static_cast<uint8_t>(t[3]) == 0x80);
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

bool TQXPicolario::IsLogData(const Bytes& t) {
  const bool ok = t.size() == 4;
  if (ok) SiDevice->LogVerbose(std::string("IsLogData --> Daten werden aufgezeichnet") + kTag);
  else SiDevice->LogWarning(std::string("IsLogData --> Daten werden NICHT aufgezeichnet") + kTag);
  return ok;
}

bool TQXPicolario::IsGraphicData(const Bytes& t) {
  // Accepts the bare telegram and the stored record, which has 8 trailer bytes behind it.
  const bool ok = t.size() == 4 || t.size() == 12;
  if (ok) SiDevice->LogVerbose(std::string("IsGraphicData --> Grafikdaten") + kTag);
  else SiDevice->LogWarning(std::string("IsGraphicData --> KEINE Grafikdaten") + kTag);
  return ok;
}

bool TQXPicolario::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFixedTrailer t = FixedRecordTrailer(record, 4);
  // A repeated counter or a step of up to 2 stays in the flight: after 10, the values 10 to 12
  // continue it, while 9 or 13 starts a new one.
  const bool result = first || TQXFieldReader(record).Byte(3) == 0x80 || t.ForcesNewDataSet() ||
                      t.Counter < lastCounter_ || t.Counter > lastCounter_ + 2;
  lastCounter_ = t.Counter;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXPicolario::DatensatzName(const Bytes&, std::string& name) {
  name = "Flugaufzeichnung";
  SiDevice->LogVerbose("DatensatzName --> " + name + kTag);
}

// Returns false and changes nothing without a data set in work. An unreadable parameter does not
// stop the others from being read.
bool TQXPicolario::LoadFromDataSet() {
  const TQXDataSetInWork& w = DataSetInWork();
  if (!w.DataSet()) return false;
  bool all = true;
  auto read = [&](const char* name, int& field) {
    int32_t v = 0;
    if (TryStrToInt(w.Param(name), v)) field = v;
    else all = false;
  };
  read("Hoehenberechnung", Settings.Hoehenberechnung);
  read("HoeheVerringerung", Settings.HoeheVerringerung);
  read("Hoehenmass", Settings.Hoehenmass);
  read("Glaettungsspanne", Settings.Glaettungsspanne);
  return all;
}

void TQXPicolario::SchreibeInDatensatz(int) {
  // Every new flight carries the settings in force.
  const TQXDataSetInWork& w = DataSetInWork();
  if (!w.DataSet()) return;
  // These names must match the ones LoadFromDataSet reads.
  w.SetParam("Hoehenberechnung", std::to_string(Settings.Hoehenberechnung));
  w.SetParam("HoeheVerringerung", std::to_string(Settings.HoeheVerringerung));
  w.SetParam("Hoehenmass", std::to_string(Settings.Hoehenmass));
  w.SetParam("Glaettungsspanne", std::to_string(Settings.Glaettungsspanne));
}

void TQXPicolario::DataLabels(TQXDataInfo& info, const Bytes&, uint8_t) {
  // Loaded first so that the unit shown is the one stored with this data set.
  LoadFromDataSet();
  if (info.WertVorgaben.size() < 4) info.WertVorgaben.resize(4);
  info.WertVorgaben[2].Name = "Höhe";
  info.WertVorgaben[2].Einheit = kUnits[UnitIndex(Settings.Hoehenmass)];
  info.WertVorgaben[3].Einheit = "m/s";
}

void TQXPicolario::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                          uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                          TQXValues& values) {
  // Read once per drawing, at the first record; later records rely on Settings staying unchanged.
  if (replay && recordIndex == 0) LoadFromDataSet();
  const TQXFieldReader f(telegram);
  const int unit = UnitIndex(Settings.Hoehenmass);
  const double time = static_cast<double>(counter) * timeStepMs / 1000.0;
  const double volt = (f.Byte(2) - 45) * 0.0532 + 2.5;
  const double metres = PicolarioMetres(f.Byte(0), f.Byte(1));
  // Must run before the altitude is reduced, so that a flight's first record gives 0 when
  // Hoehenberechnung is 1.
  if (f.Byte(3) == 0x80) {
    climb_.assign(1, 0.0);
    // Kept in metres: the first altitude follows the unit in force.
    firstMetres_ = metres;
  }
  double alt = PicolarioInUnit(metres, unit);
  if (Settings.Hoehenberechnung == 1) alt -= PicolarioInUnit(firstMetres_, unit);
  else if (Settings.Hoehenberechnung == 2) alt -= Settings.HoeheVerringerung;
  if (recordIndex == 0) previous_ = 0;
  const int P = std::clamp(Settings.Glaettungsspanne, 1, 700);
  double smoothed = 0;
  if (recordIndex < 0) {
    climb_.clear();
  } else {
    climb_.resize(static_cast<size_t>(recordIndex) + 1, 0.0);
    const size_t i = static_cast<size_t>(recordIndex);
    // Record 0 has no predecessor, so its climb stays 0.
    if (recordIndex > 0) climb_[i] = (alt - previous_) / 0.05;
    // Averages the 2 * P + 1 latest climbs, centred P records back. With P = 120 the first mean
    // comes at record 240, covers records 0 to 240 and is drawn at the time of record 120.
    if (recordIndex >= 2 * P) {
      double sum = 0;
      for (size_t k = i - 2 * static_cast<size_t>(P); k <= i; ++k) sum += climb_[k];
      smoothed = sum / (2 * P + 1);
    }
  }
  if (updateLive) {
    TQXLiveBlock(live, {volt, alt, 0, 0},
                 TQXNumberDigits{FloatNumber(volt, "0.000", " V"), FloatNumber(alt, "0.000", kLcdUnits[unit]), WholeNumber(0)}, 3)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FloatNumber(time, "0000"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), ShortNumber(volt, " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Höhe"), FloatNumber(alt, "0.000"));
  }
  if (replay) {
    values[0].Value = time;
    values[1].Value = volt;
    values[2].Value = alt;
    values[0].Valid = values[1].Valid = values[2].Valid = true;
    // The climb goes out through AddChartPoint instead, since its point belongs to an earlier
    // record than this one.
    values[3].Valid = false;
    if (recordIndex >= 2 * P)
      AddChartPoint(2, static_cast<double>(timeStepMs) * (recordIndex - P) / 1000.0, smoothed);
    // The charger panel's third line stays empty.
    SetFloatPanelLines(live, {FloatNumber(volt, "0.000", " V"), UnitNumber(alt, 3, kUnits[unit]), HexBytes("")});
  }
  previous_ = alt;
}

void TQXPicolario::CutTransfer() {
  if (auto* p = ToolboxService<TQXPicolarioProtocol>(DeviceType)) p->Cut();
}

void TQXPicolario::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  // The chunk is handed on as one block and cleared either way, so nothing is carried over to the
  // next call.
  if (auto* p = ToolboxService<TQXPicolarioProtocol>(DeviceType)) p->Received(chunk, telegrams);
  else SiDevice->LogWarning("Picolario: keine Toolbox, Daten verworfen");
  chunk.clear();
}
