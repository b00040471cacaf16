#include "UniLog2.h"

#include "DatasetDisplay.h"
#include "DateTime.h"
#include "DeviceDecisions.h"
#include "DeviceUtils.h"
#include "DollarLine.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LineFields.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "LogStream.h"
#include "NMEA_Utils.h"
#include "ReceiveContext.h"
#include "Registry.h"
#include "SysUtils.h"

#include <charconv>
#include <filesystem>
#include <string_view>

namespace {

const char* kTag = " (TQXSM_Unilog_2)";
const char* const kRates[6] = {"50 Hz", "20 Hz", "10 Hz", "5 Hz", "2 Hz", "1 Hz"};

bool Has(const Bytes& t, const char* s) { return t.find(s) != Bytes::npos; }

int IntAt(std::string_view s, size_t pos, size_t width, bool& ok) {
  int v = 0;
  if (pos + width > s.size()) {
    ok = false;
    return 0;
  }
  const auto r = std::from_chars(s.data() + pos, s.data() + pos + width, v);
  if (r.ec != std::errc() || r.ptr != s.data() + pos + width) ok = false;
  return v;
}

int SmallInt(std::string_view f) {
  int v = -1;
  const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
  return r.ec == std::errc() && v >= 0 && v <= 255 ? v : -1;
}

std::string ParamName(int a) { return Format("MLINK%.2d", {a + 1}); }

}  // namespace

TQXSM_Unilog_2::TQXSM_Unilog_2() { SiDevice->LogDebug(".Create TQXSM_Unilog_2 Objekt "); }

void TQXSM_Unilog_2::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  FrameDollarLines(chunk, rest, telegrams);
}

void TQXSM_Unilog_2::Store(TQXDataSet& d, const TQXMLinkUnits& units, const std::array<uint8_t, 3>& modes) {
  for (int a = 0; a < kMLinkSensors; ++a) StringListSetValue(d.Parameters, ParamName(a), units.Unit(a));
  for (int n = 0; n < 3; ++n)
    StringListSetValue(d.Parameters, "A" + std::to_string(n + 1) + "Mode", std::to_string(modes[static_cast<size_t>(n)]));
}

void TQXSM_Unilog_2::Store(int channel, int dataSet) {
  TQXLogMemoryStream* s = Context().Stream(channel);
  if (!s || dataSet < 0 || dataSet >= s->DataSetCount()) return;
  Store(*s->DataSet[static_cast<size_t>(dataSet)], Units, Modes);
  s->Info.SetDataModified(true);
  UnitsStored = true;
}

void TQXSM_Unilog_2::DataSetRecord(const Bytes& record) {
  // The setup and M-Link lines among a data set's own records give its units, modes and rate (an
  // import forms its data sets at its end, when those received are the last run's). A recording's
  // first record starts the walk: an imported one from nothing, as the lines before a file's first
  // setup line had nothing live; a received one from what was received before it.
  const TQXRecordView view(record);
  const Bytes line = view.Telegram();
  TQXDataSet* d = DataSetInWork().DataSet();
  const bool opens = d && d->RecordCount == 0;
  if (opens && DataSetInWork().Index == 0) {
    const bool imported = view.Marker() == kMarkerImported;
    walkedUnits_ = imported ? TQXMLinkUnits() : Units;
    walkedModes_ = imported ? std::array<uint8_t, 3>{} : Modes;
    walkedRate_ = imported ? 0 : Rate;
  }
  const bool setup = TakeModes(line, walkedModes_, walkedRate_);
  if (setup) walkedUnits_.Clear();
  const bool units = walkedUnits_.TakeLine(line);
  // A data set takes its own run's units and modes from its first record on, not those its
  // making found.
  if (d && (opens || units || setup)) Store(*d, walkedUnits_, walkedModes_);
}

TDateTime TQXSM_Unilog_2::FirstDataTimeInWork() const {
  const TQXDataSetInWork& w = DataSetInWork();
  int64_t first = 0, last = 0;
  if (!w.DataSet() || !LogStream_GetPositionen(*w.Stream, w.Index, first, last)) return -1;
  Bytes rec;
  for (size_t pos = static_cast<size_t>(first); pos <= static_cast<size_t>(last) && LogStream_ReadRecord(w.Stream->Daten, pos, 0, rec);) {
    const Bytes line = TQXRecordView(rec).Telegram();
    if (!Has(line, "$UL2,")) continue;
    if (const TDateTime t = DataTime(line); t >= 0) return t;
  }
  return -1;
}

