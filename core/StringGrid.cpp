#include "StringGrid.h"

void TStringGrid::Resize(int cols, int rows) {
  if (cols < 0) cols = 0;
  if (rows < 0) rows = 0;
  cells_.resize(static_cast<size_t>(rows));
  for (auto& r : cells_) r.resize(static_cast<size_t>(cols));
  cols_ = cols;
  rows_ = rows;
  ++revision_;
}

const std::string& TStringGrid::Cell(int col, int row) const {
  static const std::string empty;
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return empty;
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
  ++revision_;
}

std::vector<std::string> TStringGrid::Row(int row) const {
  if (row < 0 || row >= rows_) return {};
  return cells_[static_cast<size_t>(row)];
}

void TStringGrid::SetRow(int row, const std::vector<std::string>& cells) {
  if (row < 0 || row >= rows_) return;
  for (int c = 0; c < cols_ && c < static_cast<int>(cells.size()); ++c) cells_[static_cast<size_t>(row)][static_cast<size_t>(c)] = cells[static_cast<size_t>(c)];
  ++revision_;
}

void TStringGrid::Clear() {
  for (auto& r : cells_)
    for (auto& c : r) c.clear();
  ++revision_;
}
