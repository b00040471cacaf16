#include "DatasetDisplay.h"

#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "RecordTrailer.h"
#include "SysUtils.h"

#include <algorithm>
#include <any>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

namespace {
const char* const kNoGraphic = kDataSetWithoutGraphic;
TDateTime gLastChartRefresh = 0;
int gLastDisplaySkipped = 0;

uint32_t ReadLE32(const Bytes& b, size_t pos) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[pos + static_cast<size_t>(i)])) << (8 * i);
  return v;
}

// The record's bytes into rec, whose room is reused from record to record.
void CopyRecord(const Bytes& daten, size_t from, size_t n, Bytes& rec) {
  rec.resize(n);
  if (n > 0) std::memcpy(rec.data(), daten.data() + from, n);
}

}  // namespace

bool LogStream_ReadRecord(const Bytes& daten, size_t& pos, int64_t recLen, Bytes& rec) {
  if (recLen > 0) {
    if (pos + static_cast<size_t>(recLen) > daten.size()) return false;
    CopyRecord(daten, pos, static_cast<size_t>(recLen), rec);
    pos += static_cast<size_t>(recLen);
    return true;
  }
  if (pos + 4 > daten.size()) return false;
  const uint32_t n = ReadLE32(daten, pos);
  if (static_cast<uint64_t>(pos) + 4 + n > daten.size()) return false;
  CopyRecord(daten, pos + 4, n, rec);
  pos += 4 + static_cast<size_t>(n);
  return true;
}

namespace {

// The telegram counter stored in a record's last four bytes.
uint32_t RecordCounter(const Bytes& rec) { return rec.size() >= 4 ? ReadLE32(rec, rec.size() - 4) : 0; }
}  // namespace

int ChartRefreshThresholdMs(int item) {
  static const int kMs[17] = {1, 9, 49, 90, 180, 450, 900, 1800, 4500, 9000, 18000, 27000, 54000, 290000, 580000, 1740000, 3500000};
  if (item < 0 || item > 16) item = 7;
  return kMs[item];
}

void ResetLastChartRefresh() { gLastChartRefresh = 0; }

int LogStream_LastDisplaySkipped() { return gLastDisplaySkipped; }

std::vector<int> PositionColumns(const TQXDevice& dev) {
  std::vector<int> cols;
  if (!dev.Constants.HasGPSData) return cols;
  for (size_t kind : {size_t{0}, size_t{1}})  // longitude, latitude
    if (dev.Constants.GPSSeriesIndex[kind] >= 0) cols.push_back(dev.Constants.GPSSeriesIndex[kind] + 1);
  return cols;
}

std::string DatasetVersionLine(TQXDevice& dev) {
  std::string line;
  auto add = [&](const std::string& part) { line += (line.empty() ? "" : ", ") + part; };
  if (dev.SWVersionValid) add("SW: " + dev.GetSWVersionStr());
  if (dev.HWVersionValid) add("HW: " + dev.GetHWVersionStr());
  if (dev.SerialNoValid) add(TranslateText("DatasetDisplay", "Seriennr.: ") + dev.GetSerialNoStr());
  return line;
}

namespace {

TQXDataSetInWork gInWork;

}  // namespace

TQXDataSetInWorkScope::TQXDataSetInWorkScope(TQXLogMemoryStream& stream, int index) : saved_(gInWork) {
  gInWork.Stream = &stream;
  gInWork.Index = index;
}
TQXDataSetInWorkScope::~TQXDataSetInWorkScope() { gInWork = saved_; }

const TQXDataSetInWork& DataSetInWork() { return gInWork; }

TQXDataSet* TQXDataSetInWork::DataSet() const {
  if (!Stream || Index < 0 || Index >= Stream->DataSetCount()) return nullptr;
  return Stream->DataSet[static_cast<size_t>(Index)].get();
}

std::string TQXDataSetInWork::Param(const std::string& name) const {
  std::string value;
  if (const TQXDataSet* d = DataSet()) StringListValue(d->Parameters, name, value);
  return value;
}

void TQXDataSetInWork::SetParam(const std::string& name, const std::string& value) const {
  if (TQXDataSet* d = DataSet()) StringListSetValue(d->Parameters, name, value);
}

