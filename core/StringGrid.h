#pragma once
// A plain string grid (columns x rows of texts) for routines that fill or sort grids.
#include <string>
#include <vector>

class TStringGrid {
 public:
  int ColCount() const { return cols_; }
  int RowCount() const { return rows_; }
  int FixedRows = 1;
  int FixedCols = 0;
  void SetColCount(int n) { Resize(n, rows_); }
  void SetRowCount(int n) { Resize(cols_, n); }
  void Resize(int cols, int rows);
  // Out-of-range reads give an empty text; out-of-range writes are ignored.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);
  std::vector<std::string> Row(int row) const;
  void SetRow(int row, const std::vector<std::string>& cells);
  void Clear();
  // Bumped on every change so that views know when to repaint.
  unsigned Revision() const { return revision_; }

 private:
  int cols_ = 0, rows_ = 0;
  std::vector<std::vector<std::string>> cells_;  // [row][col]
  unsigned revision_ = 0;
};
