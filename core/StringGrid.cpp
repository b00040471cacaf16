#include "StringGrid.h"

#include "SysUtils.h"

#include <algorithm>

std::string TGridNumber::Text() const {
  std::string body = Whole ? std::to_string(static_cast<int64_t>(Value))
                     : Pattern ? FormatFloat(Pattern, Value)
                               : FloatToStr(Value);
  return Prefix + body + Suffix;
}

void TStringGrid::MakeTexts() const {
  for (const Pending& p : pending_) cells_[static_cast<size_t>(p.row)][static_cast<size_t>(p.col)] = p.number.Text();
  pending_.clear();
}

void TStringGrid::DropPending(int col, int row) {
  std::erase_if(pending_, [&](const Pending& p) { return p.row == row && p.col == col; });
}

void TStringGrid::SetCellNumber(int col, int row, const TGridNumber& number) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.row == row && p.col == col; });
  if (it != pending_.end())
    it->number = number;
  else
    pending_.push_back({col, row, number});
  ++revision_;
}

void TStringGrid::Resize(int cols, int rows) {
  if (cols < 0) cols = 0;
  if (rows < 0) rows = 0;
  std::erase_if(pending_, [&](const Pending& p) { return p.col >= cols || p.row >= rows; });
  cells_.resize(static_cast<size_t>(rows));
  for (auto& r : cells_) r.resize(static_cast<size_t>(cols));
  cols_ = cols;
  rows_ = rows;
  ++revision_;
}

const std::string& TStringGrid::Cell(int col, int row) const {
  static const std::string empty;
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return empty;
  if (!pending_.empty()) MakeTexts();
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  if (!pending_.empty()) DropPending(col, row);
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
  ++revision_;
}

std::vector<std::string> TStringGrid::Row(int row) const {
  if (row < 0 || row >= rows_) return {};
  if (!pending_.empty()) MakeTexts();
  return cells_[static_cast<size_t>(row)];
}

void TStringGrid::SetRow(int row, const std::vector<std::string>& cells) {
  if (row < 0 || row >= rows_) return;
  if (!pending_.empty()) MakeTexts();  // cells beyond the given ones keep their texts
  for (int c = 0; c < cols_ && c < static_cast<int>(cells.size()); ++c) cells_[static_cast<size_t>(row)][static_cast<size_t>(c)] = cells[static_cast<size_t>(c)];
  ++revision_;
}

void TStringGrid::Clear() {
  pending_.clear();
  for (auto& r : cells_)
    for (auto& c : r) c.clear();
  ++revision_;
}