bool LogStream_NextRecordFirst(const TQXLogMemoryStream& s) {
  return s.DataSet.empty() || s.SplitPosition == 0 || s.NextDataSetNo < 0;
}

double TimeAxisSeconds(TDateTime created, TDateTime t) {
  const double ms = std::floor((t - created) * 86400000.0 + 0.5);
  return std::max(0.0, std::trunc(ms) / 1000.0);
}

namespace {

// A data set opened at `rec` with the device's current form of its records.
std::unique_ptr<TQXDataSet> NewDataSet(TQXDevice& dev, const Bytes& rec) {
  auto ds = std::make_unique<TQXDataSet>();
  ds->Name = kNoGraphic;
  ds->SWVersion = dev.SWVersion;
  ds->ElementCount = dev.DatenelementeAnzahl(dev.GetDatenKanal(rec));
  ds->ClusterSize = dev.GetClusterSize();
  ds->DeviceType = dev.DeviceType;
  ds->ClusterErweiterung = dev.ClusterErweiterung;
  ds->DateTimeFormat = dev.DateTimeFormat;
  return ds;
}

// One walk of the data-set split over a stream's records from `pos`, as the data-set update makes
// it: the device asked at each record, a set opened (`open` adds it to `sets`) or reused where it
// answers true, each record counted in its set, a set named at its first graphic record. `sets`
// holds the data sets at the stream's indices: the stream itself, or a file's copies of them.
struct TSplitWalk {
  const Bytes& daten;
  TQXDevice& dev;
  TQXLogMemoryStream& sets;
  size_t pos = 0;
  int n = 0;  // the index the next data set gets
  bool first = true;
  int64_t recLen = 0;
  int madeBefore = 0;  // sets from this index on are opened by this walk
  std::function<void(const Bytes& rec)> open;
  bool log = true;  // the recording's own split writes its steps to the log

  void Run() {
    Bytes rec;
    while (true) {
      const size_t p = pos;
      if (!LogStream_ReadRecord(daten, pos, recLen, rec)) break;
      // Bit value 8 of the marker asks for a new data set; so does the device.
      bool startSet = dev.DatensatzAenderung(rec, first);
      if (!startSet && sets.DataSet.empty()) startSet = true;  // a first record always opens a set
      if (startSet) {
        if (n + 1 > sets.DataSetCount()) {
          open(rec);
          n = sets.DataSetCount() - 1;
        }
        TQXDataSet& ds = *sets.DataSet[static_cast<size_t>(n)];
        ds.RecordCount = 0;
        ds.GraphicRecordCount = 0;
        ds.StartOffset = static_cast<int64_t>(p);
        ++n;
      }
      first = false;
      if (n < 1 || n > sets.DataSetCount() || !sets.DataSet[static_cast<size_t>(n - 1)]) continue;
      TQXDataSet& cur = *sets.DataSet[static_cast<size_t>(n - 1)];
      if (n - 1 >= madeBefore) {
        const TQXDataSetInWorkScope inWork(sets, n - 1);
        dev.DataSetRecord(rec);
      }
      const bool graphic = dev.IsGraphicData(rec);
      if (cur.Name == kNoGraphic && graphic) Name(cur, rec);
      ++cur.RecordCount;
      if (graphic) ++cur.GraphicRecordCount;
    }
  }

  void Name(TQXDataSet& cur, const Bytes& rec) {
    std::string name = kNoGraphic;
    dev.DatensatzName(rec, name);
    if (name != kNoGraphic) {
      cur.Name = std::to_string(n) + ") " + name;
      if (log) SiMethode->LogDebug("LogStreamUtils -> Datensatzname gebildet: " + cur.Name);
    } else if (log) {
      SiMethode->LogDebug("LogStreamUtils -> Datensatzname: DATASET_NAME_UNKNOWN");
    }
    const std::string line = DatasetVersionLine(dev);
    LogStream_RTF_AddText(sets, n - 1, line, "\r", "\r");
    if (log) SiMethode->LogDebug("LogStreamUtils -> " + dev.DeviceName + " Version eingetragen: " + line);
    sets.Info.ListChanged = true;
  }
};

int64_t SplitRecordLength(const TQXLogMemoryStream& s, const TQXDevice& dev) {
  return s.Info.ClusterSize >= 1 ? static_cast<int64_t>(s.Info.ClusterSize) + dev.ClusterErweiterung + 8 : 0;
}

uint8_t SplitDeviceType(const TQXLogMemoryStream& s, const TQXDevice& dev) {
  return s.Info.DeviceType ? s.Info.DeviceType : dev.DeviceType;
}

}  // namespace

