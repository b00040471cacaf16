// The value table: numbers kept per row, texts made per shown cell in the table's formats.
#include "SysUtils.h"
#include "platform/ValueTable.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

namespace {
std::string Dec(const std::string& whole, const std::string& frac) {
  return whole + FormatSettings().DecimalSeparator + frac;
}
}  // namespace

TEST(ValueTable, CellsUseTheTableFormatsAndInvalidValuesStayEmpty) {
  TQXValueTable table;
  table.SetColumnCount(4);
  table.SetHeader(0, "Zeit", "Zeit           ");
  table.SetHeader(1, "Spannung [V]", "Spannung [V]");
  table.SetHeader(3, "Temp [°C]", "Temp [°C]");
  table.SetHeader(7, "x", "x");  // no such column
  table.SetTimeFormat("R_%hh\"h\" %nn\"m\" %ss\"s\"", 0);
  auto& m = table.Model();
  EXPECT_TRUE(m.IsEmpty());
  table.BeginUpdate();
  table.AppendRow(3725.5, {12.34567, -0.5, 1234.5}, {true, false, true});
  table.AppendRow(0, {1, 2}, {true, true});  // fewer values than columns
  EXPECT_EQ(m.rowCount(), 0);  // views learn of rows at the end of the update
  table.EndUpdate();
  ASSERT_EQ(m.rowCount(), 2);
  EXPECT_EQ(m.columnCount(), 4);
  EXPECT_FALSE(m.IsEmpty());
  EXPECT_EQ(m.CellText(0, 0), "Zeit");
  EXPECT_EQ(m.CellText(0, 1), " 1h 02m 05s ");
  EXPECT_EQ(m.CellText(1, 1), Dec(" 12", "346"));
  EXPECT_EQ(m.CellText(2, 1), "");
  EXPECT_EQ(m.CellText(3, 1), Dec("1234", "500"));
  EXPECT_EQ(m.CellText(0, 2), " 0 ");
  EXPECT_EQ(m.CellText(3, 2), "");
  EXPECT_EQ(m.CellText(9, 1), "");
  EXPECT_EQ(m.CellText(1, 99), "");
  EXPECT_EQ(m.data(m.index(0, 1), Qt::DisplayRole).toString().toStdString(), Dec(" 12", "346"));
  EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "Spannung [V]");
  EXPECT_EQ(m.Header(7), "");
  // the column is as wide as its width text plus 40 pixels
  EXPECT_EQ(table.columnWidth(1), table.fontMetrics().horizontalAdvance("Spannung [V]") + 40);
  // negative values
  table.AppendRow(-5, {-1.0}, {true});
  EXPECT_EQ(m.CellText(1, 3), Dec(" -1", "000"));
  EXPECT_EQ(m.CellText(0, 3), " -5s ");
}

TEST(ValueTable, ColumnsChangeWithoutLosingValuesAndClearEmpties) {
  TQXValueTableModel m;
  m.SetColCount(3);
  m.AppendRow(1, {1.5, 2.5}, {true, true});
  m.SetColCount(4);
  EXPECT_EQ(m.CellText(2, 1), Dec("  2", "500"));
  EXPECT_EQ(m.CellText(3, 1), "");
  m.SetColCount(2);
  EXPECT_EQ(m.CellText(1, 1), Dec("  1", "500"));
  QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
  m.Clear();
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(m.rowCount(), 0);
  EXPECT_TRUE(m.IsEmpty());
}

TEST(ValueTable, AnEmptyCellAfterFullRowsLeavesTheEarlierCellsFilled) {
  TQXValueTableModel m;
  m.SetColCount(3);
  m.AppendRow(1, {1.5, 2.5}, {true, true});
  m.AppendRow(2, {3.5, 4.5}, {true, true});
  m.AppendRow(3, {5.5, 6.5}, {true, false});
  m.AppendRow(4, {7.5, 8.5}, {true, true});
  EXPECT_EQ(m.CellText(2, 1), Dec("  2", "500"));
  EXPECT_EQ(m.CellText(2, 2), Dec("  4", "500"));
  EXPECT_EQ(m.CellText(1, 3), Dec("  5", "500"));
  EXPECT_EQ(m.CellText(2, 3), "");
  EXPECT_EQ(m.CellText(2, 4), Dec("  8", "500"));
  // after a clear, full rows are full again
  m.Clear();
  m.AppendRow(1, {1, 2}, {true, true});
  EXPECT_TRUE(m.Valid(2, 0));
  m.SetColCount(2);
  EXPECT_EQ(m.CellText(1, 1), Dec("  1", "000"));
}

