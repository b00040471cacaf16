#include "Multiplex_FlightRecorder.h"

#include "DatasetDisplay.h"
#include "DeviceDecisions.h"
#include "DeviceUtils.h"
#include "DollarLine.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LineFields.h"
#include "Log.h"
#include "LogStream.h"
#include "MLinkUnits.h"
#include "NMEA_Utils.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <string_view>

namespace {

const char* kTag = " (TQXMPX_Flightrecorder)";

bool Has(const Bytes& t, const char* s) { return t.find(s) != Bytes::npos; }

// A number with decimal comma (or point); false when the field holds none.
bool CommaNumber(std::string_view f, double& v) {
  std::string t(f);
  for (char& c : t)
    if (c == ',') c = '.';
  return LeadingNumber(t, v);
}

std::string ParamName(int k) { return Format("MLINK%.2d", {k}); }

}  // namespace

TQXMPX_Flightrecorder::TQXMPX_Flightrecorder() { SiDevice->LogDebug(".Create TQXMPX_Flightrecorder Objekt "); }

void TQXMPX_Flightrecorder::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  FrameDollarLines(chunk, rest, telegrams);
}

bool TQXMPX_Flightrecorder::TakeSetup(const Bytes& line, TNames& names) {
  const bool first = Has(line, "$SETUP1");
  if (first) names.fill(std::string());
  if (!Has(line, "$SETUP2")) return first;
  const auto f = LineFields(line, ';');
  const size_t n = f.size();
  for (size_t k = 1; n >= 4 && k <= n - 3 && k <= static_cast<size_t>(kSensors); ++k)
    names[k - 1] = Trim(std::string(f[k + 1]));
  return true;
}

void TQXMPX_Flightrecorder::TakeSetup(const Bytes& line) {
  if (TakeSetup(line, Names) && Has(line, "$SETUP2")) NamesStored = false;
}

void TQXMPX_Flightrecorder::StoreNames(TQXDataSet& d, const TNames& names) {
  for (int k = 1; k <= kSensors; ++k) StringListSetValue(d.Parameters, ParamName(k), names[static_cast<size_t>(k - 1)]);
}

void TQXMPX_Flightrecorder::StoreNames(int channel, int dataSet) {
  TQXLogMemoryStream* s = Context().Stream(channel);
  if (!s || dataSet < 0 || dataSet >= s->DataSetCount()) return;
  StoreNames(*s->DataSet[static_cast<size_t>(dataSet)], Names);
  s->Info.SetDataModified(true);
  NamesStored = true;
}

void TQXMPX_Flightrecorder::DataSetRecord(const Bytes& record) {
  // The setup lines among a data set's own records name its sensors (an import forms its data sets
  // at its end, when the names received are those of the last flight). A recording's first record
  // starts the walk: an imported one from no names, as the lines before a file's first setup line
  // had none live; a received one from the names received before it.
  const TQXRecordView view(record);
  const TQXDataSetInWork& w = DataSetInWork();
  TQXDataSet* d = w.DataSet();
  const bool opens = d && d->RecordCount == 0;
  if (opens && w.Index == 0) walked_ = view.Marker() == kMarkerImported ? TNames{} : Names;
  const bool setup = TakeSetup(view.Telegram(), walked_);
  // A data set takes its own flight's names from its first record on, not those its making found.
  if (d && (opens || setup)) StoreNames(*d, walked_);
}

void TQXMPX_Flightrecorder::SchreibeInDatensatz(int dataSet) {
  SiDeviceMethode->LogDebug("procedure TQXMPX_Flightrecorder.SchreibeInDatensatz");
  StoreNames(CurrentChannel, dataSet);
}

void TQXMPX_Flightrecorder::LoggerTelegram(Bytes& telegram, int, int32_t) {
  // "$SETUP1" empties the table: the data set it opens starts with that.
  TakeSetup(telegram);
}

void TQXMPX_Flightrecorder::LoggerRecorded(const Bytes&, int channel, int dataSet) {
  // Names that arrive after the data set was made reach it with the line that carries them. A
  // line only shown (the port open without recording) writes into no data set, nor does one
  // before a recording's first data set is made (that takes the names when it is made).
  if (!NamesStored) StoreNames(channel, dataSet);
}

bool TQXMPX_Flightrecorder::DatenGueltig(const Bytes& t) {
  return LogDatenGueltig(Has(t, "$SETUP") || (!t.empty() && t[0] == '$' && t.back() == '\n'), kTag);
}