void LogStream_DatensatzUpdate(IQXReceiveContext& session, TQXLogMemoryStream& s, const TDataSetRoles& roles) {
  SiMethode->LogDebug("LogStreamUtils - procedure LogStream_DatensatzUpdate");
  TQXDevice* dev = session.Device();
  if (!dev) return;
  TSplitWalk walk{s.Daten, *dev, s};
  walk.first = LogStream_NextRecordFirst(s);
  if (!s.DataSet.empty() && s.SplitPosition != 0) {
    walk.pos = static_cast<size_t>(std::max<int64_t>(0, s.SplitPosition));
    walk.n = std::abs(s.NextDataSetNo);
  }
  if (walk.pos > s.Daten.size()) walk.pos = s.Daten.size();
  const size_t splitFrom = walk.pos;
  walk.recLen = SplitRecordLength(s, *dev);
  walk.madeBefore = s.DataSetCount();
  const uint8_t type = SplitDeviceType(s, *dev);
  walk.open = [&](const Bytes& rec) {
    if (roles.Chart) roles.Chart->SaveShownChartToDataSet();
    s.Info.ListChanged = true;
    auto ds = NewDataSet(*dev, rec);
    ds->YAxisReduce = roles.Chart && roles.Chart->YAxisReduceDown() ? 1 : 0;
    s.DataSet.push_back(std::move(ds));
    const int n = s.DataSetCount() - 1;
    if (roles.Toolbox) roles.Toolbox->SchreibeInDatensatz(type, n);
    const TQXDataSetInWorkScope inWork(s, n);
    dev->SchreibeInDatensatz(n);
  };
  walk.Run();
  s.SplitPosition = static_cast<int64_t>(walk.pos);
  s.NextDataSetNo = walk.n;
  s.Info.SplitPending = false;
  if (walk.pos > splitFrom && !s.Info.DataModified) s.Info.SetDataModified(true);
}

namespace {

// The waiting records by their markers alone (a device that does not tell its split state): the
// first record and every record whose marker asks for one open a data set.
std::vector<std::unique_ptr<TQXDataSet>> MarkedDataSets(const TQXLogMemoryStream& s, TQXDevice& dev, size_t pos,
                                                        size_t kept) {
  std::vector<std::unique_ptr<TQXDataSet>> added;
  const int64_t recLen = SplitRecordLength(s, dev);
  Bytes rec;
  TQXDataSet* cur = nullptr;
  while (true) {
    const size_t p = pos;
    if (!LogStream_ReadRecord(s.Daten, pos, recLen, rec)) break;
    if (!cur || (ReadRecordTrailer(rec).Marker & kMarkerNewDataSet) != 0) {
      auto ds = NewDataSet(dev, rec);
      ds->StartOffset = static_cast<int64_t>(p);
      cur = ds.get();
      added.push_back(std::move(ds));
    }
    const bool graphic = dev.IsGraphicData(rec);
    if (cur->Name == kNoGraphic && graphic) {
      std::string name = kNoGraphic;
      dev.DatensatzName(rec, name);
      if (name != kNoGraphic) cur->Name = std::to_string(kept + added.size()) + ") " + name;
    }
    ++cur->RecordCount;
    if (graphic) ++cur->GraphicRecordCount;
  }
  return added;
}

void SetParams(TQXDataSet& ds, const TStringList& lines) {
  for (const std::string& line : lines)
    if (const size_t eq = line.find('='); eq != std::string::npos)
      StringListSetValue(ds.Parameters, line.substr(0, eq), line.substr(eq + 1));
}

}  // namespace