bool TQXSM_Unilog_2::TakeModes(const Bytes& line, std::array<uint8_t, 3>& modes, uint8_t& rate) {
  if (!Has(line, "$UL2SETUP,")) return false;
  const auto f = LineFields(line, ',');
  for (size_t n = 0; n < 3; ++n)
    if (f.size() > 9 + n) modes[n] = static_cast<uint8_t>(std::max(0, SmallInt(f[9 + n])));
  if (f.size() > 3) rate = static_cast<uint8_t>(std::max(0, SmallInt(f[3])));
  return true;
}

void TQXSM_Unilog_2::SchreibeInDatensatz(int dataSet) {
  SiDeviceMethode->LogDebug("procedure TQXSM_Unilog_2.SchreibeInDatensatz");
  Store(CurrentChannel, dataSet);
}

void TQXSM_Unilog_2::LoggerTelegram(Bytes& telegram, int, int32_t) {
  // A setup empties the table: the data set it opens starts with that.
  if (Has(telegram, "UL2SETUP")) Units.Clear();
  if (Units.TakeLine(telegram)) UnitsStored = false;
}

void TQXSM_Unilog_2::LoggerRecorded(const Bytes&, int channel, int dataSet) {
  // Units that arrive after the data set was made reach it with the line that carries them. A
  // line only shown (the port open without recording) writes into no data set, nor does one
  // before a recording's first data set is made (that takes the units when it is made).
  if (!UnitsStored) Store(channel, dataSet);
}

bool TQXSM_Unilog_2::DatenGueltig(const Bytes& t) {
  const bool ok = !t.empty() && t[0] == '$' && t.back() == '\n' && NmeaSentenceValid(t);
  return LogDatenGueltig(ok, kTag);
}

bool TQXSM_Unilog_2::IsLogData(const Bytes& t) {
  const bool log = Has(t, "$UL2SETUP,") || Has(t, "$MLINK,") || Has(t, "$UL2,");
  TakeModes(t, Modes, Rate);
  if (log) SiDevice->LogVerbose(std::string("IsLogData --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("IsLogData --> Daten NICHT gültig") + kTag);
  return log;
}

bool TQXSM_Unilog_2::IsGraphicData(const Bytes& t) {
  const bool g = Has(t, "$MLINK,") || Has(t, "$UL2,");
  if (g) SiDevice->LogVerbose(std::string("IsGraphicData --> Telegramm grafikfähig") + kTag);
  else SiDevice->LogWarning(std::string("IsGraphicData --> Telegramm NICHT grafikfähig") + kTag);
  return g;
}

void TQXSM_Unilog_2::KonvertierenNoGraphicDaten(const Bytes&, int32_t) { SiDevice->LogVerbose("SETUP AUSWERTEN !!"); }

bool TQXSM_Unilog_2::DatensatzAenderung(const Bytes& record, bool first) {
  const bool result = Split.Judge(TQXRecordView(record), first || record.compare(0, 10, "$UL2SETUP,") == 0);
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz Kanal") + kTag);
  return result;
}

void TQXSM_Unilog_2::DatensatzName(const Bytes&, std::string& name) {
  // Named while its data-set pass walks its records: its own run's rate.
  name = "SM - Unilog2 Log (";
  if (walkedRate_ <= 5) name += std::string(kRates[walkedRate_]) + ")";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name; });
}

TDateTime TQXSM_Unilog_2::DataTime(const Bytes& line) {
  const auto f = LineFields(line, ',');
  if (f.size() < 3) return -1;
  bool ok = true;
  const int y = IntAt(f[1], 0, 4, ok), mo = IntAt(f[1], 5, 2, ok), d = IntAt(f[1], 8, 2, ok);
  const int h = IntAt(f[2], 0, 2, ok), mi = IntAt(f[2], 3, 2, ok), s = IntAt(f[2], 6, 2, ok);
  const int cs = IntAt(f[2], 9, 2, ok);
  TDateTime date = 0, time = 0;
  if (!ok || !TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, s, cs * 10, time)) return -1;
  return date + time;
}

bool TQXSM_Unilog_2::InputName(int n, int mode, std::string& name, std::string& unit) {
  static const char* const kModes[5][2] = {{" Temperatur", "°C"},
                                           {" Millivolt", "mV"},
                                           {" Speed-Sensor 250 kph", "kph"},
                                           {" Speed-Sensor 450 kph", "kph"},
                                           {" Temperatur PT1000", "°C"}};
  if (mode < 0 || mode > 4) return false;
  name = "A" + std::to_string(n) + kModes[mode][0];
  unit = kModes[mode][1];
  return true;
}

