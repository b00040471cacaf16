#pragma once
// A plain string grid (columns x rows of texts) for routines that fill or sort grids.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A number whose cell text is made only when the cell is read: prefix, the number (its shortest
// text, a whole number, a FormatFloat pattern or a Format pattern of one number), suffix; or a
// block of bytes in hex. The suffix may be a unit known only at run time (short ones need no
// allocation).
struct TGridNumber {
  double Value = 0;
  std::string Prefix;
  std::string Suffix;
  const char* Pattern = nullptr;  // FormatFloat pattern; none: shortest text
  bool Whole = false;             // the whole number's digits; with Fmt: the number as an integer
  bool Trim = false;              // trailing zeros of a fraction dropped, and a bare separator
  bool HexBytes = false;          // no number: the prefix's bytes as hex digits (a block as it came)
  const char* Fmt = nullptr;      // Format pattern of the one number ("%2.3f V", "%8d")
  std::string Text() const;
};

// How a view shows a cell's text: a changed value in bold, a stale one in grey.
enum class TCellStyle : uint8_t { Normal, Bold, Grey };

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
  void SetCell(int col, int row, std::string_view text);
  // The cell's text is made from the number when it is first read (a later write replaces it).
  void SetCellNumber(int col, int row, const TGridNumber& number);
  // Normal for cells never styled and out of range; a style change counts as a change.
  TCellStyle CellStyle(int col, int row) const;
  void SetCellStyle(int col, int row, TCellStyle style);
  std::vector<std::string> Row(int row) const;
  void SetRow(int row, const std::vector<std::string>& cells);
  void Clear();
  // Bumped on every change so that views know when to repaint.
  unsigned Revision() const { return revision_; }

 private:
  struct Pending {
    int col, row;
    TGridNumber number;
  };
  // Texts of the pending numbers into their cells.
  void MakeTexts() const;
  void DropPending(int col, int row);
  // The pending list without the entries of written or removed cells, and its cell index anew.
  void Reindex() const;
  int& PendingAt(int col, int row) const { return pendingAt_[static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col)]; }
  int cols_ = 0, rows_ = 0;
  mutable std::vector<std::vector<std::string>> cells_;  // [row][col]
  std::vector<std::vector<TCellStyle>> styles_;          // [row][col]; empty until a cell is styled
  mutable std::vector<Pending> pending_;
  mutable std::vector<int> pendingAt_;  // per cell: index into pending_, -1 for none
  mutable int dropped_ = 0;             // entries of pending_ whose cell was written since
  unsigned revision_ = 0;
};