std::vector<std::unique_ptr<TQXDataSet>> LogStream_PendingDataSets(const TQXLogMemoryStream& s, TQXDevice* dev,
                                                                   const TDataSetRoles& roles, size_t& kept) {
  kept = s.DataSet.size();
  if (!dev) return {};
  // Where the next data-set update starts: behind the split, or from the first record again.
  const bool continues = !s.DataSet.empty() && s.SplitPosition != 0;
  const size_t pos = continues ? static_cast<size_t>(std::max<int64_t>(0, s.SplitPosition)) : 0;
  if (pos >= s.Daten.size()) return {};
  const TQXSplitState state = dev->SplitState();
  if (!state.Known()) {
    if (!continues) kept = 0;
    return MarkedDataSets(s, *dev, pos, kept);
  }
  // The update's walk over copies: the sets it may continue or reuse are copied, the ones in
  // front of them stay the stream's.
  const int n = continues ? std::abs(s.NextDataSetNo) : 0;
  kept = std::min(s.DataSet.size(), static_cast<size_t>(std::max(n - 1, 0)));
  TQXLogMemoryStream copy;
  copy.DataSet.resize(kept);
  for (size_t i = kept; i < s.DataSet.size(); ++i) copy.DataSet.push_back(std::make_unique<TQXDataSet>(*s.DataSet[i]));
  TSplitWalk walk{s.Daten, *dev, copy};
  walk.pos = pos;
  walk.n = n;
  walk.first = LogStream_NextRecordFirst(s);
  walk.recLen = SplitRecordLength(s, *dev);
  walk.madeBefore = s.DataSetCount();
  walk.log = false;
  const uint8_t type = SplitDeviceType(s, *dev);
  walk.open = [&](const Bytes& rec) {
    copy.DataSet.push_back(NewDataSet(*dev, rec));
    const int i = copy.DataSetCount() - 1;
    TQXDataSet& ds = *copy.DataSet.back();
    ds.YAxisReduce = roles.Chart && roles.Chart->YAxisReduceDown() ? 1 : 0;
    // The update lets the toolbox set the driver's fields from its controls before the driver
    // writes them: where both write a setting, the toolbox's value holds.
    const TStringList params = roles.Toolbox ? roles.Toolbox->NewDataSetParams(type) : TStringList{};
    SetParams(ds, params);
    {
      const TQXDataSetInWorkScope inWork(copy, i);
      dev->SchreibeInDatensatz(i);
    }
    SetParams(ds, params);
  };
  // The recording's own split goes on from where it stands.
  const std::any before = state.Take();
  struct TPutBack {
    const TQXSplitState& state;
    const std::any& taken;
    ~TPutBack() { state.Put(taken); }
  } putBack{state, before};
  walk.Run();
  std::vector<std::unique_ptr<TQXDataSet>> added;
  for (size_t i = kept; i < copy.DataSet.size(); ++i) added.push_back(std::move(copy.DataSet[i]));
  return added;
}