bool TQXMPX_Flightrecorder::IsLogData(const Bytes& t) {
  const bool log = Has(t, "$SETUP1;") || Has(t, "$SETUP2;") || Has(t, "$D;") || Has(t, "$GPGGA");
  if (log) SiDevice->LogVerbose(std::string("IsLogData --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("IsLogData --> Daten NICHT gültig") + kTag);
  return log;
}

bool TQXMPX_Flightrecorder::IsGraphicData(const Bytes& t) {
  const bool g = Has(t, "$D;") || Has(t, "$GPGGA");
  if (g) SiDevice->LogVerbose(std::string("IsGraphicData --> Telegramm grafikfähig") + kTag);
  else SiDevice->LogWarning(std::string("IsGraphicData --> Telegramm NICHT grafikfähig") + kTag);
  return g;
}

void TQXMPX_Flightrecorder::KonvertierenNoGraphicDaten(const Bytes&, int32_t) {
  SiDevice->LogVerbose("SETUP AUSWERTEN !!");
}

bool TQXMPX_Flightrecorder::DatensatzAenderung(const Bytes& record, bool first) {
  const bool result = Split.Judge(TQXRecordView(record), first || record.compare(0, 7, "$SETUP1") == 0);
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz Kanal") + kTag);
  return result;
}

void TQXMPX_Flightrecorder::DatensatzName(const Bytes&, std::string& name) {
  name = "FlightRecorder Log ";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name; });
}

void TQXMPX_Flightrecorder::DataLabels(TQXDataInfo& info, const Bytes&, uint8_t) {
  SiDevice->LogDebug("procedure TQXUniLog.GetParamStringValues");
  // The data set shown names its series from its own parameters, also when they hold no names (the
  // lines before a recording's first setup line); names received but not yet stored apply to one
  // without any; the names received stay what the data set being filled takes.
  std::array<std::string, kSensors> names = Names;
  const TQXDataSetInWork& w = DataSetInWork();
  if (const TQXDataSet* d = w.DataSet()) {
    std::array<std::string, kSensors> p;
    bool stored = false;
    for (int k = 1; k <= kSensors; ++k) stored = StringListValue(d->Parameters, ParamName(k), p[static_cast<size_t>(k - 1)]) || stored;
    if (stored) names = p;
  }
  if (info.WertVorgaben.size() < static_cast<size_t>(kSensors + 1)) info.WertVorgaben.resize(kSensors + 1);
  for (int k = 1; k <= kSensors; ++k) {
    const std::string& n = names[static_cast<size_t>(k - 1)];
    TQXWertVorgabe& v = info.WertVorgaben[static_cast<size_t>(k)];
    v.Name = n.empty() ? std::string("N/A") : std::to_string(k - 1) + " MLink [" + n + "]";
    if (!n.empty()) v.Einheit = n;
  }
}

void TQXMPX_Flightrecorder::KonvertierenGeratedaten(bool, bool replay, const Bytes& telegram, int32_t, uint32_t,
                                                    int32_t, LiveDisplays&, TQXValues& values) {
  for (size_t i = 1; i <= 19; ++i) values[i].Valid = false;
  if (Has(telegram, "$D;")) {
    const auto f = LineFields(telegram, ';');
    double t = 0;
    if (f.size() > 1 && CommaNumber(f[1], t)) LastTime = t;
    const size_t n = f.size();
    for (size_t k = 1; n >= 4 && k <= n - 3 && k <= static_cast<size_t>(kSensors); ++k) {
      double v = 0;
      if (f[k + 1].empty() || !CommaNumber(f[k + 1], v)) continue;
      values[k].Value = v;
      values[k].Valid = true;
    }
  }
  if (Has(telegram, "$GPGGA")) {
    const auto f = LineFields(telegram, ',');
    auto field = [&](size_t i) { return i < f.size() ? std::string(f[i]) : std::string(); };
    // Degrees and minutes with the hemisphere's sign.
    values[17].Value = NmeaCoordToDegrees(field(2), field(3));
    values[18].Value = NmeaCoordToDegrees(field(4), field(5));
    double alt = 0;
    values[19].Value = LeadingNumber(field(9), alt) ? alt : 0;
    values[17].Valid = values[18].Valid = values[19].Valid = true;
  }
  if (replay) {
    values[0].Value = LastTime;
    values[0].Valid = true;
  }
}
