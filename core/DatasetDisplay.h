#pragma once
// Data-set update (splitting a channel's stored telegrams into data sets) and the display routine
// that replays a data set's new records into chart, table, pass-through port and web page.
#include "LogStream.h"
#include "Types.h"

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
// (time with FormatDateTimePattern of the set's pattern and base, values "%7.3f", invalid empty).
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
  // Rows that are about to come (a hint for the storage).
  virtual void ReserveRows(int more) {}
  virtual void AppendRow(double time, const std::vector<double>& values, const std::vector<bool>& valid) = 0;
};

// What the routines need of the main window and of other windows.
class IDisplayHost {
 public:
  virtual ~IDisplayHost() = default;
  virtual void SaveShownChartToDataSet() {}
  virtual bool YAxisReduceDown() { return false; }
  virtual void SetYAxisReduceButton(bool down) {}
  virtual void PlaceQXAxisReduceY(int channel) {}
  virtual void SwitchSettingsToKanal(int channel) {}
  // Toolbox hook of loggers that write their settings into a new data set.
  virtual void SchreibeInDatensatz(uint8_t deviceType, int dataSet) {}
  virtual void ShowComment(const Bytes& rtf) {}
  virtual int MainPageIndex() { return 0; }
  virtual int ChartRefreshReduction() { return 7; }
  virtual bool PassthroughOpen() { return false; }
  virtual void PassthroughSend(const std::string& line) {}
  virtual bool WebServerRunning() { return false; }
  virtual void WebPageOffer() {}
  virtual void Add3DPoint(double x, double y, double z, int colour) {}
  virtual void SetProgress(int percent) {}
};

// Minimum milliseconds between two chart refreshes for each ChartRefreshReduction item.
int ChartRefreshThresholdMs(int item);
// Resets the program-wide time of the last chart refresh (the first display always refreshes).
void ResetLastChartRefresh();

void LogStream_DatensatzUpdate(TQXLogMemoryStream& stream, IDisplayHost* host = nullptr);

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
void LogStream_DatensatzAnzeigen(TQXLogMemoryStream& stream, int dataSet, IDisplayChart* chart, IDisplayTable* table,
                                 IDisplayHost* host, bool relativeTime);
// Records the last display call read past without showing them (to find where it continues).
int LogStream_LastDisplaySkipped();
// The version line of a new data set ("SW: ..., HW: ..., Seriennr.: ..."), empty when nothing is valid.
std::string DatasetVersionLine(TQXDevice& dev);