namespace {

// Where one display pass sends the rows of a data set, and what goes out beside chart and table.
struct TDisplayPass {
  TQXLogMemoryStream& s;
  TQXDataSet& ds;
  TQXDevice& dev;
  IDisplayChart* chart;
  IDisplayTable* table;
  const TDataSetRoles& roles;
  bool relativeTime;
  int N = 0;  // value elements of a record
  // Side outputs: the pass-through line and the web page (chart page only), a GPS driver's 3D track.
  bool passthrough = false;
  bool web = false;
  TQXTrackValues track;
  bool drawTrack = false;
  // Asked once per call (and again after a first record set them up): the table's columns and
  // the chart's series that take the values.
  int columns = 0;
  int series = 0;
  std::array<double, kValueElementCount> rowValues{};  // values 1.. of the row being handed on
  std::array<bool, kValueElementCount> tableValid{};  // per value of the current record
  std::array<bool, kValueElementCount> chartValid{};
};

// Skips the records shown before; returns the position of the first record to show.
size_t FirstUnshownRecord(const TQXLogMemoryStream& s, const TQXDataSet& ds, int64_t firstPos, int64_t lastPos,
                          int64_t recLen) {
  size_t pos = static_cast<size_t>(firstPos);
  if (recLen > 0) return pos + static_cast<size_t>(ds.ShownRecords) * static_cast<size_t>(recLen);
  if (ds.ShownRecords > 0 && ds.ShownCursorRecords == ds.ShownRecords && ds.ShownCursorStart == firstPos &&
      ds.ShownCursorOffset >= firstPos && ds.ShownCursorOffset <= lastPos + 1)
    return static_cast<size_t>(ds.ShownCursorOffset);  // where the previous call stopped
  Bytes rec;
  for (int k = 0; k < ds.ShownRecords; ++k) {
    if (!LogStream_ReadRecord(s.Daten, pos, 0, rec)) break;
    ++gLastDisplaySkipped;
  }
  return pos;
}

// The first record of a data set: its channel, the chart kept with the data set, titles, labels
// and the table's columns.
void SetUpFirstRecord(TDisplayPass& p, const Bytes& rec) {
  TQXDevice& dev = p.dev;
  TQXDataSet& ds = p.ds;
  const int c = dev.GetDatenKanal(rec);
  if (c != dev.CurrentChannel) {
    const std::string msg = "Datensatz-Hinweis: Wechsel von Kanal" + std::to_string(dev.CurrentChannel + 1) +
                            " auf Kanal" + std::to_string(c + 1);
    const std::string shown =
        ReplaceAll(ReplaceAll(TranslateText("DatasetDisplay", "Datensatz-Hinweis: Wechsel von Kanal%1 auf Kanal%2"),
                              "%1", std::to_string(dev.CurrentChannel + 1)),
                   "%2", std::to_string(c + 1));
    ShowMessageBox(TMsgKind::Information, shown, "Quorvix", mbOK);
    SiMethode->LogMessage("LogStreamUtils - LogStream_DatensatzToArray -> " + msg);
    if (p.roles.Window) p.roles.Window->SwitchSettingsToKanal(c);
    else if (c >= 0 && c < kChannelCount) dev.CurrentChannel = static_cast<uint8_t>(c);
  }
  if (p.chart) {
    if (ds.Chart.HasChart() && p.chart->RestoreFromContainer(ds.Chart))
      SiMethode->LogDebug("DS-Chart aus Container geladen (" + std::to_string(ds.Chart.ChartStream.size()) + " Byte im Stream)");
    else
      SiMethode->LogDebug("Kein ChartContainer-Inhalt!");
  }
  if (p.roles.Chart) {
    p.roles.Chart->SetYAxisReduceButton(ds.YAxisReduce == 1);
    p.roles.Chart->PlaceQXAxisReduceY(c);
  }
  if (p.roles.Window) p.roles.Window->ShowDatasetComment(ds.Comment);
  if (p.chart && !ds.ChartTitle.empty()) p.chart->SetTitle(ds.ChartTitle);
  if (ds.Created == 0) ds.Created = HostNow();
  const int ci = std::clamp(c, 0, 11);
  dev.DataLabels(dev.DataInfo[static_cast<size_t>(ci)], rec, 0);
  if (p.table) {
    const bool dateTime = ds.DateTimeFormat.rfind("D_", 0) == 0;
    p.table->SetColumnCount(dev.DatenelementeAnzahl(c));
    std::string t0 = dateTime ? QX_TRANSLATE_NOOP("DeviceFile", "Datum, Zeit") : "Zeit";
    p.table->SetHeader(0, t0, t0 + std::string(dateTime ? 27 - 11 : 15 - 4, ' '));
    p.table->SetTimeFormat(ds.DateTimeFormat, ds.TimeBase);
    p.table->SetPositionColumns(PositionColumns(dev));
  }
  const auto& wv = dev.DataInfo[static_cast<size_t>(ci)].WertVorgaben;
  for (int k = 1; k < p.N; ++k) {
    std::string name = k < static_cast<int>(wv.size()) ? wv[static_cast<size_t>(k)].Name : "";
    std::string unit = k < static_cast<int>(wv.size()) ? wv[static_cast<size_t>(k)].Einheit : "";
    const std::string header = name.find('[') != std::string::npos ? name : name + " [" + unit + "]";
    if (p.chart && p.chart->SeriesCount() >= k) {
      p.chart->SetSeriesTitle(k - 1, name);
      p.chart->SetAxisTitle(k - 1, header);
    }
    if (p.table && k < p.table->ColumnCount()) p.table->SetHeader(k, header, header);
  }
  if (p.chart) p.chart->UpdateCurveList();
}

// Row r of the converted values beyond chart and table: the pass-through line, the web page, the track.
void SendSideOutputs(const TDisplayPass& p, int r, double t) {
  const auto& values = p.s.Values;
  if (p.chart && p.passthrough) {
    std::string line = "$" + FloatToStr(t) + ";";
    for (int k = 1; k < p.N && k <= p.series; ++k)
      line += Format("%.3f", {values[static_cast<size_t>(k)].Rows[static_cast<size_t>(r)]}) + ";";
    p.roles.Outputs->PassthroughSend(line + "\r\n");
  }
  if (p.chart && p.web) {
    p.chart->EndPoints();  // the page shows the chart with this row
    p.roles.Outputs->PageOffer();
  }
  if (p.drawTrack) {
    auto v = [&](int k) { return values[static_cast<size_t>(k)].Rows[static_cast<size_t>(r)]; };
    p.roles.Chart->Add3DPoint(v(p.track.X), v(p.track.Y), v(p.track.Z), static_cast<int>(std::trunc(v(p.track.Colour) * 100)));
  }
}

// The rows of a graphic record (j-th of the data set) into table and chart.
void FillRows(TDisplayPass& p, const Bytes& rec, int j) {
  TQXLogMemoryStream& s = p.s;
  TQXDataSet& ds = p.ds;
  const int N = p.N;
  for (int k = 0; k < N; ++k) {
    s.Values[static_cast<size_t>(k)].Valid = true;
    s.Values[static_cast<size_t>(k)].RowCount = 0;
  }
  p.dev.KonvertierenGeratedaten(false, true, rec, j, static_cast<uint32_t>(RecordCounter(rec)), p.dev.TimeStep_ms,
                                MainLiveDisplays(), s.Values);
  TQXValueElement& e0 = s.Values[0];
  if (j == 0) ds.Created = e0.RowCount > 0 ? e0.Rows[0] : e0.Value;
  if (e0.RowCount == 0) {
    for (int k = 0; k < std::max(N, 1); ++k) {
      auto& e = s.Values[static_cast<size_t>(k)];
      e.Rows[0] = e.Value;
      e.RowCount = 1;
    }
  }
  const int rows = std::min<int>(e0.RowCount, 21);
  // Validity is the record's: the same for each of its rows.
  const int values = std::max(0, N - 1);
  for (int k = 1; k < N; ++k) {
    const bool valid = s.Values[static_cast<size_t>(k)].Valid;
    p.tableValid[static_cast<size_t>(k - 1)] = valid && k < p.columns;
    p.chartValid[static_cast<size_t>(k - 1)] = valid;
  }
  const bool sideOutputs = p.passthrough || p.web || p.drawTrack;
  for (int r = 0; r < rows; ++r) {
    double t = e0.Rows[static_cast<size_t>(r)];
    if (p.dev.TimeMode == 2) {
      t = TimeAxisSeconds(ds.Created, t);
    } else if (p.relativeTime) {
      t = t - ds.Created;
    }
    e0.Rows[static_cast<size_t>(r)] = t;
    for (int k = 1; k < N; ++k) p.rowValues[static_cast<size_t>(k - 1)] = s.Values[static_cast<size_t>(k)].Rows[static_cast<size_t>(r)];
    // The table row goes first: a chart series that follows the table's columns finds it there.
    if (p.columns > 0) p.table->AppendRow(t, p.rowValues.data(), p.tableValid.data(), values);
    if (p.chart) p.chart->AddRow(t, p.rowValues.data(), p.chartValid.data(), std::min(values, p.series));
    if (sideOutputs) SendSideOutputs(p, r, t);
  }
}

// The chart drawn once the rows are in, unless it was drawn too recently.
void RefreshChart(IDisplayChart& chart, const TDataSetRoles& roles) {
  chart.EndPoints();
  const TDateTime now = HostNow();
  const int item = roles.Chart ? roles.Chart->ChartRefreshReduction() : 7;
  if ((now - gLastChartRefresh) * 86400000.0 < ChartRefreshThresholdMs(item)) return;
  double secs = 0;
  if (chart.XAxisFlow(secs)) chart.SetBottomMinToMaxMinus(secs);
  chart.SetAutoRepaint(true);
  chart.CheckAxisWidth();
  chart.Repaint();
  gLastChartRefresh = now;
}

}  // namespace