// A GPS position keeps the receiver's six decimals (three lose about 110 m); the other values keep
// three, and so do the same columns for a device without positions.
TEST(ValueTable, PositionColumnsKeepSixDecimals) {
  TQXValueTableModel m;
  m.SetColCount(4);
  m.SetPositionColumns({2, 1});
  m.AppendRow(0, {-27.210867, 153.052328, 12.3456}, {true, true, true});
  m.AppendRow(1, {-27.2108, 0.0, 1.0}, {true, false, true});
  EXPECT_EQ(m.CellText(1, 1), Dec("-27", "210867"));
  EXPECT_EQ(m.CellText(2, 1), Dec("153", "052328"));
  EXPECT_EQ(m.CellText(3, 1), Dec(" 12", "346"));
  EXPECT_EQ(m.CellText(1, 2), Dec("-27", "210800"));
  EXPECT_EQ(m.CellText(2, 2), "");
  m.SetPositionColumns({});
  EXPECT_EQ(m.CellText(1, 1), Dec("-27", "211"));
}

TEST(ValueTable, AMillionRowsCostNoTextsUpFront) {
  TQXValueTable table;
  table.resize(600, 400);
  table.SetColumnCount(6);
  table.SetTimeFormat("R_%ss", 0);
  const std::vector<double> v = {1, 2, 3, 4, 5};
  const std::vector<bool> ok(5, true);
  QSignalSpy inserted(&table.Model(), &QAbstractItemModel::rowsInserted);
  const auto t0 = std::chrono::steady_clock::now();
  table.BeginUpdate();
  for (int i = 0; i < 1000000; ++i) table.AppendRow(i, v, ok);
  table.EndUpdate();
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(inserted.count(), 1);  // one notification for the whole batch
  EXPECT_EQ(table.Model().rowCount(), 1000000);
  EXPECT_LT(secs, 30.0);  // catches per-row text or quadratic work even on a loaded machine
  table.ScrollToEnd();
  EXPECT_TRUE(table.ScrolledToEnd());
  EXPECT_EQ(table.Model().CellText(5, 1000000), Dec("  5", "000"));
}

TEST(ValueTable, FastRowsReachTheViewsInBatchesAndTheViewKeepsFollowingTheEnd) {
  TQXValueTable table;
  table.resize(600, 400);
  table.SetColumnCount(2);
  auto& m = table.Model();
  QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
  // One row per update, as a device sends them: the first is told at once, the rest together.
  for (int i = 0; i < 1000; ++i) {
    table.BeginUpdate();
    table.AppendRow(i, {1.0 * i}, {true});
    table.EndUpdate();
    if (i == 0) {
      EXPECT_EQ(m.rowCount(), 1);
      table.ScrollToEnd();
    }
  }
  EXPECT_EQ(m.DataRowCount(), 1000);
  EXPECT_EQ(m.CellText(1, 1000), Dec("999", "000"));  // cells read every row at once
  EXPECT_LT(inserted.count(), 100);                    // not a notification per row
  // The view was at the end: it follows the rows once they are told.
  table.ScrollToEnd();
  QTRY_COMPARE_WITH_TIMEOUT(m.rowCount(), 1000, 5000);
  EXPECT_TRUE(table.ScrolledToEnd());
  EXPECT_GT(table.verticalScrollBar()->maximum(), 0);
  // After a clear the first row is told at once again.
  m.Clear();
  table.AppendRow(0, {1.0}, {true});
  EXPECT_EQ(m.rowCount(), 1);
  // The table page tells every row before it is shown.
  for (int i = 1; i < 5; ++i) table.AppendRow(i, {1.0}, {true});
  m.NotifyRows();
  EXPECT_EQ(m.rowCount(), 5);
}
