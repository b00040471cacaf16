#pragma once
// Data-set update (splitting a channel's stored telegrams into data sets) and the display routine
// that replays a data set's new records into chart, table, pass-through port and web page.
#include "LogStream.h"
#include "ReceiveContext.h"
#include "Types.h"

#include <memory>
#include <string>
#include <vector>

class TQXChartContainer;
class TQXDevice;

// The chart as the display routine uses it.
class IDisplayChart {
 public:
  virtual ~IDisplayChart() = default;
  virtual void SetAutoRepaint(bool on) = 0;
  // Restores a stored chart; false when the bytes hold no chart this program can read.
  virtual bool RestoreFromContainer(const TQXChartContainer& c) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual int SeriesCount() const = 0;
  virtual void SetSeriesTitle(int series, const std::string& title) = 0;
  virtual void SetAxisTitle(int axis, const std::string& title) = 0;
  virtual void AddPoint(int series, double x, double y) = 0;
  // The points of one row: series k gets (x, ys[k]) where valid[k] (k below count). A chart may
  // collect rows and add them together, by EndPoints at the latest; a point given by AddPoint meanwhile
  // comes after the rows given before it.
  virtual void AddRow(double x, const double* ys, const bool* valid, int count) {
    for (int k = 0; k < count; ++k)
      if (valid[k]) AddPoint(k, x, ys[k]);
  }
  // Points about to come per series (a hint for the storage).
  virtual void ReservePoints(int more) {}
  // The points of this display call are all added (a chart that collects them adds them now).
  virtual void EndPoints() {}
  virtual void UpdateCurveList() = 0;
  // The flowing time axis: true when on, with the seconds it shows.
  virtual bool XAxisFlow(double& seconds) = 0;
  virtual void SetBottomMinToMaxMinus(double seconds) = 0;
  virtual void CheckAxisWidth() = 0;
  virtual void Repaint() = 0;
};

// The value table. Rows keep numbers; the view formats a cell only when it is shown
// (time with FormatDateTimePattern of the set's pattern and base, values "%7.3f", positions
// "%3.6f", invalid empty).
class IDisplayTable {
 public:
  virtual ~IDisplayTable() = default;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual bool ScrolledToEnd() const = 0;
  virtual void ScrollToEnd() = 0;
  virtual int ColumnCount() const = 0;
  virtual void SetColumnCount(int n) = 0;
  // Header text and the text whose width (plus 40 pixels) the column gets.
  virtual void SetHeader(int col, const std::string& header, const std::string& widthText) = 0;
  virtual void SetTimeFormat(const std::string& pattern, TDateTime base) = 0;
  // The columns that hold a GPS position (PositionColumns); the others keep three decimals.
  virtual void SetPositionColumns(const std::vector<int>& columns) = 0;
  // Rows that are about to come (a hint for the storage).
  virtual void ReserveRows(int more) {}
  // One row: the time and the values of columns 1.. (valid[k] false leaves cell k + 1 empty).
  virtual void AppendRow(double time, const double* values, const bool* valid, int count) = 0;
};

// The data-set update and the display routine ask each step of the object that owns it
// (TDataSetRoles).

// The chart of the shown data set.
class IDataSetChartSteps {
 public:
  virtual ~IDataSetChartSteps() = default;
  // A new data set: the shown one keeps its chart, comment and axis reduction.
  virtual void SaveShownChartToDataSet() = 0;
  // "Achsenanzahl reduzieren": a new data set takes it; a data set shown sets it and places the
  // value axes of its channel.
  virtual bool YAxisReduceDown() = 0;
  virtual void SetYAxisReduceButton(bool down) = 0;
  virtual void PlaceQXAxisReduceY(int channel) = 0;
  // The "Chart Refresh Reduction" item (ChartRefreshThresholdMs).
  virtual int ChartRefreshReduction() = 0;
  // A point of a GPS driver's track on the 3D chart.
  virtual void Add3DPoint(double x, double y, double z, int colour) = 0;
};

// The device toolbox windows: a logger's window writes its settings into a new data set.
class IDataSetToolboxSteps {
 public:
  virtual ~IDataSetToolboxSteps() = default;
  virtual void SchreibeInDatensatz(uint8_t deviceType, int dataSet) = 0;
  // What SchreibeInDatensatz would write now, as name=value lines, taking nothing into the driver
  // and marking nothing changed: for the data sets of a file written during a transfer.
  virtual TStringList NewDataSetParams(uint8_t deviceType) = 0;
};

// The main window: its channel switch, its pages, the data-set comment editor and the status-bar
// progress.
class IDisplayWindowSteps {
 public:
  virtual ~IDisplayWindowSteps() = default;
  // The data set shown belongs to another channel: the window switches to it.
  virtual void SwitchSettingsToKanal(int channel) = 0;
  virtual void ShowDatasetComment(const Bytes& rtf) = 0;
  // 0 chart page, 1 table page, ...
  virtual int MainPageIndex() const = 0;
  // 0..100; 0 when done.
  virtual void SetProgress(int percent) = 0;
};