void TQXSM_Unilog_2::DataLabels(TQXDataInfo& info, const Bytes&, uint8_t) {
  SiDevice->LogDebug("procedure TQXUniLog.GetParamStringValues");
  // The data set shown names its series from its own parameters; the units and modes received
  // stay what the data set being filled takes.
  TQXMLinkUnits units = Units;
  std::array<uint8_t, 3> modes = Modes;
  const TQXDataSetInWork& w = DataSetInWork();
  if (w.DataSet()) {
    for (int a = 0; a < kMLinkSensors; ++a) units.SetUnit(a, w.Param(ParamName(a)));
    for (int n = 0; n < 3; ++n) modes[static_cast<size_t>(n)] = static_cast<uint8_t>(std::max(0, SmallInt(w.Param("A" + std::to_string(n + 1) + "Mode"))));
  }
  if (info.WertVorgaben.size() < static_cast<size_t>(kMLinkFirst + kMLinkSensors))
    info.WertVorgaben.resize(static_cast<size_t>(kMLinkFirst + kMLinkSensors));
  for (int n = 1; n <= 3; ++n) {
    std::string name, unit;
    if (!InputName(n, modes[static_cast<size_t>(n - 1)], name, unit)) continue;
    info.WertVorgaben[static_cast<size_t>(9 + n)].Name = name;
    info.WertVorgaben[static_cast<size_t>(9 + n)].Einheit = unit;
  }
  for (int a = 0; a < kMLinkSensors; ++a) {
    TQXWertVorgabe& v = info.WertVorgaben[static_cast<size_t>(kMLinkFirst + a)];
    v.Name = units.SeriesName(a);
    if (!units.Unit(a).empty()) v.Einheit = units.Unit(a);
  }
  SiDevice->LogVerbose("DataLabels - SM UniLog2");
}

void TQXSM_Unilog_2::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                             uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  TimeMode = 2;
  // A data set shown from its start: a row before its first data line (the M-Link line after a
  // setup line) takes that line's time, never one of another run or none.
  if (replay && recordIndex == 0)
    if (const TDateTime t = FirstDataTimeInWork(); t >= 0) LastTime = t;
  for (size_t i = 1; i <= 38; ++i) values[i].Valid = false;
  for (size_t i = 1; i <= 22; ++i) values[i].Value = 0;
  if (Has(telegram, "$UL2,")) {
    const TDateTime t = DataTime(telegram);
    if (t >= 0) LastTime = t;
    const auto f = LineFields(telegram, ',');
    for (size_t k = 1; k <= 22; ++k) {
      const std::string_view field = k + 3 < f.size() ? f[k + 3] : std::string_view();
      double v = 0;
      values[k].Valid = !field.empty() && LeadingNumber(field, v);
      values[k].Value = values[k].Valid ? v : 0;
    }
  }
  MLinkValues(telegram, values, kMLinkFirst);
  if (updateLive) {
    ShowGauge(live, 1, values[1].Value);
    ShowGauge(live, 2, values[2].Value);
    ShowGauge(live, 3, values[5].Value);
    ShowGauge(live, 4, values[6].Value);
    SetBigDigits(live, {TGridNumber{.Value = values[1].Value, .Fmt = "%5.3f"},
                        TGridNumber{.Value = values[2].Value, .Fmt = "%5.3f"},
                        TGridNumber{.Value = values[5].Value, .Fmt = "%5.3f"}});
  }
  if (replay) {
    values[0].Value = LastTime;
    values[0].Valid = true;
  }
}

bool TQXSM_Unilog_2::GeraeteToolboxClick(TQXToolboxCommand& command) {
  TQXRegistry reg(command.RegistryFile);
  reg.RootKey = HKEY_CURRENT_USER;
  std::string folder;
  if (reg.OpenKeyReadOnly("\\Software\\SM-Modellbau\\SM UniLog 2 Tool")) folder = reg.ReadString("Path");
  const std::string exe = folder + "SM UniLog 2 Tool.exe";
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_regular_file(exe, ec)) {
    SiDevice->LogMessage("SM UniLog 2 Tool: " + exe);
    if (command.OpenProgram) command.OpenProgram(exe);
  } else {
    ShowMessage("UniLog 2 Toolbox not installed!");
  }
  return true;
}