void LogStream_DatensatzAnzeigen(IQXReceiveContext& session, TQXLogMemoryStream& s, int d, IDisplayChart* chart,
                                 IDisplayTable* table, const TDataSetRoles& roles, bool relativeTime) {
  SiMethode->LogDebug("LogStreamUtils -> procedure LogStream_DatensatzAnzeigen");
  if (d < 0 || d >= s.DataSetCount()) return;
  TQXDevice* dev = session.Device();
  if (!dev) return;
  int64_t firstPos = 0, lastPos = 0;
  if (!LogStream_GetPositionen(s, d, firstPos, lastPos)) {
    SiMethode->LogWarning("LogStreamUtils - LogStream_DatensatzAnzeigen: Error in LogStream_GetPositionen");
    return;
  }
  TQXDataSet& ds = *s.DataSet[static_cast<size_t>(d)];
  const int R = ds.RecordCount;
  if (R < 1 || ds.ShownRecords > R) return;
  const int64_t recLen = ds.ClusterSize >= 1 ? static_cast<int64_t>(ds.ClusterSize) + ds.ClusterErweiterung + 8 : 0;
  gLastDisplaySkipped = 0;
  size_t pos = FirstUnshownRecord(s, ds, firstPos, lastPos, recLen);
  TDisplayPass p{s, ds, *dev, chart, table, roles, relativeTime};
  p.N = std::clamp(ds.ElementCount, 0, kValueElementCount);
  int i = ds.ShownRecords, j = ds.ShownGraphicRecords;
  const int startShown = ds.ShownRecords;
  if (chart) chart->SetAutoRepaint(false);
  const bool tableAtEnd = table && table->ScrolledToEnd();
  if (table) table->BeginUpdate();
  if (table && ds.GraphicRecordCount - ds.ShownGraphicRecords > 1000)
    table->ReserveRows(ds.GraphicRecordCount - ds.ShownGraphicRecords);
  // The chart holds the shown data set whatever page is in front, so that a page change, an export
  // or the KML of the chart finds its points; the pass-through line and the web page go out only
  // while the chart page is shown.
  const int page = roles.Window ? roles.Window->MainPageIndex() : 0;
  const bool chartPage = page == 0;
  if (chart && ds.GraphicRecordCount - ds.ShownGraphicRecords > 1000)
    chart->ReservePoints(ds.GraphicRecordCount - ds.ShownGraphicRecords);
  // The pass-through line is only made while it goes out.
  p.passthrough = chartPage && roles.Outputs && session.Settings().PassthroughActive && roles.Outputs->PassthroughOpen();
  // The web page is offered only while the server runs.
  p.web = chartPage && roles.Outputs && roles.Outputs->WebServerRunning();
  p.track = dev->Constants.TrackPoint;
  p.drawTrack = roles.Chart && p.track.Drawn() && p.N > p.track.HighestIndex();
  auto askShape = [&] {
    p.columns = table ? table->ColumnCount() : 0;
    p.series = chart ? chart->SeriesCount() : 0;
  };
  askShape();
  const TQXDataSetInWorkScope inWork(s, d);

  Bytes rec;
  while (static_cast<int64_t>(pos) <= lastPos) {
    if (!LogStream_ReadRecord(s.Daten, pos, recLen, rec)) break;
    if (i == 0) {
      SetUpFirstRecord(p, rec);
      askShape();
    }
    if (dev->IsGraphicData(rec)) {
      FillRows(p, rec, j);
      ++j;
    } else {
      dev->KonvertierenNoGraphicDaten(rec, static_cast<int32_t>(RecordCounter(rec)));
    }
    ++i;
    if (roles.Window && R - startShown > 2000 && i % 100 == 0) roles.Window->SetProgress(static_cast<int>(std::lround(100.0 * i / R)));
  }
  if (chart) RefreshChart(*chart, roles);
  if (table) table->EndUpdate();
  ds.ShownGraphicRecords = j;
  ds.ShownRecords = i;
  ds.ShownCursorOffset = static_cast<int64_t>(pos);
  ds.ShownCursorRecords = i;
  ds.ShownCursorStart = firstPos;
  if (roles.Window) roles.Window->SetProgress(0);
  if (table && page == 1 && tableAtEnd) table->ScrollToEnd();
  SiMethode->LogDebug("LogStreamUtils - Grafik Update durchgeführt !");
}