// The live outputs beside chart and table: the pass-through port and the web page.
class IDisplayOutputs {
 public:
  virtual ~IDisplayOutputs() = default;
  virtual bool PassthroughOpen() const = 0;
  virtual void PassthroughSend(const std::string& line) = 0;
  // The web server runs; the live display offers it the page.
  virtual bool WebServerRunning() = 0;
  virtual void PageOffer() = 0;
};

// Who serves each step. A role left null is not in that program (tests of the routines alone,
// a program without window): its steps are left out; without a window the device itself follows
// a data set of another channel.
struct TDataSetRoles {
  IDataSetChartSteps* Chart = nullptr;
  IDataSetToolboxSteps* Toolbox = nullptr;
  IDisplayWindowSteps* Window = nullptr;
  IDisplayOutputs* Outputs = nullptr;
};

// The table columns of a GPS device's latitude and longitude (the series the KML export takes):
// written with six decimals, since three lose about 110 m. Empty for other devices.
std::vector<int> PositionColumns(const TQXDevice& dev);

// Minimum milliseconds between two chart refreshes for each ChartRefreshReduction item.
int ChartRefreshThresholdMs(int item);
// Resets the program-wide time of the last chart refresh (the first display always refreshes).
void ResetLastChartRefresh();

// The first-record flag the data-set update gives the stream's next record (a stream without
// data sets, or one whose split starts again).
bool LogStream_NextRecordFirst(const TQXLogMemoryStream& stream);
// A time-mode-2 record's place on the time axis: the whole milliseconds from the data set's first
// record (created) to its time t, both date-times, in seconds; never negative.
double TimeAxisSeconds(TDateTime created, TDateTime t);

// Splits the stream's new records into data sets with the session's current device (none: nothing).
// Records split while the recording is not marked changed (saved while they waited for the split)
// mark it changed: its data sets are no longer those of the file.
void LogStream_DatensatzUpdate(IQXReceiveContext& session, TQXLogMemoryStream& stream, const TDataSetRoles& roles = {});

// The data sets a file written now holds for the records that still wait for the split (a
// transfer that holds the display stores its records unsplit): those the stream's next data-set
// update will make, with the device's split, its settings, the toolbox's and the axis reduction
// (of `roles`, asked only), in copies. `kept`: how many of the stream's own data sets the file
// keeps in front of them (the last of them is among the copies when the waiting records continue
// it). The stream, the device's split and the toolbox stay as they are. A device that does not
// tell its split state (TQXDevice::SplitState) is not asked: the first record and every record
// whose marker asks for one open a data set.
std::vector<std::unique_ptr<TQXDataSet>> LogStream_PendingDataSets(const TQXLogMemoryStream& stream, TQXDevice* device,
                                                                   const TDataSetRoles& roles, size_t& kept);

// The data set the data-set update is opening or the display routine is drawing (Stream null
// outside them): drivers keep settings in that data set's parameters and read them back there.
struct TQXDataSetInWork {
  TQXLogMemoryStream* Stream = nullptr;
  int Index = -1;
  TQXDataSet* DataSet() const;
  // The parameter's value; empty when absent or outside.
  std::string Param(const std::string& name) const;
  void SetParam(const std::string& name, const std::string& value) const;
};
const TQXDataSetInWork& DataSetInWork();
// Reads the record at pos of a stream's Daten: fixed length when recLen > 0, else a length-prefixed
// one. False when it cannot be read whole; pos then stays.
bool LogStream_ReadRecord(const Bytes& daten, size_t& pos, int64_t recLen, Bytes& rec);
// Sets the data set in work for a scope.
class TQXDataSetInWorkScope {
 public:
  TQXDataSetInWorkScope(TQXLogMemoryStream& stream, int index);
  ~TQXDataSetInWorkScope();
  TQXDataSetInWorkScope(const TQXDataSetInWorkScope&) = delete;
  TQXDataSetInWorkScope& operator=(const TQXDataSetInWorkScope&) = delete;

 private:
  TQXDataSetInWork saved_;
};
// Replays the data set's records not shown yet into chart and table (either may be null) with the
// session's current device and settings.
void LogStream_DatensatzAnzeigen(IQXReceiveContext& session, TQXLogMemoryStream& stream, int dataSet,
                                 IDisplayChart* chart, IDisplayTable* table, const TDataSetRoles& roles,
                                 bool relativeTime);
// Records the last display call read past without showing them (to find where it continues).
int LogStream_LastDisplaySkipped();
// The version line of a new data set ("SW: ..., HW: ..., Seriennr.: ...", in the language in use),
// empty when nothing is valid.
std::string DatasetVersionLine(TQXDevice& dev);
