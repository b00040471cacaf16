#pragma once
// The window's display part of the receive path without a window: chart and table as plain
// number stores, the newest data set shown, each recorded telegram displayed into them.
#include "DatasetDisplay.h"
#include "DeviceUtils.h"
#include "LogStream.h"
#include "ReceiveRolesStub.h"
#include "Session.h"

#include <string>
#include <vector>

// The chart and table as plain number stores (what the window's models hold).
struct StoreChart : IDisplayChart {
  std::vector<std::vector<double>> x{4}, y{4};
  void SetAutoRepaint(bool) override {}
  bool RestoreFromContainer(const TQXChartContainer&) override { return false; }
  void SetTitle(const std::string&) override {}
  int SeriesCount() const override { return 4; }
  void SetSeriesTitle(int, const std::string&) override {}
  void SetAxisTitle(int, const std::string&) override {}
  void AddPoint(int s, double px, double py) override {
    x[static_cast<size_t>(s)].push_back(px);
    y[static_cast<size_t>(s)].push_back(py);
  }
  void UpdateCurveList() override {}
  bool XAxisFlow(double&) override { return false; }
  void SetBottomMinToMaxMinus(double) override {}
  void CheckAxisWidth() override {}
  void Repaint() override {}
};

struct StoreTable : IDisplayTable {
  int cols = 0;
  std::vector<double> cells;
  size_t rows = 0;
  void BeginUpdate() override {}
  void EndUpdate() override {}
  bool ScrolledToEnd() const override { return true; }
  void ScrollToEnd() override {}
  int ColumnCount() const override { return cols; }
  void SetColumnCount(int n) override { cols = n; }
  void SetHeader(int, const std::string&, const std::string&) override {}
  void SetTimeFormat(const std::string&, TDateTime) override {}
  void SetPositionColumns(const std::vector<int>&) override {}
  void AppendRow(double t, const double* v, const bool*, int count) override {
    cells.push_back(t);
    cells.insert(cells.end(), v, v + count);
    ++rows;
  }
};

// The window's part of the receive path without a window: the newest data set is the one shown,
// and each recorded telegram is displayed into chart and table.
struct HeadlessHooks : TReceiveRolesStub {
  StoreChart chart;
  StoreTable table;
  bool DisplayRefreshAllowed() override { return true; }
  void DatensatzStringListeUpdate() override {
    TQXDevice* dev = ActiveSession().Device();
    TQXLogMemoryStream* s = dev ? ActiveSession().Stream(dev->CurrentChannel) : nullptr;
    if (s && s->Info.ListChanged) {
      s->ShownDataSet = s->DataSetCount() - 1;
      s->Info.ListChanged = false;
    }
  }
  void ShowNewRecords(int channel) override {
    TQXLogMemoryStream* s = ActiveSession().Stream(channel);
    LogStream_DatensatzAnzeigen(ActiveSession(), *s, s->ShownDataSet, &chart, &table, {}, true);
  }
  void ShowNewestDataSet(int channel) override {
    TQXLogMemoryStream* s = ActiveSession().Stream(channel);
    s->ShownDataSet = s->DataSetCount() - 1;
    ShowNewRecords(channel);
  }
};
